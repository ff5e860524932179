// A recalled function record reaches the rig: what the serial monitor shows was sent.
#include <gtest/gtest.h>

#include <map>

#include "accessories/set_scan_f.h"
#include "rigdb/fn_form.h"
#include "tests/rig/rig_fixture.h"

namespace {

class RecallToRig : public RigFixture {
 protected:
  static size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(RecallToRig, GridRecallSendsTheFrequencyOnceAndTheMode) {
  ASSERT_TRUE(db::EnsureRigDatabase());
  ASSERT_TRUE(Load("TS-2000"));
  {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "OTHER") && rs.SetField("Freq", "14060.00") &&
                rs.SetField("Mode", "LSB") && rs.Update())
        << rs.Error();
  }
  f->Show();
  auto& w = ui::Forms::get<rigdb::FNForm>();
  monitor->AscSend.Text = "";
  w.DBGrid1.Cell(0, 1).InputDblClick();
  const std::string sent = monitor->AscSend.Text();
  EXPECT_EQ(Occurrences(sent, "FA00014060000;"), 1u) << sent;
  EXPECT_EQ(sent.substr(sent.size() - 4), "MD1;") << sent;  // the row's mode after the frequency
}

// Each step of the record scan recalls its row as the grid does: a Kenwood rig on a
// pseudo-terminal hears the row's frequency once and its mode (with the filter) once.
class RecordScanOnPty : public RigLinkFixture {};

TEST_F(RecordScanOnPty, EachStepSendsTheRowOnce) {
  ASSERT_NO_FATAL_FAILURE(LoadOnPty("TS-2000"));
  rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, pty);
  rig->onRequest(fakerig::SimpleRig(fakerig::Family::Kenwood, std::make_shared<fakerig::RigState>()));
  {
    // the rows of this rig, so that taking the frequency also loads its record and mode
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    for (const char* freq : {"14010.00", "14020.00"}) {
      ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "TS-2000") && rs.SetField("Freq", freq) &&
                  rs.SetField("Mode", "CW") && rs.SetField("Scan", "Y") && rs.Update())
          << rs.Error();
    }
  }
  ASSERT_NO_FATAL_FAILURE(OpenRigPort());
  Run(0.5);
  auto& w = ui::Forms::get<rigdb::FNForm>();
  w.Text1.Text = "1";
  w.ScanStartF.Text = "14010.00";
  w.ScanEndF.Text = "14020.00";
  w.Command4_Click();
  ASSERT_TRUE(accessories::ScanSettings().RecordScanning);
  // the start row, the step to the next marked row, then the wrap back to the start row
  for (const char* freq : {"FA00014010000;", "FA00014020000;", "FA00014010000;"}) {
    rig->clearRecord();
    w.Timer1.Fire();
    Run(0.5);
    std::map<std::string, int> heard;
    for (const auto& r : rig->requests()) ++heard[r];
    EXPECT_EQ(heard[freq], 1) << testing::PrintToString(rig->requests());
    EXPECT_EQ(heard["MD3;"], 1) << testing::PrintToString(rig->requests());
    EXPECT_EQ(heard["FW0600;"], 1) << testing::PrintToString(rig->requests());
  }
  w.Command7_Click();
  EXPECT_FALSE(accessories::ScanSettings().RecordScanning);
}

}  // namespace
