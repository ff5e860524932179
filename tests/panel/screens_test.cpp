// The windows as an operator sees them, drawn offscreen: each picture is kept (see
// screen_check.h) and every shown caption must fit its control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "cluster/comm_form.h"
#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/set_scan_f.h"
#include "accessories/tuner_f.h"
#include "cluster/set_color.h"
#include "cluster/set_speed.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "ports/quick_help.h"
#include "rigwin/debug_form.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_form.h"
#include "rigdb/imp_exp.h"
#include "setups/directory.h"
#include "sound/kvovarif.h"
#include "sound/meter_input.h"
#include "sound/sound_devices.h"
#include "sound/spec_display.h"
#include "widgets/gauge.h"
#include "platform/ui/qt/view.h"
#include "ports/rig_speed_f.h"
#include "tests/main/core_fixture.h"
#include "tests/panel/screen_check.h"
#include "tests/sound/morse_signal.h"
#include "tuning/ldisplay.h"
#include "panel/sel_but_f.h"
#include "widgets/sld60mdl.h"

namespace {

class Screens : public coretest::CoreTest {
 protected:
  // real widgets, boxes answered by script (a box of the desktop would wait for a person)
  void SetUp() override {
    CoreTest::SetUp();
    ui::qt::InstallView();
    boxes.emplace();
  }
  void TearDown() override {
    CoreTest::TearDown();
    boxes.reset();
    ui::qt::RemoveView();
  }
  std::optional<ui::ScriptedDialogs> boxes;

  // The main window of a station with a shipped rig model on port 3, started.
  void StartStation(const std::string& model = "TS-2000") {
    Put("rig.ini", Crlf({"SCREENCOLOR=8454143", "RIG 3=" + model, "SPEED 3=9600", "STARTBIT 3=1", "STOPBIT 3=1"}));
    ASSERT_TRUE(db::EnsureRigDatabase());
    f().Timer1.Enabled = false;
    f().Timer2.Enabled = false;
    f().Show();
    f().xRig3_Click();
  }

  // The station's rig on port 3 answering as the fake rig is told, powered on and then
  // polled through the panel for four seconds of the one-second clock.
  void PowerOnAndPoll(const std::string& model, fakerig::Family family,
                      const std::function<void(fakerig::FakeRig&)>& answers) {
    PtyPair& pty = Pty(3);
    StartStation(model);
    rig = std::make_unique<fakerig::FakeRig>(family, pty);
    answers(*rig);
    f().Command1.InputClick();  // power on: the port opens
    ASSERT_TRUE(f().MSComm1.PortOpen()) << f().MSComm1.LastError();
    // the 10 ms clock ends the reply mute of the power-on, stepped by hand
    f().Timer1.Enabled = true;
    for (int i = 0; i < 100; ++i) {
      clock.advance(0.01);
      f().Timer1.Fire();
    }
    f().Timer1.Enabled = false;
    ASSERT_EQ(f().ReplyMuteTicks, 0);
    f().Polling.InputClick();
    // the one-second clock, stepped by hand: a poll at every second tick
    f().Timer2.Enabled = true;
    for (int i = 0; i < 4; ++i) {
      clock.advance(1.0);
      f().Timer2.Fire();
      clock.wait(0.6);
    }
    f().Timer2.Enabled = false;
  }

  // The needle as drawn on each of the five faces: along its line from the foot to the tip,
  // the tip on the S9 mark. Pictures "<name>-face<n>".
  void ExpectNeedleAtS9(const std::string& name) {
    const int needle = f().Gauge1.Value();
    EXPECT_NEAR(needle, panel::SUnitNeedle(9), 2) << "S9";
    QWidget* gauge = ui::qt::WidgetOf(f().Gauge1);
    ASSERT_TRUE(gauge);
    const vb::Colour needleColours[5] = {0, 0xF0F0F0, 0, 0x103010, 0x0000D0};
    for (int face = 0; face < 5; ++face) {
      SCOPED_TRACE(testing::Message() << "face " << face);
      f().SCREENMETER = static_cast<int16_t>(face);
      f().ScreenM("");
      const auto png = screens::Shoot(f(), name + "-face" + std::to_string(face));
      ASSERT_FALSE(png.empty());
      std::cout << "[ picture  ] " << png.string() << "\n";
      QImage img(QString::fromStdString(png.string()));
      ASSERT_FALSE(img.isNull());
      // the gauge's inner area starts inside its 2-pixel border
      const QPoint origin = gauge->mapTo(gauge->window(), QPoint(2, 2));
      const auto tip = f().Gauge1.NeedleTip(needle);
      const auto mark = f().Gauge1.NeedleTip(panel::SUnitNeedle(9));
      EXPECT_NEAR(tip.x, mark.x, 2 * ui::TwipsPerPixel) << "the tip at the S9 mark";
      EXPECT_NEAR(tip.y, mark.y, 2 * ui::TwipsPerPixel);
      const auto pivot = f().Gauge1.Pivot();
      const QColor want = ui::qt::ToQColor(needleColours[face]);
      int onNeedle = 0, looked = 0;
      for (double t = 0.62; t <= 0.97; t += 0.025) {
        const double x = (pivot.x + (tip.x - pivot.x) * t) / ui::TwipsPerPixel + origin.x();
        const double y = (pivot.y + (tip.y - pivot.y) * t) / ui::TwipsPerPixel + origin.y();
        if (y < origin.y() + 2 || y >= origin.y() + gauge->height() - 6) continue;
        ++looked;
        // the needle's colour within a pixel of the line
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx)
          for (int dy = -1; dy <= 1 && !found; ++dy) {
            const QColor c = img.pixelColor(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy);
            found = std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                        std::abs(c.blue() - want.blue()) < 90;
          }
        if (found) ++onNeedle;
      }
      EXPECT_GE(looked, 5);
      EXPECT_EQ(onNeedle, looked) << "the needle is drawn along its line";
    }
  }

  // A picture of the window, and every caption in it fits.
  void ShootAndFit(ui::Form& w, const std::string& name) {
    const auto png = screens::Shoot(w, name);
    ASSERT_FALSE(png.empty()) << name;
    std::cout << "[ picture  ] " << png.string() << "\n";
    for (const std::string& s : screens::CaptionsThatDoNotFit(w)) ADD_FAILURE() << name << ": " << s;
  }
};

// The check itself: a caption drawn under the readable size, one wider than its control, a
// notice cut off by its line and a menu that the bar can only show behind its extension are
// each reported; a window that reads well passes.
class Tiny : public ui::Form {
 public:
  Tiny() : ui::Form("Tiny") {
    Move(0, 0, 4000, 2000);
    Key.Move(120, 120, 900, 255);
    Key.Caption = "Key";
    Note.Move(120, 480, 1500, 255);
    Note.Caption = "Note";
    Notice.Move(120, 840, 1500, 285);
    Notice.Locked = true;
    Notice.Text = "Short";
    File.Caption = "File";
    Help.Caption = "Help";
  }
  widgets::CandyButton Key{*this, "Key"};
  ui::Label Note{*this, "Note"};
  ui::TextBox Notice{*this, "Notice"};
  ui::Menu File{*this, "File"};
  ui::Menu Help{*this, "Help"};
};

TEST_F(Screens, TheCheckFindsWhatCannotBeRead) {
  auto& w = ui::Forms::get<Tiny>();
  w.Show();
  QCoreApplication::processEvents();  // the menu bar is built
  EXPECT_TRUE(screens::CaptionsThatDoNotFit(w).empty()) << testing::PrintToString(screens::CaptionsThatDoNotFit(w));
  w.Key.Font.modify([](ui::Font& f) { f.Size = 6; });
  w.Note.Font.modify([](ui::Font& f) { f.Size = 6.5; });
  w.Notice.Text = "A notice far longer than its line can show";
  w.File.Caption = "File of every station heard on the air since the last contest";  // wider than the window
  QCoreApplication::processEvents();
  const auto found = screens::CaptionsThatDoNotFit(w);
  ASSERT_EQ(found.size(), 5u) << testing::PrintToString(found);
  EXPECT_NE(found[0].find("Key: \"Key\" drawn at 6 pt, under the readable 7 pt"), std::string::npos) << found[0];
  EXPECT_NE(found[1].find("Note: \"Note\" drawn at 6.5 pt"), std::string::npos) << found[1];
  EXPECT_NE(found[2].find("Notice: \"A notice far longer"), std::string::npos) << found[2];
  EXPECT_NE(found[3].find("File: menu \"File of every"), std::string::npos) << found[3];
  EXPECT_NE(found[4].find("Help: menu \"Help\" does not fit the menu bar"), std::string::npos) << found[4];
}

TEST_F(Screens, MainWindow) {
  StartStation();
  ShootAndFit(f(), "rigform");
}

TEST_F(Screens, MainWindowOfANewStation) {
  f().Show();
  ShootAndFit(f(), "rigform-new");
}

TEST_F(Screens, LargeDisplayAndLargeLabels) {
  StartStation();
  f().Command44.InputClick();
  auto* large = ui::Forms::find<tuning::LDisplay>();
  ASSERT_TRUE(large && large->Visible());
  ShootAndFit(*large, "ldisplay");
  ShootAndFit(f(), "rigform-large");
}

TEST_F(Screens, ColourAndStyleChooser) {
  StartStation();
  ui::Forms::Show<panel::SelButF>();
  ShootAndFit(ui::Forms::get<panel::SelButF>(), "selbutf");
}

TEST_F(Screens, ClusterTerminalAndItsColours) {
  StartStation();
  ui::Forms::Show<cluster::CommForm>();
  ShootAndFit(ui::Forms::get<cluster::CommForm>(), "commform");
  ui::Forms::Show<cluster::SETCOLOR>();
  ShootAndFit(ui::Forms::get<cluster::SETCOLOR>(), "setcolor");
}

TEST_F(Screens, PortSettings) {
  StartStation();
  ui::Forms::Show<ports::RigSpeedF>();
  ShootAndFit(ui::Forms::get<ports::RigSpeedF>(), "rigspeedf");
}

}  // namespace

namespace {

// A click of the mouse on the shown widget of a control, at a pixel of the widget.
void ClickAt(ui::Control& c, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* w = ui::qt::WidgetOf(c);
  ASSERT_TRUE(w);
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

// The x ranges, in a picture of the window, of the ink of a row label's `fields` fields:
// the label's columns that hold a pixel unlike its background (its commonest colour), split
// at the widest gaps. Empty when there are fewer runs of ink than fields.
std::vector<std::pair<int, int>> FieldInk(const QImage& img, QWidget* label, size_t fields) {
  const QRect r(label->mapTo(label->window(), QPoint(0, 0)), label->size());
  std::map<QRgb, int> count;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++count[img.pixel(x, y)];
  const QColor back(std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
  std::vector<std::pair<int, int>> runs;
  for (int x = r.left(); x <= r.right(); ++x) {
    bool ink = false;
    for (int y = r.top(); y <= r.bottom() && !ink; ++y) {
      const QColor c = img.pixelColor(x, y);
      ink = std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue()) > 90;
    }
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.emplace_back(x, x);
  }
  if (runs.size() < fields) return {};
  // the fields - 1 widest gaps part the fields
  std::vector<size_t> gaps(runs.size() - 1);
  for (size_t i = 0; i < gaps.size(); ++i) gaps[i] = i;
  std::stable_sort(gaps.begin(), gaps.end(), [&](size_t a, size_t b) {
    return runs[a + 1].first - runs[a].second > runs[b + 1].first - runs[b].second;
  });
  gaps.resize(fields - 1);
  std::sort(gaps.begin(), gaps.end());
  std::vector<std::pair<int, int>> out;
  size_t start = 0;
  for (size_t g : gaps) {
    out.emplace_back(runs[start].first, runs[g].second);
    start = g + 1;
  }
  out.emplace_back(runs[start].first, runs.back().second);
  return out;
}

// Each name of the short-name row and each value of the status line stands under the slider
// it names (the middle of its ink within the slider's width, in a picture of the window), and
// a click where it is drawn steps that slider: by 10 and by 1.
TEST_F(Screens, NamesAndValuesStandUnderTheirSliders) {
  StartStation();
  // every slider in the middle of its range, the bars shown so that the status line shows
  for (int r = 0; r <= 10; ++r) {
    auto& rec = f().Sliders[static_cast<size_t>(r)];
    rec.TopValue = r == 3 ? 999 : 255;
    rec.BottomValue = 0;
    rec.Value = r == 3 ? 500 : 100;
  }
  f().Sliders[1].TopValue = 50;
  f().Sliders[1].BottomValue = 5;
  f().Sliders[1].Value = 20;
  for (int n = 1; n <= 11; ++n) mainwin::Main().UpdateSliderTexts(n);
  const auto png = screens::Shoot(f(), "rigform-value-lines");
  ASSERT_FALSE(png.empty());
  std::cout << "[ picture  ] " << png.string() << "\n";
  const QImage img(QString::fromStdString(png.string()));
  // records named by the columns, left to right (slider n is record n - 1)
  const int records[11] = {1, 3, 10, 2, 0, 4, 5, 6, 7, 8, 9};
  for (ui::Label* row : {&f().Label2, &f().Label8}) {
    QWidget* label = ui::qt::WidgetOf(*row);
    ASSERT_TRUE(label);
    const auto ink = FieldInk(img, label, 11);
    ASSERT_EQ(ink.size(), 11u) << row->Name() << " \"" << row->Caption() << "\"";
    const int labelLeft = label->mapTo(label->window(), QPoint(0, 0)).x();
    const float step = row == &f().Label2 ? 10 : 1;
    for (int k = 0; k < 11; ++k) {
      SCOPED_TRACE(testing::Message() << row->Name() << " column " << k + 1 << " \"" << row->Caption() << "\"");
      QWidget* slider = ui::qt::WidgetOf(f().Picture6(records[k] + 1));
      ASSERT_TRUE(slider && slider->isVisible());
      const int sliderLeft = slider->mapTo(slider->window(), QPoint(0, 0)).x();
      const double middle = (ink[static_cast<size_t>(k)].first + ink[static_cast<size_t>(k)].second) / 2.0;
      EXPECT_GE(middle, sliderLeft) << "under slider " << records[k] + 1;
      EXPECT_LT(middle, sliderLeft + slider->width()) << "under slider " << records[k] + 1;
      float before[11];
      for (int r = 0; r <= 10; ++r) before[r] = f().Sliders[static_cast<size_t>(r)].Value;
      ClickAt(*row, QPoint(static_cast<int>(middle) - labelLeft, label->height() / 2));
      for (int r = 0; r <= 10; ++r) {
        const float now = f().Sliders[static_cast<size_t>(r)].Value;
        if (r == records[k]) {
          EXPECT_EQ(std::floor(now), std::floor(before[r] + step)) << "record " << r;
        } else {
          EXPECT_EQ(std::floor(now), std::floor(before[r])) << "record " << r << " changed";
        }
      }
    }
  }
  for (const std::string& s : screens::CaptionsThatDoNotFit(f())) ADD_FAILURE() << s;
}


// A Kenwood rig polled through the panel answers its S-meter query with a reading of 15
// (of 0..21): the needle stands on the S9 mark of every face.
TEST_F(Screens, PolledKenwoodRigAtS9MovesTheNeedleToS9) {
  PowerOnAndPoll("TS-2000", fakerig::Family::Kenwood, [](fakerig::FakeRig& r) {
    r.on("FA;", "FA00014070000;");
    r.on("IF;", "IF00014070000     +00000000002000000;");
    r.on("SM0;", "SM0015;");
  });
  ASSERT_NE(rig->received().find("SM0;IF;"), std::string::npos) << rig->received();
  ExpectNeedleAtS9("rigform-s9-kenwood");
}

// An IC-7300 at S9 (CI-V reading 0120) polled the same way.
TEST_F(Screens, PolledCivRigAtS9MovesTheNeedleToS9) {
  auto state = std::make_shared<fakerig::RigState>();
  state->sUnits = 9;
  PowerOnAndPoll("IC-7300", fakerig::Family::Civ,
                 [&](fakerig::FakeRig& r) { r.onRequest(fakerig::SimpleRig(fakerig::Family::Civ, state)); });
  ASSERT_NE(rig->received().find(fakerig::Hex("FE FE 94 E0 15 02 FD")), std::string::npos)
      << fakerig::ToHex(rig->received());
  ExpectNeedleAtS9("rigform-s9-civ");
}

// Every window of the program, shown as the menus show it, for a station with a shipped rig
// model and for a new one: every caption can be read whole. Pictures "<station>-<window>".
class EveryWindow : public Screens {
 protected:
  // the analyser listens to a second of quiet from a file
  void SetUp() override {
    Screens::SetUp();
    ASSERT_TRUE(morsesig::WriteWave(files::Resolve("quiet.wav").string(), morsesig::Silence(1.0, 48000), 48000));
    ::setenv("TORVIN_AUDIO_IN", "file:quiet.wav", 1);
    sound::SetCaptureDeviceNames({});
    sound::CaptureDevice = 0;
  }
  void TearDown() override {
    Screens::TearDown();
    sound::CloseSpecInput();
    ::unsetenv("TORVIN_AUDIO_IN");
  }
  // Whether `w`, on top of its layer, had a place on the screen clear of the main window
  // where it hides no title or menu bar (nor the large display) of the windows shown and no
  // window kept above it hides its own: every place tried, a pixel apart.
  bool FreePlaceClearOfTheMainWindow(const ui::Form& w) {
    auto meets = [](double l1, double t1, double w1, double h1, const ui::Form& o, bool whole) {
      const double h2 = whole ? o.Height() : o.Height() - o.ScaleHeight();
      return l1 < o.Left() + o.Width() && o.Left() < l1 + w1 && t1 < o.Top() + h2 && o.Top() < t1 + h1;
    };
    const auto* large = ui::Forms::find<tuning::LDisplay>();
    for (double top = 0; top + w.Height() <= ui::Screen::Height(); top += 15)
      for (double left = 0; left + w.Width() <= ui::Screen::Width(); left += 15) {
        bool hides = meets(left, top, w.Width(), w.Height(), f(), true);
        for (const ui::Form* o : ui::Forms::Loaded()) {
          if (hides) break;
          if (o == &w || o == &f() || !o->Visible()) continue;
          if (o->TopMost() && !w.TopMost())  // over it: its own bars stay free
            hides = meets(left, top, w.Width(), w.Height() - w.ScaleHeight(), *o, true);
          else
            hides = meets(left, top, w.Width(), w.Height(), *o, o == large);
        }
        if (!hides) return true;
      }
    return false;
  }
  void CheckAll(const std::string& station) {
    auto check = [&](ui::Form& w, const char* name) {
      w.Show();
      ShootAndFit(w, station + "-" + name);
      // no window manager here: a tool window without a saved place opens clear of the main
      // window, not over its menus and display, while a place there hides no other window's
      // title or menu bar; on a screen with no room left it is kept on the screen
      if (&w != &f()) {
        const bool clear = w.Left() >= f().Left() + f().Width() || w.Top() >= f().Top() + f().Height() ||
                           w.Left() + w.Width() <= f().Left() || w.Top() + w.Height() <= f().Top();
        // no room: the window fits neither beside nor above or below the main window
        const double sw = ui::Screen::Width(), sh = ui::Screen::Height();
        const bool noRoom = w.Width() > sw - (f().Left() + f().Width()) && w.Width() > f().Left() &&
                            w.Height() > sh - (f().Top() + f().Height()) && w.Height() > f().Top();
        EXPECT_TRUE(clear || noRoom || !FreePlaceClearOfTheMainWindow(w))
            << name << " opens at " << w.Left() << ", " << w.Top() << " (" << w.Width() << " x " << w.Height()
            << ") over the main window at " << f().Left() << ", " << f().Top() << " (" << f().Width() << " x "
            << f().Height() << ") on a screen of " << ui::Screen::Width() << " x " << ui::Screen::Height();
      }
      for (const std::string& p : boxes->prompts()) ADD_FAILURE() << name << " said: " << p;
      boxes->shown.clear();
    };
    check(f(), "rigform");
    check(ui::Forms::get<keying::KeyScreen>(), "keyscreen");
    check(ui::Forms::get<keying::EditF>(), "editf");
    check(ui::Forms::get<setups::Directory>(), "directory");
    check(ui::Forms::get<accessories::AntContF>(), "antcontf");
    check(ui::Forms::get<accessories::DirectPF>(), "directpf");
    check(ui::Forms::get<accessories::SetScanF>(), "setscanf");
    check(ui::Forms::get<accessories::TunerF>(), "tunerf");
    check(ui::Forms::get<rigdb::ImpExp>(), "impexp");
    check(ui::Forms::get<rigdb::FNForm>(), "fnform");
    check(ui::Forms::get<rigdb::CmdSetupF>(), "cmdsetupf");
    check(ui::Forms::get<sound::SoundDevices>(), "sounddevices");
    check(ui::Forms::get<sound::SpecDisplay>(), "specdisplay");
    check(ui::Forms::get<sound::CWHelpF>(), "cwhelpf");
    check(ui::Forms::get<sound::SpecHelp>(), "spechelp");
    check(ui::Forms::get<sound::KVOVARIF>(), "kvovarif");
    check(ui::Forms::get<rig::DebugFormF>(), "debugformf");
    check(ui::Forms::get<ports::QuickHelp>(), "quickhelp");
    check(ui::Forms::get<ports::RigSpeedF>(), "rigspeedf");
    check(ui::Forms::get<panel::SelButF>(), "selbutf");
    check(ui::Forms::get<cluster::CommForm>(), "commform");
    check(ui::Forms::get<cluster::SETCOLOR>(), "setcolor");
    check(ui::Forms::get<cluster::SetSpeed>(), "setspeed");
    f().Command44.InputClick();  // the large display
    if (auto* large = ui::Forms::find<tuning::LDisplay>()) check(*large, "ldisplay");
    else ADD_FAILURE() << "no large display";
  }
};

TEST_F(EveryWindow, OfATs2000Station) {
  StartStation();
  CheckAll("ts2000");
}

TEST_F(EveryWindow, OfANewStation) {
  f().Show();
  CheckAll("new");
}

}  // namespace
