// A recalled function record reaches the rig: what the serial monitor shows was sent.
#include <gtest/gtest.h>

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

TEST_F(RecallToRig, ScanRecallSendsModeThenFrequencyTwice) {
  ASSERT_TRUE(db::EnsureRigDatabase());
  ASSERT_TRUE(Load("TS-2000"));
  {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    for (const char* freq : {"14010.00", "14020.00"}) {
      ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "OTHER") && rs.SetField("Freq", freq) &&
                  rs.SetField("Mode", "LSB") && rs.SetField("Scan", "Y") && rs.Update())
          << rs.Error();
    }
  }
  f->Show();
  auto& w = ui::Forms::get<rigdb::FNForm>();
  w.Text1.Text = "1";
  w.ScanStartF.Text = "14010.00";
  w.ScanEndF.Text = "14020.00";
  w.Command4_Click();
  monitor->AscSend.Text = "";
  w.Timer1.Fire();
  const std::string sent = monitor->AscSend.Text();
  EXPECT_EQ(sent.rfind("MD1;", 0), 0u) << sent;  // the mode first
  EXPECT_GE(Occurrences(sent, "FA00014020000;"), 2u) << sent;
  w.Command7_Click();
}

}  // namespace
