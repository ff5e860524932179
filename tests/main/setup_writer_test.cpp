// The "Save Setup" writer: the file's lines from a known panel state and the name rules.
#include "sound/kvovarif.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "tests/main/main_fixture.h"
#include "tests/support/faces.h"

namespace maintest {
namespace {

using mainwin::RigForm;

// Saves the panel through the Save Setup button, or asks SetupLines for the lines directly, and
// compares them with a golden file or with single entries. The button first checks the power, then
// asks for a name, then asks before it replaces an existing file. Answers to these boxes are
// queued in dialogs before the click, and the boxes shown are read from it afterwards. A setup has
// 46 lines without a rig number and 47 with one.
class SetupWriterTest : public MainWindowTest {
 protected:
  // Both settings matter to the tests: without power the button only shows a message, and the
  // selected rig number adds the 47th line.
  void SetUp() override {
    MainWindowTest::SetUp();
    f().SetPower(panel::Power::On);  // powered
    f().RIGNUMBER = "1";        // rig number 1 selected
  }
  // Chooses "Save Setup" with the given answer in the name box.
  void Save(const std::string& answer, bool cancel = false) {
    // The answer is queued before the click because the name box takes it at once. Cancel is
    // queued as an empty text with its flag set.
    dialogs.inputAnswers.push_back({cancel ? "" : answer, cancel});
    f().SSET.Click();
  }
};

// The panel state the set-up golden was made from.
void KnownPanelState(RigForm& f) {
  // One value for each slider 0 to 10, with fractions, zero and a negative number, so the golden
  // also fixes how numbers are written.
  const float sliders[] = {10.5f, 24, 3, 612.75f, 0, 128, 255, 100, 7.25f, 0.5f, -1};
  for (int r = 0; r <= 10; ++r) f.Sliders[r].Value = sliders[r];
  f.HScroll2.Value = 800;
  f.SetPolling(true);
  f.CandyButton1(6).ColorButtonUp = 65280;
  f.SetToggle(rig::Toggle::AutoInfo, false);
  f.Command42.ColorButtonUp = 65280;
  f.SpeakerOn = 1;
  f.SDDe.Visible = true;
  f.SetGeneralCoverage(false);
  f.PaddleFlag = 1;  // the paddle lamp Rem1
  f.Xnarrow.Value = 0;
  f.Nar1.Visible = false;
  f.CandyButton1(1).ColorButtonUp = 65280;
  f.CandyButton1(0).ColorButtonUp = 8421504;
  f.CandyButton1(4).ColorButtonUp = 8421504;
  f.SetToggle(rig::Toggle::Processor, true);
  f.SetToggle(rig::Toggle::Receive, false);
  ReadFace(f.FreqDisp).Text = "14025.50";
  f.SetVfo(rig::Vfo::A);
  f.SetToggle(rig::Toggle::Rit, false);
  f.SetToggle(rig::Toggle::Xit, true);
  f.SetMeterWord("SWR");
  f.Mode.Caption = " USB";
  auto& digital = ui::Forms::get<sound::KVOVARIF>();
  digital.Show();
  digital.CBMode(0).Text = "BPSK";
  digital.CBSpeed(0).Text = "31.25";
  digital.ChooseSound(false, 4);  // S3
  digital.ChooseSound(true, 0);   // TXDF
  f.Command2.ColorButtonUp = 65280;
  f.Command4.ColorButtonUp = 65280;
  f.Command21.ColorButtonUp = 255;
  // Replaces the "1" from SetUp, so the golden shows another rig number than the file-name tests
  // use.
  f.RIGNUMBER = "3";
}

TEST_F(SetupWriterTest, FileFromAKnownState) {
  KnownPanelState(f());
  Save("field day");
  EXPECT_EQ(Get("field day.SST"), Golden("field day.SST"));
  // The name box does not count among the prompts, so an empty list means that no message or
  // question followed it.
  EXPECT_TRUE(dialogs.prompts().empty());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].prompt, "Enter setup name to be saved (No Extent)");
  EXPECT_EQ(dialogs.shown[0].title, "Save Setup");
}

// Lines 17 to 20 keep what the program holds, not what a lamp shows: the speaker lamp lit by
// a split report, the general-coverage lamp gone out at power-off, the narrow lamp lit
// without the narrow filter.
TEST_F(SetupWriterTest, SwitchesAreSavedAsTheProgramHoldsThem) {
  KnownPanelState(f());
  // Each switch and its lamp are set to disagree from here on, except that the narrow filter is
  // tested both ways. A writer that looked at the lamps would save the opposite values.
  f().SpeakerOn = 0;
  f().SDDe.Visible = true;
  f().GeneralCoverage = true;
  f().GenDot.Visible = false;
  f().PaddleFlag = 0;
  f().Rem1.Visible = true;
  f().Xnarrow.Value = 0;
  f().Nar1.Visible = true;
  std::vector<std::string> lines = f().SetupLines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 16, lines.begin() + 20),
            (std::vector<std::string>{"False", "True", "False", "False"}));
  f().Xnarrow.Value = 1;
  EXPECT_EQ(f().SetupLines()[19], "True") << "narrow on";
}

TEST_F(SetupWriterTest, NoRigNumberAndDigitalWindowClosed) {
  KnownPanelState(f());
  f().RIGNUMBER = "";
  auto& digital = *ui::Forms::find<sound::KVOVARIF>();
  digital.Hide();
  digital.ChooseSound(false, 10);  // S9: never written
  auto lines = f().SetupLines();
  ASSERT_EQ(lines.size(), 46u);
  EXPECT_EQ(lines[32], "FALSE");
  // The mode and speed texts are still set in the hidden window, yet these entries are empty. They
  // keep their places, so TXDF stays at entry 36.
  EXPECT_EQ(lines[33], "");
  EXPECT_EQ(lines[34], "");
  EXPECT_EQ(lines[35], "");
  EXPECT_EQ(lines[36], "TXDF");
  EXPECT_EQ(lines[45], " 255 ");
}

TEST_F(SetupWriterTest, DigitalWindowReadIsMadeHidden) {
  // Leaves no digital window behind, so SetupLines has to make one itself and must not show it.
  FreshWindow();
  f().RIGNUMBER = "";
  auto lines = f().SetupLines();
  EXPECT_EQ(lines[32], "FALSE");
  ASSERT_NE(ui::Forms::find<sound::KVOVARIF>(), nullptr);
  EXPECT_FALSE(ui::Forms::Visible<sound::KVOVARIF>());
  EXPECT_EQ(lines.size(), 46u);  // no rig number selected
}

TEST_F(SetupWriterTest, FileNames) {
  // A name that already ends in capital SST is taken as it is, even without a dot, as with
  // "mySST". Small letters do not count, so "run.sst" gets a second ending.
  const std::pair<const char*, const char*> cases[] = {
      {"field day", "field day.SST"}, {"contest.SST", "contest.SST"}, {"mySST", "mySST"}, {"run.sst", "run.sst.SST"}};
  for (const auto& [answer, file] : cases) {
    SCOPED_TRACE(answer);
    Save(answer);
    auto lines = files::ReadLines(file);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), 47u);
    // The name is remembered as typed, without the ending added for the file.
    EXPECT_EQ(f().SetupName, answer);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "run.sst"));
}

TEST_F(SetupWriterTest, NameBoxOffersTheLastName) {
  Save("contest");
  // The box now returns the name it offers. The question about contest.SST proves that this was
  // the name saved before.
  dialogs.inputAnswers.clear();  // unscripted: the box answers with its preset
  f().SSET.Click();
  EXPECT_EQ(dialogs.shown.back().kind, "MsgBox");  // "contest.SST exists. Continue? "
  EXPECT_EQ(dialogs.shown.back().prompt, "contest.SST exists. Continue? ");
}

TEST_F(SetupWriterTest, CancelWritesNothing) {
  Save("", true);
  // An empty name confirmed with OK must write no more than Cancel does.
  Save("");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SetupWriterTest, PowerOffOnlyTellsSo) {
  f().SetPower(panel::Power::Off);
  f().SSET.Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "MsgBox");
  EXPECT_EQ(dialogs.shown[0].prompt, "Please click power on");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SetupWriterTest, ExistingFile) {
  Put("run.SST", "old\r\n");
  // No must leave the old content untouched, Yes further down replaces it with the full 47 lines.
  dialogs.msgBoxAnswers = {ui::vbNo};
  Save("run");
  EXPECT_EQ(Get("run.SST"), "old\r\n");
  EXPECT_EQ(dialogs.prompts().back(), "run.SST exists. Continue? ");

  dialogs.msgBoxAnswers = {ui::vbYes};
  Save("run");
  EXPECT_EQ(files::ReadLines("run.SST").value().size(), 47u);
}

TEST_F(SetupWriterTest, UnwritableNameIsReported) {
  Save("no such folder/x");
  ASSERT_FALSE(dialogs.prompts().empty());
  // Only the start of the message is compared, so any text after the file name is free to differ.
  EXPECT_EQ(dialogs.prompts().back().rfind("Cannot write no such folder/x.SST", 0), 0u);
}

}  // namespace
}  // namespace maintest
