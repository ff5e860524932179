// A set over a table of thousands of rows holds their ids and reads their values when they
// are asked for: walks in either direction and jumps see every row as stored, a stored row
// takes its place in the set's order, and a reader of a few columns holds no lock on the
// file between its rows. The files the engine writes beside a database are never written
// through a link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "platform/db/db.h"
#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using db::Value;

std::string Name(long k) {
  char name[32];
  std::snprintf(name, sizeof name, "R-%05ld", k);
  return name;
}

class LargeTable : public ::testing::Test {
 protected:
  static constexpr long kRows = 1500;  // more than a set keeps at a time
  void SetUp() override {
    ASSERT_TRUE(db::EnsureRigDatabase());
    ASSERT_TRUE(base.Open(db::kRigDatabase)) << base.Error();
    ASSERT_TRUE(base.BeginTrans());
    {
      db::TableWriter rows(base, "rigsetup");
      for (auto rs = base.OpenTable("rigsetup"); rs.MoveFirst();) ASSERT_TRUE(rs.Delete());
      for (long k = 0; k < kRows; ++k) {
        const std::string name = Name((k * 7919) % kRows), usb = "USB" + name;  // not in name order
        ASSERT_TRUE(rows.Add({{"RigName", name}, {"USB", usb}})) << rows.Error();
      }
    }
    ASSERT_TRUE(base.CommitTrans());
  }
  // The names of the table in the order of its index, read afresh.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    db::TableReader names(base, "rigsetup", {"RigName"}, "rigname");
    while (names.Next()) out.push_back(names.Field(0).Text());
    return out;
  }

  TempFolder folder;
  db::Database base;
};

TEST_F(LargeTable, WalksAndJumpsSeeEveryRowAsStored) {
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.SetIndex("rigname"));
  ASSERT_EQ(rs.RecordCount(), kRows);
  long k = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++k) {
    ASSERT_EQ(rs.Text("RigName"), Name(k));
    ASSERT_EQ(rs.Text("USB"), "USB" + Name(k));
  }
  EXPECT_EQ(k, kRows);
  for (rs.MoveLast(), k = kRows - 1; !rs.Bof(); rs.MovePrevious(), --k) ASSERT_EQ(rs.Text("RigName"), Name(k));
  EXPECT_EQ(k, -1);
  for (long at : {kRows - 1, 0L, 750L, 130L, 1200L, 1L}) {
    ASSERT_TRUE(rs.MoveTo(at));
    EXPECT_EQ(rs.Text("RigName"), Name(at));
    const long next = at < kRows - 1 ? at + 1 : at - 1;
    EXPECT_EQ(rs.Cell(next, 0)->Text(), Name(next));
  }
  ASSERT_TRUE(rs.FindFirst(db::Eq("RigName", Name(1321))));
  EXPECT_EQ(rs.AbsolutePosition(), 1321);
}

// Added rows, and rows whose key changed, stand where a fresh read of the index puts them
// (equal keys in the order they were added); the stored row is current.
TEST_F(LargeTable, AStoredRowTakesItsPlaceInTheIndexOrder) {
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.SetIndex("rigname"));
  struct Step {
    const char* what;
    std::string find;  // "": add a row
    std::string name;
  } steps[] = {
      {"added first", "", "A-first"},
      {"added last", "", "Z-last"},
      {"added in the middle", "", "R-00750x"},
      {"added beside an equal key", "", "R-01000"},
      {"moved forward", "R-00007", "R-01321y"},
      {"moved back", "R-01499", "R-00000"},
      {"moved in any case", "R-01300", "r-00500a"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.find.empty()) {
      ASSERT_TRUE(rs.AddNew());
    } else {
      ASSERT_TRUE(rs.FindFirst(db::Eq("RigName", s.find)) && !rs.NoMatch());
      ASSERT_TRUE(rs.Edit());
    }
    ASSERT_TRUE(rs.SetField("RigName", s.name) && rs.Update()) << rs.Error();
    EXPECT_EQ(rs.Text("RigName"), s.name);
    std::vector<std::string> shown;
    const int name = *rs.FieldIndex("RigName");
    for (long at = 0; at < rs.RecordCount(); ++at) shown.push_back(rs.Cell(at, name)->Text());
    ASSERT_EQ(shown, Names());
  }
  // of two equal keys, the one added later comes second
  ASSERT_TRUE(rs.FindFirst(db::Eq("RigName", "R-01000")));
  EXPECT_EQ(rs.Text("USB"), "USB" + Name(1000));
}

// A row changed or deleted by another handle shows as stored when it is read.
TEST_F(LargeTable, RowsChangedElsewhereAreReadAsStored) {
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.SetIndex("rigname"));
  db::Database other(db::kRigDatabase);
  auto theirs = other.OpenTable("rigsetup");
  ASSERT_TRUE(theirs.FindFirst(db::Eq("RigName", Name(1400))) && theirs.Edit() && theirs.SetField("USB", "new") &&
              theirs.Update());
  ASSERT_TRUE(theirs.FindFirst(db::Eq("RigName", Name(1401))) && theirs.Delete());
  ASSERT_TRUE(rs.MoveTo(1400));
  EXPECT_EQ(rs.Text("USB"), "new");
  ASSERT_TRUE(rs.MoveTo(1401));
  EXPECT_FALSE(rs.Field("USB"));
  EXPECT_EQ(rs.Error(), "Record is deleted.");
  EXPECT_FALSE(rs.Edit());
  ASSERT_TRUE(rs.MoveTo(1402));
  EXPECT_EQ(rs.Text("RigName"), Name(1402));
}

// The reader hands out the rows in the index order, a page at a time; between its rows the
// file is free for another handle to write, and a later page shows the rows as they are then.
TEST_F(LargeTable, AReaderHoldsNoLockBetweenItsRows) {
  ASSERT_TRUE(base.BeginTrans());
  {
    db::TableWriter rows(base, "rigsetup");  // pages of a few thousand rows: three of them
    for (long k = 0; k < 3000; ++k) ASSERT_TRUE(rows.Add({{"RigName", "S" + Name(k).substr(1)}, {"USB", "S"}}));
  }
  ASSERT_TRUE(base.CommitTrans());
  db::TableReader names(base, "RIGSETUP", {"rigname", "USB"}, "RigName");
  ASSERT_TRUE(names.IsOpen()) << names.Error();
  db::Database other(db::kRigDatabase);
  std::vector<std::string> read;
  while (names.Next()) {
    read.push_back(names.Field(0).Text());
    if (read.back()[0] == 'R') {
      EXPECT_EQ(names.Field(1).Text(), "USB" + read.back());
    }
    if (read.size() == 300) {
      auto theirs = other.OpenTable("rigsetup");
      ASSERT_TRUE(theirs.FindFirst(db::Eq("RigName", "S-02999")) && theirs.Delete()) << theirs.Error();
      ASSERT_TRUE(theirs.AddNew() && theirs.SetField("RigName", "Z-added") && theirs.Update()) << theirs.Error();
    }
  }
  EXPECT_TRUE(names.Error().empty()) << names.Error();
  EXPECT_EQ(read.size(), static_cast<size_t>(kRows + 3000));
  EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
  EXPECT_EQ(std::count(read.begin(), read.end(), "S-02999"), 0);
  EXPECT_EQ(read.back(), "Z-added");
  EXPECT_FALSE(names.Next());

  db::TableReader wrong(base, "rigsetup", {"NoSuchColumn"});
  EXPECT_FALSE(wrong.IsOpen());
  EXPECT_EQ(wrong.Error(), "Field 'NoSuchColumn' is not in rigsetup.");
  db::TableReader noIndex(base, "rigsetup", {"RigName"}, "nosuchindex");
  EXPECT_FALSE(noIndex.IsOpen());
}

// A walk over the index while another handle adds and deletes rows between the walk's rows
// (generated: where, how many, names equal to others or not, pages of the walk crossed):
// every row that stays in the table throughout is handed out once, no row twice, in the
// index's order. (A row added or deleted meanwhile may be handed out or not.)
TEST_F(LargeTable, AReaderHandsOutEachRowOnceWhileAnotherHandleChangesTheTable) {
  ASSERT_TRUE(base.BeginTrans());
  {
    db::TableWriter rows(base, "rigsetup");  // three pages and more
    for (long k = 0; k < 4000; ++k) ASSERT_TRUE(rows.Add({{"RigName", "S" + Name(k).substr(1)}, {"USB", "S" + Name(k)}}));
  }
  ASSERT_TRUE(base.CommitTrans());
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](long n) { return static_cast<long>(rng() % static_cast<unsigned long>(n)); };
    // the rows by their tag (column USB), with their names
    std::map<std::string, std::string> table;
    {
      db::TableReader all(base, "rigsetup", {"USB", "RigName"});
      while (all.Next()) table[all.Field(0).Text()] = all.Field(1).Text();
    }
    std::set<std::string> throughout;
    for (const auto& [tag, name] : table) throughout.insert(tag);
    db::Database other(db::kRigDatabase);
    db::TableReader walk(base, "rigsetup", {"RigName", "USB"}, "rigname");
    ASSERT_TRUE(walk.IsOpen()) << walk.Error();
    std::vector<std::string> names, tags;
    long serial = 0;
    while (walk.Next()) {
      names.push_back(walk.Field(0).Text());
      tags.push_back(walk.Field(1).Text());
      if (pick(40) != 0) continue;
      ASSERT_TRUE(other.BeginTrans());  // a commit of a few changes, as Command Setup's
      auto theirs = other.OpenTable("rigsetup");
      for (long n = 1 + pick(4); n > 0; --n) {
        // a name of a row that is there (an equal key), or a new one, behind or ahead
        std::string name;
        if (pick(3) == 0 && !table.empty()) {
          auto it = table.begin();
          std::advance(it, pick(static_cast<long>(table.size())));
          name = it->second;
        } else {
          name = (pick(2) ? "R" : "S") + Name(pick(5000)).substr(1) + "+";
        }
        const std::string tag = "added-" + std::to_string(seed) + "-" + std::to_string(++serial);
        ASSERT_TRUE(theirs.AddNew() && theirs.SetField("RigName", name) && theirs.SetField("USB", tag) &&
                    theirs.Update())
            << theirs.Error();
        table[tag] = name;
      }
      for (long n = 1 + pick(4); n > 0 && !table.empty(); --n) {
        auto it = table.begin();
        std::advance(it, pick(static_cast<long>(table.size())));
        const std::string tag = it->first;
        ASSERT_TRUE(theirs.FindFirst(db::Eq("USB", tag)) && !theirs.NoMatch() && theirs.Delete()) << theirs.Error();
        throughout.erase(tag);
        table.erase(it);
      }
      ASSERT_TRUE(other.CommitTrans()) << other.Error();
    }
    ASSERT_TRUE(walk.Error().empty()) << walk.Error();
    std::map<std::string, int> seen;
    for (const auto& t : tags) ++seen[t];
    for (const auto& [t, n] : seen) ASSERT_EQ(n, 1) << t << " handed out " << n << " times";
    for (const auto& t : throughout) ASSERT_EQ(seen.count(t), 1u) << t << " was not handed out";
    ASSERT_TRUE(std::is_sorted(names.begin(), names.end()));
  }
}

// A link under a name the engine writes beside a database (its journal), or under the name
// of a new database's temporary file, is removed rather than written through.
TEST(DbFiles, FilesBesideADatabaseAreNeverWrittenThroughALink) {
  TempFolder outside;
  const fs::path victim = outside.path() / "victim.txt";
  std::ofstream(victim, std::ios::binary) << "victim\r\n";
  TempFolder folder;
  auto unchanged = [&] {
    std::ifstream in(victim, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}) == "victim\r\n";
  };
  fs::create_symlink(victim, folder.path() / ("rigsetup.mdb.new-" + std::to_string(::getpid())));
  std::string error;
  ASSERT_TRUE(db::EnsureRigDatabase(&error)) << error;
  EXPECT_TRUE(unchanged());
  for (const char* side : {"-journal", "-wal"}) {
    SCOPED_TRACE(side);
    fs::create_symlink(victim, folder.path() / (std::string("rigsetup.mdb") + side));
    db::Database base(db::kRigDatabase);
    ASSERT_TRUE(base.IsOpen()) << base.Error();
    ASSERT_TRUE(base.BeginTrans());
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "X") && rs.Update()) << rs.Error();
    ASSERT_TRUE(base.CommitTrans()) << base.Error();
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(fs::is_symlink(folder.path() / (std::string("rigsetup.mdb") + side)));
  }
}

}  // namespace
