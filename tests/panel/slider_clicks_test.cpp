// Clicks on the slider rows under the graphic sliders (short names Label2, values Label8),
// through the main window's controls: every slider stepped up and down from either end of
// its track, with the TS-2000 on a fake rig switched on, selected but off, and with no rig.
// Each click returns with the knob standing at the slider's value.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "panel/panel.h"
#include "tests/main/core_fixture.h"
#include "widgets/sld60mdl.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;

// A click that never returns ends the test program with a message instead of hanging it.
class Deadline {
 public:
  explicit Deadline(unsigned seconds) {
    ::signal(SIGALRM, [](int) {
      static const char message[] = "\na click on a slider row did not return within its deadline\n";
      (void)!::write(2, message, sizeof message - 1);
      ::_exit(1);
    });
    ::alarm(seconds);
  }
  ~Deadline() {
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

enum class Station { On, Off, NoRig };
const char* Name(Station s) { return s == Station::On ? "TS-2000 on" : s == Station::Off ? "TS-2000 off" : "no rig"; }

struct Column {
  int slider;          // Picture6(slider), record slider - 1
  // the TS-2000's command for it ("" none: the CW speed goes to the keyer, the CW tone to
  // the local side tone only)
  const char* prefix;
};
// The columns of both rows, left to right.
const Column kColumns[11] = {{2, ""},    {4, ""},  {11, "MG"}, {3, "VG0"}, {1, "SQ0"}, {5, "KS0"},
                             {6, "AG0"}, {7, "RG"},  {8, "PC"},  {9, "SH"},  {10, "BP0"}};

class SliderClicks : public coretest::CoreTest, public testing::WithParamInterface<Station> {
 protected:
  void Start(Station s) {
    f().Timer1.Enabled = false;
    f().Timer2.Enabled = false;
    f().Show();
    if (s == Station::NoRig) return;
    PtyPair& pty = Pty(3);
    Put("rig.ini", Crlf({"RIG 3=TS-2000", "SPEED 3=9600", "STARTBIT 3=1", "STOPBIT 3=1"}));
    ASSERT_TRUE(db::EnsureRigDatabase());
    f().xRig3_Click();
    ASSERT_EQ(f().Caption(), "TS-2000");
    if (s == Station::Off) return;
    rig = std::make_unique<FakeRig>(Family::Kenwood, pty);
    rig->onRequest(fakerig::SimpleRig(Family::Kenwood, std::make_shared<fakerig::RigState>()));
    f().Command1.InputClick();
    ASSERT_TRUE(f().MSComm1.PortOpen()) << f().MSComm1.LastError();
    clock.wait(5);  // the power sequence and the rig's answers to the slider queries
  }

  widgets::SliderRec& Rec(int slider) { return f().Sliders[static_cast<size_t>(slider - 1)]; }
  ui::ScrollBar& Bar(int slider) {
    auto& w = f();
    ui::ScrollBar* bars[12] = {nullptr, &w.VScroll1(3), &w.VScroll1(0), &w.VScroll1(1), &w.VScroll2, &w.VOX,
                               &w.AFGain, &w.RFGain, &w.PGain, &w.Filter, &w.Knotch, &w.VScroll1(2)};
    return *bars[slider];
  }
  // Sets a slider's value as a rig reply does: the knob walks to it.
  void Place(int slider, float value) {
    Rec(slider).Value = value;
    Deadline d(60);
    f().UpdateSliderTexts(slider);
  }
  void Click(bool shortNames, int button, int column) {
    ui::Label& row = shortNames ? f().Label2 : f().Label8;
    const auto columns = panel::ValueColumns(row);
    ASSERT_EQ(columns.size(), 11u) << row.Caption();
    const auto c = columns[static_cast<size_t>(column - 1)];
    Deadline d(60);
    row.InputMouseDown(button, 0, static_cast<float>((c.from + c.to) / 2), 0);
    row.InputMouseUp(button, 0, static_cast<float>((c.from + c.to) / 2), 0);
  }
  // The knob stands where the slider's value is, within a pixel (the drag step takes a
  // position within a pixel below the top end to the top end).
  void ExpectKnobAtValue(int slider) {
    const auto& r = Rec(slider);
    const widgets::SliderTrack t(r, f().Picture6(slider));
    ASSERT_NE(r.TopValue, r.BottomValue);
    const float at = (r.TopValue - r.Value) / (r.TopValue - r.BottomValue) * static_cast<float>(r.TickIntervals);
    EXPECT_NEAR(r.KnobPos, at, widgets::PixelTwips / t.S + 1e-3) << "value " << r.Value;
    EXPECT_GE(r.LastY, t.M - 0.5f);
    EXPECT_LE(r.LastY, t.H - t.M + 0.5f);
  }
};

TEST_P(SliderClicks, EverySliderSteppedFromEitherEndOfItsTrack) {
  const Station s = GetParam();
  Start(s);
  int stepped = 0;
  for (int column = 1; column <= 11; ++column) {
    const Column& c = kColumns[column - 1];
    for (bool shortNames : {true, false}) {
      for (int button : {ui::vbLeftButton, ui::vbRightButton}) {
        for (bool atTop : {true, false}) {
          SCOPED_TRACE(testing::Message()
                       << Name(s) << ", column " << column << " (" << f().Label2.Caption() << ") on "
                       << (shortNames ? "Label2" : "Label8") << ", "
                       << (button == ui::vbLeftButton ? "left" : "right") << " button, knob at the "
                       << (atTop ? "top" : "bottom"));
          auto& r = Rec(c.slider);
          const float top = r.TopValue, bottom = r.BottomValue;
          Place(c.slider, atTop ? top : bottom);
          // (the walk from the bottom end upward does not place a knob whose top value lies
          // below its bottom value: those records are never stepped by a click either)
          if (top > bottom) {
            ASSERT_EQ(r.Value, atTop ? top : bottom);
          }
          if (rig) {
            clock.wait(0.3);
            rig->clearRecord();
          }

          const float from = r.Value;
          const float d = (shortNames ? 10.0f : 1.0f) * (button == ui::vbRightButton ? -1 : 1);
          const bool steps = from + d > bottom && from + d < top;
          Click(shortNames, button, column);

          EXPECT_EQ(r.Value, steps ? from + d : from);
          if (steps) {
            ++stepped;
            ExpectKnobAtValue(c.slider);
            ui::ScrollBar& bar = Bar(c.slider);
            const int lo = std::min(bar.Min(), bar.Max()), hi = std::max(bar.Min(), bar.Max());
            if (r.Value >= lo && r.Value <= hi) {
              EXPECT_EQ(bar.Value(), std::lround(r.Value));
            }
          }
          if (rig) {
            clock.wait(0.3);
            bool heard = false;
            for (const auto& q : rig->requests())
              if (*c.prefix && q.rfind(c.prefix, 0) == 0) heard = true;
            EXPECT_EQ(heard, steps && *c.prefix) << "the rig heard: " << rig->received();
          }
        }
      }
    }
  }
  // not every case steps (a left click at the top, a right one at the bottom, a record whose
  // top lies below its bottom), but about half do
  EXPECT_GT(stepped, 30);
}

INSTANTIATE_TEST_SUITE_P(Stations, SliderClicks, testing::Values(Station::On, Station::Off, Station::NoRig),
                         [](const testing::TestParamInfo<Station>& i) {
                           return std::string(i.param == Station::On    ? "RigOn"
                                              : i.param == Station::Off ? "RigOff"
                                                                        : "NoRig");
                         });

// The first clicks on a slider that no value has placed yet (its level below its range's
// bottom): a step lands inside the range and is the level, not where the knob's walk from the
// top end stops; a right click then walks the knob down again.
using SliderClick = SliderClicks;

TEST_F(SliderClick, AKnobNeverPlacedWalksDownAfterTheFirstClick) {
  Start(Station::NoRig);
  const int mg = 3;  // the third column: slider 11
  const float before = Rec(11).Value;
  Click(true, ui::vbLeftButton, mg);
  Click(true, ui::vbLeftButton, mg);
  const float after = Rec(11).Value;
  EXPECT_EQ(after, before + 20);
  ExpectKnobAtValue(11);
  ASSERT_GT(after - 10, Rec(11).BottomValue);
  Click(true, ui::vbRightButton, mg);
  EXPECT_EQ(Rec(11).Value, after - 10);
  ExpectKnobAtValue(11);
  Click(false, ui::vbRightButton, mg);
  EXPECT_EQ(Rec(11).Value, after - 11);
  ExpectKnobAtValue(11);
}

}  // namespace
