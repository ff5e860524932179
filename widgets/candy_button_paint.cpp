// The faces of the drawn button: the four painters, the caption and picture, the colour
// arithmetic, and the pixel surface they draw on.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/basic/vb.h"
#include "widgets/candy_button.h"

namespace widgets {

namespace {

// What At() answers for a point off the surface. Colours from Plain() have an empty top byte, so
// this value can't be mistaken for a pixel.
constexpr uint32_t Outside = 0xFFFFFFFFu;
// pixels kept free on either side of a caption: the face's edge, a clear pixel, and room
// for a letter that stands out of its advance ("y")
constexpr int kCaptionMargin = 4;

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(vb::RGB(r, g, b)); }

// Halves go to the even neighbour, so 12.5 becomes 12 and 13.5 becomes 14; layouts that halve odd
// sizes depend on it.
int Round(double v) { return static_cast<int>(vb::RoundHalfEven(v)); }

// One channel of a colour ramp; t in double precision, in the original's order.
int RampChannel(double t, int a, int b) { return std::clamp(Round(t * b + a - t * a), 0, 255); }

// Ramp from colour a to colour b at step i of divisor d; nothing when d is 0.
std::optional<uint32_t> Ramp(uint32_t a, uint32_t b, int i, int d) {
  // Happens on small faces: PaintStyle0 divides by H - 3, which is 0 when the surface is 4 pixels
  // high.
  if (d == 0) return std::nullopt;
  // t may pass 1, since some callers run further than their divisor. At i = 4, d = 3, a channel
  // going from 226 to 242 comes out at 247; RampChannel's clamp keeps such overshoot within a
  // byte.
  const double t = static_cast<double>(i) / d;
  auto ch = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  return Rgb(RampChannel(t, ch(a, 0), ch(b, 0)), RampChannel(t, ch(a, 8), ch(b, 8)), RampChannel(t, ch(a, 16), ch(b, 16)));
}

// A rounded-rectangle region (corner ellipses w by h), right column and bottom row excluded.
struct RoundRect {
  // The corners may come in any order, as contains() sorts them; ew and eh are full ellipse
  // diameters, not radii.
  int left, top, right, bottom, ew, eh;
  bool contains(int x, int y) const {
    int l = std::min(left, right), r = std::max(left, right), t = std::min(top, bottom), b = std::max(top, bottom);
    if (x < l || x >= r || y < t || y >= b) return false;
    // Limiting the diameters to the sides also keeps the bounds of the clamps below in order,
    // which std::clamp requires.
    const double rx = std::min(std::abs(ew), r - l) / 2.0, ry = std::min(std::abs(eh), b - t) / 2.0;
    if (rx <= 0 || ry <= 0) return true;
    const double px = x + 0.5, py = y + 0.5;
    // Nearest point of the inner rectangle that joins the corner centres. Along the straight edges
    // the distance is zero in one direction, so the ellipse test only cuts at the corners.
    const double qx = std::clamp(px, l + rx, r - rx), qy = std::clamp(py, t + ry, b - ry);
    const double dx = (px - qx) / rx, dy = (py - qy) / ry;
    return dx * dx + dy * dy <= 1.0;
  }
};

}  // namespace

// ---------------------------------------------------------------- surface

void ButtonSurface::Reset(int width, int height, uint32_t colour) {
  // Negative sizes become an empty surface, on which Pixel() draws nothing and At() finds nothing.
  w_ = std::max(0, width);
  h_ = std::max(0, height);
  px_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), colour);
  ellipses.clear();
}

uint32_t ButtonSurface::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Outside;
  return px_[static_cast<size_t>(y) * w_ + x];
}

// Points off the surface are dropped silently. The painters rely on this: they loop up to and
// including the width or height and mirror column 0 to column W.
void ButtonSurface::Pixel(int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<size_t>(y) * w_ + x] = colour;
}

// Bresenham's line, with the end point left out. From (0,2) to (2,0) it sets (0,2) and (1,1) only,
// and a line of no length sets nothing. Callers choose their end coordinates with this in mind.
void ButtonSurface::Line(int x1, int y1, int x2, int y2, uint32_t colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  while (!(x == x2 && y == y2)) {
    Pixel(x, y, colour);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Both corners are included and may come in any order, unlike FillRect, which leaves out its right
// column and bottom row.
void ButtonSurface::Box(int x1, int y1, int x2, int y2, uint32_t colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Pixel(x, y, colour);
}

void ButtonSurface::FillRect(int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Pixel(x, y, colour);
}

void ButtonSurface::Ellipse(int left, int top, int right, int bottom, uint32_t colour) {
  // Recorded before the size test, so the list also holds figures too thin to set a pixel.
  ellipses.push_back({left, top, right, bottom, colour});
  // without an outline the figure is one pixel narrower and lower than the rectangle
  const double rx = (right - 1 - left) / 2.0, ry = (bottom - 1 - top) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  const double cx = left + rx, cy = top + ry;
  for (int y = std::max(0, top); y < std::min(h_, bottom); ++y)
    for (int x = std::max(0, left); x < std::min(w_, right); ++x) {
      // Measured from the pixel's centre. For a rectangle from 0 to 10 the radius and centre are
      // both 4.5: column 8 is at distance 4 and can be set, column 9 at distance 5 can't.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Pixel(x, y, colour);
    }
}

std::shared_ptr<ui::PixelBlock> ButtonSurface::Block() const {
  auto b = std::make_shared<ui::PixelBlock>();
  b->width = w_;
  b->height = h_;
  // The block gets its own copy of the pixels, so a later Reset() doesn't change what was already
  // handed out.
  b->colours = px_;
  return b;
}

// ---------------------------------------------------------------- colours

void CandyButton::GetRGB(int32_t& red, int32_t& green, int32_t& blue, vb::Colour colour) const {
  const uint32_t plain = Plain(colour);
  red = static_cast<int32_t>(plain & 0xFF);
  green = static_cast<int32_t>((plain >> 8) & 0xFF);
  blue = static_cast<int32_t>((plain >> 16) & 0xFF);
}

// A colour number as a plain value: system colours become the current system colour; a
// number that names nothing translates to black.
uint32_t CandyButton::Plain(vb::Colour c) const {
  // Accepts a system colour written either as a negative number or as unsigned: -2147483633 and
  // 0x8000000F both become the same 32 bits in the next step.
  if (c < INT32_MIN || c > static_cast<vb::Colour>(UINT32_MAX)) return 0;
  const uint32_t u = static_cast<uint32_t>(c);
  if (u & 0x80000000u) {
    // With the top bit set, only the low byte may carry the system colour index, from 0 to 24.
    if ((u & 0x7FFFFF00u) != 0 || (u & 0xFF) > 24) return 0;
    vb::Rgb rgb = vb::ToRgb(static_cast<vb::Colour>(static_cast<int32_t>(u)));
    return Rgb(rgb.r, rgb.g, rgb.b);
  }
  const uint32_t kind = u >> 24;
  // A top byte of 2 marks a palette-relative colour in Windows; its lower three bytes are still
  // plain red, green and blue.
  if (kind != 0 && kind != 2) return 0;
  return u & 0xFFFFFFu;
}

// Moves c1 towards c2 by percent: 0 gives c1, 100 gives c2. The percent is limited in the caller's
// own variable, so pass a copy where the value is needed again.
vb::Colour CandyButton::BlendColors(vb::Colour c1, vb::Colour c2, int32_t& percent) const {
  percent = Clamp(percent, 0, 100);
  int32_t r1, g1, b1, r2, g2, b2;
  GetRGB(r1, g1, b1, c1);
  GetRGB(r2, g2, b2, c2);
  // Integer division drops the fraction towards zero, so direction matters: halfway from 255 to 0
  // is 128, but from 0 to 255 it is 127.
  auto mix = [p = percent](int32_t x1, int32_t x2) { return x1 + ((x2 - x1) * p) / 100; };
  return vb::RGB(mix(r1, r2), mix(g1, g2), mix(b1, b2));
}

// ---------------------------------------------------------------- redraw

void CandyButton::Redraw(int& state) {
  // Written back through the reference, so the caller sees the checked state even when nothing is
  // drawn because the control isn't loaded yet.
  if (Checked()) state = CheckedFace;
  if (!loaded_) return;
  const int sw = ClientWidth(), sh = ClientHeight();
  // The background comes first because painters may leave pixels alone or return early; whatever
  // they skip shows BackColor.
  surface_.Reset(sw, sh, Plain(BackColor()));
  switch (Style()) {
    case 0: PaintStyle0(state); break;
    case 1: PaintStyle1(state); break;
    case 2: case 3: case 4: case 5: case 7: PaintRounded(state); break;
    case 6: PaintStyle6(state); break;
    default: break;
  }
  // The finished face goes down before the caption and picture, which would otherwise be covered.
  // Redrawn is raised last, when caption_ describes this drawing.
  Cls();
  PaintPixels(0, 0, surface_.Block());
  DrawIconWCaption(state);
  Raise(Redrawn, state);
}

// Focused shares the normal face. An unknown state gives no colour, and the painters that ask then
// leave the background as it is.
std::optional<vb::Colour> CandyButton::FaceOf(int state) const {
  switch (state) {
    case Normal: case Focused: return ColorButtonUp();
    case Hover: return ColorButtonHover();
    case Pressed: case CheckedFace: return ColorButtonDown();
    default: return std::nullopt;
  }
}

// Goes clockwise round the edge: c1 for the pixels next to each corner, c2 for the short
// diagonals, c3 for the sides. Each line omits its end point, where the next one starts. The four
// corner pixels are never set on a face of normal size, so the background there makes the corners
// look round.
void CandyButton::Frame(uint32_t c1, uint32_t c2, uint32_t c3) {
  const int W = surface_.Width() - 1, H = surface_.Height() - 1;
  ButtonSurface& s = surface_;
  s.Pixel(0, 1, c1);
  s.Pixel(1, 0, c1);
  s.Line(0, 2, 2, 0, c2);
  s.Line(2, 0, W - 2, 0, c3);
  s.Pixel(W - 1, 0, c1);
  s.Pixel(W, 1, c1);
  s.Line(W - 2, 0, W, 2, c2);
  s.Line(W, 2, W, H - 2, c3);
  s.Pixel(W, H - 1, c1);
  s.Pixel(W - 1, H, c1);
  s.Line(W, H - 2, W - 2, H, c2);
  s.Line(W - 2, H, 2, H, c3);
  s.Pixel(1, H, c1);
  s.Pixel(0, H - 1, c1);
  s.Line(2, H, 0, H - 2, c2);
  s.Line(0, H - 2, 0, 2, c3);
}

void CandyButton::PaintStyle0(int state) {
  ButtonSurface& s = surface_;
  const int W = s.Width() - 1, H = s.Height() - 1;
  // Fills with the container's colour so that the corners left free by Frame() blend into what
  // surrounds the button.
  if (Control* holder = Container()) s.Box(0, 0, W, H, Plain(holder->BackColor()));
  auto ramp = [&s](int x1, int y, int x2, uint32_t a, uint32_t b, int i, int d) {
    if (auto c = Ramp(a, b, i, d)) s.Line(x1, y, x2, y, *c);  // a zero divisor skips the row
  };
  if (state != Pressed) {
    // The long ramp runs down to row H - 3; the short one after it overwrites rows H - 4 and H - 3
    // and adds two more, so their order matters.
    for (int y = 0; y <= H - 3; ++y) ramp(1, y, W, Rgb(255, 255, 255), Rgb(236, 235, 230), y, H - 3);
    for (int i = 0; i <= 3; ++i) ramp(0, H - 4 + i, W, Rgb(236, 235, 230), Rgb(214, 208, 197), i, 3);
  } else {
    for (int i = 0; i <= 3; ++i) ramp(0, i + 1, W, Rgb(209, 204, 193), Rgb(229, 228, 221), i, 3);
    for (int y = 4; y <= H - 4; ++y) ramp(0, y, W, Rgb(229, 228, 221), Rgb(226, 226, 218), y, H - 6);
    for (int i = 0; i <= 4; ++i) ramp(0, H - 4 + i, W, Rgb(226, 226, 218), Rgb(242, 241, 238), i, 3);
  }
  // Focus and hover add an inner ring, blue or orange, over the unpressed face.
  if (state == Focused || state == Hover) {
    const bool hover = state == Hover;
    const uint32_t P = hover ? Rgb(255, 240, 202) : Rgb(206, 231, 255);
    const uint32_t Q = hover ? Rgb(253, 216, 137) : Rgb(188, 212, 246);
    const uint32_t S = hover ? Rgb(248, 178, 48) : Rgb(137, 173, 228);
    const uint32_t U = hover ? Rgb(229, 151, 0) : Rgb(105, 130, 238);
    s.Line(0, 1, W, 1, P);
    s.Line(0, 2, W, 2, Q);
    for (int y = 3; y <= H - 3; ++y)
      if (auto c = Ramp(Q, S, y, H)) {
        // Sets columns 0 to 2 on the left, and W - 2 and W - 1 on the right. Frame() then covers
        // the outermost columns, leaving two ring columns visible on each side.
        s.Line(0, y, 3, y, *c);
        s.Line(W - 2, y, W, y, *c);
      }
    s.Line(0, H - 2, W, H - 2, S);
    s.Line(0, H - 1, W, H - 1, U);
  }
  Frame(Rgb(122, 149, 168), Rgb(37, 87, 131), Rgb(0, 60, 116));
}

void CandyButton::PaintStyle1(int state) {
  ButtonSurface& s = surface_;
  const int W = s.Width() - 1, H = s.Height() - 1;
  if (Control* holder = Container()) s.Box(0, 0, W, H, Plain(holder->BackColor()));
  // Normal and focused have no branch here, so the button stays flat in its background until it is
  // hovered, pressed or checked.
  if (state == Pressed || state == Hover) {
    const bool hover = state == Hover;
    const uint32_t A = hover ? Rgb(254, 254, 253) : Rgb(220, 218, 209);
    const uint32_t B = hover ? Rgb(252, 252, 249) : Rgb(231, 230, 224);
    const uint32_t D = hover ? Rgb(238, 237, 229) : Rgb(225, 224, 216);
    const uint32_t E = hover ? Rgb(215, 210, 198) : Rgb(235, 234, 229);
    auto ramp = [&s](int y, int x2, uint32_t a, uint32_t b, int i, int d) {
      if (auto c = Ramp(a, b, i, d)) s.Line(0, y, x2, y, *c);
    };
    for (int i = 0; i <= 3; ++i) ramp(i + 1, W, A, B, i, 3);
    for (int y = 4; y <= H - 4; ++y) ramp(y, W, B, D, y, H - 6);
    for (int i = 0; i <= 3; ++i) ramp(H - 4 + i, W, D, E, i, 3);
    if (hover) Frame(Rgb(232, 232, 221), Rgb(216, 216, 205), Rgb(206, 206, 195));
    else Frame(Rgb(215, 215, 204), Rgb(179, 179, 168), Rgb(157, 157, 146));
  } else if (state == CheckedFace) {
    s.Box(1, 1, W - 1, H - 1, Rgb(255, 255, 255));
    Frame(Rgb(203, 213, 214), Rgb(152, 175, 190), Rgb(122, 152, 175));
  }
}

void CandyButton::PaintRounded(int state) {
  const int R = cornerRadius_, SW = ClientWidth(), SH = ClientHeight();
  FaceLayout L;
  L.HighlightStartPct = 0;
  // Must be set before the switch: each case rebuilds the whole layout and reads this value while
  // doing so.
  L.GlowCenterX = Round(SW / 2.0);
  switch (Style()) {
    case 2:
      L = {0, 50, R / 2, 1, R / 2, Round(R * 1.1), SW + 2 * R, 300, 60, L.GlowCenterX, SH, 120};
      break;
    case 3:
      if (SH == 0) return;  // no glow height to work with
      // The glow height grows with the face up to 80 percent: a height of 24 gives 100 - 29 = 71.
      // Below 7 it turns negative and DrawGlow() draws no ring.
      L = {0, 70, R / 3, 0, 10, 12, SW + 2 * R, 200, std::min(100 - 700 / SH, 80), L.GlowCenterX, SH, 130};
      break;
    case 4:
      L = {0, 70, R / 3 - 1, 0, R / 2, R, SW + 2 * R, 200, 70, L.GlowCenterX, SH, 130};
      break;
    case 5:
      L = {0, 40, -1 - R / 2, -R, R, R + 1, SW + 2 * R, 60, 60, L.GlowCenterX, SH, 130};
      break;
    case 7:
      L = {0, 50, Round(R / 2.0), 2, Round(R / 2.0), R + 1, SW - R, 60, 60, L.GlowCenterX, Round(SH / 2.0), 100};
      break;
    default:
      return;
  }
  const auto face = FaceOf(state);
  if (!face) return;
  FillRoundedFace(SW, SH, *face, L);
}

void CandyButton::FillRoundedFace(int W, int H, vb::Colour face, const FaceLayout& L) {
  // R divides the highlight ramp below, so it must be at least 1. The raised value stays in the
  // member and is what DrawIconWCaption() then uses as its margin.
  if (cornerRadius_ < 1) cornerRadius_ = 1;
  const int R = cornerRadius_;
  vb::Colour bright = ColorBright();
  if (!Enabled()) {
    face = 0xB0C0C0;
    bright = 0xFFFFFF;
  }
  vb::Colour edge;
  // The sign picks the direction: 30 moves the edge 30 percent towards white, -30 the same amount
  // towards black.
  if (BorderBrightness() >= 0) {
    int32_t p = BorderBrightness();  // the property is the percent: the blend limits it
    edge = BlendColors(face, 0xFFFFFF, p);
    BorderBrightness.store(p);
  } else {
    int32_t p = -BorderBrightness();
    edge = BlendColors(face, 0, p);
  }
  const RoundRect band{L.HighlightLeft, L.HighlightTop, L.HighlightRight, L.HighlightBottom, 2 * L.HighlightRadius,
                       2 * L.HighlightRadius};
  ButtonSurface& s = surface_;
  s.FillRect(0, 0, W, H, Plain(face));
  // The glow goes over the plain fill and under the highlight and edge, which are written
  // afterwards and replace it where they meet.
  DrawGlow(L, W, H, face, bright);
  const uint32_t edgePlain = Plain(edge);
  // Carries over to the next row: after a row that reached the highlight, the scan begins at
  // column 1, so column 0 keeps the fill or glow. Other rows lead to a start at 0.
  int startX = 0;
  for (int y = 0; y <= H; ++y) {
    const int from = startX;
    startX = 0;
    for (int x = from; x <= W / 2; ++x) {
      // Without an inner region no pixel counts as inner, and the whole face takes the edge
      // colour.
      const bool inner = inner_ && inner_->contains(x, y);
      if (inner && band.contains(x, y)) {
        // The highlight fades from white to the face colour going down: with a start of 0, a range
        // of 50 and R = 10, row 4 is 20 percent face. BlendColors() limits values beyond 100.
        int32_t p = L.HighlightStartPct + (L.HighlightRangePct * y) / R;
        // The line omits its end, so the last pixel set is W - x, the mirror of x. It fills the
        // rest of the row, hence the break.
        s.Line(x, y, W - x + 1, y, Plain(BlendColors(0xFFFFFF, face, p)));
        startX = 1;
        break;
      }
      if (!inner) {
        s.Pixel(x, y, edgePlain);
        s.Pixel(W - x, y, edgePlain);
      }
    }
  }
}

// Paints ellipses from the outside in, each covering the middle of the one before and closer to
// the bright colour, which builds a glow strongest at the centre.
void CandyButton::DrawGlow(const FaceLayout& L, int W, int H, vb::Colour face, vb::Colour bright) {
  const int a = Round(L.GlowWidthPct * static_cast<double>(W) / 100);
  const int b = Round(L.GlowHeightPct * static_cast<double>(H) / 100);
  if (a <= 0 || b <= 0) return;  // no ring to draw (and no ratio to take)
  int left = L.GlowCenterX - a, top = L.GlowCenterY - b, right = L.GlowCenterX + a, bottom = L.GlowCenterY + b;
  float fx = 1, fy = 1;
  if (a > b) fx = static_cast<float>(a) / static_cast<float>(b);
  else fy = static_cast<float>(b) / static_cast<float>(a);
  // The longer axis shrinks faster so both run out together: with a = 60 and b = 20 the steps are
  // 3 and 1, giving 20 rings. Neither step falls below 1, so the loop ends.
  const int sx = Round(fx), sy = Round(fy);
  uint32_t brush = Plain(face);
  int k = 1;
  while (right > left && bottom > top) {
    surface_.Ellipse(left, top, right, bottom, brush);
    left += sx;
    right -= sx;
    top += sy;
    bottom -= sy;
    ++k;
    // k is already 2 for the second ellipse: at 130 percent and b = 20 that gives 13. From k = 16
    // on the result passes 100 and the blend stays fully bright.
    int32_t p = Round(L.GlowStepPct * static_cast<double>(k) / b);
    brush = Plain(BlendColors(face, bright, p));
  }
}

void CandyButton::PaintStyle6(int state) {
  const auto face = FaceOf(state);
  if (!face) return;
  // Passes the last column and row, not the width and height as PaintRounded() does, so W - x here
  // is always a column of the face.
  PaintStyle6Pixels(ClientWidth() - 1, ClientHeight() - 1, *face);
}

void CandyButton::PaintStyle6Pixels(int W, int H, vb::Colour c) {
  if (H <= 0) return;  // one row: no middle to shade from
  const int R = cornerRadius_;
  int32_t half = 50;
  const uint32_t dark = Plain(BlendColors(0, c, half));
  uint32_t rowc = 0;
  for (int y = 0; y <= H; ++y) {
    if (y < R) {
      // Reached only when y < R, so R is above 0. With R = 10 the share rises from 0 to 27 percent
      // at row 9, and later rows keep that last colour.
      int32_t p = (30 * y) / R;
      rowc = Plain(BlendColors(0xFFFFFF, c, p));
    }
    // Distance from the middle row in percent: with H = 20, row 0 gives 100, row 10 gives 0 and
    // row 15 gives 50. The face is thus brightest at top and bottom.
    const int32_t p = std::abs(((2 * y - H) * 100) / H);
    for (int x = 0; x <= W / 2; ++x) {
      // Pixels in the inner shape get the face, those only in the outer shape the dark rim, and
      // those in neither keep the background. Half of each row is tested and mirrored.
      if (InShape(x, y, 1, 1, W - 2, H - 2, R)) {
        const bool in1 = InShape(x, y, 4, 2, W - R, 2 * R - 1, (2 * R) / 3);
        const bool in2 = InShape(x, y, 4, R / 2, W - R, 2 * R - 1, (2 * R) / 3);
        // BlendColors() may write to its percent, and p is needed for the whole row, so it gets a
        // copy.
        int32_t q = p;
        const uint32_t colour = in1 && !in2 ? rowc : Plain(BlendColors(c, ColorBright(), q));
        surface_.Pixel(x, y, colour);
        surface_.Pixel(W - x, y, colour);
      } else if (InShape(x, y, 0, 0, W, H, R)) {
        surface_.Pixel(x, y, dark);
        surface_.Pixel(W - x, y, dark);
      }
    }
  }
}

// ---------------------------------------------------------------- caption and picture

void CandyButton::DrawIconWCaption(int& state) {
  const int SW = ClientWidth(), SH = ClientHeight();
  const ButtonPicture& pic = Picture();
  int picW = 0, picH = 0;
  if (!pic.File.empty()) {
    // hundredths of a millimetre to pixels (15 twips each)
    picW = Round(pic.Width * 1440.0 / 2540.0 / ui::TwipsPerPixel);
    // An inch is 2540 hundredths of a millimetre or 1440 twips, so a height of 2540 comes to 96
    // pixels at 15 twips each.
    picH = Round(pic.Height * 1440.0 / 2540.0 / ui::TwipsPerPixel);
  }
  int textW = 0, textH = 0;
  const std::string& text = Caption();
  // a caption wider than the face is drawn without its blanks around and, if need be, in a
  // smaller font down to a readable size, then shortened, so that it is never cut off
  ui::FittedText fit;
  if (!text.empty()) {
    fit = ui::FitText(Font(), ui::ShownCaption(text), std::max(0, SW - 2 * kCaptionMargin) * ui::TwipsPerPixel,
                      SH * ui::TwipsPerPixel);
    textW = Round(fit.width / ui::TwipsPerPixel);
    textH = Round(fit.height / ui::TwipsPerPixel);
  }
  const int M = cornerRadius_ == 0 ? 8 : cornerRadius_;
  int px = 0, py = 0, cx = 0, cy = 0;
  // 0 stacks the picture above the caption, 1 below it, 2 puts it at the left margin and 3 at the
  // right. With SH = 60, picH = 20 and textH = 14, case 0 puts the picture at 14 and the caption
  // at 33. In cases 2 and 3 the caption stays centred on the face, whatever the picture's width.
  switch (PictureAlignment()) {
    case 0:
      px = (SW - picW) / 2 + 1;
      py = (SH - (picH + textH)) / 2 + 1;
      cx = std::abs(SW / 2 - textW / 2);
      cy = std::abs(SH / 2 + picH / 2 - textH / 2);
      break;
    case 1:
      px = (SW - picW) / 2;
      py = (SH - (picH - textH)) / 2 + 1;
      cx = std::abs(SW / 2 - textW / 2);
      cy = std::abs(SH / 2 - (picH + textH) / 2);
      break;
    case 2:
      px = M;
      py = (SH - picH) / 2 + 1;
      cx = std::abs(SW / 2 - textW / 2);
      cy = std::abs(SH / 2 - textH / 2);
      break;
    case 3:
      px = SW - M - picW;
      py = (SH - picH) / 2 + 1;
      cx = std::abs(SW / 2 - textW / 2);
      cy = std::abs(SH / 2 - textH / 2);
      break;
    default:
      break;
  }
  // Undoes the abs() above: a text 60 wide on a face 40 wide starts at -10 instead of 10.
  if (!fit.fits) cx = SW / 2 - textW / 2;  // too long even shortened: its middle shows
  // Picture and caption move one pixel right and down together, so the content seems to sink with
  // the face.
  if (state == Pressed) {
    ++px;
    ++py;
    ++cx;
    ++cy;
  }
  // Cleared first so that a caption or picture from the previous drawing doesn't linger in the
  // record.
  caption_ = CaptionDraw{};
  if (!text.empty()) {
    ui::DrawItem d;
    d.type = ui::DrawItem::Text;
    d.x1 = cx * ui::TwipsPerPixel;
    d.y1 = cy * ui::TwipsPerPixel;
    d.x2 = d.x1 + textW * ui::TwipsPerPixel;
    d.y2 = d.y1 + textH * ui::TwipsPerPixel;
    d.colour = state == Hover && CaptionHighLite() ? CaptionHighLiteColor() : ForeColor();
    // the shown text keeps its access-key mark
    d.text = fit.text == ui::ShownCaption(text) ? text : fit.text;
    d.font = fit.font;
    d.flags = ui::TextMnemonic | (Enabled() ? 0 : ui::DrawDisabled);
    caption_.drawn = true;
    caption_.text = fit.text;
    caption_.x = cx;
    caption_.y = cy;
    caption_.w = textW;
    caption_.h = textH;
    caption_.fontSize = fit.font.Size;
    caption_.colour = d.colour;
    caption_.flags = d.flags;
    // Must come after the copies into caption_, because the item is moved away here.
    Add(std::move(d));
  }
  if (!pic.File.empty()) {
    int flags = 0;
    vb::Colour mono = 0;
    // Disabled is tested first, so a disabled button never shows the hover tint.
    if (!Enabled()) {
      flags = ui::DrawDisabled;
    } else if (state == Hover && IconHighLite()) {
      flags = ui::DrawMono;
      mono = IconHighLiteColor();
    }
    PaintPicture(pic.File, px * ui::TwipsPerPixel, py * ui::TwipsPerPixel, picW * ui::TwipsPerPixel,
                 picH * ui::TwipsPerPixel, flags, mono);
    caption_.pictureDrawn = true;
    caption_.picX = px;
    caption_.picY = py;
    caption_.picW = picW;
    caption_.picH = picH;
    caption_.picFlags = flags;
  }
  Refresh();
}

}  // namespace widgets
