// Record sets against a plain model while other handles change the table: generated
// sequences of a set's moves, finds, seeks, edits, adds, deletes and requeries, with rows
// added, deleted and changed meanwhile through another handle of the program (also in a
// transaction) and through another program's connection (seen from the set's next move
// on). The model is the table (rows by
// a number that grows as rows are added, as their ids do) and the sorted list of the rows
// the set holds: what the set opened with or last requeried, its own additions in their
// place, its own deletions gone. A row deleted elsewhere stays in the list and reads as
// deleted; every value reads as the table holds it now.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"
#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kFile = "model.mdb";
constexpr std::string_view kSchema =
    "CREATE TABLE \"T\" (\"Name\" TEXT COLLATE NOCASE, \"Val\" TEXT, \"Uid\" INTEGER);"
    "CREATE INDEX \"ByName\" ON \"T\" (\"Name\");";
// few names, in two letter cases, so that finds and the index meet equal keys
const std::vector<std::string> kNames = {"a", "A", "b", "B", "ab", "Ab", "c", "bc"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Row {
  std::string name, val;
};

// The set as the model sees it.
struct Model {
  bool byName = true;  // a table view in the order of index ByName, else a query in the table's order
  std::map<long, Row> table;
  std::vector<long> members;
  long pos = 0;
  bool deletedCurrent = false;
  bool noMatch = true;

  long count() const { return static_cast<long>(members.size()); }
  bool present(long uid) const { return table.count(uid) > 0; }
  bool hasCurrent() const { return !deletedCurrent && pos >= 0 && pos < count(); }
  bool eof() const { return count() == 0 || pos >= count(); }
  bool bof() const { return count() == 0 || pos < 0; }
  // row a comes after row b in the set's order
  bool after(long a, long b) const {
    if (!byName) return a > b;
    const std::string x = Lower(table.at(a).name), y = Lower(table.at(b).name);
    return x != y ? x > y : a > b;
  }
  void load() {
    members.clear();
    for (const auto& [uid, row] : table) members.push_back(uid);
    std::sort(members.begin(), members.end(), [&](long a, long b) { return after(b, a); });
    pos = 0;
    deletedCurrent = false;
  }
  // a stored row takes its place: before the first row still there that comes after it
  // (a query set keeps its order and adds a new row last)
  void place(long uid, bool added) {
    auto at = std::find(members.begin(), members.end(), uid);
    if (!byName) {
      if (added) members.push_back(uid);
    } else {
      if (at != members.end()) members.erase(at);
      auto to = std::find_if(members.begin(), members.end(), [&](long m) { return present(m) && after(m, uid); });
      members.insert(to, uid);
    }
    pos = std::find(members.begin(), members.end(), uid) - members.begin();
    deletedCurrent = false;
  }
  // the first row from `start` on, still there, whose name equals (any case)
  bool find(const std::string& name, long start) {
    noMatch = true;
    for (long i = start; i >= 0 && i < count(); ++i) {
      const long uid = members[static_cast<size_t>(i)];
      if (present(uid) && Lower(table.at(uid).name) == Lower(name)) {
        pos = i;
        deletedCurrent = false;
        noMatch = false;
        return true;
      }
    }
    return true;
  }
};

class SetModel : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(db::EnsureDatabase(kFile, kSchema, &error)) << error;
    ASSERT_TRUE(base.Open(kFile)) << base.Error();
    ASSERT_TRUE(other.Open(kFile)) << other.Error();
    outside = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("another-program"));
    outside.setDatabaseName(QString::fromStdString(files::Resolve(kFile).string()));
    ASSERT_TRUE(outside.open());
  }
  void TearDown() override {
    outside.close();
    outside = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("another-program"));
  }

  db::Recordset OpenSet() {
    if (!model.byName) return base.OpenQuery("SELECT * FROM T");
    auto rs = base.OpenTable("T");
    EXPECT_TRUE(rs.SetIndex("ByName")) << rs.Error();
    return rs;
  }

  // Another handle of the program adds a row.
  void OtherAdds(const std::string& name) {
    const long uid = nextUid++;
    auto t = other.OpenQuery("SELECT * FROM T");
    ASSERT_TRUE(t.AddNew() && t.SetField("Name", name) && t.SetField("Val", "v" + std::to_string(uid)) &&
                t.SetField("Uid", std::to_string(uid)) && t.Update())
        << t.Error();
    model.table[uid] = {name, "v" + std::to_string(uid)};
  }
  void OtherDeletes(long uid) {
    auto t = other.OpenQuery("SELECT * FROM T");
    ASSERT_TRUE(t.FindFirst("Uid = " + std::to_string(uid)) && !t.NoMatch() && t.Delete()) << t.Error();
    model.table.erase(uid);
  }
  void OtherChanges(long uid, const std::string& val) {
    auto t = other.OpenQuery("SELECT * FROM T");
    ASSERT_TRUE(t.FindFirst("Uid = " + std::to_string(uid)) && !t.NoMatch() && t.Edit() && t.SetField("Val", val) &&
                t.Update())
        << t.Error();
    model.table[uid].val = val;
  }
  // Another program changes or deletes a row (it adds none: it would give a new row the id
  // of the table's last row deleted, which only the program's own handles avoid).
  void OutsideRuns(const std::string& sql, const QVariant& a, const QVariant& b = {}) {
    QSqlQuery q(outside);
    ASSERT_TRUE(q.prepare(QString::fromStdString(sql)));
    q.addBindValue(a);
    if (b.isValid()) q.addBindValue(b);
    ASSERT_TRUE(q.exec());
  }

  // The set shows what the model holds: its rows, the current row and each row's values
  // (or that it is deleted), and the file holds the model's table.
  // The set's rows and the model's, for a failure's message.
  std::string Dump(db::Recordset& rs) {
    std::string t = "\n  set:  ";
    const int uid = *rs.FieldIndex("Uid"), name = *rs.FieldIndex("Name");
    for (long i = 0; i < rs.RecordCount(); ++i) {
      auto u = rs.Cell(i, uid);
      t += u ? u->Text() + ":" + rs.Cell(i, name)->Text() + " " : "gone ";
    }
    t += "\n  model: ";
    for (long m : model.members) t += model.present(m) ? std::to_string(m) + ":" + model.table.at(m).name + " " : "gone ";
    return t;
  }

  void Check(db::Recordset& rs) {
    SCOPED_TRACE(Dump(rs));
    ASSERT_EQ(rs.RecordCount(), model.count());
    ASSERT_EQ(rs.Eof(), model.eof());
    ASSERT_EQ(rs.Bof(), model.bof());
    ASSERT_EQ(rs.HasCurrent(), model.hasCurrent());
    ASSERT_EQ(rs.AbsolutePosition(), model.hasCurrent() ? model.pos : -1);
    const int name = *rs.FieldIndex("Name"), val = *rs.FieldIndex("Val"), uid = *rs.FieldIndex("Uid");
    if (model.hasCurrent()) {
      const long m = model.members[static_cast<size_t>(model.pos)];
      auto u = rs.Field("Uid");
      if (model.present(m)) {
        ASSERT_TRUE(u) << rs.Error();
        ASSERT_EQ(u->Text(), std::to_string(m)) << "the current row is another row";
        ASSERT_EQ(rs.Text("Val"), model.table.at(m).val);
        ASSERT_EQ(rs.Text("Name"), model.table.at(m).name);
      } else {
        ASSERT_FALSE(u) << "a row deleted elsewhere reads as row " << u->Text();
        ASSERT_EQ(rs.Error(), "Record is deleted.");
      }
    } else {
      ASSERT_FALSE(rs.Field("Uid"));
    }
    for (long i = 0; i < model.count(); ++i) {
      const long m = model.members[static_cast<size_t>(i)];
      auto u = rs.Cell(i, uid);
      if (!model.present(m)) {
        ASSERT_FALSE(u) << "row " << i << " was deleted elsewhere, reads as row " << u->Text();
        continue;
      }
      ASSERT_TRUE(u) << "row " << i << ": " << rs.Error();
      ASSERT_EQ(u->Text(), std::to_string(m)) << "row " << i;
      ASSERT_EQ(rs.Cell(i, val)->Text(), model.table.at(m).val) << "row " << i;
      ASSERT_EQ(rs.Cell(i, name)->Text(), model.table.at(m).name) << "row " << i;
    }
    std::map<long, Row> stored;
    QSqlQuery q(outside);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Uid, Name, Val FROM T")));
    while (q.next())
      stored[q.value(0).toLongLong()] = {q.value(1).toString().toStdString(), q.value(2).toString().toStdString()};
    ASSERT_EQ(stored.size(), model.table.size());
    for (const auto& [k, row] : model.table) {
      ASSERT_TRUE(stored.count(k)) << "row " << k << " is missing from the file";
      ASSERT_EQ(stored[k].name, row.name) << "row " << k;
      ASSERT_EQ(stored[k].val, row.val) << "row " << k;
    }
  }

  void Run(unsigned seed, int steps);

  TempFolder folder;
  db::Database base, other;
  QSqlDatabase outside;
  Model model;
  long nextUid = 1;
};

void SetModel::Run(unsigned seed, int steps) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto anyName = [&] { return kNames[static_cast<size_t>(pick(static_cast<int>(kNames.size())))]; };
  auto anyRow = [&]() -> std::optional<long> {
    if (model.table.empty()) return std::nullopt;
    auto it = model.table.begin();
    std::advance(it, pick(static_cast<int>(model.table.size())));
    return it->first;
  };
  model.byName = GetParam();
  for (int k = 0, n = 3 + pick(8); k < n; ++k) ASSERT_NO_FATAL_FAILURE(OtherAdds(anyName()));
  db::Recordset rs = OpenSet();
  ASSERT_TRUE(rs.IsOpen()) << rs.Error();
  model.load();
  std::vector<std::string> log;
  for (int step = 0; step < steps; ++step) {
    std::string what;
    const int op = pick(24);
    const long uidOfCurrent = model.hasCurrent() ? model.members[static_cast<size_t>(model.pos)] : -1;
    switch (op) {
      case 0:
        what = "MoveFirst";
        EXPECT_EQ(rs.MoveFirst(), model.count() > 0);
        if (model.count() > 0) model.pos = 0, model.deletedCurrent = false;
        break;
      case 1:
        what = "MoveLast";
        EXPECT_EQ(rs.MoveLast(), model.count() > 0);
        if (model.count() > 0) model.pos = model.count() - 1, model.deletedCurrent = false;
        break;
      case 2:
      case 3:
        what = "MoveNext";
        EXPECT_EQ(rs.MoveNext(), !model.eof());
        if (!model.eof()) {
          if (model.deletedCurrent)
            model.deletedCurrent = false;
          else
            ++model.pos;
        }
        break;
      case 4:
        what = "MovePrevious";
        EXPECT_EQ(rs.MovePrevious(), !model.bof());
        if (!model.bof()) --model.pos, model.deletedCurrent = false;
        break;
      case 5: {
        const long to = model.count() > 0 ? pick(static_cast<int>(model.count())) : 0;
        what = "MoveTo " + std::to_string(to);
        EXPECT_EQ(rs.MoveTo(to), to < model.count());
        if (to < model.count()) model.pos = to, model.deletedCurrent = false;
        break;
      }
      case 6:
      case 7: {
        const std::string name = anyName();
        const bool next = op == 7;
        what = (next ? "FindNext " : "FindFirst ") + name;
        ASSERT_TRUE(next ? rs.FindNext(db::Eq("Name", name)) : rs.FindFirst(db::Eq("Name", name))) << rs.Error();
        model.find(name, next ? (model.pos < 0 ? 0 : (model.deletedCurrent ? model.pos : model.pos + 1)) : 0);
        EXPECT_EQ(rs.NoMatch(), model.noMatch);
        break;
      }
      case 8: {
        const std::string name = anyName();
        what = "Seek " + name;
        if (!model.byName) {
          EXPECT_FALSE(rs.Seek(db::Value(name)));
          break;
        }
        ASSERT_TRUE(rs.Seek(db::Value(name))) << rs.Error();
        model.find(name, 0);
        EXPECT_EQ(rs.NoMatch(), model.noMatch);
        break;
      }
      case 9:
      case 10: {
        const std::string val = "s" + std::to_string(step);
        what = "Edit Val " + val;
        const bool can = model.hasCurrent() && model.present(uidOfCurrent);
        const bool ok = rs.Edit() && rs.SetField("Val", val) && rs.Update();
        EXPECT_EQ(ok, can) << rs.Error();
        if (!ok) rs.CancelUpdate();
        if (can) model.table[uidOfCurrent].val = val;
        break;
      }
      case 11: {
        const std::string name = anyName();
        what = "Edit Name " + name;
        const bool can = model.hasCurrent() && model.present(uidOfCurrent);
        const bool ok = rs.Edit() && rs.SetField("Name", name) && rs.Update();
        EXPECT_EQ(ok, can) << rs.Error();
        if (!ok) rs.CancelUpdate();
        if (can) {
          model.table[uidOfCurrent].name = name;
          model.place(uidOfCurrent, false);
        }
        break;
      }
      case 12: {
        const long uid = nextUid++;
        const std::string name = anyName();
        what = "AddNew " + name + " as " + std::to_string(uid);
        ASSERT_TRUE(rs.AddNew() && rs.SetField("Name", name) && rs.SetField("Val", "n" + std::to_string(uid)) &&
                    rs.SetField("Uid", std::to_string(uid)) && rs.Update())
            << rs.Error();
        model.table[uid] = {name, "n" + std::to_string(uid)};
        model.place(uid, true);
        break;
      }
      case 13: {
        what = "Delete";
        const bool can = model.hasCurrent() && model.present(uidOfCurrent);
        EXPECT_EQ(rs.Delete(), can) << rs.Error();
        if (can) {
          model.table.erase(uidOfCurrent);
          model.members.erase(model.members.begin() + model.pos);
          model.deletedCurrent = true;
        }
        break;
      }
      case 14:
        what = "Requery";
        ASSERT_TRUE(rs.Requery()) << rs.Error();
        model.load();
        break;
      case 15:
      case 16:
        what = "another handle adds";
        ASSERT_NO_FATAL_FAILURE(OtherAdds(anyName()));
        break;
      case 17:
      case 18:
        if (auto uid = anyRow()) {
          what = "another handle deletes " + std::to_string(*uid);
          ASSERT_NO_FATAL_FAILURE(OtherDeletes(*uid));
        }
        break;
      case 19:
        if (!model.table.empty()) {
          // the last row added goes and a new one comes: the engine alone would give it the
          // deleted row's id
          const long last = model.table.rbegin()->first;
          what = "another handle deletes the last row " + std::to_string(last) + " and adds one";
          ASSERT_NO_FATAL_FAILURE(OtherDeletes(last));
          ASSERT_NO_FATAL_FAILURE(OtherAdds(anyName()));
        }
        break;
      case 20:
        if (auto uid = anyRow()) {
          what = "another handle changes " + std::to_string(*uid);
          ASSERT_NO_FATAL_FAILURE(OtherChanges(*uid, "o" + std::to_string(step)));
        }
        break;
      case 21: {
        what = "another handle's transaction";
        ASSERT_TRUE(other.BeginTrans());
        ASSERT_NO_FATAL_FAILURE(OtherAdds(anyName()));
        if (auto uid = anyRow()) {
          ASSERT_NO_FATAL_FAILURE(OtherChanges(*uid, "t" + std::to_string(step)));
        }
        if (auto uid = anyRow()) {
          ASSERT_NO_FATAL_FAILURE(OtherDeletes(*uid));
        }
        ASSERT_TRUE(other.CommitTrans()) << other.Error();
        break;
      }
      case 22:
        if (auto uid = anyRow()) {
          what = "another program changes " + std::to_string(*uid);
          const std::string val = "p" + std::to_string(step);
          ASSERT_NO_FATAL_FAILURE(OutsideRuns("UPDATE T SET Val = ? WHERE Uid = ?", QString::fromStdString(val),
                                              QVariant(qlonglong(*uid))));
          model.table[*uid].val = val;
        }
        break;
      case 23:
        if (auto uid = anyRow()) {
          what = "another program deletes " + std::to_string(*uid);
          ASSERT_NO_FATAL_FAILURE(OutsideRuns("DELETE FROM T WHERE Uid = ?", QVariant(qlonglong(*uid))));
          model.table.erase(*uid);
        }
        break;
    }
    if (what.empty()) continue;
    log.push_back(what);
    // another program's change is seen at the set's next move (asked of the engine then)
    if (op >= 22) continue;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", after: " + [&] {
      std::string t;
      for (size_t i = log.size() > 12 ? log.size() - 12 : 0; i < log.size(); ++i) t += "\n  " + log[i];
      return t;
    }());
    ASSERT_NO_FATAL_FAILURE(Check(rs));
    if (HasFailure()) return;
  }
}

TEST_P(SetModel, GeneratedSequencesWithOtherHandlesChangingTheTable) {
  for (unsigned seed = 1; seed <= 10 && !HasFailure(); ++seed) {
    // each sequence on a table of its own
    model = Model();
    {
      QSqlQuery q(outside);
      ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM T")));
    }
    ASSERT_NO_FATAL_FAILURE(Run(seed, 120));
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SetModel, ::testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TableViewInIndexOrder" : "QueryInTableOrder");
                         });

}  // namespace
