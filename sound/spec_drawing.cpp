// The graph (grid, threshold and marker lines, traces), the screen mapping with the Morse
// tone detector, the keying strip and the scope view.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "sound/spec_display.h"

namespace sound {

// ---- the decoder's view of the window

bool SpecDisplay::Panel::Transmitting() {
  return station::TransmittingShown();
}
double SpecDisplay::Panel::Read(Number& n, const std::string& text) {
  if (!n.read || text != n.text) {
    n.text = text;
    n.value = vb::Val(text);
    n.read = true;
  }
  return n.value;
}
double SpecDisplay::Panel::FMin() { return Read(fmin_, w_.txtFMin.Text()); }
double SpecDisplay::Panel::FMax() { return Read(fmax_, w_.txtFMax.Text()); }
// The automatic level moves the threshold every frame; while a pass runs the bar and the
// line follow at its end, with the pictures (each line drawn stays where traces overwrite).
int SpecDisplay::Panel::Thresh() { return w_.pending_.thresh >= 0 ? w_.pending_.thresh : w_.Thresh.Value(); }
void SpecDisplay::Panel::SetThresh(int v) {
  if (w_.batchDepth_ > 0 && w_.chkOverWrite.Value() != 1 && v >= w_.Thresh.Min() && v <= w_.Thresh.Max())
    w_.pending_.thresh = v;
  else
    w_.Thresh.Value = v;
}
void SpecDisplay::Panel::SetCenterF(int v) { w_.CenterF.Value = v; }  // refused outside 0..3000
std::string SpecDisplay::Panel::Speed() { return w_.SpeedText; }
void SpecDisplay::Panel::SetSpeed(const std::string& text) { w_.SetSpeedText(text); }
bool SpecDisplay::Panel::SpeedLocked() { return w_.SpeedLock; }
void SpecDisplay::Panel::SetSpeedLocked(bool on) {
  w_.SpeedLock = on;
  w_.Shape1.Visible = on;
}
bool SpecDisplay::Panel::Seperate() { return w_.SeperateCB.Value() == 1; }
bool SpecDisplay::Panel::Gather() { return w_.CompoundCB.Value() == 1; }
int SpecDisplay::Panel::WordGap() { return w_.VScroll2.Value(); }
ColouredText& SpecDisplay::Panel::Text() { return w_.Decoded; }

void SpecDisplay::SetSpeedText(const std::string& text) {
  SpeedText = text;
  CWSp.Caption = text;
}

double SpecDisplay::SpeedShown() const { return vb::Val(SpeedText); }

// ---- graph

SpectrumFrame SpecDisplay::Frame() {
  SpectrumFrame frame(SpectrumDb, Trace2Db, TraceX, TraceY, Trace2Y);
  frame.refLevel = RefLevel;
  frame.dbPerDiv = DbPerDiv;
  frame.trace2Offset = Trace2Offset;
  frame.showTrace2 = ShowTrace2;
  frame.traceDifference = TraceDifference;
  frame.fftSize = FftSize;
  frame.sampleRate = SampleRate;
  return frame;
}

void SpecDisplay::DetectTone(int32_t lastBin) {
  SpectrumFrame frame = Frame();
  decoder_.DetectTone(lastBin, frame);
}

GraphImage& SpecDisplay::Surface() {
  const int w = static_cast<int>(Picture1.InnerWidth() / ui::TwipsPerPixel);
  const int h = static_cast<int>(Picture1.InnerHeight() / ui::TwipsPerPixel);
  if (w != graph_.Width() || h != graph_.Height()) graph_.Resize(w, h);
  graph_.SetScale(Picture1.ScaleLeft(), Picture1.ScaleTop(), Picture1.ScaleWidth(), Picture1.ScaleHeight());
  return graph_;
}

// The empty graph into the image (not yet shown).
void SpecDisplay::GridInto() {
  const double s = chkSmall.Value() == 1 ? 2400 : 1200;
  Picture1.BackColor = BackColour;
  Picture1.Scale(-100, -100, s - 100, s - 100);
  GraphImage& g = Surface();
  // the grid is drawn afresh only when its colours change (the image's size or scale too);
  // otherwise what was drawn over it is put back
  const uint64_t look = (static_cast<uint64_t>(BackColour & 0xFFFFFF) << 24) | static_cast<uint64_t>(GridColour & 0xFFFFFF);
  if (!g.RestoreBackground(look)) {
    g.Clear(BackColour);
    for (int x = 0; x <= 1000; x += 100) g.Line(x, 0, x, 1000, GridColour);
    for (int y = 0; y <= 1000; y += 125) g.Line(0, y, 1000, y, GridColour);
    g.Line(500, -20, 500, 1020, GridColour);
    g.Line(-20, 500, 1020, 500, GridColour);
    g.KeepBackground(look);
  }
  g.Line(0, Thresh.Value(), 1000, Thresh.Value(), Red);
  g.Line(CrossIt.Value(), 0, CrossIt.Value(), 1000, Red);
}

void SpecDisplay::ShowGraph() {
  if (batchDepth_ > 0) {
    pending_.graphShown = true;
    return;
  }
  graph_.ShowIn(Picture1);
}

void SpecDisplay::DrawGrid() {
  if (!Picture1.Visible() || chkOverWrite.Value() == 1) return;
  if (batchDepth_ > 0) {  // a later trace or grid of the batch covers it
    pending_.grid = true;
    pending_.trace = false;
    return;
  }
  GridInto();
  ShowGraph();
}

void SpecDisplay::DrawTrace(vb::Colour colour) {
  if (!Picture1.Visible()) return;
  if (batchDepth_ > 0 && chkOverWrite.Value() != 1) {  // only the batch's last trace is seen
    pending_.trace = true;
    pending_.colour = colour;
    return;
  }
  vb::Colour c1 = colour;
  if (chkBW.Value() == 1) c1 = scrGridBrightness.Value() > 127 ? 0xFFFFFF : 0;
  const vb::Colour c2 = chkBW.Value() == 1 ? c1 : 0x1080FF;
  if (chkOverWrite.Value() != 1) GridInto();
  GraphImage& g = Surface();
  for (size_t i = 1; i < TraceX.size(); ++i) {
    if (ShowTrace2 && TraceX[i] != kTraceEnd) g.Line(TraceX[i - 1], Trace2Y[i - 1], TraceX[i], Trace2Y[i], c2);
    if (TraceX[i] == kTraceEnd || i >= 8193) break;
    g.Line(TraceX[i - 1], TraceY[i - 1], TraceX[i], TraceY[i], c1);
  }
  ShowGraph();
}

void SpecDisplay::FlushPictures() {
  if (pending_.thresh >= 0) {
    // the threshold as the decoder last set it: its line goes into the grid of the pass's
    // last trace (or its grid alone, as a threshold moved after the trace would draw it)
    const auto before = pending_;
    pending_.thresh = -1;
    ++batchDepth_;
    Thresh.Value = before.thresh;
    --batchDepth_;
    if (before.trace) {
      pending_.trace = true;
      pending_.colour = before.colour;
    }
  }
  const auto p = pending_;
  pending_ = {};
  if (p.trace)
    DrawTrace(p.colour);
  else if (p.grid)
    DrawGrid();
  else if (p.graphShown && Picture1.Visible())
    graph_.ShowIn(Picture1);
  if (p.stripShown) ShowStrip();
}

void SpecDisplay::Redraw() {
  DetectTone(static_cast<int32_t>(FftSize / 2));
  DrawTrace(TraceColour);
}

void SpecDisplay::SpanChanged() {
  const double fmin = vb::Val(txtFMin.Text());
  const double fmax = vb::Val(txtFMax.Text());
  for (int i = 0; i <= 10; ++i) {
    // 16-bit labels: a value beyond that range shows the nearest end
    double v = vb::RoundHalfEven(fmin + (fmax - fmin) / 10 * i);
    v = std::isnan(v) ? 0 : std::clamp(v, -32768.0, 32767.0);
    ChartMarks[static_cast<size_t>(i)] = v;
    Label9(i).Caption = vb::CStr(v);
  }
  DrawGrid();
}

void SpecDisplay::Picture1_MouseDown(int, int, float X, float Y) {
  if (X < 0 || X > 1000 || Y < 0 || Y > 1000) return;
  Thresh.Value = static_cast<int>(vb::RoundHalfEven(Y));
  const int k = static_cast<int>(vb::RoundHalfEven(X / 100.0));
  const double centre = ChartMarks[static_cast<size_t>(k)] + 200;
  if (centre >= -32768 && centre <= 32767) CenterF.Value = static_cast<int>(centre);  // refused outside 0..3000
}

// The strip's image in Picture2 (at the batch's end while one runs); the pen stays.
void SpecDisplay::ShowStrip() {
  if (batchDepth_ > 0) {
    pending_.stripShown = true;
    return;
  }
  const double penX = Picture2.CurrentX(), penY = Picture2.CurrentY();
  strip_.ShowIn(Picture2);
  Picture2.CurrentX = penX;
  Picture2.CurrentY = penY;
}

void SpecDisplay::StripLineInto(const StripLine& s) {
  const int w = static_cast<int>(Picture2.InnerWidth() / ui::TwipsPerPixel);
  const int h = static_cast<int>(Picture2.InnerHeight() / ui::TwipsPerPixel);
  if (w != strip_.Width() || h != strip_.Height()) {
    strip_.Resize(w, h);
    strip_.Clear(Picture2.BackColor());
  }
  strip_.SetScale(Picture2.ScaleLeft(), Picture2.ScaleTop(), Picture2.ScaleWidth(), Picture2.ScaleHeight());
  strip_.Line(s.x1, s.y1, s.x2, s.y2, s.colour);
}

// The strip drawn afresh from its lines.
void SpecDisplay::RedrawStrip() {
  strip_.Resize(static_cast<int>(Picture2.InnerWidth() / ui::TwipsPerPixel),
                static_cast<int>(Picture2.InnerHeight() / ui::TwipsPerPixel));
  strip_.Clear(Picture2.BackColor());
  for (const auto& s : Strip) StripLineInto(s);
  ShowStrip();
}

void SpecDisplay::WaterFall(int16_t& strength) {
  if (Frozen) return;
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
    Picture2.CurrentX = StripX;
    Picture2.CurrentY = H;
    StripStarted = true;
    return;
  }
  if (StripX < width - 2) {
    StripX += 2;
  } else {
    // Picture3 takes the strip's image, which comes back two units further left; the
    // rightmost two columns keep what they held
    StripSaved.swap(Strip);
    Strip.clear();
    for (StripLine s : StripSaved) {
      s.x1 -= 2;
      s.x2 -= 2;
      if (s.x1 >= 0 || s.x2 >= 0) Strip.push_back(s);
    }
    strip_.ScrollLeft(2);
  }
  const int g = std::clamp(12 * strength + 8, 0, 255);
  const auto colour = static_cast<vb::Colour>(g * 0x10101);
  const double x0 = Picture2.CurrentX(), y0 = Picture2.CurrentY();
  for (const StripLine& s : {StripLine{x0, y0, StripX, H - 19, colour}, StripLine{StripX, H - 19, StripX, H - 16, colour}}) {
    Strip.push_back(s);
    StripLineInto(s);
  }
  Picture2.CurrentX = StripX;
  Picture2.CurrentY = H - 16;
  ShowStrip();
}

void SpecDisplay::CR_Click() {
  MorseState& m = Morse();
  if (!ScopeOn) {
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
    // the decoder's row of buttons under the text stays whole on the screen (as in the
    // scope's view, "Clear" and "Close" lie under it, out of sight)
    if (ScaleHeight() < Command6.Top()) Height = Height() + Command6.Top() - ScaleHeight();
  }
}

}  // namespace sound
