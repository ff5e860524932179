// The restore of a saved set-up: each line compared with the present state, the owning
// control pressed where they differ, the pauses between the lines, and where a replay fails.
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "main/setup_replay.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/vfo.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/setups/setups_fixture.h"
#include "tests/support/faces.h"

namespace {

class Replay : public SetupsTest {
 protected:
  void SetUp() override {
    SetupsTest::SetUp();
    f->RigSession().RigDef.Function[1] = "A1;/A0;";  // F1 and F3 have on and off halves
    f->RigSession().RigDef.Function[3] = "C1;/C0;";
    f->RigSession().RigDef.Add[3] = "";
    // slider ranges as a rig definition gives them (the records' defaults span only 5 to 50)
    for (int r = 0; r <= 10; ++r) {
      f->Sliders[static_cast<size_t>(r)].TopValue = 255;
      f->Sliders[static_cast<size_t>(r)].BottomValue = 0;
    }
    KnownState();
    saved = f->SetupLines();
    Wire();
    modem.log.clear();
  }

  // A state the panel can reach: NB, "A Info" and noise reduction off, IPO and the speech
  // processor on, polling on, VFO A, F1 lit, rig number 3, the digital window shown.
  void KnownState() {
    const float sliders[] = {10, 24, 3, 50, 0, 128, 255, 100, 7, 0, 1};
    for (int r = 0; r <= 10; ++r) f->Sliders[r].Value = sliders[r];
    f->HScroll2.Value = 800;
    if (!ReadFace(f->PollOn).Visible()) f->Polling_Click();
    for (int i : {0, 1, 4, 6, 11, 12, 13}) f->Light(f->CandyButton1(i), false);
    f->Light(f->Command42, false);
    f->CandyButton1_MouseDown(1, 1, 0, 0, 0);   // IPO on
    f->CandyButton1_MouseDown(11, 1, 0, 0, 0);  // processor on
    Display("14025.5");
    f->SetVfo(rig::Vfo::A);
    f->SetMeterWord("SWR");
    f->SetUpper();
    for (auto* k : Keys()) f->Light(*k, false);
    f->Command2_Click();  // F1 on
    f->Rig3_Click();
    auto& digital = ui::Forms::get<sound::KVOVARIF>();
    digital.Show();
    digital.CBMode(0).Text = "BPSK";
    digital.CBSpeed(0).Text = "31.25";
    digital.ChooseSound(false, 3);  // S2
    digital.ChooseSound(true, 0);   // TXDF
  }
  std::vector<widgets::CandyButton*> Keys() {
    return {&f->Command2, &f->Command3, &f->Command4, &f->Command5, &f->Command6,
            &f->Command7, &f->Command19, &f->Command20, &f->Command21};
  }

  // Writes the lines as "s.SST" and replays it; the failure's description, if any.
  std::optional<std::string> Play(const std::vector<std::string>& lines) {
    Put("s.SST", Lines(lines));
    Wire();
    modem.log.clear();
    try {
      mainwin::ReplaySetup(Path("s.SST"));
    } catch (const setups::ActionError& e) {
      return std::string(e.what());
    }
    return std::nullopt;
  }
  // The saved lines with line n (1-based) replaced.
  std::vector<std::string> With(int n, const std::string& text) {
    auto lines = saved;
    lines[static_cast<size_t>(n - 1)] = text;
    return lines;
  }

  std::vector<std::string> saved;
};

TEST_F(Replay, ChangedStateIsPressedBackAndTheRigHearsIt) {
  f->CandyButton1_MouseDown(0, 1, 0, 0, 0);   // NB on
  f->CandyButton1_MouseDown(11, 1, 0, 0, 0);  // processor off
  f->Command42_Click();                       // noise reduction on
  f->Polling_Click();                         // polling off
  f->Command2_Click();                        // F1 off
  f->Command4_Click();                        // F3 on
  f->VFOB_Click();
  f->SetLower();
  f->Rig1_Click();
  f->SetMeterWord("ALC");
  auto& digital = *ui::Forms::find<sound::KVOVARIF>();
  digital.Hide();
  digital.ChooseSound(false, 6);  // S5

  ASSERT_EQ(Play(saved), std::nullopt);
  EXPECT_EQ(f->SetupLines(), saved) << "the state saved is back";
  const std::string wire = Wire();
  for (const char* sent : {"NB0;", "PR1;", "NR0;", "A1;", "C0;", "MD2;", "RM3;", "FA;"})
    EXPECT_NE(wire.find(sent), std::string::npos) << sent << " in " << wire;
  EXPECT_EQ(wire.find("IP"), std::string::npos) << "IPO unchanged: not pressed";
  EXPECT_EQ(wire.find("AI"), std::string::npos) << "A Info unchanged: not pressed";
  EXPECT_TRUE(ReadFace(f->Shape29).Visible());
  EXPECT_EQ(modem.setSound, 1);
}

// The rig reported the saved frequency and its own dial has moved since: the replay tells
// the rig the saved frequency all the same.
TEST_F(Replay, TheSavedFrequencyReachesTheRigAlsoWhenItEqualsTheRigsReport) {
  f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  f->TakeReply("FA00014025500;");
  ASSERT_EQ(f->Frequency.Text(), saved[25]);
  Wire();
  ASSERT_EQ(Play(saved), std::nullopt);
  EXPECT_NE(Wire().find("FA00014025500;"), std::string::npos);
}

TEST_F(Replay, UnchangedStatePressesOnlyTheLitTwoHalfKeysTwice) {
  ASSERT_EQ(Play(saved), std::nullopt);
  EXPECT_EQ(f->SetupLines(), saved);
  std::vector<std::string> fkeys;
  for (const std::string& c : RigLog())
    if (c.size() == 3 && (c[0] == 'A' || c[0] == 'C' || c[0] == 'F') && c != "FA;") fkeys.push_back(c);
  EXPECT_EQ(fkeys, (std::vector<std::string>{"A0;", "A1;"})) << "F1 lit: pressed twice; F3 unlit: left";
  const std::string wire = Wire();
  EXPECT_EQ(wire.find("NB"), std::string::npos);
  EXPECT_EQ(wire.find("IP"), std::string::npos);
  EXPECT_EQ(wire.find("NR"), std::string::npos);
}

TEST_F(Replay, PausesAddUpAndTheLitKeyIsPressedHalfASecondApart) {
  clock.yieldStep = 0;
  const double start = clk::Monotonic();
  ASSERT_EQ(Play(saved), std::nullopt);
  EXPECT_NEAR(clk::Monotonic() - start, 2.65 + 0.5, 1e-6) << "no VFO change, one key pressed twice";
  ASSERT_GE(times.size(), 2u);
  double a0 = 0, a1 = 0;
  for (const auto& [t, c] : times) {
    if (c == "A0;") a0 = t;
    if (c == "A1;") a1 = t;
  }
  EXPECT_NEAR(a1 - a0, 0.5, 1e-6);
}

TEST_F(Replay, ShortFilesApplyWhatIsThere) {
  f->Sliders[5].Value = 1;
  ASSERT_EQ(Play({"1", "2", "3", "4", "5"}), std::nullopt);
  EXPECT_EQ(f->Sliders[0].Value, 1);
  EXPECT_EQ(f->Sliders[4].Value, 5);
  EXPECT_EQ(f->Sliders[5].Value, 1) << "not in the file";
  EXPECT_TRUE(dialogs.shown.empty());

  ASSERT_EQ(Play({}), std::nullopt);
  EXPECT_EQ(modem.setSound, 0);
}

TEST_F(Replay, FortySixLinesSelectNoRigAndHandNoSoundDevices) {
  auto lines = saved;
  lines.pop_back();
  f->Rig1_Click();
  ASSERT_EQ(Play(lines), std::nullopt);
  EXPECT_EQ(ReadFace(f->Rig1).ForeColor(), 255);
  EXPECT_EQ(modem.setSound, 0);
}

TEST_F(Replay, RigNumberLine) {
  const std::pair<const char*, int> cases[] = {{" 2 ", 2}, {"7", 7}, {"0", 1}, {"8", 1}, {"2.5", 1}, {"x", 1}};
  for (const auto& [text, selected] : cases) {
    SCOPED_TRACE(text);
    f->Rig1_Click();
    modem.setSound = 0;
    ASSERT_EQ(Play(With(47, text)), std::nullopt);
    EXPECT_EQ(f->RIGNUMBER, std::to_string(selected));
    EXPECT_EQ(modem.setSound, 1) << "the sound devices go to the modem whatever the value";
  }
}

TEST_F(Replay, FlagLines) {
  const std::pair<const char*, bool> cases[] = {{"True", true}, {"TRUE", true}, {"true", true}, {"xTRUEx", true},
                                                {"False", false}, {"", false}, {"T", false}};
  for (const auto& [text, on] : cases) {
    SCOPED_TRACE(text);
    ASSERT_EQ(Play(With(13, text)), std::nullopt);
    EXPECT_EQ(ReadFace(f->PollOn).Visible(), on);
  }
}

// Lines 17 to 20 are compared with the state they keep, whatever the lamps show: a narrow
// lamp lit without the narrow filter (as power-on left it) gets the filter for a "True",
// and a "False" leaves CW wide.
TEST_F(Replay, SwitchLinesAgainstTheStateNotTheLamps) {
  for (const bool narrow : {true, false}) {
    SCOPED_TRACE(narrow ? "saved narrow" : "saved wide");
    f->Xnarrow.Value = 0;
    f->Nar1.Visible = true;
    auto lines = With(20, narrow ? "True" : "False");
    lines[31] = "CW";  // line 32: the mode the filter goes with
    ASSERT_EQ(Play(lines), std::nullopt);
    EXPECT_EQ(f->Xnarrow.Value(), narrow ? 1 : 0);
    const std::string wire = Wire();
    EXPECT_EQ(wire.find("MD3;") != std::string::npos, !narrow) << "wide CW: " << wire;
    EXPECT_EQ(wire.find("MD7;") != std::string::npos, narrow) << "narrow CW: " << wire;
  }

  f->GeneralCoverage = true;
  f->GenDot.Visible = false;  // power-off put the lamp out
  ASSERT_EQ(Play(With(18, "True")), std::nullopt);
  EXPECT_TRUE(f->GeneralCoverage) << "already on: not pressed off";

  f->PaddleFlag = 1;
  f->Rem1.Visible = false;
  ASSERT_EQ(Play(With(19, "False")), std::nullopt);
  EXPECT_EQ(f->PaddleFlag, 0);

  f->SpeakerOn = 0;
  f->SDDe.Visible = true;  // the lamp a rig's split report lit
  ASSERT_EQ(Play(With(17, "True")), std::nullopt);
  EXPECT_EQ(f->SpeakerOn, 1) << "the local tone is switched on, not off";
  EXPECT_TRUE(ReadFace(f->SDDe).Visible());
}

TEST_F(Replay, MeterLine) {
  ASSERT_EQ(Play(With(31, "Comp")), std::nullopt);
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "COMP");
  EXPECT_NE(Wire().find("RM6;"), std::string::npos);
  ASSERT_EQ(Play(With(31, "foo")), std::nullopt);
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "COMP");
  EXPECT_EQ(Wire().find("RM"), std::string::npos);
}

TEST_F(Replay, ModeLine) {
  struct Case { const char* text; const char* caption; widgets::CandyButton* lit; };
  const Case cases[] = {{"  CW", "  CW", &f->CW},         {"CW R", "  CW", &f->CW},  {"FSK", "RTTY", &f->CandyButton1(2)},
                        {"AM ", "  AM", &f->CandyButton1(3)}, {"FM", "  FM", &f->Command32}, {"LSB", "LSB", &f->LSB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    f->SetUpper();
    ASSERT_EQ(Play(With(32, c.text)), std::nullopt);
    EXPECT_EQ(f->Mode.Caption(), c.caption);
    for (auto* b : {&f->USB, &f->LSB, &f->CW, &f->Command32, &f->CandyButton1(3), &f->CandyButton1(2)})
      EXPECT_EQ(UpColour(*b), b == c.lit ? f->LitColor : f->UnlitColor) << b->Name() << b->Index();
  }
  for (const char* text : {"cw", "usb", "SSB", ""}) {
    SCOPED_TRACE(text);
    f->SetLower();
    f->Light(f->LSB, true);
    ASSERT_EQ(Play(With(32, text)), std::nullopt);
    EXPECT_EQ(f->Mode.Caption(), "LSB") << "changes nothing";
    EXPECT_EQ(Wire().find("MD"), std::string::npos);
  }
}

TEST_F(Replay, DigitalWindowLines) {
  ASSERT_EQ(Play(With(33, "True")), std::nullopt);
  auto* digital = ui::Forms::find<sound::KVOVARIF>();
  ASSERT_NE(digital, nullptr) << "looked at again: made hidden";
  EXPECT_FALSE(digital->Visible()) << "only \"TRUE\" shows it";
  EXPECT_TRUE(ReadFace(digital->S2).Checked()) << "the items are ticked on the hidden window";

  ui::Forms::Unload<sound::KVOVARIF>();
  auto lines = With(33, "TRUE");
  lines[33] = "RTTY";
  lines[34] = "45.45";
  lines[35] = "S9";
  lines[36] = "TXS8";
  ASSERT_EQ(Play(lines), std::nullopt);
  digital = ui::Forms::find<sound::KVOVARIF>();
  ASSERT_NE(digital, nullptr);
  EXPECT_TRUE(digital->Visible());
  EXPECT_EQ(digital->CBMode(0).Text(), "RTTY");
  EXPECT_EQ(digital->CBSpeed(0).Text(), "45.45");
  for (ui::StateMenu* m : digital->RxItems()) EXPECT_FALSE(ReadFace(*m).Checked()) << m->Name() << ": S9 is never ticked";
  for (ui::StateMenu* m : digital->TxItems()) EXPECT_EQ(ReadFace(*m).Checked(), m->Name() == "TXS8") << m->Name();
}

TEST_F(Replay, FunctionKeyCases) {
  // F2 single-function and lit, F3 two-half and lit but saved unlit, F4 disabled and differs
  f->Light(f->Command3, true);
  auto lines = saved;
  lines[38] = vb::Str(static_cast<double>(f->LitColor)) + " ";
  f->Command4_Click();  // F3 on
  f->Command5.Enabled = false;
  lines[40] = vb::Str(static_cast<double>(f->LitColor));
  ASSERT_EQ(Play(lines), std::nullopt);
  std::vector<std::string> fkeys;
  for (const std::string& c : RigLog())
    if (c.size() == 3 && (c[0] == 'A' || c[0] == 'C' || c[0] == 'F') && c != "FA;") fkeys.push_back(c);
  EXPECT_EQ(fkeys, (std::vector<std::string>{"A0;", "A1;", "F2;", "F2;", "C0;"}));
  EXPECT_EQ(UpColour(f->Command4), f->UnlitColor);
  EXPECT_EQ(UpColour(f->Command5), f->UnlitColor) << "disabled: left alone";
}

TEST_F(Replay, DisabledPanelButtonsAreNeverPressed) {
  f->CandyButton1_MouseDown(0, 1, 0, 0, 0);  // NB on, saved off
  f->Command54_Click();                      // RIT on, saved off
  f->CandyButton1(0).Enabled = false;
  f->Command54.Enabled = false;
  ASSERT_EQ(Play(saved), std::nullopt);
  EXPECT_EQ(UpColour(f->CandyButton1(0)), f->LitColor);
  EXPECT_TRUE(ReadFace(f->Shape33).Visible());
  const std::string wire = Wire();
  EXPECT_EQ(wire.find("NB"), std::string::npos);
  EXPECT_EQ(wire.find("RT"), std::string::npos);
}

TEST_F(Replay, FrequencyLineIsTypedInAndSent) {
  f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  ASSERT_EQ(Play(With(26, "7012.3")), std::nullopt);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7012.3");
  EXPECT_EQ(f->ActiveControl(), &f->Command1) << "the focus went on to the power button";
  EXPECT_NE(Wire().find("FA00007012300;"), std::string::npos);
}

// A file's text reaches the rig only as a frequency.
TEST_F(Replay, FrequencyLineThatIsNoFrequencyIsLeftAlone) {
  f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  for (const char* text : {"14025;TX1;", "-5", "1e9", "", " ", "0", "0.0", "1.2.3", "abc"}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(Play(With(26, text)), std::nullopt);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025.5");
    EXPECT_EQ(Wire().find("FA0"), std::string::npos);
  }
  EXPECT_TRUE(mainwin::IsFrequencyText(" 14025.50 "));
  EXPECT_TRUE(mainwin::IsFrequencyText("1296000"));
}

// A line the replay cannot apply (an empty or non-numeric level, a level or pitch beyond its
// slider, a mode or speed the digital window does not list) is passed over: what it sets
// stays as it was, every other line is restored, and one message names the lines passed over.
TEST_F(Replay, LinesThatCannotBeRestoredArePassedOverAndNamed) {
  struct Case {
    int line;
    const char* text;
    const char* named;
  } cases[] = {
      {3, "abc", "line 3 holds \"abc\", which is no level"},
      {3, "", "line 3 holds \"\", which is no level"},
      {3, "  ", "line 3 holds \"\", which is no level"},
      {3, "1e99", "line 3 holds \"1e99\", which is no level"},
      {11, "1,000.5", "line 11 holds \"1,000.5\", which is no level"},
      {12, "5000", "line 12 holds \"5000\" (the side-tone slider takes "},
      {12, "1e12", "line 12 holds \"1e12\" (the side-tone slider takes "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " on line " + std::to_string(c.line));
    f->Sliders[2].Value = 99;
    f->Sliders[10].Value = 99;
    f->HScroll2.Value = 900;
    f->CandyButton1_MouseDown(0, 1, 0, 0, 0);  // NB on: line 22 presses it back
    dialogs.shown.clear();
    modem.setSound = 0;
    auto lines = With(c.line, c.text);
    lines[0] = "1";
    ASSERT_EQ(Play(lines), std::nullopt);
    EXPECT_EQ(f->Sliders[0].Value, 1) << "the lines before are applied";
    if (c.line == 3) {
      EXPECT_EQ(f->Sliders[2].Value, 99) << "the line passed over sets nothing";
    }
    if (c.line == 11) {
      EXPECT_EQ(f->Sliders[10].Value, 99) << "the line passed over sets nothing";
    }
    if (c.line == 12) {
      EXPECT_EQ(f->HScroll2.Value(), 900) << "the line passed over sets nothing";
    }
    EXPECT_EQ(f->Sliders[3].Value, 50) << "the lines after are applied";
    EXPECT_EQ(UpColour(f->CandyButton1(0)), f->UnlitColor) << "and the panel: NB pressed back off";
    EXPECT_EQ(modem.setSound, 1) << "to the last line";
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].rfind("s.SST: lines that could not be restored were passed over", 0), 0u)
        << dialogs.prompts()[0];
    EXPECT_NE(dialogs.prompts()[0].find(c.named), std::string::npos) << dialogs.prompts()[0];
  }
}

// The level bar under the slider takes the value rounded and hands that back to the record.
TEST_F(Replay, SliderLinesTakePointOrComma) {
  const std::pair<const char*, float> cases[] = {{" 10,7 ", 11}, {"10,5", 10}, {" 7.75 ", 8}, {"7.25", 7}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    ASSERT_EQ(Play(With(1, text)), std::nullopt);
    EXPECT_EQ(f->Sliders[0].Value, value);
  }
}

// A text the mode box does not list is passed over and named like a level line; the rest of
// the set-up is restored.
TEST_F(Replay, ModeBoxThatRefusesTheTextIsPassedOver) {
  auto& digital = ui::Forms::get<sound::KVOVARIF>();
  digital.CBMode(0).Clear();
  digital.CBMode(0).AddItem("BPSK");
  digital.CBMode(0).Style = 2;
  const std::string before = digital.CBMode(0).Text();
  dialogs.shown.clear();
  modem.setSound = 0;
  ASSERT_EQ(Play(With(34, "NOSUCH")), std::nullopt);
  EXPECT_EQ(digital.CBMode(0).Text(), before);
  EXPECT_EQ(modem.setSound, 1) << "to the last line";
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(dialogs.prompts()[0].find("line 34 holds \"NOSUCH\", which the digital window's mode box does not list"),
            std::string::npos)
      << dialogs.prompts()[0];
  dialogs.shown.clear();
  ASSERT_EQ(Play(saved), std::nullopt) << "a listed text is taken";
  EXPECT_TRUE(dialogs.shown.empty());
}

// A set-up file saved again by an editor with a byte-order mark before its first line: the
// first level reads as it stands behind the mark.
TEST_F(Replay, AByteOrderMarkHidesNoLevel) {
  auto lines = With(1, "17");
  Put("s.SST", std::string("\xEF\xBB\xBF") + Lines(lines));
  dialogs.shown.clear();
  mainwin::ReplaySetup(Path("s.SST"));
  EXPECT_EQ(f->Sliders[0].Value, 17);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Replay, NoUsableFile) {
  EXPECT_THROW(mainwin::ReplaySetup(Path("missing.SST")), setups::ActionError);
  try {
    mainwin::ReplaySetup(Path("missing.SST"));
  } catch (const setups::ActionError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  try {
    mainwin::ReplaySetup(folder.path().string() + "/");
  } catch (const setups::ActionError& e) {
    EXPECT_STREQ(e.what(), "Path/File access error");
  }
  // a FIFO under the name is not opened (its open would wait for a writer)
  ASSERT_EQ(::mkfifo(Path("fifo.SST").c_str(), 0644), 0);
  try {
    mainwin::ReplaySetup(Path("fifo.SST"));
    ADD_FAILURE() << "a FIFO replayed";
  } catch (const setups::ActionError& e) {
    EXPECT_STREQ(e.what(), "Path/File access error");
  }
}

TEST_F(Replay, LineEndsAndTheExactPath) {
  Put("crlf.SST", "1\r\n2\n3\r4");
  mainwin::ReplaySetup(Path("crlf.SST"));
  EXPECT_EQ(f->Sliders[3].Value, 4);
  EXPECT_THROW(mainwin::ReplaySetup(Path("CRLF.sst")), setups::ActionError) << "opened as named, case and all";
}

TEST_F(Replay, StopsWhenAskedAndWhenTheMainWindowGoes) {
  Put("s.SST", Lines(With(47, "2")));
  int asked = 0;
  mainwin::ReplaySetup(Path("s.SST"), [&] { return ++asked < 3; });
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(f->RIGNUMBER, "3") << "ended before line 47";

  clock.after(0.3, [] { clk::SetShuttingDown(true); });
  mainwin::ReplaySetup(Path("s.SST"));
  clk::SetShuttingDown(false);
  EXPECT_EQ(f->RIGNUMBER, "3");
}

// The round trip with the rig port on a pseudo-terminal and a fake Kenwood rig on its far
// side: what the rig itself receives when a set-up saved a moment ago is replayed.
class ReplayOnRig : public Replay {
 protected:
  void SetUp() override {
    Replay::SetUp();
    ASSERT_TRUE(pty.ok()) << pty.error();
    WriteComportsIni(1, pty.slavePath());
    f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
    f->SetRigPort(1);
    f->Rspeed.Text = "9600";
    f->Rstop.Text = "1";
    f->InitComm();
    ASSERT_TRUE(f->MSComm1.PortOpen()) << f->MSComm1.LastError();
    rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, pty);
    saved = f->SetupLines();
    Heard();
  }
  // The requests the rig received since the last call.
  std::vector<std::string> Heard() {
    clock.wait(0.2);
    auto r = rig->requests();
    rig->clearRecord();
    return r;
  }

  PtyPair pty;
  std::unique_ptr<fakerig::FakeRig> rig;
};

// The toggle and function-key commands among the requests (slider values, the frequency,
// the meter and the mode are sent at every replay).
std::vector<std::string> Presses(const std::vector<std::string>& requests) {
  static const std::vector<std::string> toggles = {"NB", "IP", "RA", "NR", "BI", "PR", "RX", "AI", "RT", "XT"};
  std::vector<std::string> out;
  for (const std::string& r : requests) {
    const bool toggle = std::find(toggles.begin(), toggles.end(), r.substr(0, 2)) != toggles.end();
    const bool fkey = r.size() == 3 && (r[0] == 'A' || r[0] == 'C' || r[0] == 'F') && r != "FA;";
    if (toggle || fkey) out.push_back(r);
  }
  return out;
}

bool Has(const std::vector<std::string>& requests, const std::string& r) {
  return std::find(requests.begin(), requests.end(), r) != requests.end();
}

TEST_F(ReplayOnRig, NothingChangedOnlyTheLitTwoHalfKeyIsPressedTwice) {
  ASSERT_EQ(Play(saved), std::nullopt);
  const auto heard = Heard();
  EXPECT_EQ(Presses(heard), (std::vector<std::string>{"A0;", "A1;"})) << "F1 lit: pressed twice; nothing else";
  EXPECT_TRUE(Has(heard, "FA00014025500;"));
  EXPECT_TRUE(Has(heard, "MD2;"));
}

TEST_F(ReplayOnRig, FlippedTogglesArePressedOnceEach) {
  f->CandyButton1_MouseDown(0, 1, 0, 0, 0);   // NB on
  f->CandyButton1_MouseDown(11, 1, 0, 0, 0);  // processor off
  f->Command42_Click();                       // noise reduction on
  f->Command4_Click();                        // F3 on
  EXPECT_EQ(Presses(Heard()), (std::vector<std::string>{"NB1;", "PR0;", "NR1;", "C1;"}));
  ASSERT_EQ(Play(saved), std::nullopt);
  EXPECT_EQ(Presses(Heard()), (std::vector<std::string>{"NR0;", "NB0;", "PR1;", "A0;", "A1;", "C0;"}))
      << "in the order of the lines: each flipped one back once, the lit F1 twice";
  EXPECT_EQ(f->SetupLines(), saved);
}

TEST_F(ReplayOnRig, TheRigGetsTheFilesFrequencyAndMode) {
  auto lines = With(26, "7012.3");
  lines[31] = "LSB";  // line 32
  ASSERT_EQ(Play(lines), std::nullopt);
  const auto heard = Heard();
  EXPECT_TRUE(Has(heard, "FA00007012300;"));
  EXPECT_TRUE(Has(heard, "MD1;"));
  EXPECT_FALSE(Has(heard, "FA00014025500;"));
}

}  // namespace
