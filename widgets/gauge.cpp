#include "widgets/gauge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/basic/colour.h"

namespace panel {

namespace {

constexpr double kPi = 3.14159265358979;

// A face: its back, the S-unit scale, the scale above S9, the needle and the words.
struct FaceStyle {
  vb::Colour back, scale, over, needle, words;
  bool bar;  // a bar along the arc up to the needle as well
};

const FaceStyle kFaces[5] = {
    {0xC0E0FF, 0x000000, 0x0000C0, 0x000000, 0x000000, false},  // 0 lamp-lit cream, black scale
    {0x101010, 0x30B0FF, 0x3030FF, 0xF0F0F0, 0x30B0FF, false},  // 1 night: amber on black
    {0xFFE0B0, 0x602000, 0x0000C0, 0x000000, 0x602000, false},  // 2 blue back light
    {0x90D8B0, 0x103010, 0x000080, 0x103010, 0x103010, false},  // 3 green display
    {0xFFFFFF, 0x000000, 0x0000C0, 0x0000D0, 0x000000, true},   // 4 white with a bar
};

double Part(double value) { return std::clamp((value - kNeedleLow) / (kNeedleHigh - kNeedleLow), 0.0, 1.0); }

// The angle of a part of the scale: from the upper left (0) to the upper right (1).
double Angle(double part) { return kPi * (0.78 - 0.56 * part); }

struct Mark {
  double value;
  const char* text;
  bool over;
};
const Mark kMarks[] = {
    {SUnitNeedle(1), "1", false},   {SUnitNeedle(3), "3", false},    {SUnitNeedle(5), "5", false},
    {SUnitNeedle(7), "7", false},   {SUnitNeedle(9), "9", false},    {DbOverS9Needle(20), "+20", true},
    {DbOverS9Needle(40), "+40", true}, {DbOverS9Needle(60), "+60", true},
};

}  // namespace

Gauge::Gauge(ui::Control& parent, std::string name, int index)
    : ui::PictureBox(parent, std::move(name), index),
      Value(this, "Value", kNeedleLow),
      Face(this, "Face", 0) {
  AutoRedraw = true;
}

void Gauge::PropertyChanged(std::string_view name) {
  ui::PictureBox::PropertyChanged(name);
  if (name == "Value" || name == "Face" || name == "Width" || name == "Height" || name == "BorderStyle") Redraw();
}

// The pivot lies below the face, so the needle's foot is out of sight as on a panel meter.
Gauge::Point Gauge::Pivot() const { return {InnerWidth() / 2, InnerHeight() * 1.75}; }
double Gauge::Radius() const { return InnerHeight() * 1.4; }

Gauge::Point Gauge::At(double value, double radius) const {
  const Point p = Pivot();
  const double a = Angle(Part(value));
  return {p.x + radius * std::cos(a), p.y - radius * std::sin(a)};
}

Gauge::Point Gauge::NeedleTip(double value) const { return At(value, Radius() - 30); }

void Gauge::Redraw() {
  if (drawing_ || InnerWidth() <= 0 || InnerHeight() <= 0) return;
  drawing_ = true;
  Cls();
  DrawMeterFace(*this, Face() >= 0 && Face() <= 4 ? Face() : 0);
  const FaceStyle& s = kFaces[Face() >= 0 && Face() <= 4 ? Face() : 0];
  if (s.bar) {
    // the reading as a thick band along the inside of the arc
    const int steps = static_cast<int>(std::lround(Part(Value()) * 60));
    DrawWidth = 4;
    for (int i = 0; i < steps; ++i) {
      const double v0 = kNeedleLow + (kNeedleHigh - kNeedleLow) * i / 60.0;
      const double v1 = kNeedleLow + (kNeedleHigh - kNeedleLow) * (i + 1) / 60.0;
      const Point a = At(v0, Radius() - 150), b = At(v1, Radius() - 150);
      Line(a.x, a.y, b.x, b.y, v0 >= 170 ? s.over : 0x00A000);
    }
  }
  const Point foot = At(Value(), Radius() * 0.45), tip = NeedleTip(Value());
  DrawWidth = 2;
  Line(foot.x, foot.y, tip.x, tip.y, s.needle);
  DrawWidth = 1;
  drawing_ = false;
}

void DrawMeterFace(ui::PictureBox& p, int face) {
  const FaceStyle& s = kFaces[std::clamp(face, 0, 4)];
  const double w = p.InnerWidth(), h = p.InnerHeight();
  p.BackColor = s.back;
  p.Line(0, 0, w, h, s.back, 2);
  const double cx = w / 2, cy = h * 1.75, r = h * 1.4;
  auto at = [&](double value, double radius) {
    const double a = Angle(Part(value));
    return std::pair{cx + radius * std::cos(a), cy - radius * std::sin(a)};
  };
  // the arc: black (or the face's scale colour) to S9, red above
  p.DrawWidth = 2;
  for (int i = 0; i < 40; ++i) {
    const double v0 = kNeedleLow + (kNeedleHigh - kNeedleLow) * i / 40.0;
    const double v1 = kNeedleLow + (kNeedleHigh - kNeedleLow) * (i + 1) / 40.0;
    const auto [x0, y0] = at(v0, r);
    const auto [x1, y1] = at(v1, r);
    p.Line(x0, y0, x1, y1, v0 >= SUnitNeedle(9) - 0.01 ? s.over : s.scale);
  }
  p.DrawWidth = 1;
  // small ticks at the even S units, long ones with the numbers
  for (int n : {2, 4, 6, 8}) {
    const auto [x0, y0] = at(SUnitNeedle(n), r);
    const auto [x1, y1] = at(SUnitNeedle(n), r + 60);
    p.Line(x0, y0, x1, y1, s.scale);
  }
  p.Font = ui::Font{"Arial", 7, true};
  for (const Mark& m : kMarks) {
    const vb::Colour colour = m.over ? s.over : s.scale;
    const auto [x0, y0] = at(m.value, r);
    const auto [x1, y1] = at(m.value, r + 110);
    p.Line(x0, y0, x1, y1, colour);
    p.ForeColor = colour;
    p.CurrentX = x1 - p.TextWidth(m.text) / 2;
    p.CurrentY = y1 - p.TextHeight(m.text) - 10;
    p.Print(m.text);
  }
  // the meter's words
  p.ForeColor = s.words;
  p.Font = ui::Font{"Arial", 8, true};
  p.CurrentX = 120;
  p.CurrentY = 90;
  p.Print("S");
  p.Font = ui::Font{"Arial", 6.75, false};
  p.CurrentX = w - 120 - p.TextWidth("dB");
  p.CurrentY = 90;
  p.ForeColor = s.over;
  p.Print("dB");
}

}  // namespace panel
