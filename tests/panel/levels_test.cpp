// The panel's levels as one state: a TS-2000 on the rig port (a fake Kenwood rig on a
// pseudo-terminal, the shipped TS-2000 row) and a logger on the emulated-rig link (a peer
// on another pseudo-terminal speaking the TS-2000's CAT commands). What the peer, the
// operator's keys and wheel or the rig set is what the panel shows, what the rig is sent
// and what "Save Setup" writes; a level outside its row's range is refused "?;" as the rig
// refuses it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "widgets/sld60mdl.h"
#include "platform/ui/qt/view.h"
#include "rig/origin.h"
#include "main/setup_replay.h"
#include "tests/keying/morse_fixture.h"

namespace {

// One level of the TS-2000 row: its record, the peer's command for it (the query template
// without its ";") and the digits the rig's command takes.
struct Level {
  int record;
  const char* command;  // "AG0": the peer sends "AG0" + digits + ";"
  int digits;
  int low, high;        // the row's range
};
// The nine levels the TS-2000 row has queries for (Kenwood's TS-2000 CAT reference: MG, VG,
// SQ, KS, AG, RG, PC three digits, SH two, BP three; SQ and AG after their receiver digit).
const Level kLevels[] = {
    {10, "MG", 3, 0, 100}, {2, "VG", 3, 0, 9},    {0, "SQ0", 3, 0, 255},  {4, "KS", 3, 10, 60}, {5, "AG0", 3, 0, 255},
    {6, "RG", 3, 0, 255},  {7, "PC", 3, 5, 100}, {8, "SH", 2, 0, 11},    {9, "BP", 3, 0, 63},
};

std::string Digits(long long v, int width) {
  std::string t = std::to_string(v < 0 ? -v : v);
  while (static_cast<int>(t.size()) < width) t = "0" + t;
  return (v < 0 ? "-" : "") + t;
}

// The command the peer sends and the TS-2000 takes for a level value.
std::string Command(const Level& l, long long v) { return std::string(l.command) + Digits(v, l.digits) + ";"; }

// The level bar of a record.
ui::ScrollBar& BarOf(mainwin::RigForm& f, int record) {
  ui::ScrollBar* bars[] = {&f.VScroll1(3), &f.VScroll1(0), &f.VScroll1(1), &f.VScroll2, &f.VOX,      &f.AFGain,
                           &f.RFGain,      &f.PGain,       &f.Filter,      &f.Knotch,  &f.VScroll1(2)};
  return *bars[record];
}

class Levels : public MorseFixture {
 protected:
  void SetUp() override {
    MorseFixture::SetUp();
    ASSERT_TRUE(peer.ok());
    ASSERT_NO_FATAL_FAILURE(LoadOnPty("TS-2000"));
    ASSERT_NO_FATAL_FAILURE(OpenRigPort());
    rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, pty);
    WriteComportsIni(9, peer.slavePath());
    f->CWSKIMMER = 9;
    f->InitComm2();
    ASSERT_TRUE(f->MSComm3.PortOpen()) << f->MSComm3.LastError();
    f->SetRigLink(true);
    f->SetPower(panel::Power::On);
    ASSERT_FALSE(f->PollingOn());
    // levels the rig reported
    for (const Level& l : kLevels) {
      rig->send(Command(l, l.low + 1));
      Settle(0.1);
    }
    RigGot();
    peer.readMaster(1 << 16, 0.01);
  }

  // The peer sends a request text; what it is answered.
  std::string Ask(std::string_view request) {
    peer.writeMaster(request);
    Settle(0.2);
    return peer.readMaster(1 << 16, 0.01);
  }
  // What the rig received since the last call.
  std::string RigGot() {
    Settle(0.05);
    std::string got = rig->received();
    rig->clearRecord();
    return got;
  }

  // The level of a record as each part of the panel shows it. The status line's columns
  // hold records 1, 3, 10, 2, 0, 4, 5, 6, 7, 8, 9.
  struct Shown {
    double record, status, bar, knob;
  };
  Shown ShownOf(int record) {
    static const int order[] = {1, 3, 10, 2, 0, 4, 5, 6, 7, 8, 9};
    std::istringstream line(f->Label8.Caption());
    std::vector<std::string> columns;
    for (std::string w; line >> w;) columns.push_back(w);
    Shown s{};
    const widgets::SliderRec& rec = f->Sliders[static_cast<size_t>(record)];
    s.record = rec.Value;
    for (size_t c = 0; c < 11 && c < columns.size(); ++c)
      if (order[c] == record) s.status = std::stod(columns[c]);
    s.bar = BarOf(*f, record).Value();
    s.knob = rec.TopValue - rec.KnobPos * (rec.TopValue - rec.BottomValue) / rec.TickIntervals;
    return s;
  }
  // Every part of the panel shows `v` for the record.
  void ExpectShows(int record, double v, const std::string& why) {
    const Shown s = ShownOf(record);
    const widgets::SliderRec& rec = f->Sliders[static_cast<size_t>(record)];
    EXPECT_EQ(s.record, v) << why;
    EXPECT_EQ(s.status, v) << why << ": the status line " << f->Label8.Caption();
    EXPECT_EQ(s.bar, v) << why << ": the level bar";
    EXPECT_NEAR(s.knob, v, 0.51 + std::fabs(rec.TopValue - rec.BottomValue) / 400) << why << ": the knob";
  }

  // "Save Setup" under a name; the file's lines.
  std::vector<std::string> Save(const std::string& name) {
    dialogs.inputAnswers.push_back({name, false});
    dialogs.msgBoxAnswers.push_back(ui::vbYes);  // over an earlier file of that name
    f->SSET.Click();
    std::ifstream in(folder.path() / (name + ".SST"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find('\r')));
    return lines;
  }
  // Restores a set-up file; the failure's description, empty when none.
  std::string Restore(const std::string& name) {
    try {
      mainwin::ReplaySetup((folder.path() / (name + ".SST")).string());
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  PtyPair peer;
};

// The peer's levels outside their rows' ranges (the sequence): each refused "?;",
// nothing reaches the rig, the panel and a saved set-up keep the levels shown.
TEST_F(Levels, APeersLevelOutsideItsRangeIsRefused) {
  std::map<int, double> before;
  for (const Level& l : kLevels) before[l.record] = f->Sliders[static_cast<size_t>(l.record)].Value;
  EXPECT_EQ(Ask("MG150;PC001;AG0300;VG050;SQ0999;"), "?;?;?;?;?;");
  EXPECT_EQ(Ask("PC004;PC101;KS009;KS061;SH12;BP064;RG256;AG0-01;AG01X0;AG0;"), "?;?;?;?;?;?;?;?;?;?;");
  EXPECT_EQ(RigGot(), "");
  for (const Level& l : kLevels) ExpectShows(l.record, before[l.record], l.command);
  const std::vector<std::string> lines = Save("outside");
  ASSERT_GE(lines.size(), 11u);
  for (const Level& l : kLevels) EXPECT_EQ(std::stod(lines[static_cast<size_t>(l.record)]), before[l.record]) << l.command;
}

// Each level the peer sets within its range, the ends included: answered with nothing as
// the TS-2000 answers a setting, shown on every part of the panel, sent to the rig in the
// rig's own words, and saved as shown; a restore of that file sends the same levels again.
TEST_F(Levels, APeersLevelIsShownSentAndSaved) {
  for (const Level& l : kLevels) {
    for (int v : {l.low, l.high, (l.low + l.high) / 2}) {
      const std::string command = Command(l, v);
      EXPECT_EQ(Ask(command), "") << command;
      EXPECT_EQ(RigGot(), command) << "the rig takes the peer's level";
      ExpectShows(l.record, v, command);
    }
  }
  // the same level again is sent again: the rig's own knob may have moved since
  EXPECT_EQ(Ask("AG0127;AG0127;"), "");
  EXPECT_EQ(RigGot(), "AG0127;AG0127;");

  std::map<int, double> shown;
  for (const Level& l : kLevels) shown[l.record] = ShownOf(l.record).status;
  const std::vector<std::string> lines = Save("peer");
  ASSERT_GE(lines.size(), 11u);
  for (const Level& l : kLevels) EXPECT_EQ(std::stod(lines[static_cast<size_t>(l.record)]), shown[l.record]) << l.command;

  // the operator moves them all to the bottom; the restore brings back and sends what was
  // saved
  for (const Level& l : kLevels) {
    int left = 37;
    f->Picture6(l.record + 1).InputKeyDown(left, 0);
  }
  RigGot();
  EXPECT_EQ(Restore("peer"), "");
  const std::string got = RigGot();
  for (const Level& l : kLevels) {
    EXPECT_NE(got.find(Command(l, static_cast<long long>(shown[l.record]))), std::string::npos) << l.command << " in " << got;
    ExpectShows(l.record, shown[l.record], std::string("restored ") + l.command);
  }
}

// A set-up file holding levels outside their sliders' ranges (written before the ranges were
// kept, or by hand): those levels are neither sent nor shown, the rest of the set-up is
// restored, and one message names the lines passed over.
TEST_F(Levels, ARestorePassesOverALevelOutsideItsRange) {
  std::vector<std::string> lines = Save("good");
  ASSERT_GE(lines.size(), 26u);
  lines[0] = " 999 ";    // squelch: 0..255
  lines[5] = " 77 ";     // AF gain
  lines[10] = " 1234 ";  // mic gain: 0..100
  lines[25] = "7025.5";  // the frequency
  {
    std::ofstream out(folder.path() / "bad.SST", std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  RigGot();
  dialogs.shown.clear();
  EXPECT_EQ(Restore("bad"), "");
  const std::string got = RigGot();
  EXPECT_NE(got.find("AG0077;"), std::string::npos) << got;
  EXPECT_NE(got.find("FA00007025500;"), std::string::npos) << "the rest is restored: " << got;
  EXPECT_EQ(got.find("SQ0"), std::string::npos) << got;
  EXPECT_EQ(got.find("MG"), std::string::npos) << got;
  ExpectShows(5, 77, "AF gain restored");
  ExpectShows(0, 1, "squelch kept");
  ExpectShows(10, 1, "mic gain kept");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string& said = dialogs.shown[0].prompt;
  EXPECT_NE(said.find("bad.SST"), std::string::npos) << said;
  EXPECT_NE(said.find("line 1 holds 999 (the slider takes 0 to 255)"), std::string::npos) << said;
  EXPECT_NE(said.find("line 11 holds 1234 (the slider takes 0 to 100)"), std::string::npos) << said;
}

// The pitch slider at its top: 1000 Hz shown, sent (PT12 on the TS-2000) and saved.
TEST_F(Levels, TheTonesTopIsSent) {
  int key = 39;  // right: the top
  f->Picture6(4).InputKeyDown(key, 0);
  EXPECT_EQ(RigGot(), "PT12;");
  ExpectShows(3, 1000, "the tone's top");
  f->SliderSet = 1;
  f->selslidert();  // the level bars shown
  f->VScroll2.InputValue(950);
  EXPECT_EQ(RigGot(), "PT11;");
  f->VScroll2.InputValue(1000);
  EXPECT_EQ(RigGot(), "PT12;");
  EXPECT_EQ(f->SendTone.Text(), "1000");
  ExpectShows(3, 1000, "the tone's top on its bar");
}

// A level the rig reports while the operator holds it (the graphic slider's knob, or the
// level bar's thumb dragged) does not move what he holds or the box beside it, and nothing
// is sent again; his level goes out once, and after the release the rig's reports are
// shown again.
TEST_F(Levels, ARigReportDoesNotMoveALevelTheOperatorHolds) {
  ui::PictureBox& af = f->Picture6(6);
  const float x = static_cast<float>(af.ScaleWidth() / 2);
  const widgets::SliderTrack t(f->Sliders[5], af);
  struct Hold {
    const char* what;
    std::function<void()> grab, moveToTop, release;
    bool sentOnGrab;  // the knob's move is the level at once; the bar's thumb is the level when let go
  } holds[] = {
      {"the graphic slider's knob",
       [&] { af.InputMouseDown(ui::vbLeftButton, 0, x, t.M + t.S * 2); },
       [&] { af.InputMouseMove(ui::vbLeftButton, 0, x, t.M); },
       [&] { af.InputMouseUp(ui::vbLeftButton, 0, x, t.M); }, true},
      {"the level bar's thumb",
       [&] {
         f->SliderSet = 1;
         f->selslidert();  // the level bars shown
         f->AFGain.InputScroll(200);
       },
       [&] { f->AFGain.InputScroll(255); },
       [&] { f->AFGain.InputValue(255); }, false},
  };
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.what);
    rig->send("AG0010;");
    Settle(0.1);
    ExpectShows(5, 10, "the rig's level before");
    h.grab();
    h.moveToTop();
    EXPECT_EQ(RigGot(), h.sentOnGrab ? "AG0255;" : "");
    for (int i = 0; i < 4; ++i) {
      rig->send("AG0100;");
      Settle(0.1);
      for (int still = 0; still < 2; ++still) {
        if (h.sentOnGrab) {
          ExpectShows(5, 255, "held");
          EXPECT_NE(f->Text6.Text().find("255"), std::string::npos) << f->Text6.Text();
        } else {
          EXPECT_EQ(f->AFGain.Value(), 255) << "the thumb stays under the mouse";
        }
        h.moveToTop();  // held still
      }
    }
    EXPECT_EQ(RigGot(), "") << "nothing sent again while the level is held still";
    h.release();
    EXPECT_EQ(RigGot(), h.sentOnGrab ? "" : "AG0255;");
    ExpectShows(5, 255, "let go");
    rig->send("AG0100;");
    Settle(0.1);
    ExpectShows(5, 100, "released: the rig's level");
    EXPECT_EQ(RigGot(), "");
  }
}

// The rig's answer to a level query that went out before the operator set that level is
// older than his setting: it does not move the level. The rig's later reports do.
TEST_F(Levels, AnAnswerOlderThanTheOperatorsSettingDoesNotMoveTheLevel) {
  fakerig::Reply late;
  late.chunks.push_back({0.5, "AG0050;", false});
  rig->on("AG0;", late);
  f->SendData("XGETAF");
  int top = 39;
  f->Picture6(6).InputKeyDown(top, 0);
  Settle(1.0);
  EXPECT_EQ(RigGot(), "AG0;AG0255;");
  ExpectShows(5, 255, "the operator's setting stands");
  rig->send("AG0100;");
  Settle(0.1);
  ExpectShows(5, 100, "the rig's own later report");
  f->SendData("XGETAF");
  Settle(1.0);
  ExpectShows(5, 50, "an answer to a query after the setting");
}

// A click on a slider's track moves the level there: shown, sent, saved.
TEST_F(Levels, AClickOnTheTrackSetsTheLevel) {
  ui::PictureBox& rf = f->Picture6(7);
  const float x = static_cast<float>(rf.ScaleWidth() / 2);
  const widgets::SliderTrack t(f->Sliders[6], rf);
  rf.InputMouseDown(ui::vbLeftButton, 0, x, t.M + t.S);  // a quarter down: 191.25
  rf.InputMouseUp(ui::vbLeftButton, 0, x, t.M + t.S);
  EXPECT_EQ(RigGot(), "RG191;");
  ExpectShows(6, 191, "clicked");
  const std::vector<std::string> lines = Save("click");
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(std::stod(lines[6]), 191);
}

// Another rig model whose ranges no longer hold a level: the level is shown at the nearer
// end of its new range (and sent nowhere, the operator did not move it), so that what a
// set-up saves is a level the slider can take.
TEST_F(Levels, ALevelANewRangeDoesNotHoldGoesToItsEnd) {
  EXPECT_EQ(Ask("AG0200;PC090;"), "");
  RigGot();
  AddRow("TS-NARROW", {{"RigType", "Kenwood"},
                       {"AFGain", "AG0<AFGAIN>;{100-0}"},
                       {"Power", "PC<POWER>;{50-10}"},
                       {"GetAF", "AG0;"},
                       {"USER1", "PC;"}});
  ASSERT_TRUE(Load("TS-NARROW"));
  ExpectShows(5, 100, "AF gain in 0..100");
  ExpectShows(7, 50, "power in 10..50");
  EXPECT_EQ(RigGot(), "");
  const std::vector<std::string> lines = Save("narrow");
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(std::stod(lines[5]), 100);
  EXPECT_EQ(std::stod(lines[7]), 50);
}

// A function key or the serial monitor's typed command that sets a level (the TS-2000 row's
// F4 "KeySpd" sends KS with its value box; "AG0100;" typed in the monitor): the rig holds
// that level now, and the panel shows it and saves it. A command that sets no level of the
// panel, or one outside the level's range, leaves the levels alone.
TEST_F(Levels, AFunctionKeyOrATypedCommandThatSetsALevelIsShown) {
  f->Text5(3).Text = "030";  // F4's value box
  f->Command5_Click();
  EXPECT_EQ(RigGot(), "KS030;");
  ExpectShows(4, 30, "F4");
  auto type = [&](const std::string& command) {
    monitor->Text1.Text = command;
    monitor->Command3_Click();
  };
  type("AG0100;");
  EXPECT_EQ(RigGot(), "AG0100;");
  ExpectShows(5, 100, "typed in the monitor");
  type("AG0300;PS;");
  EXPECT_EQ(RigGot(), "AG0300;PS;") << "the operator's own text goes out as typed";
  ExpectShows(5, 100, "outside the range");
  type("MG050;RG010;");
  EXPECT_EQ(RigGot(), "MG050;RG010;");
  ExpectShows(10, 50, "two levels in one text");
  ExpectShows(6, 10, "two levels in one text");
  const std::vector<std::string> lines = Save("keys");
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(std::stod(lines[4]), 30);
  EXPECT_EQ(std::stod(lines[5]), 100);
}

// A CW speed or tone typed into its box is that level once the box loses the focus (shown
// on its slider, sent, saved); a text that is no level of it gives way to the level.
TEST_F(Levels, ASpeedOrToneTypedIntoItsBoxIsTheLevel) {
  f->SetLevel(3, 700, rig::Origin::Rig);
  f->SetLevel(1, 20, rig::Origin::Rig);
  RigGot();
  auto type = [&](ui::TextBox& box, const std::string& text) {
    box.SetFocus();
    box.Text = text;
    f->Text4.SetFocus();
  };
  type(f->SendTone, "950");
  EXPECT_EQ(RigGot(), "PT11;");
  ExpectShows(3, 950, "typed tone");
  type(f->CWSpeed, "32");
  ExpectShows(1, 32, "typed speed");
  EXPECT_EQ(f->CWSpeed.Text(), "32");
  type(f->CWSpeed, "3");  // below 5 wpm
  ExpectShows(1, 32, "a speed the slider cannot take");
  EXPECT_EQ(f->CWSpeed.Text(), "32");
  type(f->SendTone, "fast");
  EXPECT_EQ(f->SendTone.Text(), "950");
  EXPECT_EQ(RigGot(), "");
  const std::vector<std::string> lines = Save("boxes");
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(std::stod(lines[1]), 32);
  EXPECT_EQ(std::stod(lines[3]), 950);
}

// ---------------------------------------------------------------- on the screen

// The sliders on the screen, driven as the operator drives them (QTest input to the real
// widgets): the arrow keys on a graphic slider, and the keys, a click on the track and the
// wheel on a level bar. Each step is shown, sent and saved.
class LevelsOnScreen : public Levels {
 protected:
  void SetUp() override {
    Levels::SetUp();
    if (HasFatalFailure()) return;
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script, the rest is real
  }
  void TearDown() override {
    windows.Close();
    ui::qt::RemoveView();
    Levels::TearDown();
  }
  // Shows the graphic sliders (set 1) or the level bars (set 2).
  void ShowSet(int set) {
    f->SliderSet = set == 1 ? 2 : 1;
    f->selslidert();
    QApplication::processEvents();
  }
  QWidget* Widget(ui::Control& c) {
    QWidget* w = ui::qt::WidgetOf(c);
    EXPECT_NE(w, nullptr) << c.Name();
    EXPECT_TRUE(w && w->isVisible()) << c.Name();
    return w;
  }
  // A step on the screen: the level the panel shows afterwards, which the rig was sent.
  void ExpectSentAndShown(const std::string& why) {
    const int v = static_cast<int>(f->Sliders[5].Value);
    EXPECT_EQ(RigGot(), Command(kLevels[4], v)) << why;
    ExpectShows(5, v, why);
  }
};

TEST_F(LevelsOnScreen, ArrowKeysOnAGraphicSlider) {
  ShowSet(1);
  QWidget* af = Widget(f->Picture6(6));
  ASSERT_NE(af, nullptr);
  QTest::mouseClick(af, Qt::LeftButton, {}, QPoint(1, 1));  // the focus, off the knob's band
  ASSERT_EQ(f->ActiveControl(), &f->Picture6(6));
  EXPECT_EQ(RigGot(), "") << "a click off the knob moves nothing";
  struct Step {
    Qt::Key key;
    int level;
  } steps[] = {{Qt::Key_Up, 65}, {Qt::Key_Up, 129}, {Qt::Key_Right, 255}, {Qt::Key_Down, 191}, {Qt::Key_Left, 0}};
  for (const Step& s : steps) {
    QTest::keyClick(af, s.key);
    EXPECT_EQ(f->Sliders[5].Value, s.level) << s.key;
    ExpectSentAndShown("key " + std::to_string(s.key));
  }
  QTest::keyClick(af, Qt::Key_Up);
  ExpectSentAndShown("up again");
  const std::vector<std::string> lines = Save("keys");
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(std::stod(lines[5]), f->Sliders[5].Value);
}

TEST_F(LevelsOnScreen, KeysTrackAndWheelOnALevelBar) {
  ShowSet(2);
  QWidget* bar = Widget(f->AFGain);
  ASSERT_NE(bar, nullptr);
  rig->send("AG0128;");  // the rig's level, mid-way
  Settle(0.1);
  ExpectShows(5, 128, "the rig's level");
  bar->setFocus();
  const std::string frequency = f->Frequency.Text();
  QTest::keyClick(bar, Qt::Key_Down);
  ExpectSentAndShown("key down");
  QTest::keyClick(bar, Qt::Key_PageDown);
  ExpectSentAndShown("page down");
  {
    // the track below the thumb, where the style draws it
    auto* scroll = qobject_cast<QScrollBar*>(bar);
    ASSERT_NE(scroll, nullptr);
    QStyleOptionSlider opt;
    opt.initFrom(scroll);
    opt.orientation = scroll->orientation();
    opt.minimum = scroll->minimum();
    opt.maximum = scroll->maximum();
    opt.sliderPosition = opt.sliderValue = scroll->value();
    opt.singleStep = scroll->singleStep();
    opt.pageStep = scroll->pageStep();
    opt.subControls = QStyle::SC_All;
    const QRect page = scroll->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddPage, scroll);
    ASSERT_FALSE(page.isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, page.center());
  }
  ExpectSentAndShown("a click on the track");
  const int before = f->AFGain.Value();
  const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
  QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(bar, &wheel);
  EXPECT_NE(f->AFGain.Value(), before) << "the wheel moves the bar";
  ExpectSentAndShown("the wheel");
  EXPECT_EQ(f->Frequency.Text(), frequency) << "the wheel over a level bar moves that level, not the dial";
  const std::vector<std::string> lines = Save("bar");
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(std::stod(lines[5]), f->Sliders[5].Value);
}

// ---------------------------------------------------------------- a property

// Random sequences of the peer's settings, the operator's arrow keys on the graphic
// sliders, his wheel on the level bars and the rig's own reports, against a plain model:
// one value per level, kept within its range; what the peer or the operator sets is sent,
// what the rig reports is not; every part of the panel and "Save Setup" show the model.
TEST_F(Levels, EveryPathKeepsOneLevel) {
  std::map<int, double> model;
  for (const Level& l : kLevels) model[l.record] = f->Sliders[static_cast<size_t>(l.record)].Value;
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 60; ++step) {
      const Level& l = kLevels[pick(static_cast<int>(std::size(kLevels)))];
      double& m = model[l.record];
      const widgets::SliderRec& rec = f->Sliders[static_cast<size_t>(l.record)];
      std::string expectSent;
      std::ostringstream what;
      switch (pick(4)) {
        case 0: {  // the peer, within and beyond the range
          const int v = l.low - 3 + pick(l.high - l.low + 7);
          what << "peer " << Command(l, v);
          const bool in = v >= l.low && v <= l.high;
          EXPECT_EQ(Ask(Command(l, v)), in ? "" : "?;") << what.str();
          if (in) {
            m = v;
            expectSent = Command(l, v);
          }
          break;
        }
        case 1: {  // an arrow key on the graphic slider: up, down, bottom, top
          int key = 37 + pick(4);
          what << "key " << key;
          const float stepSize = (rec.TopValue - rec.BottomValue) / rec.TickIntervals;
          double v = m;
          if (key == 38) v = m + stepSize <= rec.TopValue ? m + stepSize : rec.TopValue;
          else if (key == 40) v = m - stepSize < rec.BottomValue ? rec.BottomValue : m - stepSize;
          else v = key == 37 ? rec.BottomValue : rec.TopValue;
          m = std::nearbyint(v);
          expectSent = Command(l, static_cast<long long>(m));
          f->Picture6(l.record + 1).InputKeyDown(key, 0);
          break;
        }
        case 2: {  // the wheel on the level bar: a notch up or down, stopping at the ends
          const int notch = pick(2) == 0 ? -3 : 3;
          ui::ScrollBar& bar = BarOf(*f, l.record);
          const int v = std::clamp(bar.Value() + notch, l.low, l.high);
          what << "wheel to " << v;
          if (v != bar.Value()) {
            m = v;
            expectSent = Command(l, v);
          }
          bar.InputValue(v);
          break;
        }
        case 3: {  // the rig's own report (auto information): shown, never sent back
          const int v = l.low + pick(l.high - l.low + 1);
          what << "rig reports " << Command(l, v);
          rig->send(Command(l, v));
          Settle(0.1);
          m = v;
          break;
        }
      }
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << ": " << what.str());
      EXPECT_EQ(RigGot(), expectSent);
      for (const Level& each : kLevels) ExpectShows(each.record, model[each.record], each.command);
      if (step % 20 == 19) {
        const std::vector<std::string> lines = Save("model");
        ASSERT_GE(lines.size(), 11u);
        for (const Level& each : kLevels)
          EXPECT_EQ(std::stod(lines[static_cast<size_t>(each.record)]), model[each.record]) << each.command;
      }
      if (HasFailure()) return;
    }
  }
}

}  // namespace
