// The graph (grid, threshold and marker lines, traces), the screen mapping with the Morse
// tone detector, the keying strip and the scope view.
#include <algorithm>
#include <cmath>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "sound/spec_display.h"

namespace sound {

namespace {
double Clamp(double y) { return std::clamp(y, -50.0, 1000.0); }
constexpr double kEnd = 9999;  // marks the position after a trace's last point
}  // namespace

void SpecDisplay::DetectTone(int32_t lastBin) {
  MorseState& m = Morse();
  if (auto* main = ui::Forms::find<mainwin::RigForm>(); main && main->Visible() && main->XmitDot1.Visible()) return;
  const double fmin = vb::Val(txtFMin.Text());
  const double fmax = vb::Val(txtFMax.Text());
  m.PeakLevel = 1000;
  if (fmax <= fmin) return;
  lastBin = std::min<int32_t>(lastBin, 8192);
  const double now = TickMs();
  size_t k = 0;
  for (int32_t i = 0; i <= lastBin; ++i) {
    const auto b = static_cast<size_t>(i);
    // trace points of this bin
    const double y = Clamp(TraceDifference ? (RefLevel + Trace2Db[b] - SpectrumDb[b]) / DbPerDiv * 125
                                           : (50 + RefLevel - SpectrumDb[b]) / DbPerDiv * 125);
    TraceY[k] = y;
    if (ShowTrace2) Trace2Y[k] = Clamp((50 + RefLevel - Trace2Db[b] + Trace2Offset) / DbPerDiv * 125);
    if (FftSize == 0 || SampleRate == 0) return;
    const float f = static_cast<float>(i / FftSize * SampleRate);

    if (m.DecoderOn) {
      // strongest bin above the 800 line, for the centring
      if (y < 800 && y < m.PeakLevel) {
        m.PeakLevel = y;
        m.PeakFound = true;
        m.PeakFrequency = f;
      }
      // listening band around the span's centre as the scroll bar sets it
      const double centre = fmax - fmin / 2;
      const double half = m.FilterOn ? 5 : 100;
      m.BandLow = centre - half;
      m.BandHigh = centre + half;
      const bool inBand = static_cast<float>(m.BandLow) < f && f < static_cast<float>(m.BandHigh);
      if (!m.BinLock) m.LockedBin = 0;
      const bool allowed = m.LockedBin == 0 || m.LockedBin == i;
      if (m.AgcOn && inBand && allowed) {
        if (y + 30 < 880)
          Thresh.Value = 880;
        else if (y + 30 <= 980 && y != 1000)
          Thresh.Value = static_cast<int>(vb::RoundHalfEven(y + 30));
      }
      const double thresh = Thresh.Value();
      if (y < thresh && !m.ToneOn && inBand) {  // key down
        m.ToneStrength = static_cast<int16_t>(vb::RoundHalfEven((1000 - y) / 30));
        m.ToneOn = true;
        if (m.LockedBin == 0 && m.BinLock) m.LockedBin = i;
        m.LastEdgeTime = now;
        m.ToneStartTime = now;
        m.CharGapFlag = false;
      } else if (thresh * 1.03 <= y && m.ToneOn && inBand && allowed) {  // key up
        if (SpeedShown() < 5 && !m.FreqLock) {
          m.ResyncRequest = true;
          m.DashEstimate = m.DashReference = m.DotEstimate = 0;
          CWSp.Caption = "0";
          Shape1.Visible = false;
          CenterF.Value = 1000;
        }
        if (m.DotEstimate * 0.2 < now - m.LastEdgeTime) {
          m.ToneOn = false;
          DECode();
          m.LastEdgeTime = now;
          m.ToneStrength = 1;
        }
      }
      if (y >= Thresh.Value() && !m.ToneOn && m.LastEdgeTime + 0.6 * m.DashEstimate <= now) {
        m.CharGapFlag = true;
        GapStep();
      }
    }

    double x;
    if (f < fmin)
      x = 0;
    else if (f <= fmax)
      x = (f - fmin) * 1000 / (fmax - fmin);
    else
      break;
    TraceX[k] = x;
    TraceX[k + 1] = kEnd;
    if (f >= fmin && f <= fmax) ++k;
  }
  if (m.PeakFound && !m.FreqLock) {
    m.PeakFound = false;
    if (!Shape1.Visible() && !m.FilterOn) {
      const double c = std::clamp(m.PeakFrequency / 2 * 2.65, 0.0, 3000.0);
      CenterF.Value = static_cast<int>(vb::RoundHalfEven(c));
    }
  }
}

void SpecDisplay::DrawGrid() {
  if (!Picture1.Visible() || chkOverWrite.Value() == 1) return;
  const double s = chkSmall.Value() == 1 ? 2400 : 1200;
  Picture1.BackColor = BackColour;
  Picture1.Scale(-100, -100, s - 100, s - 100);
  Picture1.Cls();
  for (int x = 0; x <= 1000; x += 100) Picture1.Line(x, 0, x, 1000, GridColour);
  for (int y = 0; y <= 1000; y += 125) Picture1.Line(0, y, 1000, y, GridColour);
  Picture1.Line(500, -20, 500, 1020, GridColour);
  Picture1.Line(-20, 500, 1020, 500, GridColour);
  Picture1.Line(0, Thresh.Value(), 1000, Thresh.Value(), Red);
  Picture1.Line(CrossIt.Value(), 0, CrossIt.Value(), 1000, Red);
}

void SpecDisplay::DrawTrace(vb::Colour colour) {
  if (!Picture1.Visible()) return;
  vb::Colour c1 = colour;
  if (chkBW.Value() == 1) c1 = scrGridBrightness.Value() > 127 ? 0xFFFFFF : 0;
  const vb::Colour c2 = chkBW.Value() == 1 ? c1 : 0x1080FF;
  DrawGrid();
  for (size_t i = 1; i < TraceX.size(); ++i) {
    if (ShowTrace2 && TraceX[i] != kEnd) Picture1.Line(TraceX[i - 1], Trace2Y[i - 1], TraceX[i], Trace2Y[i], c2);
    if (TraceX[i] == kEnd || i >= 8193) break;
    Picture1.Line(TraceX[i - 1], TraceY[i - 1], TraceX[i], TraceY[i], c1);
  }
}

void SpecDisplay::Redraw() {
  DetectTone(static_cast<int32_t>(FftSize / 2));
  DrawTrace(TraceColour);
}

void SpecDisplay::SpanChanged() {
  const double fmin = vb::Val(txtFMin.Text());
  const double fmax = vb::Val(txtFMax.Text());
  for (int i = 0; i <= 10; ++i) {
    const double v = vb::RoundHalfEven(fmin + (fmax - fmin) / 10 * i);
    // 16-bit labels: a value beyond that range is shown as it is, not refused
    Label9(i).Caption = std::isfinite(v) ? vb::CStr(v) : "";
  }
  DrawGrid();
}

void SpecDisplay::Picture1_MouseDown(int, int, float X, float Y) {
  if (X < 0 || X > 1000 || Y < 0 || Y > 1000) return;
  Thresh.Value = static_cast<int>(vb::RoundHalfEven(Y));
  const int k = static_cast<int>(vb::RoundHalfEven(X / 100.0));
  const double centre = vb::Val(Label9(k).Caption()) + 200;
  if (centre >= -32768 && centre <= 32767) CenterF.Value = static_cast<int>(centre);  // refused outside 0..3000
}

void SpecDisplay::RedrawStrip() {
  const double penX = Picture2.CurrentX(), penY = Picture2.CurrentY();
  Picture2.Cls();
  for (const auto& s : Strip) Picture2.Line(s.x1, s.y1, s.x2, s.y2, s.colour);
  Picture2.CurrentX = penX;
  Picture2.CurrentY = penY;
}

void SpecDisplay::WaterFall(int16_t& strength) {
  if (CmdSwitch.Caption() == "Start") return;
  const int divisor = SlowCPU.Value() == 1 ? 1 : 2;
  if (strength == 0) strength = 1;
  const double width = Picture2.InnerWidth() / ui::TwipsPerPixel;  // the width stays in pixels
  Picture2.ScaleLeft = 0;
  Picture2.ScaleTop = 0;
  Picture2.ScaleWidth = width;
  Picture2.ScaleHeight = 64;
  ++StripFrameCount;
  if (StripFrameCount < divisor) return;
  StripFrameCount = 0;
  strength = static_cast<int16_t>(vb::RoundHalfEven(6 * std::log(static_cast<double>(strength))));
  const double H = Picture2.ScaleHeight();
  if (!StripStarted) {
    // the pen starts at the strip's lower edge, below the marks
    Picture2.PSet(StripX, H);
    StripStarted = true;
    return;
  }
  if (StripX < width - 2) {
    StripX += 2;
  } else {
    StripSaved = Strip;  // Picture3 takes the strip's image
    for (auto& s : Strip) {
      s.x1 -= 2;
      s.x2 -= 2;
    }
    std::erase_if(Strip, [](const StripLine& s) { return s.x1 < 0 && s.x2 < 0; });
    RedrawStrip();
  }
  const int g = std::clamp(12 * strength + 8, 0, 255);
  const auto colour = static_cast<vb::Colour>(g * 0x10101);
  const double x0 = Picture2.CurrentX(), y0 = Picture2.CurrentY();
  Strip.push_back({x0, y0, StripX, H - 19, colour});
  Strip.push_back({StripX, H - 19, StripX, H - 16, colour});
  Picture2.Line(x0, y0, StripX, H - 19, colour);
  Picture2.Line(StripX, H - 19, StripX, H - 16, colour);
}

void SpecDisplay::CR_Click() {
  MorseState& m = Morse();
  if (CR.Caption() != "Hide Scope") {
    if (m.FilterOn) {
      Picture4.Visible = true;
      Picture5.Visible = true;
    }
    cboBins.Text = AltSetup.Value() == 1 ? "128" : "256";
    cboBins_Click();
    Height = 8370;
    ScopeShown(true);
    Strip = StripSaved;  // the strip as Picture3 kept it
    RedrawStrip();
  } else {
    StripSaved = Strip;
    Picture4.Visible = false;
    Picture5.Visible = false;
    cboBins.Text = AltSetup.Value() == 1 ? "128" : "256";
    cboBins_Click();
    ScopeShown(false);
    Height = 5080;
  }
}

}  // namespace sound
