// The rig database while another program writes it (the sqlite3 tool, as a second copy of
// the program or an operator's script would): a row id that program frees and gives to a new
// row under an open set, and a FIFO it leaves under the journal's name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/db/db.h"
#include "platform/files/files.h"
#include "tests/support/other_program.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class OtherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(db::EnsureRigDatabase(&error)) << error;
    Sql("DELETE FROM rigsetup; DELETE FROM rigfn;"
        "INSERT INTO rigsetup (RigName, USB) VALUES ('FT-817', 'u1'), ('IC-706', 'u2'), ('TS-2000', 'u3');");
  }
  fs::path File() const { return folder.path() / "rigsetup.mdb"; }
  std::string Sql(const std::string& sql) { return otherprogram::Sqlite(File(), sql); }
  // Every row as "id|RigName|USB", in id order.
  std::string Rows() { return Sql("SELECT rowid, RigName, USB FROM rigsetup ORDER BY rowid;"); }

  TempFolder folder;
};

}  // namespace

// The set holds TS-2000 under the highest id; the other program deletes it and adds FT-1000,
// which the engine gives that id. The set does not show FT-1000 as its row, and neither an
// edit nor a delete reaches FT-1000: each fails, saying the row changed. A change of another
// column of the same row by the other program is no such change: the set's edit is stored
// beside it.
TEST_F(OtherProgram, ARowIdGivenToAnotherRowIsNotTakenForTheRowTheSetHolds) {
  const std::string swap = "DELETE FROM rigsetup WHERE RigName = 'TS-2000';"
                           "INSERT INTO rigsetup (RigName, USB) VALUES ('FT-1000', 'theirs');";
  struct Case {
    const char* what;
    std::function<bool(db::Recordset&)> act;  // after the other program's swap
  } cases[] = {
      {"moved to and read", [](db::Recordset& rs) { return rs.MoveLast() && rs.Field("USB").has_value(); }},
      {"edit", [](db::Recordset& rs) { return rs.Edit() && rs.SetField("USB", "mine") && rs.Update(); }},
      {"delete", [](db::Recordset& rs) { return rs.Delete(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string before = Rows();
    ASSERT_EQ(before, "1|FT-817|u1\n2|IC-706|u2\n3|TS-2000|u3\n");
    db::Database base("rigsetup.mdb");
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.SetIndex("rigname") && rs.FindFirst(db::Eq("RigName", "TS-2000")) && !rs.NoMatch());
    ASSERT_EQ(rs.Text("USB"), "u3");
    Sql(swap);
    ASSERT_EQ(Rows(), "1|FT-817|u1\n2|IC-706|u2\n3|FT-1000|theirs\n") << "the freed id went to the new row";
    EXPECT_FALSE(c.act(rs));
    EXPECT_TRUE(rs.Changed()) << rs.Error();
    EXPECT_NE(rs.Error().find("changed by another program"), std::string::npos) << rs.Error();
    rs.CancelUpdate();
    EXPECT_EQ(Rows(), "1|FT-817|u1\n2|IC-706|u2\n3|FT-1000|theirs\n") << "the other program's row is as it left it";
    // read again, the set holds the table as it is now
    ASSERT_TRUE(rs.Requery() && rs.FindFirst(db::Eq("RigName", "FT-1000")) && !rs.NoMatch());
    EXPECT_EQ(rs.Text("USB"), "theirs");
  }

  // the swap between the edit and its store: the store is refused as well
  SetUp();
  {
    db::Database base("rigsetup.mdb");
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.SetIndex("rigname") && rs.FindFirst(db::Eq("RigName", "TS-2000")) && rs.Edit());
    ASSERT_TRUE(rs.SetField("USB", "mine"));
    Sql(swap);
    EXPECT_FALSE(rs.Update());
    EXPECT_TRUE(rs.Changed());
    EXPECT_EQ(Rows(), "1|FT-817|u1\n2|IC-706|u2\n3|FT-1000|theirs\n");
  }

  // another column changed by the other program: the same row, stored beside it
  SetUp();
  {
    db::Database base("rigsetup.mdb");
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.SetIndex("rigname") && rs.FindFirst(db::Eq("RigName", "TS-2000")));
    ASSERT_EQ(rs.Text("USB"), "u3");
    Sql("UPDATE rigsetup SET LSB = 'theirs' WHERE RigName = 'TS-2000';");
    ASSERT_TRUE(rs.Edit() && rs.SetField("USB", "mine") && rs.Update()) << rs.Error();
    EXPECT_FALSE(rs.Changed());
    EXPECT_EQ(Sql("SELECT USB, LSB FROM rigsetup WHERE RigName = 'TS-2000';"), "mine|theirs\n");
    // and a row the other program deleted is said to be deleted
    Sql("DELETE FROM rigsetup WHERE RigName = 'TS-2000';");
    EXPECT_FALSE(rs.Edit() && rs.SetField("USB", "again") && rs.Update());
    EXPECT_TRUE(rs.Changed());
    EXPECT_EQ(rs.Error(), "Record is deleted.");
  }
}

// A FIFO that another program puts under the journal's name while the database is open
// would hold the engine's next statement for ever (it opens the journal to see whether an
// earlier change is to be finished). Every operation on the open handle says what is in the
// way instead, and none waits; once it is gone, they work again.
TEST_F(OtherProgram, AFifoUnderTheJournalsNameHoldsNothing) {
  auto readAgain = [](db::Database&, db::Recordset& rs, std::string& error) {
    const bool ok = rs.Requery() && rs.Field("USB").has_value();
    error = rs.Error();
    return ok;
  };
  struct Case {
    const char* what;
    std::function<bool(db::Database&, db::Recordset&, std::string&)> act;
    bool settled = false;  // the folder left unchanged for a while before the FIFO comes
  } cases[] = {
      {"the rows read again", readAgain},
      {"the rows read again, the folder unchanged for seconds before", readAgain, true},
      {"a table opened",
       [](db::Database& base, db::Recordset&, std::string& error) {
         const bool ok = base.OpenTable("rigfn").IsOpen();
         error = base.Error();
         return ok;
       }},
      {"an update",
       [](db::Database&, db::Recordset& rs, std::string& error) {
         const bool ok = rs.Edit() && rs.SetField("USB", "mine") && rs.Update();
         error = rs.Error();
         rs.CancelUpdate();
         return ok;
       }},
      {"a delete",
       [](db::Database&, db::Recordset& rs, std::string& error) {
         const bool ok = rs.Delete();
         error = rs.Error();
         return ok;
       }},
      {"a find",
       [](db::Database&, db::Recordset& rs, std::string& error) {
         const bool ok = rs.FindFirst(db::Eq("RigName", "IC-706"));
         error = rs.Error();
         return ok;
       }},
      {"a new row",
       [](db::Database&, db::Recordset& rs, std::string& error) {
         const bool ok = rs.AddNew() && rs.SetField("RigName", "NEW") && rs.Update();
         error = rs.Error();
         rs.CancelUpdate();
         return ok;
       }},
      {"a transaction",
       [](db::Database& base, db::Recordset&, std::string& error) {
         const bool ok = base.BeginTrans();
         error = base.Error();
         if (ok) base.Rollback();
         return ok;
       }},
      {"a writer's row",
       [](db::Database& base, db::Recordset&, std::string& error) {
         db::TableWriter rows(base, "rigsetup");
         const bool ok = rows.IsOpen() && rows.Add({{"RigName", "NEW"}}).has_value();
         error = rows.Error();
         return ok;
       }},
      {"a reader's rows",
       [](db::Database& base, db::Recordset&, std::string& error) {
         db::TableReader names(base, "rigsetup", {"RigName"}, "rigname");
         const bool ok = names.IsOpen() && names.Next();
         error = names.Error();
         return ok;
       }},
  };
  const fs::path journal = fs::path(File()) += "-journal";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Database base("rigsetup.mdb");
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.MoveFirst() && rs.Field("USB"));
    if (c.settled) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2200));
      ASSERT_TRUE(rs.Requery());  // looked at while it stands unchanged
    }
    ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
    std::string error;
    bool done = false;
    {
      otherprogram::FifoWatch watch(journal);
      done = c.act(base, rs, error);
      EXPECT_EQ(watch.Stuck(), 0) << "the engine waited on the FIFO";
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(error, "rigsetup.mdb-journal is in the way and is not the database's: a FIFO");
    struct stat st {};
    EXPECT_EQ(::lstat(journal.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "what is in the way stays";
    fs::remove(journal);
    std::string again;
    EXPECT_TRUE(c.act(base, rs, again)) << again;
  }
}
