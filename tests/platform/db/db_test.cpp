/*
 * Tests the database layer end to end on real files in a temporary folder. Most cases open a
 * db::Database, take a db::Recordset from it, change rows through AddNew or Edit, SetField and
 * Update, and then read back through a second set or handle to see what was really stored.
 * Searches report on two channels: the return value says whether the search could run, and NoMatch
 * says whether it found a row. The later tests cover schema splitting, the checks that name why a
 * database cannot serve, transactions, and db::TableWriter for bulk rows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <filesystem>
#include <fstream>

#include "platform/db/db.h"
#include "platform/files/files.h"
#include "tests/support/damaged_db.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using db::Value;

namespace {

// A fresh working folder with "rigsetup.mdb" made from the shipped schema.
class RigDb : public ::testing::Test {
 protected:
  // The shipped schema brings rows of its own, so the loop deletes them one at a time. A deletion
  // leaves no current row, hence MoveFirst again on each pass; it returns false once the table is
  // empty, which ends the loop.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(db::EnsureRigDatabase(&error)) << error;
    ASSERT_TRUE(base.Open("rigsetup.mdb")) << base.Error();
    // these tests start from an empty table (the shipped rig rows are tested with the engine)
    for (auto rs = base.OpenTable("rigsetup"); rs.MoveFirst();) ASSERT_TRUE(rs.Delete()) << rs.Error();
  }

  // Adds a function record and returns false with the error on failure.
  bool AddFn(const std::string& rig, const std::string& freq, const std::string& scan = "") {
    auto rs = base.OpenQuery("SELECT * FROM rigfn");
    // Scan is set even when the caller leaves it out, so such a row holds an empty text there and
    // not a Null. Tests that need a Null must use a column this chain does not touch, such as
    // FNT1. The chain stops at the first step that fails.
    return rs.IsOpen() && rs.AddNew() && rs.SetField("RigName", rig) && rs.SetField("Freq", freq) &&
           rs.SetField("Scan", scan) && rs.Update();
  }

  // Sets RigName alone, so the other columns keep the table's defaults or stay Null. Tests rely on
  // this when they expect RigType to be Null afterwards.
  bool AddRig(const std::string& name) {
    auto rs = base.OpenTable("rigsetup");
    return rs.AddNew() && rs.SetField("RigName", name) && rs.Update();
  }

  // Opens a new set for each call, so the count comes from the stored rows and not from what an
  // already open set still holds.
  long Count(const char* table) { return base.OpenTable(table).RecordCount(); }

  // Declared before base, so it is constructed first and destroyed last: the database handle is
  // gone before the folder object is. Swapping the two members would reverse that order.
  TempFolder folder;
  db::Database base;
};

}  // namespace

TEST(DbFiles, CreatedFromSchemaWhenMissingAndFoundInAnyCase) {
  TempFolder folder;
  db::Database missing;
  EXPECT_FALSE(missing.Open("rigsetup.mdb"));
  EXPECT_NE(missing.Error().find("rigsetup.mdb"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.path() / "rigsetup.mdb")) << "opening must not create the file";

  std::string error;
  ASSERT_TRUE(db::EnsureRigDatabase(&error)) << error;
  ASSERT_TRUE(fs::exists(folder.path() / "rigsetup.mdb"));
  // The schema ships with rig rows, and their number is no concern of this test. It is noted
  // before a row is added, so that the later check can ask for exactly one more.
  long shipped = 0;
  {
    db::Database upper("RIGSETUP.MDB");  // the spelling the setup window uses
    ASSERT_TRUE(upper.IsOpen()) << upper.Error();
    auto rs = upper.OpenTable("RIGSETUP");
    shipped = rs.RecordCount();
    ASSERT_TRUE(rs.IsOpen()) << rs.Error();
    // Valid field positions therefore run from 0 to 118; the test of names and positions uses 119
    // as the first one out of range. A column added to the schema changes both places.
    EXPECT_EQ(rs.FieldCount(), 119);
    EXPECT_EQ(rs.Columns()[0].name, "RigName");
    EXPECT_EQ(rs.Columns()[0].type, db::ColumnType::Text);
    // FieldIndex gives an optional position and ignores letter case, so the lower-case name finds
    // the column. The dereference relies on the column being in the schema.
    EXPECT_EQ(rs.Columns()[*rs.FieldIndex("sendashex")].type, db::ColumnType::Boolean);
    ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "IC-7300") && rs.Update()) << rs.Error();
    EXPECT_TRUE(upper.OpenTable("rigfn").IsOpen());
  }
  // an existing file is left alone
  ASSERT_TRUE(db::EnsureDatabase("RigSetup.MDB", db::RigSetupSchema(), &error)) << error;
  // A third spelling of the name. Finding shipped + 1 rows shows that the row added through the
  // upper-case name went into this same file, and that EnsureDatabase in between did not create it
  // anew.
  db::Database again("rigsetup.mdb");
  EXPECT_EQ(again.OpenTable("rigsetup").RecordCount(), shipped + 1);
  // Counted while the handle above is still open, so an open database that has only been read must
  // not leave a side file here either.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1) << "no twin file, no leftover temporary file";
}

TEST(DbFiles, TunerSchemaSeeksByItsIndex) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(db::EnsureDatabase("TunerSUB.MDB", db::TunerSchema(), &error)) << error;
  db::Database tuner("tunersub.mdb");
  auto rs = tuner.OpenTable("Tuner");
  ASSERT_TRUE(rs.SetIndex("Freq")) << rs.Error();
  // Seek returns true because the search ran, although the table is still empty; NoMatch carries
  // the answer. The same call after the row is added returns true again, this time with NoMatch
  // false.
  ASSERT_TRUE(rs.Seek(Value("14000")));
  EXPECT_TRUE(rs.NoMatch());
  ASSERT_TRUE(rs.AddNew() && rs.SetField("freq", "14000") && rs.SetField("XMTR1", "12 o'clock") && rs.Update())
      << rs.Error();
  ASSERT_TRUE(rs.Seek(Value("14000")));
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Text("xmtr1"), "12 o'clock");
  EXPECT_TRUE(rs.Field("Desc1")->IsNull());
}

TEST(DbFiles, ANonDatabaseFileFailsWithTheDatabaseText) {
  TempFolder folder;
  // An SQLite file starts with a fixed header text, which 2048 bytes of 'x' do not have. A file of
  // zero length would not do here, since SQLite takes that as a new, empty database.
  ASSERT_TRUE(files::WriteAtomic("rigsetup.mdb", std::string(2048, 'x')));
  db::Database d;
  EXPECT_FALSE(d.Open("rigsetup.mdb"));
  EXPECT_FALSE(d.Error().empty());
}

TEST_F(RigDb, NullAndEmptyTextStayApartThroughStoreAndReload) {
  {
    auto rs = base.OpenTable("rigfn");
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetField("RigName", "IC-7300"));
    ASSERT_TRUE(rs.SetField("Mode", ""));
    ASSERT_TRUE(rs.SetField("FNT1", "0600"));
    ASSERT_TRUE(rs.SetNull("FNT1"));  // set, then taken back to no value
    ASSERT_TRUE(rs.Update()) << rs.Error();
  }
  // Closing the handle and opening another makes the checks below read what reached the file, not
  // values left in a set's buffer.
  base.Close();
  db::Database again("rigsetup.mdb");
  auto rs = again.OpenQuery("SELECT * FROM rigfn");
  ASSERT_EQ(rs.RecordCount(), 1);
  // The type is checked as well as the content, because Text on the recordset gives "" for a
  // missing value too and could not tell an empty text from a Null.
  EXPECT_EQ(rs.Field("Mode")->type(), Value::Type::Text);
  EXPECT_EQ(rs.Field("Mode")->Text(), "");
  EXPECT_TRUE(rs.Field("FNT1")->IsNull());
  EXPECT_TRUE(rs.Field("Desc")->IsNull()) << "never set: no value";
  EXPECT_EQ(rs.Field("FNP1")->type(), Value::Type::Boolean) << "a Boolean starts at the table's default";
  EXPECT_FALSE(rs.Field("FNP1")->ToBool());
  // a criterion on "" finds the empty text, not the Null
  ASSERT_TRUE(rs.FindFirst("Mode = ''"));
  EXPECT_FALSE(rs.NoMatch());
  ASSERT_TRUE(rs.FindFirst("FNT1 = ''"));
  // FNT1 is Null in the one row, and a Null does not equal the empty text, so the search runs and
  // finds nothing.
  EXPECT_TRUE(rs.NoMatch());
}

TEST_F(RigDb, HostileCriteriaNeitherMatchEverythingNorChangeTheQuery) {
  ASSERT_TRUE(AddFn("O'Brien", "14070.00"));
  ASSERT_TRUE(AddFn("IC-7300", "7030.00"));
  ASSERT_TRUE(AddFn("x' OR '1'='1", "1"));

  // One criterion and its expected outcome. When parses is false, FindFirst must return false and
  // its error must contain errorMentions. The default "" is found in any string, so such a case
  // asks only for the failure, not for a certain wording.
  struct Case {
    std::string criterion;
    bool parses;
    const char* finds;  // RigName of the row found; nullptr: no match
    const char* errorMentions = "";
  };
  // A comparison must have a field name on the left and a literal value on the right: 1=1 fails on
  // the left side, RigName = RigName on the right. Text given to db::Eq stays one value whatever
  // quotes it holds, so "x' OR '1'='1" finds just the row of that very name, and "nobody' OR
  // 'a'='a" finds none of the three.
  const Case cases[] = {
      {db::Eq("RigName", "O'Brien"), true, "O'Brien"},
      {"RigName = 'O''Brien' AND Freq = '14070.00'", true, "O'Brien"},
      {"rigname = 'o''brien'", true, "O'Brien"},  // names and texts without regard to case
      {db::Eq("RigName", "x' OR '1'='1"), true, "x' OR '1'='1"},
      {db::Eq("RigName", "nobody' OR 'a'='a"), true, nullptr},
      {"RigName = 'nobody' OR 1=1", false, nullptr, "field name"},
      {"RigName = 'nobody' OR RigName = RigName", false, nullptr, "value"},
      {"RigName = 'nobody'; DELETE FROM rigfn", false, nullptr, ";"},
      {"RigName = 'nobody' -- ", false, nullptr, "-"},
      {"RigName = 'O'Brien'", false, nullptr, ""},
      {"RigName = 'unclosed", false, nullptr, "quote"},
      {"Nobody = 'x'", false, nullptr, "Nobody"},
      {"RigName LIKE '%'", false, nullptr, "="},
      {"(RigName = 'IC-7300' OR RigName = 'none') AND Freq = '7030.00'", true, "IC-7300"},
      {"RigName = 'IC-7300' AND (Freq = '1'", false, nullptr, ")"},
      {"", false, nullptr, "field name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.criterion);
    auto rs = base.OpenQuery("SELECT * FROM rigfn");
    // Starting on the last row, position 2 of 0 to 2, makes the later check meaningful. A failed
    // search that fell back to the first row would show as 0, which would go unnoticed if the set
    // had started there.
    ASSERT_TRUE(rs.MoveLast());
    long before = rs.AbsolutePosition();
    EXPECT_EQ(rs.FindFirst(c.criterion), c.parses) << rs.Error();
    if (!c.parses) {
      EXPECT_NE(rs.Error().find(c.errorMentions), std::string::npos) << rs.Error();
      EXPECT_TRUE(rs.NoMatch());
    } else if (c.finds) {
      ASSERT_FALSE(rs.NoMatch());
      EXPECT_EQ(rs.Text("RigName"), c.finds);
    } else {
      EXPECT_TRUE(rs.NoMatch());
    }
    if (!c.finds) {
      EXPECT_EQ(rs.AbsolutePosition(), before) << "the current row stays";
    }
  }
  // The criterion with the DELETE behind a semicolon was among the cases, so the full count shows
  // that no part of it was run.
  EXPECT_EQ(Count("rigfn"), 3);
}

TEST_F(RigDb, FindWalksEveryMatchInTheSetsOrder) {
  for (auto [rig, freq, scan] : {std::tuple{"A", "14000.00", "Y"}, {"B", "14010.00", ""}, {"C", "14020.00", "y"},
                                 {"D", "14030.00", "Y"}, {"E", "14040.00", "n"}})
    ASSERT_TRUE(AddFn(rig, freq, scan));
  auto rs = base.OpenQuery("SELECT * From rigfn");
  // With the rows above, A and D match the first half and C the second or, as letter case is
  // ignored, either. B holds an empty text and E an "n", so the walk must give "ACD".
  const char* marked = "Scan = 'Y' or Scan = 'y'";
  std::string seen;
  ASSERT_TRUE(rs.FindFirst(marked));
  // FindNext returns true even when there is no further match, and then leaves D current. A loop
  // on the return value would repeat that same search without end, so it has to test NoMatch.
  while (!rs.NoMatch()) {
    seen += rs.Text("RigName");
    ASSERT_TRUE(rs.FindNext(marked));
  }
  EXPECT_EQ(seen, "ACD");
  EXPECT_EQ(rs.Text("RigName"), "D") << "a failed FindNext leaves the row current";
  ASSERT_TRUE(rs.FindPrevious(marked));
  EXPECT_EQ(rs.Text("RigName"), "C");
  // Both B and E satisfy the criterion; the search works from the end of the set, so E is the one
  // that becomes current.
  ASSERT_TRUE(rs.FindLast("Freq = '14010.00' OR Freq = '14040.00'"));
  EXPECT_EQ(rs.Text("RigName"), "E");
  ASSERT_TRUE(rs.FindFirst("Freq = 14020.00"));  // a number is compared as the column's text
  EXPECT_TRUE(rs.NoMatch());
  ASSERT_TRUE(rs.FindFirst("Freq = \"14020.00\""));  // a double-quoted value is a text
  EXPECT_EQ(rs.Text("RigName"), "C");
}

TEST_F(RigDb, MovesCountAndEndFlags) {
  auto empty = base.OpenTable("rigsetup");
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecordCount(), 0);
  EXPECT_FALSE(empty.MoveFirst());
  // With no current row, Field gives no value at all and sets an error. That differs from a Null,
  // which is a value that can be asked with IsNull.
  EXPECT_FALSE(empty.Field("RigName"));
  EXPECT_FALSE(empty.Error().empty());

  for (const char* n : {"TS-590", "FT-991", "IC-7300"}) ASSERT_TRUE(AddRig(n));
  auto rs = base.OpenTable("rigsetup");
  EXPECT_FALSE(rs.Bof());
  EXPECT_EQ(rs.Text("RigName"), "TS-590") << "opened on the first row, in the table's order";
  ASSERT_TRUE(rs.MoveLast());
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.Text("RigName"), "IC-7300");
  // The place after the last row is a position of its own. Moving onto it succeeds and sets Eof, a
  // further MoveNext fails, and MovePrevious comes back to the last row. Bof works likewise in
  // front of the first row.
  ASSERT_TRUE(rs.MoveNext());
  EXPECT_TRUE(rs.Eof());
  EXPECT_FALSE(rs.MoveNext());
  ASSERT_TRUE(rs.MovePrevious());
  EXPECT_EQ(rs.Text("RigName"), "IC-7300");
  ASSERT_TRUE(rs.MoveFirst());
  ASSERT_TRUE(rs.MovePrevious());
  EXPECT_TRUE(rs.Bof());
}

TEST_F(RigDb, TableViewFollowsItsIndexAndSeeks) {
  for (const char* n : {"TS-590", "ft-991", "IC-7300", "Argo"}) ASSERT_TRUE(AddRig(n));
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.SetIndex("RigName")) << rs.Error();  // the index "rigname", in another case
  EXPECT_EQ(rs.Index(), "rigname");
  // The rows were added as TS-590, ft-991, IC-7300, Argo. A plain byte order would put the
  // lower-case "ft-991" last; the index compares without case and sets it between Argo and
  // IC-7300.
  std::string order;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) order += rs.Text("RigName") + ",";
  EXPECT_EQ(order, "Argo,ft-991,IC-7300,TS-590,") << "ascending, without regard to case";

  ASSERT_TRUE(rs.Seek(Value("ic-7300")));
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Text("RigName"), "IC-7300");
  ASSERT_TRUE(rs.Seek(Value("IC-7300' OR '1'='1")));
  EXPECT_TRUE(rs.NoMatch());
  EXPECT_EQ(rs.Text("RigName"), "IC-7300") << "no match leaves the row current";

  // a row added through the view takes its place in the index order and becomes current
  ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "K3") && rs.Update()) << rs.Error();
  EXPECT_EQ(rs.Text("RigName"), "K3");
  // In the order of storage K3 is the last row and this move would reach Eof. By the index it
  // stands between IC-7300 and TS-590, so the next row is TS-590.
  ASSERT_TRUE(rs.MoveNext());
  EXPECT_EQ(rs.Text("RigName"), "TS-590");

  EXPECT_FALSE(rs.SetIndex("nosuchindex"));
  EXPECT_NE(rs.Error().find("nosuchindex"), std::string::npos);
  // The index belongs to the set, not to the table or the handle: rs has one selected, yet this
  // new set starts without. A set opened from a query cannot take one at all.
  auto plain = base.OpenTable("rigsetup");
  EXPECT_FALSE(plain.Seek(Value("K3"))) << "Seek needs an index";
  auto query = base.OpenQuery("SELECT * FROM rigsetup");
  EXPECT_FALSE(query.SetIndex("rigname"));
}

TEST_F(RigDb, UnstoredChangesAreDiscarded) {
  ASSERT_TRUE(AddRig("IC-7300"));
  {
    // Each block loses its changes in another way: here the set goes out of scope, next it is
    // closed, and last come a move and CancelUpdate. A fresh set in each block keeps them
    // independent.
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetField("RigName", "Ghost"));
    EXPECT_EQ(rs.Text("RigName"), "Ghost") << "the buffer reads back while editing";
  }  // released without Update
  {
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.Edit());
    ASSERT_TRUE(rs.SetField("RigType", "Icom"));
    rs.Close();
  }
  {
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.Edit());
    ASSERT_TRUE(rs.SetField("RigType", "Kenwood"));
    ASSERT_TRUE(rs.MoveFirst());  // a move discards the buffer
    EXPECT_EQ(rs.Editing(), db::Recordset::EditMode::None);
    // With the buffer discarded there is nothing to store, so Update fails instead of reporting
    // success for an edit that is lost.
    EXPECT_FALSE(rs.Update());
    ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "Ghost 2"));
    rs.CancelUpdate();
    EXPECT_FALSE(rs.Update());
  }
  base.Close();
  db::Database again("RIGSETUP.MDB");
  auto rs = again.OpenTable("rigsetup");
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_TRUE(rs.Field("RigType")->IsNull());
}

TEST_F(RigDb, FieldsConvertToTheColumnTypeOrFail) {
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.AddNew());
  ASSERT_TRUE(rs.SetField("RigName", "TS-590"));
  // The text offered to a Boolean column, whether SetField must accept it, and the flag expected
  // then. For a refused text, value has no meaning and is not looked at.
  struct Case {
    const char* text;
    bool ok;
    bool value;
  };
  for (const Case& c : {Case{"True", true, true}, {"false", true, false}, {"-1", true, true}, {" 0 ", true, false},
                        {"1", true, true}, {"maybe", false, false}, {"", false, false}, {"Yes!", false, false}}) {
    SCOPED_TRACE(c.text);
    // Puts the field in a known state before each text. A refused text must leave True behind,
    // which could not be checked if the field still held the result of the case before.
    ASSERT_TRUE(rs.SetField("RevData", "True"));
    EXPECT_EQ(rs.SetField("revdata", c.text), c.ok);
    if (c.ok) {
      EXPECT_EQ(rs.Field("RevData")->ToBool(), c.value);
    } else {
      EXPECT_NE(rs.Error().find("RevData"), std::string::npos) << rs.Error();
      EXPECT_TRUE(rs.Field("RevData")->ToBool()) << "a refused value leaves the field as it was";
    }
  }
  ASSERT_TRUE(rs.SetField("SendAsHEX", "True"));
  ASSERT_TRUE(rs.SetField("RevData", "False"));
  ASSERT_TRUE(rs.Update()) << rs.Error();
  EXPECT_EQ(rs.Field("SendAsHex")->Text(), "True");
  EXPECT_EQ(rs.Field("RevData")->Text(), "False");
  EXPECT_EQ(rs.Field("SendAsHex")->ToDouble(), -1) << "stored as -1";

  // the database refuses a text longer than its column, with its own text; nothing is stored
  ASSERT_TRUE(rs.Edit());
  // SetField accepts 51 characters although the column takes 50, since the length is checked when
  // the row is stored. A caller must therefore look at the result of Update and not rely on
  // SetField alone.
  ASSERT_TRUE(rs.SetField("USB", std::string(51, 'A')));
  EXPECT_FALSE(rs.Update());
  EXPECT_NE(rs.Error().find("USB"), std::string::npos) << rs.Error();
  EXPECT_NE(rs.Error().find("50"), std::string::npos) << rs.Error();
  EXPECT_EQ(rs.Editing(), db::Recordset::EditMode::Edit) << "the buffer stays for another try";
  // Exactly 50 characters is the longest text that fits. The edit is still open after the refusal,
  // so correcting the field and calling Update again is enough; no second Edit is needed.
  ASSERT_TRUE(rs.SetField("USB", std::string(50, 'A')));
  ASSERT_TRUE(rs.Update()) << rs.Error();
  auto check = base.OpenTable("rigsetup");
  EXPECT_EQ(check.Text("USB"), std::string(50, 'A'));
  EXPECT_EQ(check.RecordCount(), 1);

  // a Null into a Boolean column is refused by the database
  ASSERT_TRUE(check.Edit());
  // As with the long text, the buffer takes the Null and the refusal comes from Update, with the
  // column's name in the error.
  ASSERT_TRUE(check.SetNull("RevData"));
  EXPECT_FALSE(check.Update());
  EXPECT_NE(check.Error().find("RevData"), std::string::npos) << check.Error();
}

TEST_F(RigDb, NamesWithBlanksAndPositions) {
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.AddNew());
  ASSERT_TRUE(rs.SetField(0, "IC-7300"));
  ASSERT_TRUE(rs.SetField("SET ALPHA", "FEFE94E014<ALPHA>{0-255}FD"));
  ASSERT_TRUE(rs.SetField("get bravo", "[1-2]"));
  ASSERT_TRUE(rs.Update()) << rs.Error();
  EXPECT_EQ(rs.Text("Set Alpha"), "FEFE94E014<ALPHA>{0-255}FD");
  EXPECT_EQ(rs.Field(*rs.FieldIndex("GET BRAVO"))->Text(), "[1-2]");
  EXPECT_EQ(rs.Field(0)->Text(), "IC-7300");
  EXPECT_FALSE(rs.Field(119));
  EXPECT_FALSE(rs.Field(-1));
  // The blank is part of the name: "SET ALPHA" is found in any letter case, but not when written
  // without its blank.
  EXPECT_FALSE(rs.Field("SETALPHA"));
  EXPECT_NE(rs.Error().find("SETALPHA"), std::string::npos);
  // Text turns an unknown field into an empty string. Code that must tell a wrong name from an
  // empty value has to use Field, which gives no value in that case.
  EXPECT_EQ(rs.Text("nosuchfield"), "");

  auto q = base.OpenQuery("SELECT * FROM rigsetup");
  // In a criterion, a name with a blank stands in square brackets. Brackets, braces and angle
  // signs inside the quoted value are plain characters. With db::Eq, as below, the caller passes
  // the name without brackets.
  ASSERT_TRUE(q.FindFirst("[SET ALPHA] = 'FEFE94E014<ALPHA>{0-255}FD'")) << q.Error();
  EXPECT_FALSE(q.NoMatch());
  ASSERT_TRUE(q.FindFirst(db::Eq("Get Bravo", "[1-2]"))) << q.Error();
  EXPECT_FALSE(q.NoMatch());
}

TEST_F(RigDb, QueryWithBoundValuesAndItsLimits) {
  ASSERT_TRUE(AddRig("O'Neil 857"));
  ASSERT_TRUE(AddRig("IC-7300"));
  // The value is bound to the question mark, so its apostrophe needs no doubling. It is still
  // compared by the column's rules, which is why lower-case "o'neil 857" finds the row.
  auto rs = base.OpenQuery("SELECT * FROM rigsetup WHERE RigName = ?", {Value("o'neil 857")});
  ASSERT_TRUE(rs.IsOpen()) << rs.Error();
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Text("RigName"), "O'Neil 857");
  // rows added through a query set show at its end
  ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "New Record") && rs.Update());
  // "New Record" does not satisfy the WHERE clause, yet the set shows it: an added row is appended
  // without being tested against the query. Reading the same query again would give one row.
  EXPECT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.AbsolutePosition(), 1) << "the stored row is current";
  ASSERT_TRUE(rs.MoveFirst());
  ASSERT_TRUE(rs.MoveToLastModified());
  EXPECT_EQ(rs.Text("RigName"), "New Record");

  // OpenRecordset accepts either form: a SELECT statement gives a query set, a bare table name a
  // table set. Descending order puts O'Neil 857 before New Record and IC-7300.
  auto sorted = base.OpenRecordset("select * from RigSetup order by RigName desc");
  ASSERT_TRUE(sorted.IsOpen()) << sorted.Error();
  EXPECT_EQ(sorted.Text("RigName"), "O'Neil 857");
  EXPECT_TRUE(base.OpenRecordset("rigfn").IsTable());

  // A query set must be able to write its rows back, and the accepted form is SELECT * on one
  // existing table. A column list, two tables, an unknown table and another kind of statement are
  // each refused, with the error on both the set and the database.
  for (const char* bad : {"SELECT RigName FROM rigsetup", "SELECT * FROM rigsetup, rigfn",
                          "SELECT * FROM nosuchtable", "DELETE FROM rigsetup"}) {
    SCOPED_TRACE(bad);
    auto r = base.OpenQuery(bad);
    EXPECT_FALSE(r.IsOpen());
    EXPECT_FALSE(r.Error().empty());
    EXPECT_FALSE(base.Error().empty());
  }
  EXPECT_EQ(Count("rigsetup"), 3);
}

TEST_F(RigDb, ASetOutlivesItsDatabaseHandle) {
  ASSERT_TRUE(AddRig("IC-7300"));
  db::Recordset rs;
  {
    db::Database other("rigsetup.mdb");
    // The set is moved out of the block while the handle it came from ends there. It has to keep
    // the connection alive by itself, or the edit below could not reach the file.
    rs = other.OpenTable("rigsetup");
  }
  ASSERT_TRUE(rs.IsOpen());
  ASSERT_TRUE(rs.Edit() && rs.SetField("RigType", "Icom") && rs.Update()) << rs.Error();
  EXPECT_EQ(base.OpenTable("rigsetup").Text("RigType"), "Icom");
}

TEST_F(RigDb, DeleteLeavesNoCurrentRowUntilTheNextMove) {
  for (const char* n : {"A", "B", "C"}) ASSERT_TRUE(AddRig(n));
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.MoveNext());
  ASSERT_TRUE(rs.Delete()) << rs.Error();
  EXPECT_FALSE(rs.Field("RigName"));
  EXPECT_FALSE(rs.Edit());
  EXPECT_FALSE(rs.Delete());
  EXPECT_EQ(rs.RecordCount(), 2);
  // The set stood on B when it was deleted, and the gap keeps its place: the next move leads to C
  // and does not skip it. After A is deleted as well, nothing is left in front, so MovePrevious
  // ends at Bof.
  ASSERT_TRUE(rs.MoveNext());
  EXPECT_EQ(rs.Text("RigName"), "C");
  ASSERT_TRUE(rs.MoveFirst());
  ASSERT_TRUE(rs.Delete());
  ASSERT_TRUE(rs.MovePrevious());
  EXPECT_TRUE(rs.Bof());
  EXPECT_EQ(Count("rigsetup"), 1);
  EXPECT_EQ(base.OpenTable("rigsetup").Text("RigName"), "C");
}

TEST_F(RigDb, GridReadsCellsAndWritesOneBack) {
  ASSERT_TRUE(AddFn("IC-7300", "14070.00"));
  ASSERT_TRUE(AddFn("IC-7300", "7030.00"));
  auto rs = base.OpenQuery("SELECT * From rigfn");
  int freq = *rs.FieldIndex("Freq");
  int scan = *rs.FieldIndex("Scan");
  int fnp1 = *rs.FieldIndex("FNP1");
  EXPECT_EQ(rs.RowCount(), 2);
  EXPECT_EQ(rs.Cell(1, freq)->Text(), "7030.00");
  EXPECT_EQ(rs.AbsolutePosition(), 0) << "reading a cell does not move";
  // SetCell makes the row current, edits the one field and stores it in a single step, so the
  // position goes from 0 to 1. If the value is refused, the edit is dropped too and no buffer is
  // left open.
  ASSERT_TRUE(rs.SetCell(1, scan, "Y")) << rs.Error();
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  EXPECT_FALSE(rs.SetCell(1, fnp1, "maybe"));
  EXPECT_EQ(rs.Editing(), db::Recordset::EditMode::None);
  // Rows count from 0, so with two rows this is the first one past the end; it gives no value
  // instead of failing hard.
  EXPECT_FALSE(rs.Cell(2, 0));
  ASSERT_TRUE(rs.SetCell(0, fnp1, "-1"));
  auto check = base.OpenQuery("SELECT * FROM rigfn");
  EXPECT_EQ(check.Cell(1, scan)->Text(), "Y");
  EXPECT_EQ(check.Cell(0, fnp1)->Text(), "True");
}

TEST_F(RigDb, ChangesOfAnotherSetAreSeenAfterRequery) {
  ASSERT_TRUE(AddFn("IC-7300", "14070.00"));
  auto grid = base.OpenQuery("SELECT * FROM rigfn");
  ASSERT_TRUE(AddFn("IC-7300", "7030.00"));
  EXPECT_EQ(grid.RecordCount(), 1);
  ASSERT_TRUE(grid.FindFirst("Freq = '7030.00'"));
  EXPECT_TRUE(grid.NoMatch()) << "a set holds the rows it opened with";
  ASSERT_TRUE(grid.Requery());
  EXPECT_EQ(grid.RecordCount(), 2);
  ASSERT_TRUE(grid.FindFirst("Freq = '7030.00'"));
  EXPECT_FALSE(grid.NoMatch());

  // a row deleted elsewhere cannot be edited through a set that still shows it: before its
  // values are read, or after
  auto other = base.OpenQuery("SELECT * FROM rigfn");
  ASSERT_TRUE(other.FindFirst("Freq = '7030.00'") && other.Delete());
  EXPECT_FALSE(grid.Edit());
  EXPECT_EQ(grid.Error(), "Record is deleted.");
  // This time Edit succeeds because the row still exists, and the deletion comes while the buffer
  // is open. Update then has to notice that its row is gone and must not report a change that was
  // stored nowhere.
  ASSERT_TRUE(grid.FindFirst("Freq = '14070.00'") && grid.Edit() && grid.SetField("Desc", "gone"));
  ASSERT_TRUE(other.FindFirst("Freq = '14070.00'") && other.Delete());
  EXPECT_FALSE(grid.Update());
  EXPECT_FALSE(grid.Error().empty());
}

TEST(DbSchema, StatementsSplitOutsideQuotesAndComments) {
  // Semicolons inside comments, texts and quoted names do not split, and a doubled quote does not
  // end a text. The lone semicolon yields an empty statement, which is dropped, and the last
  // statement counts without one. That leaves two CREATE and two INSERT statements.
  auto s = db::SplitStatements(
      "-- a comment; with a semicolon\nCREATE TABLE t (a TEXT);\n"
      "INSERT INTO t VALUES ('FA;'); /* ; */ INSERT INTO t VALUES ('it''s;'); ;\n"
      "CREATE TABLE \"x;y\" (\"a;b\" TEXT)");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[1], "INSERT INTO t VALUES ('FA;')");
  EXPECT_EQ(s[2], "INSERT INTO t VALUES ('it''s;')");
  EXPECT_EQ(s[3], "CREATE TABLE \"x;y\" (\"a;b\" TEXT)");

  TempFolder folder;
  std::string error;
  // The first statement is valid and the second is cut off, so the failure comes after a table
  // could already have been made. Neither the database nor a temporary file may remain from the
  // half that worked.
  EXPECT_FALSE(db::EnsureDatabase("broken.mdb", "CREATE TABLE a (x TEXT); CREATE TABLE oops (", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(folder.path() / "broken.mdb")) << "a failed creation leaves no file";
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 0);
}

// The rig database's check names what keeps it from serving, and changes nothing.
TEST(DbCheck, SaysWhyADatabaseCannotServe) {
  TempFolder folder;
  const fs::path file = folder.path() / "rigsetup.mdb";
  EXPECT_EQ(db::CheckRigDatabase(), "it is missing");
  ASSERT_TRUE(db::EnsureRigDatabase());
  EXPECT_EQ(db::CheckRigDatabase(), "") << "the shipped database serves";

  struct Case {
    damaged::Damage damage;
    std::string why;  // the start of the reason
  };
  std::vector<Case> cases;
  for (const auto& d : damaged::Damages("TS-2000")) {
    if (d.rowOnly) continue;  // a row is not the database's affair
    cases.push_back({d, ""});
  }
  // The reasons are matched by position, so they depend on the order in which damaged::Damages
  // lists its entries once those for a row are left out. An entry past the fifth would keep an
  // empty reason, which as a prefix matches any text, and its case would check little.
  cases[0].why = "it is damaged (file is not a database)";
  cases[1].why = "it is damaged (";
  cases[2].why = "it is damaged (";
  cases[3].why = "the table rigsetup is missing";
  cases[4].why = "it is missing";
  // SQLite opens a file of zero length as a database without tables, so the reason is the missing
  // table and not damage.
  cases.push_back({{"an empty file", [](const fs::path& f) { fs::resize_file(f, 0); }}, "the table rigsetup is missing"});
  cases.push_back({{"a column gone", [](const fs::path& f) { damaged::Exec(f, {"ALTER TABLE rigfn DROP COLUMN Freq"}); }},
                   "the column Freq of the table rigfn is missing"});
  cases.push_back({{"a folder of its name", [](const fs::path& f) {
                      fs::remove(f);
                      fs::create_directory(f);
                    }},
                   "it is a folder"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage.what);
    // The case before may have left a damaged file, a folder or nothing at all. remove_all copes
    // with each, so every case starts from a newly made database.
    fs::remove_all(file);
    ASSERT_TRUE(db::EnsureRigDatabase());
    c.damage.apply(file);
    const std::string before = fs::is_regular_file(file) ? files::ReadAll("rigsetup.mdb").value_or("") : "";
    const std::string why = db::CheckRigDatabase();
    // Only the beginning is compared, because the engine's own words can follow, as after "it is
    // damaged (".
    EXPECT_EQ(why.substr(0, c.why.size()), c.why) << why;
    EXPECT_LT(why.size(), 200u) << "a few words: " << why;
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(files::ReadAll("rigsetup.mdb").value_or(""), before) << "the file is kept";
    }
  }
}

// What stands beside a database under the names its engine writes: a link goes (nothing is
// written through it), the engine's own journal stays, and anything else (a FIFO, a folder)
// is named as in the way. Opening never waits on a FIFO, the database is never called
// damaged for it, and nothing there is changed. Both databases of the program, each way
// they are opened.
TEST(DbFiles, WhatStandsBesideADatabaseIsNamedNotTakenForDamage) {
  TempFolder folder;
  TempFolder outside;
  // Two temporary folders exist here, so the one against which the plain database names are
  // resolved is set explicitly. The other holds the target of the link, away from the database.
  files::SetWorkingFolder(folder.path());
  struct Base {
    const char* file;
    std::string_view schema;
    const char* table;
  } bases[] = {{"rigsetup.mdb", db::RigSetupSchema(), "rigsetup"}, {"TunerSUB.MDB", db::TunerSchema(), "Tuner"}};
  struct Case {
    const char* side;
    const char* what;  // "fifo", "folder", "link", "journal" (a file of the engine's)
    const char* said;  // "" when the database opens
  } cases[] = {
      {"-journal", "fifo", "is in the way and is not the database's: a FIFO"},
      {"-journal", "folder", "is in the way and is not the database's: a folder"},
      {"-wal", "folder", "is in the way and is not the database's: a folder"},
      {"-shm", "fifo", "is in the way and is not the database's: a FIFO"},
      {"-journal", "link", ""},
      {"-journal", "journal", ""},
  };
  const fs::path victim = outside.path() / "victim";
  for (const auto& b : bases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(b.file) + c.side + " " + c.what);
      for (const auto& e : fs::directory_iterator(folder.path())) fs::remove_all(e.path());
      std::string error;
      ASSERT_TRUE(db::EnsureDatabase(b.file, b.schema, &error)) << error;
      const std::string before = files::ReadAll(b.file).value_or("");
      // The += appends to the file name without a separator, giving "rigsetup.mdb-journal" beside
      // the database. A / would name an entry below it instead.
      const fs::path side = fs::path(folder.path() / b.file) += c.side;
      std::ofstream(victim) << "victim";
      if (std::string(c.what) == "fifo") {
        ASSERT_EQ(::mkfifo(side.c_str(), 0644), 0);
      }
      if (std::string(c.what) == "folder") fs::create_directory(side);
      if (std::string(c.what) == "link") fs::create_symlink(victim, side);
      if (std::string(c.what) == "journal") std::ofstream(side) << "";  // an empty journal: nothing to finish

      const std::string said = std::string(b.file) + c.side + " " + c.said;
      // The empty list names no columns, so the check asks just for the table. It runs before the
      // database is opened, so both ways of reaching the file meet the same obstacle.
      const std::string check = db::CheckDatabase(b.file, {{b.table, {}}});
      db::Database base;
      const bool opened = base.Open(b.file);
      if (*c.said) {
        EXPECT_EQ(check, said);
        EXPECT_FALSE(opened);
        EXPECT_EQ(base.Error(), said);
        // lstat looks at the entry itself and does not open it. Opening a FIFO for reading would
        // wait for a writer and hang the test.
        struct stat st {};
        ASSERT_EQ(::lstat(side.c_str(), &st), 0) << "what is in the way stays";
        EXPECT_TRUE(std::string(c.what) == "fifo" ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
      } else {
        EXPECT_EQ(check, "");
        EXPECT_TRUE(opened) << base.Error();
        EXPECT_TRUE(base.OpenTable(b.table).IsOpen());
      }
      EXPECT_EQ(check.find("damaged"), std::string::npos);
      base.Close();
      EXPECT_EQ(files::ReadAll(b.file).value_or(""), before) << "the database is kept as it was";
      // In the link case the engine's journal name led to this file. Its unchanged text shows that
      // nothing was written through the link; in the other cases it holds trivially.
      std::ifstream in(victim);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim");
    }
  }
}

// A link under a database's name is not replaced by a new database: one that leads nowhere
// is said and kept; the shipped database is made only where nothing stands.
TEST(DbFiles, ADatabaseIsMadeOnlyWhereNothingStands) {
  TempFolder folder;
  const fs::path file = folder.path() / "rigsetup.mdb";
  // The folder "dots" does not exist yet, so the link leads nowhere. An existence check that
  // follows links would call the name free, though the link stands there.
  fs::create_symlink(folder.path() / "dots" / "rigsetup.mdb", file);
  std::string error;
  EXPECT_FALSE(db::EnsureRigDatabase(&error));
  EXPECT_NE(error.find("which does not exist"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_NE(db::CheckRigDatabase().find("which does not exist"), std::string::npos);
  fs::create_directory(folder.path() / "dots");
  // The database is made under another name and then moved to where the link points. From then on
  // the same link leads to a usable file, and EnsureRigDatabase has nothing to create.
  ASSERT_TRUE(db::EnsureDatabase("other.mdb", db::RigSetupSchema(), &error)) << error;
  fs::rename(folder.path() / "other.mdb", folder.path() / "dots" / "rigsetup.mdb");
  EXPECT_TRUE(db::EnsureRigDatabase(&error)) << "a link that leads to a database: " << error;
  EXPECT_EQ(db::CheckRigDatabase(), "");
  EXPECT_TRUE(fs::is_symlink(file)) << "the link stays";
}

// Work done inside a transaction reaches the file only when it is committed; the rows of
// the transaction are seen by the sets of the same handle meanwhile.
TEST_F(RigDb, ATransactionIsStoredWholeOrNotAtAll) {
  ASSERT_TRUE(base.BeginTrans()) << base.Error();
  {
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.SetIndex("rigname"));
    ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "A") && rs.Update()) << rs.Error();
    ASSERT_TRUE(rs.Seek(Value("a")));
    EXPECT_FALSE(rs.NoMatch()) << "the set sees its own transaction";
    // A second handle on the same file sees committed rows alone, so it counts 0 while the set
    // above finds "A". Both sets and this handle are released at the end of the block, before the
    // rollback.
    db::Database other("rigsetup.mdb");
    EXPECT_EQ(other.OpenTable("rigsetup").RecordCount(), 0) << "another handle does not";
  }
  ASSERT_TRUE(base.Rollback()) << base.Error();
  EXPECT_EQ(Count("rigsetup"), 0);

  ASSERT_TRUE(base.BeginTrans());
  // AddRig opens its set on base, the handle that began the transaction, so its row belongs to the
  // transaction without further steps.
  ASSERT_TRUE(AddRig("B"));
  ASSERT_TRUE(base.CommitTrans()) << base.Error();
  db::Database other("rigsetup.mdb");
  EXPECT_EQ(other.OpenTable("rigsetup").RecordCount(), 1);

  // a handle that ends inside its transaction keeps nothing of it
  {
    // The block ends without a commit. The set is destroyed before the handle, being declared
    // later, and the transaction is dropped with them, so the count stays at 1.
    db::Database scratch("rigsetup.mdb");
    ASSERT_TRUE(scratch.BeginTrans());
    auto rs = scratch.OpenTable("rigsetup");
    ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "C") && rs.Update()) << rs.Error();
  }
  EXPECT_EQ(other.OpenTable("rigsetup").RecordCount(), 1);
  EXPECT_FALSE(db::Database().CommitTrans()) << "no transaction without a database";
}

// Writing many rows a statement at a time: the first row of a key in the table's order is
// found as the columns compare (letter case ignored), an added row has the table's defaults
// and the fields, an edit changes only its fields, and the values are converted and refused
// as a recordset's fields are. A lookup no index serves gets one until Close, and only
// inside the caller's transaction: a rollback leaves the file's schema as it was.
TEST_F(RigDb, TableWriterAddsFindsAndEditsRows) {
  ASSERT_TRUE(AddFn("IC-706", "7030.00"));
  ASSERT_TRUE(AddFn("ic-706", "7030.00", "Y"));
  ASSERT_TRUE(base.BeginTrans());
  {
    db::TableWriter rows(base, "RIGFN");
    ASSERT_TRUE(rows.IsOpen()) << rows.Error();
    EXPECT_EQ(rows.TableName(), "rigfn");
    // The result is an optional row key with three outcomes: no value if the lookup failed, 0 if
    // it ran without a match, and otherwise the key of the row. Testing it as a bool therefore
    // does not tell whether a row was found.
    auto first = rows.FindFirst({"rigname", "FREQ"}, {Value("Ic-706"), Value("7030.00")});
    ASSERT_TRUE(first) << rows.Error();
    EXPECT_NE(*first, 0);
    // Letter case is ignored, but the columns are compared as text: "7030.0" is not "7030.00",
    // although the numbers are equal.
    EXPECT_EQ(rows.FindFirst({"RigName", "Freq"}, {Value("IC-706"), Value("7030.0")}), 0);
    // the lookup's own index, inside the transaction
    EXPECT_TRUE(base.OpenTable("rigfn").SetIndex("torvin_lookup_rigfn_RigName_Freq"));

    ASSERT_TRUE(rows.Edit(*first, {{"FNT1", "0600"}, {"fnp1", "True"}})) << rows.Error();
    const auto added = rows.Add({{"RigName", "TS-570"}, {"Freq", "14060.00"}, {"FNP2", "false"}});
    ASSERT_TRUE(added) << rows.Error();
    EXPECT_EQ(rows.FindFirst({"RigName", "Freq"}, {Value("ts-570"), Value("14060.00")}), *added);

    const std::string tooLong(51, 'x');
    struct Refusal {
      const char* what;
      db::TableWriter::Fields fields;
      std::string error;
    } refusals[] = {
        {"a flag that is no flag", {{"RigName", "X"}, {"FNP1", "maybe"}},
         "Data type conversion error: 'maybe' is not a Boolean value for field 'FNP1'."},
        {"a value longer than its column", {{"RigName", tooLong}},
         "CHECK constraint failed: RigName: at most 50 characters"},
    };
    // Each set of fields is offered to both Add and Edit, which must refuse it alike. Refused
    // tells a value the table will not take from other failures: the unknown column below fails
    // with Refused false.
    for (const auto& r : refusals) {
      SCOPED_TRACE(r.what);
      EXPECT_FALSE(rows.Add(r.fields));
      EXPECT_TRUE(rows.Refused());
      EXPECT_EQ(rows.Error(), r.error);
      EXPECT_FALSE(rows.Edit(*added, r.fields));
      EXPECT_TRUE(rows.Refused());
    }
    EXPECT_FALSE(rows.Add({{"NoSuchColumn", "1"}}));
    EXPECT_FALSE(rows.Refused());
    EXPECT_EQ(rows.Error(), "Field 'NoSuchColumn' is not in rigfn.");
    EXPECT_FALSE(rows.Edit(123456, {{"FNT1", "1"}}));
    EXPECT_EQ(rows.Error(), "Record is deleted.");

    // The index made for the lookup is dropped here, ahead of the commit, so the committed file
    // has the same indexes as before.
    ASSERT_TRUE(rows.Close()) << rows.Error();
    EXPECT_FALSE(base.OpenTable("rigfn").SetIndex("torvin_lookup_rigfn_RigName_Freq")) << "dropped at Close";
  }
  ASSERT_TRUE(base.CommitTrans()) << base.Error();

  // Ordering by _rowid_ lists the rows as they were added, so the two IC-706 rows can be told
  // apart. Three rows in all also show that the refused additions stored nothing.
  auto rs = base.OpenQuery("SELECT * FROM rigfn ORDER BY _rowid_");
  ASSERT_EQ(rs.RecordCount(), 3);
  ASSERT_TRUE(rs.MoveFirst());
  EXPECT_EQ(rs.Text("RigName"), "IC-706");  // the first of the two, its key kept
  EXPECT_EQ(rs.Text("FNT1"), "0600");
  EXPECT_EQ(rs.Text("FNP1"), "True");
  EXPECT_EQ(rs.Text("Scan"), "");
  ASSERT_TRUE(rs.MoveNext());
  EXPECT_EQ(rs.Text("FNT1"), "");
  EXPECT_EQ(rs.Text("Scan"), "Y");
  ASSERT_TRUE(rs.MoveNext());
  EXPECT_EQ(rs.Text("RigName"), "TS-570");
  EXPECT_EQ(rs.Text("FNP1"), "False");  // the table's default
  EXPECT_TRUE(rs.Field("FNT1")->IsNull());

  // a lookup over an indexed column makes no index; one made in a transaction that is
  // rolled back goes with it
  ASSERT_TRUE(base.BeginTrans());
  {
    db::TableWriter rigs(base, "rigsetup");
    EXPECT_EQ(rigs.FindFirst({"RigName"}, {Value("NONE")}), 0);
    db::TableWriter fns(base, "rigfn");
    // No row has this key, but the lookup itself succeeds, so the optional holds 0 and counts as
    // true. The index name follows the columns in the order asked for, Freq before RigName.
    EXPECT_TRUE(fns.FindFirst({"Freq", "RigName"}, {Value("1"), Value("2")}));
    EXPECT_TRUE(base.OpenTable("rigfn").SetIndex("torvin_lookup_rigfn_Freq_RigName"));
    ASSERT_TRUE(base.Rollback());
  }
  // The rollback came while the writer was still open and had not been closed, so the index
  // vanished with the transaction and not through Close. For rigsetup none was made, as its index
  // on RigName already serves the lookup.
  EXPECT_FALSE(base.OpenTable("rigfn").SetIndex("torvin_lookup_rigfn_Freq_RigName"));
  EXPECT_FALSE(base.OpenTable("rigsetup").SetIndex("torvin_lookup_rigsetup_RigName"));
}
