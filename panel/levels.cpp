// The panel's levels: one value per slider record, set through SetLevel by every path (a
// level bar, a drag, the arrow keys, a click on the track or the value rows, a set-up, the
// emulated-rig peer, a rig report, the power sequence) and drawn from it: the value boxes,
// the status line, the knob and the level bar show it, the rig is sent it unless it came
// from the rig, and a set-up saves it.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "panel/value_text.h"
#include "platform/basic/vb.h"
#include "rig/origin.h"
#include "rig/session.h"
#include "widgets/sld60mdl.h"

namespace panel {

namespace {

struct LevelRow {
  int slider;           // Picture6(slider), the refresh's slider number
  const char* command;  // what carries the level to the rig (nullptr: the CW speed, for the keyer)
};

// Records 0..10.
const LevelRow kLevels[11] = {
    {1, "XSENDCHAR"}, {2, nullptr},   {3, "XSENDBRAVO"}, {4, "XSIDETONE"}, {5, "XMISC"},      {6, "XAFGAIN"},
    {7, "XRFGAIN"},   {8, "XPOWER"},  {9, "XFILTER"},    {10, "XNOTCH"},   {11, "XSENDALPHA"},
};

ui::ScrollBar& BarOf(Panel& f, int record) {
  switch (record) {
    case 0: return f.VScroll1(3);
    case 1: return f.VScroll1(0);
    case 2: return f.VScroll1(1);
    case 3: return f.VScroll2;
    case 4: return f.VOX;
    case 5: return f.AFGain;
    case 6: return f.RFGain;
    case 7: return f.PGain;
    case 8: return f.Filter;
    case 9: return f.Knotch;
    default: return f.VScroll1(2);
  }
}

}  // namespace

ui::ScrollBar& Panel::LevelBar(int record) { return BarOf(F(), record); }

bool Panel::LevelHeld(int record) {
  if (record < 0 || record > 10) return false;
  auto& f = F();
  return f.Sliders[static_cast<size_t>(record)].KnobHeld != 0 || BarOf(f, record).Dragging();
}

bool Panel::SetLevel(int record, double value, rig::Origin from, Knob knob) {
  if (record < 0 || record > 10 || !std::isfinite(value)) return false;
  auto& f = F();
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(record)];
  const double low = f.LevelLow(record), high = f.LevelHigh(record);
  double v = vb::RoundHalfEven(value);  // whole: what the boxes show and the command carries
  if (from == rig::Origin::Rig) {
    if (LevelHeld(record)) return true;  // the operator's setting stands
    v = std::max(std::ceil(low), std::min(v, std::floor(high)));
  } else if (v < low || v > high) {
    return false;
  }
  const uint64_t serial = ++levelSets_[record];
  rec.Value = static_cast<float>(v);
  ui::FormRef<Panel> me(&f);
  const LevelRow& row = kLevels[record];
  // the side tone plays at the tone's pitch, whoever set it
  if (record == 3) {
    LocalCWClick();
    if (!me) return true;
  }
  if (from != rig::Origin::Rig && row.command) {
    f.SendData(row.command);
    if (!me) return true;
    levelSent_[record] = f.RigSession().Sequence;
  }
  // a level set again meanwhile (the side tone and the command may let events run) is
  // newer: it stands and is drawn
  if (levelSets_[record] != serial) return true;
  DrawLevel(record, knob);
  return true;
}

void Panel::DrawLevel(int record, Knob knob) {
  auto& f = F();
  ui::FormRef<Panel> me(&f);
  const int slider = kLevels[record].slider;
  const uint64_t serial = levelSets_[record];
  const float level = f.Sliders[static_cast<size_t>(record)].Value;
  try {
    switch (knob) {
      case Knob::Place:
      case Knob::Up:
      case Knob::Down: RefreshLevel(slider, knob); break;
      case Knob::Kept: {
        WriteLevelTexts();
        const float v = f.Sliders[static_cast<size_t>(record)].Value;
        // the CW speed's bar takes 5..50 only; the bar follows the level
        ++drawingLevels_;
        if (record != 1 || (v >= 5 && v <= 50))
          if (const auto n = vb::CInt(v)) BarOf(f, record).Value.set(*n);
        if (me) --drawingLevels_;
        break;
      }
    }
  } catch (const std::exception&) {
    // a bar that does not take the value keeps its own; the rest is drawn
  }
  if (!me) return;
  // the placement walks one twip a step from a fixed start and stops past the level (at the
  // bottom of the track it cannot reach the lowest values): the knob goes to the level, and
  // where the walk stopped is no level (unless a newer one was set meanwhile)
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(record)];
  if (levelSets_[record] == serial) rec.Value = level;
  if (knob != Knob::Kept) {
    if (rec.TickIntervals != 0 && rec.TopValue != rec.BottomValue && !rec.KnobHeld) {
      const float pos = (rec.TopValue - rec.Value) / ((rec.TopValue - rec.BottomValue) / rec.TickIntervals);
      if (pos >= 0 && pos <= rec.TickIntervals && pos != rec.KnobPos) {
        rec.KnobPos = pos;
        try {
          widgets::PaintSliderKnob(rec, f.Picture6(slider));
        } catch (const std::exception&) {
        }
      }
    }
  }
  if (valueBoxRecord_ == record && f.Text6.Visible()) {
    const std::string& shown = f.Text6.Text();
    const size_t cut = shown.find("\r\n");
    const std::string title = cut == std::string::npos ? std::string() : shown.substr(0, cut);
    f.Text6.Text = title + "\r\n" + vb::Trim(vb::Str(vb::Int(f.Sliders[static_cast<size_t>(record)].Value)));
  }
}

void Panel::LevelAsked(int record, uint64_t sequence) {
  if (record >= 0 && record <= 10) levelAsked_[record] = sequence;
}

bool Panel::LevelReportSuperseded(int record) {
  const uint64_t asked = levelAsked_[record];
  levelAsked_[record] = 0;
  return asked != 0 && asked < levelSent_[record];
}

void Panel::LevelBoxLostFocus(int record) {
  auto& f = F();
  ui::TextBox& box = record == 1 ? f.CWSpeed : f.SendTone;
  const std::string typed = vb::Trim(box.Text());
  const bool number = !typed.empty() && typed.size() <= 6 &&
                      std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  const double v = number ? std::stod(typed) : 0;
  // a speed or tone typed into its box is the level (shown on its slider, sent, saved); a
  // text that is no level of the slider gives way to the level again
  if (number && v != f.Sliders[static_cast<size_t>(record)].Value && SetLevel(record, v, rig::Origin::Operator)) return;
  DrawLevel(record, Knob::Place);
}

}  // namespace panel
