/*
 * Runs a drawn push button: it keeps the properties, turns mouse and key input into events and
 * face changes, and cuts the window to a rounded shape. Assigning a property such as Caption
 * stores the value and repaints, whereas store() only records, so a whole set can be loaded
 * without drawing and shown by one Rebuild. Mouse and Enter share Press and Release, and the flags
 * for hover and focus decide which face comes back afterwards. The region depends on size and
 * Style and is remade before painting when either changes.
 */
#include "widgets/candy_button.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/vb.h"
#include "platform/ui/form.h"

namespace widgets {

namespace {

constexpr vb::Colour DefaultFace = 0xE99950, DefaultHover = 0xFFC090, DefaultBright = 0xFFEDB0;

// The rows below are filled by position, so the field order must stay. Blue is the high byte:
// scheme 3, row 2, is blue with 0x800000, and scheme 4 is red with 0x000080.
struct Scheme {
  vb::Colour up, hover, down, bright;
};
constexpr Scheme Schemes[6] = {
    {0xD06720, 0xE99950, 0xA06710, 0xFFEDB0}, {0xD09060, 0xE06000, 0xA98050, 0xFFFAFA},
    {0x800000, 0xA00000, 0xF00000, 0xFF0000}, {0x000080, 0x0000A0, 0x0000F0, 0x0000FF},
    {0x008000, 0x00A000, 0x00C000, 0x00FF00}, {0x008080, 0x00A0A0, 0x00C0C0, 0x00FFFF},
};

bool SameName(std::string_view a, std::string_view b) { return vb::UCase(a) == vb::UCase(b); }

// T has to be one of the kinds BagValue holds. Callers with a plain int default therefore name
// int64_t, since deducing int would not compile.
template <class T>
T As(const BagValue& v, const T& deflt) {
  if (auto* p = std::get_if<T>(&v)) return *p;
  return deflt;
}

}  // namespace

// ---------------------------------------------------------------- property bag

const BagValue* PropertyBag::find(std::string_view name) const {
  // The pointer returned refers into items_, so it holds only until the bag is next written.
  for (const auto& [n, v] : items_)
    if (SameName(n, name)) return &v;
  return nullptr;
}

void PropertyBag::WriteProperty(std::string_view name, const BagValue& value, const std::optional<BagValue>& deflt) {
  // A value equal to its default returns before the search, so an entry already stored under that
  // name stays as it was. CopyFrom starts with an empty bag.
  if (deflt && *deflt == value) return;
  for (auto& [n, v] : items_)
    if (SameName(n, name)) {
      v = value;
      return;
    }
  items_.emplace_back(std::string(name), value);
}

BagValue PropertyBag::ReadProperty(std::string_view name, const BagValue& deflt) const {
  const BagValue* v = find(name);
  // Comparing the variant index rejects a value of another kind: a string stored where a bool is
  // expected yields the default.
  if (!v || v->index() != deflt.index()) return deflt;
  return *v;
}

bool PropertyBag::Has(std::string_view name) const { return find(name) != nullptr; }

// ---------------------------------------------------------------- the control

vb::Colour FaceColour(const CandyButton& b) { return b.ColorButtonUp(); }

CandyButton::CandyButton(ui::Control& parent, std::string name, int index, LoadLater)
    : ui::PictureBox(parent, std::move(name), index),
      DisplayHand(false, [this](const bool& v) { DisplayHand.store(v); }),
      ColorScheme(0,
                  [this](const int32_t& v) {
                    // Numbers outside 1 to 6 leave the four colours as they are and are still
                    // recorded below.
                    if (v >= 1 && v <= 6) {
                      const Scheme& s = Schemes[v - 1];
                      ColorButtonUp = s.up;
                      ColorButtonHover = s.hover;
                      ColorButtonDown = s.down;
                      ColorBright = s.bright;
                    }
                    // Must follow the colour assignments: each of them runs ColourSet, which puts
                    // a non-zero scheme back to 0. Going from 1 to 2, the first colour clears the
                    // 1 and this line records the 2.
                    ColorScheme.store(v);
                    Paint(Normal);
                  }),
      BorderBrightness(0,
                       [this](const int32_t& v) {
                         BorderBrightness.store(std::clamp(v, -100, 100));
                         Paint(Normal);
                       }),
      IconHighLite(false),
      IconHighLiteColor(0),
      CaptionHighLite(false),
      CaptionHighLiteColor(0),
      ColorBright(DefaultBright, [this](const vb::Colour& v) { ColourSet(ColorBright, v); }),
      ColorButtonDown(DefaultFace, [this](const vb::Colour& v) { ColourSet(ColorButtonDown, v); }),
      ColorButtonUp(DefaultFace, [this](const vb::Colour& v) { ColourSet(ColorButtonUp, v); }),
      ColorButtonHover(DefaultHover, [this](const vb::Colour& v) { ColourSet(ColorButtonHover, v); }),
      Picture(ButtonPicture{},
              [this](const ButtonPicture& v) {
                Picture.store(v);
                Paint(Normal);
              }),
      Checked(false,
              [this](const bool& v) {
                // Stored before painting because a checked button is painted in its checked face
                // whatever state is asked for; the old value would keep that face after
                // unchecking.
                Checked.store(v);
                Paint(v ? CheckedFace : mouseOver_ ? Hover : Normal);
              }),
      Style(0,
            [this](const int32_t& v) {
              // Writing the same Style again is ignored, which saves remaking the region and the
              // face.
              if (v == Style()) return;
              Style.store(v);
              MakeRegion();
              Paint(Normal);
            }),
      PictureAlignment(0,
                       [this](const int32_t& v) {
                         if (v == PictureAlignment()) return;
                         PictureAlignment.store(v);
                         Paint(Normal);
                       }),
      Caption("",
              [this](const std::string& v) {
                Caption.store(v);
                Paint(Normal);
              }),
      ButtonStyle([this] { return static_cast<int>(Style()); }, [this](const int& v) { Style = v; }) {
  loading_ = true;
  BorderStyle = 0;
  TabStop = true;
  loading_ = false;
}

CandyButton::CandyButton(ui::Control& parent, std::string name, int index)
    : CandyButton(parent, std::move(name), index, LoadLater{}) {
  InitProperties();
  Rebuild();  // as when first shown
}

// Setting one colour by hand ends the preset, so the scheme drops to 0. It uses store() because
// assigning ColorScheme would run its setter and paint once more.
void CandyButton::ColourSet(ButtonProperty<vb::Colour>& p, vb::Colour v) {
  p.store(v);
  if (ColorScheme() != 0) ColorScheme.store(0);
  Paint(Normal);
}

int CandyButton::ClientWidth() const { return static_cast<int>(std::lround(InnerWidth() / ui::TwipsPerPixel)); }
int CandyButton::ClientHeight() const { return static_cast<int>(std::lround(InnerHeight() / ui::TwipsPerPixel)); }

void CandyButton::Rebuild() {
  MakeRegion();
  Paint(Normal);
}

void CandyButton::PropertyChanged(std::string_view name) {
  ui::PictureBox::PropertyChanged(name);
  // While a set is being loaded the properties are only partly filled in, so a reported change
  // must not draw. Whoever loads calls Rebuild or leaves drawing to a later event.
  if (loading_) return;
  if (name == "Width" || name == "Height") {
    Rebuild();
  } else if (name == "Enabled" || name == "ForeColor" || name == "Font") {
    Paint(Normal);
  }
}

// Fills in the defaults through store(), so no setter runs and nothing is painted; the constructor
// calls Rebuild afterwards. The caption starts as the control's name.
void CandyButton::InitProperties() {
  loading_ = true;
  DisplayHand.store(false);
  Enabled.store(true);
  ui::Font f;
  f.Name = "Tahoma";
  f.Size = 9;
  Font.store(f);
  Caption.store(Name());
  IconHighLite.store(false);
  IconHighLiteColor.store(0);
  CaptionHighLite.store(false);
  CaptionHighLiteColor.store(0);
  ForeColor.store(0);
  Picture.store({});
  PictureAlignment.store(0);
  Style.store(0);
  Checked.store(false);
  ColorButtonHover.store(DefaultHover);
  ColorButtonUp.store(DefaultFace);
  ColorButtonDown.store(DefaultFace);
  ColorBright.store(DefaultBright);
  BorderBrightness.store(0);
  ColorScheme.store(0);
  loading_ = false;
  loaded_ = true;
}

// A missing name gives the default, so the defaults here must match those in WriteProperties,
// which leaves out values equal to them. Change one side only and a saved button comes back
// different.
void CandyButton::ReadProperties(const PropertyBag& bag) {
  loading_ = true;
  Enabled.store(As(bag.ReadProperty("Enabled", true), true));
  Font.store(As(bag.ReadProperty("Font", Parent().Font()), Parent().Font()));
  Caption.store(As(bag.ReadProperty("Caption", Name()), Name()));
  CaptionHighLite.store(As(bag.ReadProperty("CaptionHighLite", false), false));
  CaptionHighLiteColor.store(As<int64_t>(bag.ReadProperty("CaptionHighLiteColor", int64_t{65280}), 65280));
  IconHighLite.store(As(bag.ReadProperty("IconHighLite", false), false));
  IconHighLiteColor.store(As<int64_t>(bag.ReadProperty("IconHighLiteColor", int64_t{65280}), 65280));
  ForeColor.store(As<int64_t>(bag.ReadProperty("ForeColor", int64_t{0}), 0));
  Picture.store(As(bag.ReadProperty("Picture", ButtonPicture{}), ButtonPicture{}));
  PictureAlignment.store(static_cast<int32_t>(As<int64_t>(bag.ReadProperty("PictureAlignment", int64_t{0}), 0)));
  Style.store(static_cast<int32_t>(As<int64_t>(bag.ReadProperty("Style", int64_t{0}), 0)));
  Checked.store(As(bag.ReadProperty("Checked", false), false));
  ColorButtonHover.store(As<int64_t>(bag.ReadProperty("ColorButtonHover", int64_t{DefaultHover}), DefaultHover));
  ColorButtonUp.store(As<int64_t>(bag.ReadProperty("ColorButtonUp", int64_t{DefaultFace}), DefaultFace));
  ColorButtonDown.store(As<int64_t>(bag.ReadProperty("ColorButtonDown", int64_t{DefaultFace}), DefaultFace));
  ColorBright.store(As<int64_t>(bag.ReadProperty("ColorBright", int64_t{DefaultBright}), DefaultBright));
  BorderBrightness.store(static_cast<int32_t>(As<int64_t>(bag.ReadProperty("BorderBrightness", int64_t{0}), 0)));
  DisplayHand.store(As(bag.ReadProperty("DisplayHand", false), false));
  // Recorded without the setter, so the colours read above stay even if they differ from the
  // preset, and the scheme number is not cleared.
  ColorScheme.store(static_cast<int32_t>(As<int64_t>(bag.ReadProperty("ColorScheme", int64_t{0}), 0)));
  loading_ = false;
  loaded_ = true;  // draws nothing: the next resize or show does
}

void CandyButton::WriteProperties(PropertyBag& bag) const {
  bag.WriteProperty("Enabled", Enabled(), true);
  bag.WriteProperty("Font", Font(), Parent().Font());
  bag.WriteProperty("Caption", Caption(), Name());
  bag.WriteProperty("IconHighLite", IconHighLite(), false);
  // InitProperties starts this colour at 0, which differs from the default 65280 given here, so a
  // fresh button writes its 0 and reads it back.
  bag.WriteProperty("IconHighLiteColor", int64_t{IconHighLiteColor()}, int64_t{65280});
  bag.WriteProperty("CaptionHighLite", CaptionHighLite(), false);
  bag.WriteProperty("CaptionHighLiteColor", int64_t{CaptionHighLiteColor()}, int64_t{65280});
  bag.WriteProperty("ForeColor", int64_t{ForeColor()}, int64_t{0});
  bag.WriteProperty("Picture", Picture(), ButtonPicture{});
  bag.WriteProperty("PictureAlignment", int64_t{PictureAlignment()}, int64_t{0});
  bag.WriteProperty("Style", int64_t{Style()}, int64_t{0});
  // Without a default the value is written even when it is the usual one; the same goes for the
  // lines below.
  bag.WriteProperty("Checked", Checked());
  bag.WriteProperty("ColorButtonHover", int64_t{ColorButtonHover()});
  bag.WriteProperty("ColorButtonUp", int64_t{ColorButtonUp()});
  bag.WriteProperty("ColorButtonDown", int64_t{ColorButtonDown()});
  bag.WriteProperty("BorderBrightness", int64_t{BorderBrightness()});
  bag.WriteProperty("ColorBright", int64_t{ColorBright()});
  bag.WriteProperty("DisplayHand", DisplayHand());
  bag.WriteProperty("ColorScheme", int64_t{ColorScheme()});
}

void CandyButton::CopyFrom(const ui::Control& src) {
  ui::PictureBox::CopyFrom(src);
  // The source must itself be a CandyButton, as the cast does not check.
  auto& s = static_cast<const CandyButton&>(src);
  // The properties travel through a bag, so one added to the write and read methods is copied too.
  // A caption equal to the source's name is not written, and the copy then takes its own name.
  PropertyBag bag;
  s.WriteProperties(bag);
  ReadProperties(bag);
  // ReadProperties has just set loaded_, so this restores the source's state: a copy of a button
  // not yet loaded counts as not loaded.
  loaded_ = s.loaded_;
  Rebuild();
}

// ---------------------------------------------------------------- input

void CandyButton::FocusChanged(bool gained) {
  // The flag is kept even when the button is disabled or checked and no face is drawn, because
  // Release and InputMouseLeave rely on it later.
  hasFocus_ = gained;
  if (!Enabled() || Checked()) return;
  if (gained) {
    if (!mouseOver_) Paint(Focused);
  } else {
    Paint(Normal);
  }
}

void CandyButton::Press(int button, int shift, float x, float y) {
  hasFocus_ = true;
  // Painted before the event, so the pressed face is already drawn while a MouseDown handler runs.
  Paint(Pressed);
  Raise(MouseDown, button, shift, x, y);
}

void CandyButton::Release(int button, int shift, float x, float y) {
  if (!Checked()) {
    // Hover wins over focus. After a drag off the button mouseOver_ is false, so a button with the
    // focus gets its focused face.
    if (mouseOver_) Paint(Hover);
    else if (hasFocus_) Paint(Focused);
  }
  Raise(MouseUp, button, shift, x, y);
}

void CandyButton::InputMouseDown(int button, int shift, float x, float y) {
  ui::DispatchScope scope;
  if (!ContainersUsable()) return;
  // Focus moves first, even for a disabled button. FocusChanged may paint the focused face, which
  // must not cover the pressed one, and Enabled is tested only after the focus handlers have run.
  if (CanTakeFocus()) SetFocus();
  if (Enabled()) Press(button, shift, x / ui::TwipsPerPixel, y / ui::TwipsPerPixel);
}

void CandyButton::InputMouseUp(int button, int shift, float x, float y) {
  ui::DispatchScope scope;
  if (!ContainersUsable() || !Enabled()) return;
  Release(button, shift, x / ui::TwipsPerPixel, y / ui::TwipsPerPixel);
}

void CandyButton::InputMouseMove(int button, int shift, float x, float y) {
  ui::DispatchScope scope;
  if (!ContainersUsable()) return;
  const float px = x / static_cast<float>(ui::TwipsPerPixel), py = y / static_cast<float>(ui::TwipsPerPixel);
  const int sw = ClientWidth(), sh = ClientHeight();
  if (Enabled()) {
    Raise(MouseMove, button, shift, px, py);
    // Dragging out with the left button drops the hover face at once. leaveRequested_ stays set,
    // so MouseLeave is still raised when the pointer's departure is reported.
    if (button == ui::vbLeftButton && (px < 0 || py < 0 || px > sw || py > sh)) {
      mouseOver_ = false;
      Paint(Normal);
    }
  }
  // the hover rule runs after the button's own handling, enabled or not; the left button
  // alone held down (no shift or ctrl) never starts it
  const bool leftAlone = button == ui::vbLeftButton && (shift & (ui::vbShiftMask | ui::vbCtrlMask)) == 0;
  if (leftAlone || mouseOver_) return;
  const int ix = static_cast<int>(std::floor(px)), iy = static_cast<int>(std::floor(py));
  // The outermost pixels do not start a hover: on a button 28 pixels wide, columns 1 to 27 do and
  // column 0 does not.
  if (ix > 0 && ix < sw && iy > 0 && iy < sh) {
    // Set before MouseEnter is raised, so a move dispatched from inside its handler returns above
    // instead of entering twice.
    mouseOver_ = true;
    leaveRequested_ = true;
    Raise(MouseEnter);
    Paint(Hover);
  }
}

void CandyButton::InputMouseLeave() {
  if (!leaveRequested_) return;  // departures are reported once per arrival
  ui::DispatchScope scope;
  leaveRequested_ = false;
  mouseOver_ = false;
  Raise(MouseLeave);
  if (!Checked()) Paint(hasFocus_ ? Focused : Normal);
}

void CandyButton::InputClick(bool moveFocus) {
  ui::DispatchScope scope;
  if (!ContainersUsable()) return;
  if (moveFocus && CanTakeFocus()) SetFocus();
  if (Enabled()) Raise(Click);
}

void CandyButton::InputDblClick() {
  ui::DispatchScope scope;
  if (!ContainersUsable() || !Enabled()) return;
  Paint(Pressed);
  Raise(DblClick);
}

int CandyButton::InputKeyDown(int keyCode, int shift) {
  ui::DispatchScope scope;
  if (!ContainersUsable()) return keyCode;
  ui::Form& f = Parent();
  // With KeyPreview the form sees the key first; a handler that sets the code to 0 swallows it,
  // and the button does not react.
  if (&f != static_cast<ui::Control*>(this) && f.KeyPreview()) {
    Raise(f.KeyDown, keyCode, shift);
    if (keyCode == 0) return 0;
  }
  if (Enabled() && keyCode == 13) {
    enterDown_ = true;
    Press(ui::vbLeftButton, 0, 0, 0);
  }
  return keyCode;
}

int CandyButton::InputKeyUp(int keyCode, int shift) {
  ui::DispatchScope scope;
  if (!ContainersUsable()) return keyCode;
  ui::Form& f = Parent();
  if (&f != static_cast<ui::Control*>(this) && f.KeyPreview()) {
    Raise(f.KeyUp, keyCode, shift);
    if (keyCode == 0) return 0;
  }
  // only the release of an Enter that went down here: the release of the Enter that
  // confirmed a box this button opened comes back to it and is no click
  if (Enabled() && keyCode == 13 && enterDown_) {
    // Cleared before the events, so a further Enter release arriving while a Click handler runs
    // does not click again.
    enterDown_ = false;
    Release(ui::vbLeftButton, 0, 0, 0);
    Raise(Click);
  }
  return keyCode;
}

// ---------------------------------------------------------------- shapes

int CandyButton::Clamp(int value, int lower, int upper) {
  if (value < lower) return lower;
  if (value <= upper) return value;
  return upper;
}

// Here a is the distance across from the centre, b the row and c both radius and centre row. The
// rounded half chord decides: with c = 5 and a = -3 it is 4, so rows 2 to 8 are inside. 64-bit
// squares avoid overflow.
bool CandyButton::InCircle(int a, int b, int c) {
  const long long d = static_cast<long long>(c) * c - static_cast<long long>(a) * a;
  if (d < 0) return false;
  const double s = vb::RoundHalfEven(std::sqrt(static_cast<double>(d)));
  return std::abs(static_cast<long long>(b) - c) < s;
}

// Points more than R from every side are in at once; the corners go to InCircle and the edge
// strips to the last line. For w 28, h 16 and R 9, point (3, 2) has half chord 7 and distance 7,
// so it is out, while (3, 3) is in.
bool CandyButton::InShape(int x, int y, int x0, int y0, int w, int h, int R) {
  const int dx = x - x0, dy = y - y0;
  if (dx > R && dy > R && dx + R < w && dy + R < h) return true;
  if (dx < R && dy <= R) return InCircle(dx - R, dy, R);
  if (dx + R > w && dy <= R) return InCircle(dx - w + R, dy, R);
  // The shift by 2 * R - h turns the row into one of the lower half circle: row h - R becomes R,
  // the centre.
  if (dy + R >= h && dx < R) return InCircle(dx - R, dy - h + 2 * R, R);
  if (dx + R > w && dy + R >= h) return InCircle(dx - w + R, dy - h + 2 * R, R);
  return dx > 0 && dx < w && dy > 0 && dy < h;
}

// A client area of 28 by 16 gives 9 for Style 2, from 16 / 2 + 1, and 5 for Styles 6 and 7. The
// upper bound keeps narrow buttons from getting corners wider than their share.
std::optional<int> CandyButton::RadiusOf(int style, int sw, int sh) {
  switch (style) {
    case 2: case 4: case 5: return Clamp(sh / 2 + 1, 1, sw / 2);
    case 3: return 12;
    case 6: return Clamp(sh / 3, 1, sw / 3);
    case 7: return Clamp(sh / 4 + 1, 1, sw / 4);
    default: return std::nullopt;
  }
}

// The rows of the shape, the left half tested and mirrored about the middle of the whole
// width x0 + w (what the original's row-by-row exclusive-or build gives).
ShapeGrid CandyButton::BuildShapeRegion(int x0, int y0, int w, int h, int R) {
  // Also records the radius that CornerRadius() reports, so a call changes the button and not just
  // the returned grid.
  cornerRadius_ = R < 1 ? 1 : R;
  const int r = cornerRadius_;
  ShapeGrid g;
  g.width = std::max(0, x0 + w);
  g.height = std::max(0, y0 + h);
  g.in.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
  const int total = x0 + w;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      // With a total of 28, column 20 is tested as column 8, which makes the two halves match.
      const int m = x <= total / 2 ? x : total - x;
      if (InShape(m, y, x0, y0, w, h, r)) g.in[static_cast<size_t>(y) * g.width + x] = 1;
    }
  return g;
}

void CandyButton::MakeRegion() {
  // Dropped first, so an unshaped Style does not keep the inner region of the Style before it.
  inner_.reset();
  const int sw = ClientWidth(), sh = ClientHeight();
  const auto radius = RadiusOf(Style(), sw, sh);
  if (!radius) {
    WindowShape = ui::PixelRegion{};
    return;
  }
  ShapeGrid outer = BuildShapeRegion(0, 0, sw, sh, *radius);
  ui::PixelRegion shape;
  shape.shaped = true;
  for (int y = 0; y < outer.height; ++y) {
    int x = 0;
    while (x < outer.width) {
      if (!outer.contains(x, y)) {
        ++x;
        continue;
      }
      int start = x;
      while (x < outer.width && outer.contains(x, y)) ++x;
      // The end is one past the last pixel: columns 8 to 20 become the span 8, 21.
      shape.spans.push_back({y, start, x});
    }
  }
  WindowShape = shape;  // the view hears of it only when it differs
  // Starts one pixel in and is two smaller each way, but its grid still uses client coordinates,
  // so both shapes can be compared directly.
  inner_ = BuildShapeRegion(1, 1, sw - 2, sh - 2, *radius);
}

// The shift is done unsigned so no sign bits move in; the result is signed again, so 0xFFFF0001
// gives -1.
int16_t CandyButton::HiWord(int32_t v) {
  return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
}

int16_t CandyButton::LoWord(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFFu); }

}  // namespace widgets
