// The slider set-up after the rig port opens: slider ranges for the Icom families, the
// controls enabled by the rig definition, and the slider queries, each waiting (on the
// test clock) for its reply while the program goes on serving events.
#include <vector>

#include "platform/ui/control.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "tests/rig/rig_fixture.h"
#include "tests/support/faces.h"

namespace {

class InitSlides : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    f->SetPower(panel::Power::On);  // the station is on
    // every command the monitor shows, with the tag and the flags at that moment
    monitor->AscSend.Change.connect([this] {
      const std::string& all = monitor->AscSend.Text();
      if (all.empty() || all.back() != ';') return;
      const size_t from = all.find_last_of(';', all.size() - 2);
      sent.push_back({all.substr(from == std::string::npos ? 0 : from + 1), f->RigSession().PendingSliderId, clk::Monotonic(),
                      f->RigSession().Changes.FromRig(rig::Value::Level), f->SliderQueryActive, f->SliderSetupActive});
    });
  }
  // A rig with a query template for every slider ("Q<tag>;").
  rig::RigDefinition& Rig(const std::string& type) {
    auto& d = TextRig("X-1", type);
    d.USR1 = "QSL6;";
    d.User2 = "QSL4;";
    d.User1 = "QSL3;";
    d.GetRF = "QSL2;";
    d.GetAF = "QSL1;";
    d.GET_ALPHA = "QSL11a;";
    d.GET_BRAVO = "QSL3a;";
    d.GET_CHAR = "QSL1a;";
    d.User3 = "QSL5;";
    return d;
  }
  // Runs InitSlides; returns the seconds it took on the test clock.
  double Run() {
    sent.clear();
    const double start = clk::Monotonic();
    f->InitSlides();
    return clk::Monotonic() - start;
  }
  // The commands sent, each with the tag it was sent under ("QSL6;/SL6").
  std::vector<std::string> Queries() const {
    std::vector<std::string> out;
    for (const Sent& s : sent) out.push_back(s.command + "/" + s.tag);
    return out;
  }
  // Every query is answered `after` seconds later (the reply parser empties the tag).
  void AnswerAfter(double after) {
    monitor->AscSend.Change.connect([this, after] {
      if (monitor->AscSend.Text().empty() || monitor->AscSend.Text().back() != ';') return;
      clock.after(after, [this] { f->RigSession().PendingSliderId.clear(); });
    });
  }

  struct Sent {
    std::string command, tag;
    double at;
    bool echoLock, queryActive, setupActive;
  };
  std::vector<Sent> sent;
};

const std::vector<std::string> kAllNine = {"QSL6;/SL6",     "QSL4;/SL4",   "QSL3;/SL3",   "QSL2;/SL2", "QSL1;/SL1",
                                           "QSL11a;/SL11a", "QSL3a;/SL3a", "QSL1a;/SL1a", "QSL5;/SL5"};
const std::vector<std::string> kLastFour = {"QSL11a;/SL11a", "QSL3a;/SL3a", "QSL1a;/SL1a", "QSL5;/SL5"};

// The ranges and the first five queries go by the letters the type contains ("IC"), the
// queries also by the whole types "KENWOOD" and "YAESU"; the "B = A" key by "KENWOOD".
TEST_F(InitSlides, QueriesByFamilyAgainstASilentRig) {
  struct Case {
    const char* family;
    bool fixedRanges;
    std::vector<std::string> queries;
    bool vfoCopyKey = false;
  } cases[] = {
      {"ICOM", true, kAllNine},
      {"Icom", true, kAllNine},
      {"ICOM-7300", true, kAllNine},
      {"CI-V", false, kLastFour},
      {"KENWOOD", false, kAllNine, true},
      {"Kenwood", false, kAllNine, true},
      {"KENWOOD X", false, kLastFour, true},
      {"YAESU", false, kAllNine},
      {"YAESU FT-DX", false, kLastFour},
      {"TEN-TEC", false, kLastFour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    Rig(c.family);
    f->AFGain.Min = 100;
    f->AFGain.Max = 10;
    Slider(5, 17, 100, 10);
    const double took = Run();
    EXPECT_EQ(Queries(), c.queries);
    // each query waits its full time for a reply that never comes
    EXPECT_NEAR(took, rig::Engine::kSliderQueryWait * c.queries.size(), 0.01);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_NEAR(sent[i].at - sent[i - 1].at, 2.5, 0.01);
    for (const Sent& s : sent) {
      EXPECT_TRUE(s.echoLock && s.setupActive) << s.command;
      EXPECT_EQ(s.queryActive, c.queries.size() == 9) << s.command;
    }
    EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level) || f->SliderQueryActive || f->SliderSetupActive);
    EXPECT_EQ(f->RigSession().PendingSliderId, "SL5") << "the last query went unanswered";
    // the Icom families: every level slider 0..255 at 0
    EXPECT_EQ(f->Sliders[5].TopValue, c.fixedRanges ? 255 : 100);
    EXPECT_EQ(f->Sliders[5].Value, c.fixedRanges ? 0 : 17);
    EXPECT_EQ(f->AFGain.Min(), c.fixedRanges ? 255 : 100);
    EXPECT_EQ(f->AFGain.Max(), c.fixedRanges ? 0 : 10);
    EXPECT_EQ(f->CandyButton1(14).Enabled(), c.vfoCopyKey) << "B = A";
  }
}

TEST_F(InitSlides, IcomRangesLeaveTheToneSliders) {
  Rig("ICOM");
  for (int r = 0; r <= 10; ++r) Slider(r, 5, 50, 5);
  Run();
  for (int r : {4, 5, 6, 7, 8, 9, 10, 0, 2}) {
    EXPECT_EQ(f->Sliders[r].TopValue, 255) << r;
    EXPECT_EQ(f->Sliders[r].BottomValue, 0) << r;
    EXPECT_EQ(f->Sliders[r].Value, 0) << r;
  }
  for (int r : {1, 3}) {
    EXPECT_EQ(f->Sliders[r].TopValue, 50) << r;
    EXPECT_EQ(f->Sliders[r].Value, 5) << r;
  }
  for (ui::VScrollBar* bar : {&f->VScroll1(0), &f->VScroll1(1), &f->VScroll1(2), &f->VScroll1(3), &f->VScroll2,
                              &f->VOX, &f->AFGain, &f->RFGain, &f->PGain, &f->Filter, &f->Knotch}) {
    EXPECT_EQ(bar->Min(), 255) << bar->Name();
    EXPECT_EQ(bar->Max(), 0) << bar->Name();
  }
}

TEST_F(InitSlides, EachWaitEndsWithItsReply) {
  Rig("YAESU");
  AnswerAfter(0.1);
  const double took = Run();
  EXPECT_EQ(Queries(), kAllNine);
  EXPECT_NEAR(took, 0.9, 0.02);
  EXPECT_EQ(f->RigSession().PendingSliderId, "");
}

TEST_F(InitSlides, WaitsAfterStepsThatSendNothing) {
  struct Case {
    const char* name;
    const char* family;
    bool withAF;       // only the AF query exists
    const char* pendingBefore;
    double took;
    std::vector<std::string> queries;
  } cases[] = {
      // the waits of steps 5 to 8 run for the AF query that got no answer
      {"one unanswered query", "ICOM", true, "", 4 * 2.5, {"QSL1;/SL1"}},
      {"no queries at all", "ICOM", false, "", 0, {}},
      {"no queries, other families", "TEN-TEC", false, "", 0, {}},
      // a tag the serial monitor left keeps the always-run waits waiting
      {"a tag left by the monitor", "CI-V", false, "SL34", 3 * 2.5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& d = TextRig("X-1", c.family);
    if (c.withAF) d.GetAF = "QSL1;";
    f->RigSession().PendingSliderId = c.pendingBefore;
    EXPECT_NEAR(Run(), c.took, 0.01);
    EXPECT_EQ(Queries(), c.queries);
  }
}

TEST_F(InitSlides, QueryTemplatesAreTestedForEmptinessOnly) {
  auto& d = Rig("KENWOOD");
  d.GetAF = " QSL1;";  // a leading blank: still sent (the blank goes)
  d.AFGain = " AG0<AFGAIN>;";
  AnswerAfter(0.01);
  Run();
  EXPECT_EQ(Queries()[4], "QSL1;/SL1");
  EXPECT_FALSE(f->AFGain.Enabled()) << "a set command with a leading blank counts as missing";
}

TEST_F(InitSlides, WaitsAreMeasuredOnTheMonotonicClockAroundMidnight) {
  for (float dayStart : {86399.0f, 10.0f}) {
    SCOPED_TRACE(dayStart);
    clk::TestClock night(dayStart);
    auto& d = TextRig("X-1", "KENWOOD");
    d.GetAF = "QSL1;";
    d.User3 = "QSL5;";
    sent.clear();
    const double start = clk::Monotonic();
    f->InitSlides();
    EXPECT_NEAR(clk::Monotonic() - start, 5 * 2.5, 0.01) << "never skipped, never longer";
  }
}

TEST_F(InitSlides, EnablesTheControlsTheDefinitionHasCommandsFor) {
  struct Control {
    const char* name;
    ui::Control* control;
  };
  const Control controls[] = {
      {"VFOB", &f->VFOB},
      {"B = A", &f->CandyButton1(14)},
      {"A Info", &f->CandyButton1(13)},
      {"Noise R", &f->Command42},
      {"RFa", &f->CandyButton1(4)},
      {"Brk In", &f->CandyButton1(6)},
      {"RCV", &f->CandyButton1(12)},
      {"PR", &f->CandyButton1(11)},
      {"NB", &f->CandyButton1(0)},
      {"Gen", &f->Command35},
      {"AGC", &f->CandyButton1(8)},
      {"Meter", &f->CandyButton1(7)},
      {"MISC", &f->Picture6(5)},
      {"VOX", &f->VOX},
      {"AF", &f->Picture6(6)},
      {"AF bar", &f->AFGain},
      {"RF", &f->Picture6(7)},
      {"RF bar", &f->RFGain},
      {"Power", &f->Picture6(8)},
      {"Power bar", &f->PGain},
      {"Filter", &f->Picture6(9)},
      {"Filter bar", &f->Filter},
      {"Notch", &f->Picture6(10)},
      {"Notch bar", &f->Knotch},
      {"ALPHA", &f->Picture6(11)},
      {"ALPHA bar", &f->VScroll1(2)},
      {"BRAVO", &f->Picture6(3)},
      {"BRAVO bar", &f->VScroll1(1)},
      {"CHAR", &f->Picture6(1)},
      {"CHAR bar", &f->VScroll1(3)},
  };
  auto& full = TextRig("TS-X", "kenwood");
  for (std::string* field : {&full.VFOB, &full.GENOFF, &full.user8, &full.user7, &full.Band, &full.Adesc, &full.Bdesc,
                             &full.user5, &full.GenON, &full.USER4, &full.AFGain, &full.RFGain, &full.Power,
                             &full.Filter, &full.Notch, &full.SET_ALPHA, &full.SET_BRAVO, &full.SET_CHAR})
    *field = "X;";
  full.AGC[5] = "GT3;";
  full.Meter[6] = "RM6;";
  Run();
  for (const Control& c : controls) EXPECT_TRUE(c.control->Enabled()) << c.name;
  EXPECT_EQ(UpColour(f->CandyButton1(12)), f->LitColor) << "RCV lit";

  // none defined; VFO B only needs some text, the others text without a leading blank
  auto& none = TextRig("TS-X", "YAESU");
  for (std::string* field : {&none.GENOFF, &none.user8, &none.Band, &none.Adesc, &none.USER4, &none.AFGain})
    *field = " X;";
  none.VFOB = " X;";
  none.AGC[1] = " ";
  Run();
  for (const Control& c : controls) {
    const std::string name = c.name;
    EXPECT_EQ(c.control->Enabled(), name == "VFOB" || name == "AGC") << c.name;
  }
  EXPECT_EQ(UpColour(f->CandyButton1(12)), f->UnlitColor) << "RCV unlit";
  // the two the table leaves alone
  f->Picture6(2).Enabled = true;
  f->VScroll1(0).Enabled = true;
  Run();
  EXPECT_TRUE(f->Picture6(2).Enabled() && f->VScroll1(0).Enabled());
}

TEST_F(InitSlides, StartUpTextWithAutoInformationLightsAInfo) {
  auto& d = TextRig("TS-X", "KENWOOD");
  d.US7 = "PS1;AI1;";
  f->SetToggle(rig::Toggle::AutoInfo, false);
  Run();
  EXPECT_EQ(UpColour(f->CandyButton1(13)), f->LitColor);
  EXPECT_FALSE(f->CandyButton1(13).Enabled()) << "lit, yet without a command to switch it";
}

TEST_F(InitSlides, NothingWhileThePowerIsOff) {
  Rig("ICOM").US7 = "AI1;";
  f->SetPower(panel::Power::Off);
  Slider(5, 17, 100, 10);
  f->AFGain.Enabled = false;
  f->SetToggle(rig::Toggle::AutoInfo, false);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(f->Sliders[5].TopValue, 100);
  EXPECT_FALSE(f->AFGain.Enabled());
  EXPECT_EQ(UpColour(f->CandyButton1(13)), f->UnlitColor);
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level) || f->SliderSetupActive);
}

TEST_F(InitSlides, TheProgramStaysResponsiveDuringTheWaits) {
  auto& d = Rig("ICOM");
  d.SetFreq = "FA<FREQ11>;";
  d.AFGain = "AG0<AFGAIN>;";
  int ticks = 0;
  for (int i = 1; i <= 20; ++i) clock.after(i, [&ticks] { ++ticks; });  // a timer of the program
  // the operator tunes and moves the AF bar while the queries wait: both are his, and go out
  clock.after(3.0, [this] { f->FreqDisp.InputText("14070.5", 0); });
  clock.after(4.0, [this] { f->AFGain.InputValue(100); });
  Run();
  EXPECT_EQ(ticks, 20);
  bool tuned = false, gainSent = false;
  for (const Sent& s : sent) {
    tuned |= s.command == "FA00014070500;";
    gainSent |= s.command.rfind("AG0", 0) == 0;
  }
  EXPECT_TRUE(tuned) << "the frequency went to the rig meanwhile";
  EXPECT_TRUE(gainSent) << "the operator's move of a level goes to the rig also during the set-up";
  EXPECT_EQ(f->Sliders[5].Value, 100);
  // afterwards the bar sends again
  f->AFGain.InputValue(90);
  EXPECT_EQ(sent.back().command, "AG0090;");
}

}  // namespace
