#pragma once
// The S-meter gauge: a needle over one of five meter faces. Its value is the needle
// position of the reply parsers, 60 (left end, S0) to 260 (right end, S9 + 60 dB); values
// outside stop the needle at the ends.
#include "platform/ui/controls.h"

namespace panel {

// Needle values of the scale marks: S1 .. S9 in equal steps from S0 at 60 to S9 at 170
// (the CI-V reading 120 that the rigs give for S9), then 20 dB a step of 30 to +60 dB at
// 260.
constexpr int kNeedleLow = 60, kNeedleHigh = 260;
constexpr double SUnitNeedle(int s) { return kNeedleLow + s * (170.0 - kNeedleLow) / 9; }
constexpr double DbOverS9Needle(int db) { return 170.0 + db * 1.5; }

class Gauge : public ui::PictureBox {
 public:
  Gauge(ui::Control& parent, std::string name, int index = -1);
  ui::Property<int> Value;
  // The face shown behind the needle: 0..4, the faces of Picture1..Picture5.
  ui::Property<int> Face;

  // Where the needle of a value points (its tip), in twips of the gauge's inner area.
  struct Point {
    double x = 0, y = 0;
  };
  Point NeedleTip(double value) const;
  Point Pivot() const;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  void Redraw();
  double Radius() const;
  Point At(double value, double radius) const;
  bool drawing_ = false;
};

// Draws meter face n (0..4) on a picture box as the gauge shows it, without a needle (the
// face pictures Picture1..Picture5).
void DrawMeterFace(ui::PictureBox& p, int face);

}  // namespace panel
