#pragma once
// The standard controls of the control model.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QTimer;

namespace ui {

// Colour numbers of the system colours the controls start with.
constexpr vb::Colour vbButtonFace = static_cast<vb::Colour>(static_cast<int32_t>(0x8000000Fu));
constexpr vb::Colour vbButtonText = static_cast<vb::Colour>(static_cast<int32_t>(0x80000012u));
constexpr vb::Colour vbWindowBackground = static_cast<vb::Colour>(static_cast<int32_t>(0x80000005u));
constexpr vb::Colour vbWindowText = static_cast<vb::Colour>(static_cast<int32_t>(0x80000008u));

// Alignment of texts: 0 left, 1 right, 2 centre.
constexpr int vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2;

// A column of a label's width, in twips from the label's left edge.
struct TextColumn {
  double from = 0, to = 0;
  bool operator==(const TextColumn&) const = default;
};

// The blank-separated fields of a text, in order.
std::vector<std::string> BlankFields(std::string_view text);

class Label : public Control {
 public:
  Label(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::Label; }
  Property<std::string> Caption;  // Change on a real change
  Property<int> Alignment;
  Property<int> BackStyle;        // 0 transparent, 1 opaque
  Property<int> BorderStyle;      // 0 none, 1 fixed single
  Property<bool> AutoSize, WordWrap;
  // With as many columns as the shown caption has blank-separated fields, each field is
  // drawn centred in its own column (a row of names under a row of sliders); otherwise, and
  // while empty, the caption is drawn as one text.
  Property<std::vector<TextColumn>> Columns;
  // The columns in use for the caption shown now (empty: drawn as one text).
  const std::vector<TextColumn>& ColumnsInUse() const;
  vb::Event<> Change;

 protected:
  void CopyFrom(const Control& src) override;
  void PropertyChanged(std::string_view name) override;
};

class TextBox : public Control {
 public:
  TextBox(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::TextBox; }
  Property<std::string> Text;  // Change on a real change; a write puts the caret at 0
  Property<int> SelStart;      // clamped to the text; a write clears SelLength
  Property<int> SelLength;     // clamped to the text behind SelStart
  Computed<std::string> SelText;  // the selected text; a write replaces the selection
  Property<bool> MultiLine, Locked;
  Property<int> MaxLength;          // 0 no limit; limits typing only
  Property<std::string> PasswordChar;  // "" or one character shown instead of each
  Property<int> Alignment;
  Property<int> ScrollBars;   // 0 none, 1 horizontal, 2 vertical, 3 both
  Property<int> BorderStyle;  // 0 none, 1 fixed single
  vb::Event<> Change;

  // The user edited the text in the editor (paste, delete): Text with the caret already
  // at its new place during Change.
  void InputText(std::string text, int caret);
  // The user moved the caret or selection.
  void InputSelection(int start, int length);

 protected:
  void TypeKey(int keyAscii) override;
  void CopyFrom(const Control& src) override;
  void ReplaceSelection(const std::string& s);

 private:
  bool replacing_ = false;  // a typed key or SelText write: the caret goes behind the new text
  int caretAfter_ = 0;
};

class CommandButton : public Control {
 public:
  CommandButton(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::CommandButton; }
  Property<std::string> Caption;
  Property<bool> Value;  // writing true raises Click; it reads true only during that Click
  Property<bool> Default, Cancel;
  Property<int> Style;   // 0 standard, 1 graphical (BackColor shown)

 protected:
  void CopyFrom(const Control& src) override;
};

class CheckBox : public Control {
 public:
  CheckBox(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::CheckBox; }
  Property<std::string> Caption;
  Property<int> Value;  // 0 unchecked, 1 checked, 2 grey; Click on a real change; others refused
  Property<int> Alignment;

 protected:
  void UserClick() override;
  void CopyFrom(const Control& src) override;
};

class OptionButton : public Control {
 public:
  OptionButton(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::OptionButton; }
  Property<std::string> Caption;
  // Writing true clears the other option buttons of the same container and raises Click.
  Property<bool> Value;
  Property<int> Alignment;

 protected:
  void UserClick() override;
  void CopyFrom(const Control& src) override;
};

class Frame : public Control {
 public:
  Frame(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::Frame; }
  Property<std::string> Caption;
  Property<int> BorderStyle;

 protected:
  void CopyFrom(const Control& src) override;
};

// The list part of ComboBox and ListBox.
class ListControl : public Control {
 public:
  Property<int> ListIndex;  // -1 none; Click on a real change; out-of-range writes refused
  Property<bool> Sorted;    // AddItem keeps the list in order (case ignored)

  // False when the index is out of range (nothing changes).
  bool AddItem(std::string item, int index = -1);
  // Adds many items as AddItem(item) does one after another, telling the view once.
  void AddItems(std::vector<std::string> items);
  bool RemoveItem(int index);
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  std::string List(int index) const;  // "" out of range
  bool List(int index, std::string text);
  int32_t ItemData(int index) const;  // 0 out of range
  bool ItemData(int index, int32_t value);
  int NewIndex() const { return newIndex_; }  // where the last AddItem put its item
  const std::vector<std::string>& Items() const { return texts_; }
  // The user chose an item.
  void InputSelect(int index);

 protected:
  ListControl(Control& parent, std::string name, int index);
  virtual void IndexChanged();        // after ListIndex changed, before Click
  virtual void ListChanged() {}       // after the list's items changed
  void CopyFrom(const Control& src) override;
  std::vector<std::string> texts_;
  struct ItemState { int32_t data = 0; bool selected = false; };
  std::vector<ItemState> items_;
  int newIndex_ = -1;
};

class ComboBox : public ListControl {
 public:
  ComboBox(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::ComboBox; }
  // Change on a real write. A text equal (case ignored) to an item selects it quietly;
  // other texts clear ListIndex; a dropdown list (Style 2) refuses texts not in its list.
  Property<std::string> Text;
  Property<int> Style;  // 0 dropdown combo, 1 simple combo, 2 dropdown list
  vb::Event<> Change;
  vb::Event<> DropDown;
  void InputText(std::string text);  // the user edited the text
  void InputDropDown();              // the user opens the list

 protected:
  void IndexChanged() override;
  void ListChanged() override;
  void TypeKey(int keyAscii) override;
  void CopyFrom(const Control& src) override;
};

class ListBox : public ListControl {
 public:
  ListBox(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::ListBox; }
  Computed<std::string> Text;  // the selected item's text ("" with none)
  Property<int> MultiSelect;   // 0 single, 1 simple, 2 extended
  bool Selected(int index) const;
  // Single select: selecting an item sets ListIndex (Click). Multi select: Click on a change.
  bool Selected(int index, bool on);
  int SelCount() const;
  void InputSelected(int index, bool on);  // the user (de)selected an item

 protected:
  void IndexChanged() override;
  void CopyFrom(const Control& src) override;
};

// Scroll bars hold 16-bit values; Min may be greater than Max. A Value outside the two
// (or outside 16 bits) is refused and the value stays (Value.set() returns false,
// Value.refused() tells afterwards).
class ScrollBar : public Control {
 public:
  Property<int> Min, Max;  // moving the ends pulls Value inside them (Change)
  Property<int> Value;     // Change on a real change
  Property<int> SmallChange, LargeChange;
  vb::Event<> Change, Scroll;

  // The user drags the thumb: Value follows without Change and Scroll is raised; the
  // Change comes with InputValue at the end of the drag.
  void InputScroll(int value);
  // The user moved the bar (arrow, page, end of a drag): Change when it differs from the
  // value before the action.
  void InputValue(int value);
  // The user is dragging the thumb (from its first InputScroll to the InputValue that ends it).
  bool Dragging() const { return dragging_; }
  // The Change being raised comes from the user (InputValue), not from a write by code.
  bool ChangedByInput() const { return byInput_; }

 protected:
  ScrollBar(Control& parent, std::string name, int index);
  void CopyFrom(const Control& src) override;
  bool InRange(int v) const;

 private:
  bool dragging_ = false;
  int beforeDrag_ = 0;
  bool byInput_ = false;
};

class HScrollBar : public ScrollBar {
 public:
  HScrollBar(Control& parent, std::string name, int index = -1) : ScrollBar(parent, std::move(name), index) {}
  Kind kind() const override { return Kind::HScrollBar; }
};

class VScrollBar : public ScrollBar {
 public:
  VScrollBar(Control& parent, std::string name, int index = -1) : ScrollBar(parent, std::move(name), index) {}
  Kind kind() const override { return Kind::VScrollBar; }
};

// Shape kinds and fill styles.
constexpr int vbShapeRectangle = 0, vbShapeSquare = 1, vbShapeOval = 2, vbShapeCircle = 3,
              vbShapeRoundedRectangle = 4, vbShapeRoundedSquare = 5;
constexpr int vbFSSolid = 0, vbFSTransparent = 1;

class ShapeControl : public Control {
 public:
  ShapeControl(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::Shape; }
  Property<int> Shape;  // vbShapeRectangle ...
  Property<vb::Colour> FillColor, BorderColor;
  Property<int> FillStyle;    // 0 solid, 1 transparent, 2-7 hatches
  Property<int> BorderWidth;  // pixels
  Property<int> BorderStyle;  // 0 transparent, 1 solid, 2 dash, 3 dot, ...
  Property<int> BackStyle;    // 0 transparent, 1 opaque (BackColor)

 protected:
  void CopyFrom(const Control& src) override;
};
using Shape = ShapeControl;

class Line : public Control {
 public:
  Line(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::Line; }
  Property<double> X1, Y1, X2, Y2;  // twips in the container
  Property<vb::Colour> BorderColor;
  Property<int> BorderWidth, BorderStyle;

 protected:
  void CopyFrom(const Control& src) override;
};

// A block of pixels drawn as it is: colour numbers (&HBBGGRR, already resolved), row by row.
// A block redrawn over and over (the analyser's graph) may say where it changed: `serial`
// names its pixels as they are (0: none; a block drawn into again loses its name until it
// is named anew); when `since` names the pixels of the block shown before it (0: unknown), only
// pixels changedFrom[y]..changedTo[y] of each row y may differ from those (from > to: none),
// and a view that holds those pixels need look nowhere else.
struct PixelBlock {
  int width = 0, height = 0;
  std::vector<uint32_t> colours;
  uint64_t serial = 0, since = 0;
  std::vector<int> changedFrom, changedTo;
  uint32_t at(int x, int y) const { return colours[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Flags of a Text item: "&" marks a mnemonic (the next character underlined, "&&" one "&");
// the disabled look (embossed grey). Flags of a Picture item: disabled look; one colour
// (the picture's silhouette in fillColour).
constexpr int TextMnemonic = 1, DrawDisabled = 0x20, DrawMono = 0x80;

// One drawing operation of a picture box, in twips of its inner area.
struct DrawItem {
  enum Type { Line, Box, FilledBox, Point, Circle, Text, Pixels, Picture } type = Line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Circle: centre x1,y1 and radius x2 (x-axis)
  double aspect = 1.0;                    // Circle
  vb::Colour colour = 0;
  int width = 1;                          // pen width in pixels (DrawWidth)
  vb::Colour fillColour = 0;
  int fillStyle = vbFSTransparent;        // Box and Circle interiors
  std::string text;                       // Picture: the image file
  ui::Font font;
  int flags = 0;                          // Text, Picture: see above
  std::shared_ptr<const PixelBlock> pixels;  // Pixels: drawn at x1,y1, one pixel per pixel
};

// A window shape: the pixels of the control's area that belong to it, as row spans
// (x1 included, x2 excluded). Not shaped: the whole rectangle.
struct PixelSpan {
  int y = 0, x1 = 0, x2 = 0;
  bool operator==(const PixelSpan&) const = default;
};
struct PixelRegion {
  bool shaped = false;
  std::vector<PixelSpan> spans;
  bool operator==(const PixelRegion&) const = default;
  bool contains(int x, int y) const;
};

// Size of a text in twips; the view installs a measure from real font metrics.
struct TextExtent { double width = 0, height = 0; };
TextExtent MeasureText(const Font& font, std::string_view text);
void SetTextMeasure(std::function<TextExtent(const Font&, std::string_view)> measure);

// The text a caption shows: a single "&" marks an access key and is not shown, "&&" shows
// one "&".
std::string ShownCaption(std::string_view caption);

// A caption fitted to the box it is drawn in: when the text is wider than the box, the
// blanks around it are dropped first, then the font is made smaller in steps of a quarter
// point, down to MinFittedSize (the smallest size that reads at a glance); still too wide,
// the text is shortened one letter at a time (Abbreviated) until it fits. Width and height
// in twips; a height of 0 is not checked (a line may stand out of the box by a pixel above
// and below).
constexpr double MinFittedSize = 7.0;
struct FittedText {
  std::string text;
  Font font;
  double width = 0, height = 0;  // of the text in that font
  bool fits = true;              // false: too long even shortened as far as it goes
};
// The text one letter shorter, as an operator shortens a caption: first the last small
// vowel that does not begin a word ("KeySpd" -> "KySpd", "Band+" -> "Bnd+"), then, when no
// such vowel is left, the last letter of the longest word that has more than one
// ("Bnd+" -> "Bn+"). Words are runs of letters; digits, signs and blanks stay. Nothing
// when every word is down to one letter.
std::optional<std::string> Abbreviated(std::string_view text);
FittedText FitText(const Font& font, std::string_view text, double width, double height = 0);

// A retained drawing surface. Drawing goes into a display list in twips of the inner
// area (user scale converted at the time of drawing) that the view paints over BackColor
// and Picture. The list keeps at most MaxItems items; older ones are dropped first.
class PictureBox : public Control {
 public:
  PictureBox(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::PictureBox; }
  Property<std::string> Picture;  // image file ("" none)
  Property<bool> AutoRedraw, AutoSize;
  Property<int> BorderStyle;      // 0 none, 1 fixed single (2 pixels each side)
  Property<double> CurrentX, CurrentY;  // in scale units
  Property<int> DrawWidth;              // pixels
  Property<int> DrawStyle;              // 0 solid, 1 dash, 2 dot
  Property<vb::Colour> FillColor;
  Property<int> FillStyle;              // 0 solid, 1 transparent
  // Inner area in scale units. Without a user scale they are the inner size in twips and
  // follow Width/Height; writing any of them sets a user scale.
  Property<double> ScaleLeft, ScaleTop, ScaleWidth, ScaleHeight;
  // The shape of the control's window (pixels of the inner area); outside it the
  // container shows through and the pointer does not reach the control.
  Property<PixelRegion> WindowShape;
  vb::Event<> Change, Resize;

  // User scale: (x1, y1) is the top left corner, (x2, y2) the bottom right one.
  void Scale(double x1, double y1, double x2, double y2);
  void Scale();  // back to twips
  void Cls();    // empties the display list; CurrentX = CurrentY = 0
  // Line from (x1,y1) to (x2,y2); colour -1 means ForeColor. box: 0 line, 1 box
  // (interior with FillColor/FillStyle), 2 box filled with the line's colour.
  void Line(double x1, double y1, double x2, double y2, vb::Colour colour = -1, int box = 0);
  void LineTo(double x2, double y2, vb::Colour colour = -1, int box = 0);  // from CurrentX/Y
  void PSet(double x, double y, vb::Colour colour = -1);
  void Circle(double x, double y, double radius, vb::Colour colour = -1, double aspect = 1.0);
  // Prints text at CurrentX/CurrentY with Font and ForeColor; then CurrentX returns to the
  // left edge and CurrentY moves one line down (keepLine true: CurrentX moves behind the text).
  void Print(std::string_view text, bool keepLine = false);
  double TextWidth(std::string_view text) const;   // scale units
  double TextHeight(std::string_view text) const;
  // Pixels at (x, y) in scale units.
  void PaintPixels(double x, double y, std::shared_ptr<const PixelBlock> block);
  // Cls and PaintPixels in one: the drawing replaced by the pixels, one change to show.
  void ReplacePixels(double x, double y, std::shared_ptr<const PixelBlock> block);
  // Text at (x, y) in Font and ForeColor with TextMnemonic / DrawDisabled flags; CurrentX/Y
  // unchanged.
  void DrawText(double x, double y, std::string_view text, int flags);
  // An image file into the box from (x, y), w by h (scale units); flags DrawDisabled or
  // DrawMono (silhouette in the colour mono).
  void PaintPicture(const std::string& file, double x, double y, double w, double h, int flags = 0,
                    vb::Colour mono = 0);
  // Colour at a point: the last drawn item that covers it, else BackColor.
  vb::Colour Point(double x, double y) const;

  const std::vector<DrawItem>& DisplayList() const { return list_; }
  long long DrawSerial() const { return serial_; }     // counts every item ever drawn
  long long ClearSerial() const { return cleared_; }   // counts Cls calls and trims
  static constexpr size_t MaxItems = 200000;

  // Inner size in twips (Width/Height less the border).
  double InnerWidth() const;
  double InnerHeight() const;
  double ToTwipsX(double x) const;
  double ToTwipsY(double y) const;
  double ToTwipsW(double w) const;
  double ToTwipsH(double h) const;
  double FromTwipsX(double x) const;  // twips of the inner area to scale units
  double FromTwipsY(double y) const;

 protected:
  void PropertyChanged(std::string_view name) override;
  void CopyFrom(const Control& src) override;
  void Add(DrawItem item);
  vb::Colour Pen(vb::Colour c) const { return c == -1 ? ForeColor() : c; }

 private:
  bool userScale_ = false;
  bool syncing_ = false;
  std::vector<DrawItem> list_;
  long long serial_ = 0;
  long long cleared_ = 0;
};

class Image : public Control {
 public:
  Image(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::Image; }
  Property<std::string> Picture;
  Property<bool> Stretch;
  Property<int> BorderStyle;

 protected:
  void CopyFrom(const Control& src) override;
};

// A menu item; parent is the form (a top-level menu) or the parent item. The caption "-"
// makes a separator. Click is raised when the item is chosen (and when a menu with
// children opens).
class Menu : public Control {
 public:
  Menu(Control& parent, std::string name, int index = -1);
  Kind kind() const override { return Kind::Menu; }
  Property<std::string> Caption;
  Property<bool> Checked;
  Property<std::string> Shortcut;  // e.g. "Ctrl+S" ("" none)
  bool IsSeparator() const { return Caption() == "-"; }
  Menu* ParentMenu() const;
  std::vector<Menu*> Items() const;  // children in creation order

 protected:
  void CopyFrom(const Control& src) override;
};

// Raises its Timer event every Interval milliseconds while Enabled and Interval > 0.
// Driven by a QTimer once real timers run (ui::RunTimers(true), done by the view's
// InstallView); tests call Fire(). The event does not re-enter itself.
class TimerControl : public Control {
 public:
  TimerControl(Control& parent, std::string name, int index = -1);
  ~TimerControl() override;
  Kind kind() const override { return Kind::Timer; }
  Property<int> Interval;  // milliseconds; 0 stops
  vb::Event<> Timer;

  bool Running() const;  // Enabled, Interval > 0 and its form loaded
  // One tick: raises Timer when running and not already inside its own Timer event.
  bool Fire();
  // Called by a Timer handler that found nothing to do: the ticks come further apart,
  // twice the gap each idle tick, up to maxGap milliseconds (never closer than Interval),
  // so an idle timer costs next to nothing. A tick without Idle(), Wake() or a change of
  // Enabled/Interval brings back the Interval. Tests stepping with Fire() see no change.
  void Idle(int maxGap = 250);
  void Wake();          // work came: the next tick after Interval
  int Gap() const;      // milliseconds to the next tick of the running timer (0: none)
  void Stop();  // internal: the form was unloaded
  void Sync();  // internal: start or stop the QTimer to match the properties

 protected:
  void PropertyChanged(std::string_view name) override;
  void CopyFrom(const Control& src) override;

 private:
  std::unique_ptr<QTimer> qtimer_;
  bool firing_ = false;
  bool stopped_ = false;
  int gap_ = 0;        // the stretched gap of an idle timer (0: Interval)
  bool idled_ = false;  // the running tick called Idle()
};
using Timer = TimerControl;

// Real timers on or off (off by default so headless tests step timers with Fire()).
void RunTimers(bool on);
bool TimersRun();

}  // namespace ui
