// "Set Color": swatches colour both boxes of the terminal; every close stores "Colors.Dat",
// which the next terminal reads.
#include <string>

#include "tests/cluster/cluster_fixture.h"

namespace clustertest {
namespace {

using cluster::CommForm;
using cluster::SETCOLOR;

class SetColorTest : public ClusterTest {
 protected:
  SETCOLOR& Open() {
    Put("rig.ini", Crlf({"COMMPORT=0"}));
    T().Show();
    T().Colorit_Click();
    return ui::Forms::get<SETCOLOR>();
  }
  static std::vector<std::string> FileLines() { return files::SplitLines(*files::ReadAll("Colors.Dat")); }
};

TEST_F(SetColorTest, OpeningPutsTheTestTextAndClosingStoresThePresentColours) {
  auto& t = T();
  t.PacketRCV.Text = "received text";
  auto& c = Open();
  EXPECT_EQ(c.Caption(), "Set Color");
  EXPECT_TRUE(c.Option1.Value());
  EXPECT_FALSE(c.TopMost());
  EXPECT_EQ(t.PacketRCV.Text(), "This is a test");
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(c.Swatch(n).BackColor(), SETCOLOR::kSwatchColours[n - 1]) << n;
  c.Command2.Click();
  EXPECT_EQ(ui::Forms::find<SETCOLOR>(), nullptr);
  EXPECT_EQ(Get("Colors.Dat"), Crlf({"0", "16777215", "0", "16777215"}));
  EXPECT_EQ(t.PacketRCV.Text(), "This is a test");
}

TEST_F(SetColorTest, SwatchesColourBothBoxesAndTheLastClickWins) {
  struct Step {
    bool foreground;
    int swatch;
  };
  struct Case {
    std::vector<Step> steps;
    std::vector<std::string> file;  // send back, send text, receive back, receive text
  };
  const Case cases[] = {
      {{{false, 3}}, {"255", "16777215", "255", "16777215"}},
      {{{true, 11}}, {"0", "65280", "0", "65280"}},
      {{{false, 6}, {false, 9}, {true, 4}}, {"8421376", "65535", "8421376", "65535"}},
      {{{false, 2}, {true, 2}}, {"0", "0", "0", "0"}},  // same colour twice: nothing prevents it
      {{{true, 7}, {false, 8}, {true, 10}, {false, 5}}, {"16776960", "32768", "16776960", "32768"}},
  };
  for (const auto& k : cases) {
    ui::Forms::Reset();
    files::Remove("Colors.Dat");
    auto& c = Open();
    for (const auto& s : k.steps) {
      (s.foreground ? c.Option2 : c.Option1).Value = true;
      c.Swatch(s.swatch).Click();
    }
    ui::Forms::Unload(c, ui::vbFormControlMenu);
    EXPECT_EQ(FileLines(), k.file);
  }
}

TEST_F(SetColorTest, NextTerminalReadsTheStoredColours) {
  auto& c = Open();
  c.Text3.Click();  // red background
  c.Option2.Value = true;
  c.Text4.Click();  // yellow text
  ui::Forms::Unload(c);
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  auto& t = T();
  EXPECT_EQ(t.Packetxmt.BackColor(), 255);
  EXPECT_EQ(t.Packetxmt.ForeColor(), 65535);
  EXPECT_EQ(t.PacketRCV.BackColor(), 255);
  EXPECT_EQ(t.PacketRCV.ForeColor(), 65535);
}

TEST_F(SetColorTest, BoxesThatDifferStayApartUntilASwatchOfThatModeIsClicked) {
  auto& t = T();
  t.Packetxmt.BackColor = 128;
  auto& c = Open();
  c.Option2.Value = true;
  c.Text1.Click();
  ui::Forms::Unload(c);
  EXPECT_EQ(FileLines(), (std::vector<std::string>{"128", "16777215", "0", "16777215"}));
}

TEST_F(SetColorTest, ClosingAfterTheTerminalHasGoneStoresTheLastColours) {
  auto& c = Open();
  c.Text6.Click();
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  ui::Forms::Unload(c);
  EXPECT_EQ(Loaded(), nullptr);
  EXPECT_EQ(FileLines(), (std::vector<std::string>{"16711680", "16777215", "16711680", "16777215"}));
}

}  // namespace
}  // namespace clustertest
