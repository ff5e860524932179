#pragma once
// The drawn push button of the program (every panel button, the chooser's previews).
//
// It paints its own face into its picture surface: one block of pixels computed here
// (ButtonSurface) with the caption and picture on top, and gives its window a rounded shape
// for Styles 2 to 7. A panel function counts as on when the button's face colour
// ColorButtonUp is lit (Panel::Light keeps which keys are); the number is kept exactly as
// written, and it takes writes only (FaceColour reads it where the colour is the datum).
//
// Events: Click, DblClick, MouseDown, MouseUp, MouseMove (Button, Shift, X, Y in pixels of
// the button) and MouseEnter, MouseLeave. While Enabled is false the button takes no
// clicks, presses, releases, moves or keys, but still shows the hover face and raises
// MouseEnter/MouseLeave; its window stays enabled and takes the focus.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/basic/event.h"
#include "platform/ui/controls.h"

namespace ui {
struct FaceAccess;
}

namespace widgets {

// A property whose write always runs the control's setter (also for an equal value), as the
// button's properties do; store() only records.
template <class T>
class ButtonProperty {
 public:
  using Setter = std::function<void(const T&)>;
  explicit ButtonProperty(T initial, Setter set = {}) : value_(std::move(initial)), set_(std::move(set)) {}
  ButtonProperty(const ButtonProperty&) = delete;
  const T& operator()() const { return value_; }
  const T& get() const { return value_; }
  ButtonProperty& operator=(const T& v) {
    if (set_) set_(v);
    else value_ = v;
    return *this;
  }
  void store(T v) { value_ = std::move(v); }

 private:
  T value_;
  Setter set_;
};

class CandyButton;
vb::Colour FaceColour(const CandyButton& b);

// A button property that takes writes only: the button paints from it, and a face colour
// is read elsewhere only through FaceColour (where the colour itself is the datum: the
// set-up file stores it and its replay compares it, the chooser copies a sample's).
template <class T>
class ButtonFace : private ButtonProperty<T> {
 public:
  using ButtonProperty<T>::ButtonProperty;
  ButtonFace& operator=(const T& v) {
    ButtonProperty<T>::operator=(v);
    return *this;
  }

 private:
  friend class CandyButton;
  friend vb::Colour FaceColour(const CandyButton& b);
  friend struct ::ui::FaceAccess;
};

// A picture shown on the button: an image file, a bitmap or an icon, with its size in
// hundredths of a millimetre.
struct ButtonPicture {
  std::string File;  // "" no picture
  bool Icon = false;
  double Width = 0, Height = 0;
  bool operator==(const ButtonPicture&) const = default;
};

// The stored property set of a control in its window's layout: named values, the names
// matched without regard to case, kept in the order written.
using BagValue = std::variant<bool, int64_t, std::string, ui::Font, ButtonPicture>;
class PropertyBag {
 public:
  // Writes the value; with a default equal to it nothing is written.
  void WriteProperty(std::string_view name, const BagValue& value, const std::optional<BagValue>& deflt = {});
  // The stored value, or the default when the name is missing or holds another kind of value.
  BagValue ReadProperty(std::string_view name, const BagValue& deflt) const;
  bool Has(std::string_view name) const;
  const std::vector<std::pair<std::string, BagValue>>& Items() const { return items_; }

 private:
  const BagValue* find(std::string_view name) const;
  std::vector<std::pair<std::string, BagValue>> items_;
};

// Which pixels of the client area belong to a shape (pixels outside the grid do not).
struct ShapeGrid {
  int width = 0, height = 0;
  std::vector<uint8_t> in;
  bool contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && in[static_cast<size_t>(y) * width + x] != 0;
  }
};

// The retained face of a button: colour numbers (already translated) per pixel, with the
// primitives the painters use. Coordinates outside the surface are clipped.
class ButtonSurface {
 public:
  void Reset(int width, int height, uint32_t colour);
  int Width() const { return w_; }
  int Height() const { return h_; }
  uint32_t At(int x, int y) const;  // 0xFFFFFFFF outside
  void Pixel(int x, int y, uint32_t colour);
  // The straight segment from (x1, y1) toward (x2, y2), without its end point.
  void Line(int x1, int y1, int x2, int y2, uint32_t colour);
  // Every pixel between the two corners, both ends included.
  void Box(int x1, int y1, int x2, int y2, uint32_t colour);
  // Left/top included, right/bottom excluded.
  void FillRect(int left, int top, int right, int bottom, uint32_t colour);
  // The ellipse inscribed in the rectangle, without outline (right/bottom excluded).
  void Ellipse(int left, int top, int right, int bottom, uint32_t colour);

  struct EllipseOp {
    int left, top, right, bottom;
    uint32_t colour;
  };
  std::vector<EllipseOp> ellipses;  // every ellipse of the current face, in order
  std::shared_ptr<ui::PixelBlock> Block() const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<uint32_t> px_;
};

// The parameters of a rounded face, per Style.
struct FaceLayout {
  int HighlightStartPct = 0, HighlightRangePct = 0, HighlightLeft = 0, HighlightTop = 0, HighlightRadius = 0,
      HighlightBottom = 0, HighlightRight = 0, GlowWidthPct = 0, GlowHeightPct = 0, GlowCenterX = 0,
      GlowCenterY = 0, GlowStepPct = 0;
};

// What DrawIconWCaption drew last (pixels).
struct CaptionDraw {
  bool drawn = false;
  std::string text;  // as shown: without access-key marks, shortened when it had to be
  int x = 0, y = 0, w = 0, h = 0;
  double fontSize = 0;  // the caption's font size as drawn (smaller than Font when fitted)
  vb::Colour colour = 0;
  int flags = 0;
  bool pictureDrawn = false;
  int picX = 0, picY = 0, picW = 0, picH = 0, picFlags = 0;
};

class CandyButton : public ui::PictureBox {
  // state flags first: the properties below may report changes while they are made
  bool mouseOver_ = false;
  bool hasFocus_ = false;
  bool loaded_ = false;
  bool loading_ = true;
  bool leaveRequested_ = false;
  bool enterDown_ = false;  // the Enter key went down on this button and is not yet up

 public:
  CandyButton(ui::Control& parent, std::string name, int index = -1);
  // A button whose stored set is read later (ReadProperties): nothing is drawn until then.
  struct LoadLater {};
  CandyButton(ui::Control& parent, std::string name, int index, LoadLater);

  // DrawState values.
  static constexpr int Normal = 0, Pressed = 1, Focused = 2, Hover = 3, CheckedFace = 4;

  ButtonProperty<bool> DisplayHand;
  ButtonProperty<int32_t> ColorScheme;       // 1..6 presets, 0 colours set by hand
  ButtonProperty<int32_t> BorderBrightness;  // -100..100
  ButtonProperty<bool> IconHighLite;
  ButtonProperty<vb::Colour> IconHighLiteColor;
  ButtonProperty<bool> CaptionHighLite;
  ButtonProperty<vb::Colour> CaptionHighLiteColor;
  ButtonProperty<vb::Colour> ColorBright;      // glow and edge target
  ButtonProperty<vb::Colour> ColorButtonDown;  // face while pressed or checked
  ButtonFace<vb::Colour> ColorButtonUp;        // face at rest: lit or unlit (Panel::Light)
  ButtonProperty<vb::Colour> ColorButtonHover;
  ButtonProperty<ButtonPicture> Picture;
  ButtonProperty<bool> Checked;
  ButtonProperty<int32_t> Style;  // 0..7
  ButtonProperty<int32_t> PictureAlignment;
  ButtonProperty<std::string> Caption;
  // Enabled, ForeColor (caption colour) and Font are the control's own properties.
  ui::Computed<int> ButtonStyle;  // the same as Style

  vb::Event<> Status;  // never raised
  vb::Event<> MouseEnter, MouseLeave;
  // Raised after each face drawn, with its DrawState.
  vb::Event<int> Redrawn;

  bool MouseOver() const { return mouseOver_; }
  bool HasFocus() const { return hasFocus_; }
  bool PropertiesLoaded() const { return loaded_; }
  int CornerRadius() const { return cornerRadius_; }
  const std::optional<ShapeGrid>& InnerRegion() const { return inner_; }
  const ButtonSurface& Surface() const { return surface_; }
  const CaptionDraw& LastCaption() const { return caption_; }
  int ClientWidth() const;   // SW, pixels
  int ClientHeight() const;  // SH, pixels

  // Stored property set.
  void InitProperties();
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  // Painting (state 4 whenever Checked; the caller's variable changes too).
  void Redraw(int& state);
  void DrawIconWCaption(int& state);
  vb::Colour BlendColors(vb::Colour c1, vb::Colour c2, int32_t& percent) const;
  void GetRGB(int32_t& red, int32_t& green, int32_t& blue, vb::Colour colour) const;
  static int16_t HiWord(int32_t v);
  static int16_t LoWord(int32_t v);

  // Shapes.
  void MakeRegion();
  ShapeGrid BuildShapeRegion(int x0, int y0, int w, int h, int R);
  static bool InShape(int x, int y, int x0, int y0, int w, int h, int R);
  static bool InCircle(int a, int b, int c);
  static int Clamp(int value, int lower, int upper);
  // The radius of a shaped Style for a client size; nothing for the unshaped Styles.
  static std::optional<int> RadiusOf(int style, int sw, int sh);

  // Input (coordinates in twips, as the view and the control model give them).
  int InputKeyDown(int keyCode, int shift) override;
  int InputKeyUp(int keyCode, int shift) override;
  void InputMouseDown(int button, int shift, float x, float y) override;
  void InputMouseUp(int button, int shift, float x, float y) override;
  void InputMouseMove(int button, int shift, float x, float y) override;
  void InputMouseLeave() override;
  void InputClick(bool moveFocus = true) override;
  void InputDblClick() override;
  // Two quick clicks step a panel key twice: the second release raises Click too.
  bool DoubleClickIsTwoClicks() const override { return true; }
  bool InputWhenDisabled() const override { return true; }

 protected:
  void PropertyChanged(std::string_view name) override;
  void FocusChanged(bool gained) override;
  void CopyFrom(const ui::Control& src) override;

 private:
  void Paint(int state) { Redraw(state); }
  void ColourSet(ButtonProperty<vb::Colour>& p, vb::Colour v);
  void Press(int button, int shift, float x, float y);
  void Release(int button, int shift, float x, float y);
  void Rebuild();
  // Painters.
  void PaintStyle0(int state);
  void PaintStyle1(int state);
  void PaintRounded(int state);
  void FillRoundedFace(int w, int h, vb::Colour face, const FaceLayout& layout);
  void DrawGlow(const FaceLayout& layout, int w, int h, vb::Colour face, vb::Colour bright);
  void PaintStyle6(int state);
  void PaintStyle6Pixels(int w, int h, vb::Colour c);
  void Frame(uint32_t c1, uint32_t c2, uint32_t c3);
  uint32_t Plain(vb::Colour c) const;  // translated colour number
  std::optional<vb::Colour> FaceOf(int state) const;

  int cornerRadius_ = 0;
  std::optional<ShapeGrid> inner_;
  ButtonSurface surface_;
  CaptionDraw caption_;
};

}  // namespace widgets
