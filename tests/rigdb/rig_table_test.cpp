// The rig definition table as the editor and the CSV exchange use it.
#include <gtest/gtest.h>

#include "platform/basic/vb.h"
#include "rigdb/rig_csv.h"
#include "tests/rigdb/rigdb_fixture.h"

namespace {

using rigdbtest::RigDbTest;

// Every column the program reads, edits or exchanges.
const char* const kColumns[] = {
    "RigName", "RigType", "SendAsHEX", "RevData", "US7", "MEMO5", "USB", "LSB", "CWw", "CWn", "AM", "FMn", "FMw",
    "RTTY", "SetFreq", "GetFreq", "ReadFreq", "ReadMode", "GetSMeter", "VFOA", "VFOB", "Alpha", "Bravo", "GENON",
    "GENOFF", "Band", "ADesc", "BDesc", "USER5", "User6", "User7", "User8", "RITON", "RITDOWN", "RITUP", "XITON",
    "XITDOWN", "XITUP", "MEMO4", "SET ALPHA", "SET BRAVO", "SET CHAR", "USER4", "AFGain", "RFGain", "Power",
    "Filter", "Notch", "GET ALPHA", "GET BRAVO", "GET CHAR", "USR1", "GetAF", "GetRF", "USER1", "USER2", "USER3",
    "SSScan", "MEMO3", "Meter1", "Meter2", "Meter3", "Meter4", "Meter5", "Meter6", "AGC1", "AGC2", "AGC3", "AGC4",
    "AGC5", "XITOFF", "Memo6", "US3", "AltSliderCaptions", "AltSliderDesc", "USR2"};

class RigTable : public RigDbTest {};

TEST_F(RigTable, HoldsEveryColumnWithTheKeyFirst) {
  db::Database base(db::kRigDatabase);
  auto rs = base.OpenTable("RIGSETUP");
  ASSERT_TRUE(rs.IsOpen()) << base.Error();
  EXPECT_EQ(rs.FieldIndex("rigname"), 0);
  EXPECT_LE(rs.FieldCount(), 301);  // copied whole by position
  std::vector<std::string> names(std::begin(kColumns), std::end(kColumns));
  for (int n = 1; n <= 9; ++n)
    for (const char* p : {"Function", "F", "Cap", "FNT"})
      names.push_back(p + std::to_string(n) + (std::string(p) == "F" ? "Desc" : ""));
  for (int n = 1; n <= 7; ++n) names.push_back("Add" + std::to_string(n));
  for (const auto& name : names) {
    EXPECT_TRUE(rs.FieldIndex(name)) << name;
    EXPECT_TRUE(rs.FieldIndex(vb::UCase(name))) << name;  // any letter case
  }
  // every exchanged column is in the table
  for (int p = 1; p <= rigdb::kRigCsvValues; ++p)
    if (!rigdb::RigCsvColumn(p).empty()) {
      EXPECT_TRUE(rs.FieldIndex(rigdb::RigCsvColumn(p))) << p;
    }
}

TEST_F(RigTable, RefusesLongTextsAndBadFlags) {
  db::Database base(db::kRigDatabase);
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.AddNew());
  EXPECT_TRUE(rs.SetField("SET ALPHA", std::string(50, 'x')));
  EXPECT_TRUE(rs.SetField("sendashex", "True"));
  EXPECT_FALSE(rs.SetField("RevData", "maybe"));
  EXPECT_TRUE(rs.SetField("USB", std::string(51, 'x')));
  EXPECT_FALSE(rs.Update());  // 51 characters
  EXPECT_NE(rs.Error().find("USB"), std::string::npos) << rs.Error();
}

TEST_F(RigTable, IndexOrderAndFirstOfTwoNames) {
  AddRig("TS-570", {{"USB", "first"}});
  AddRig("IC-706");
  AddRig("TS-570", {{"USB", "second"}});
  EXPECT_EQ(Column("rigsetup", "RigName", "rigname"), (std::vector<std::string>{"IC-706", "TS-570", "TS-570"}));
  EXPECT_EQ(Value("rigsetup", "RigName", "ts-570", "USB"), "first");
}

TEST_F(RigTable, ShippedDatabaseHasTheNoneRow) {
  TempFolder other;
  ASSERT_TRUE(db::EnsureRigDatabase());
  EXPECT_EQ(Value("rigsetup", "RigName", "NONE", "RigName"), "NONE");
  EXPECT_GE(Count("rigsetup"), 5);
}

}  // namespace
