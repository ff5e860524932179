#pragma once
// The base of every control and window of the control model.
//
// Controls are members of their window class and are constructed with their parent (the
// form, or a Frame / PictureBox that contains them, or a parent Menu), a name and, inside
// a control array, an index >= 0:
//
//   class Setup : public ui::Form {
//    public:
//     Setup() : ui::Form("Setup") {}
//     ui::Frame Frame1{*this, "Frame1"};
//     ui::OptionButton Option1{Frame1, "Option1"};
//   };
//
// The form knows its controls in creation order. Texts are byte strings with one character
// a byte (Latin-1), as the original's strings: Len, SelStart and SelLength count bytes.
//
// Events (vb::Event) run synchronously inside the call that raises them. User input comes
// in through the Input* calls (from the Qt view, or from a test), which apply the
// original's rules: key preview, a swallowed KeyAscii, a check box toggling on a click.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/basic/colour.h"
#include "platform/basic/event.h"
#include "platform/clock/clock.h"
#include "platform/ui/property.h"

namespace ui {

class Form;
class Control;

namespace detail {
void DetachFromForm(Control& c);        // an inert stand-in leaves its form's list
void Bury(std::unique_ptr<Control> c);  // destroyed later with the unloaded windows
void Announce(Control& c);              // tells the view of an element loaded at run time
}  // namespace detail

// The kind of standard control a class is (custom controls that derive from a standard
// control keep its kind; the view falls back to it when no factory for the class exists).
enum class Kind {
  Form, Label, TextBox, CommandButton, CheckBox, OptionButton, ComboBox, ListBox,
  HScrollBar, VScrollBar, Frame, Shape, Line, PictureBox, Image, Menu, Timer, Custom
};

// Mouse buttons and shift keys as the events report them.
constexpr int vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
constexpr int vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

// The view's listener on one control. Internal: only the view implements it.
class Observer {
 public:
  virtual ~Observer() = default;
  // A property changed (its name as in the model, e.g. "Text", "Left", "List", "Drawing").
  virtual void changed(Control& c, std::string_view property) = 0;
  // A control was added to this form after the view bound it (a control array Load).
  virtual void added(Control& child) {}
  // The control is being destroyed.
  virtual void removed(Control& c) = 0;
};

// Marks program code running from an outside entry point (user input, a timer, a serial
// port's receive event, a socket). Unloaded windows are destroyed only while no such scope
// is open, so a window never disappears under its own running handler. The Input* calls,
// timers and the registry open one themselves; other platform callbacks should too.
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  static int depth();

 private:
  clk::EntryScope scope_;
};

class Control {
 public:
  // parent: the form, or the Frame/PictureBox that contains the control (its form is the
  // container's form), or the parent Menu of a menu item.
  Control(Control& parent, std::string name, int index = -1);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }     // >= 0 inside a control array, else -1
  Form& Parent() const { return *form_; }  // the owning form
  Control* Container() const { return container_; }  // form, Frame or PictureBox (nullptr for a form)
  void SetContainer(Control& container);
  virtual Kind kind() const { return Kind::Custom; }

  Property<bool> Visible;
  Property<bool> Enabled;
  Property<double> Left, Top, Width, Height;  // twips, relative to the container
  Property<vb::Colour> BackColor, ForeColor;
  Property<ui::Font> Font;
  Property<std::string> ToolTipText;
  Property<int> TabIndex;
  Property<bool> TabStop;
  Property<std::string> Tag;

  void Move(double left);
  void Move(double left, double top);
  void Move(double left, double top, double width);
  void Move(double left, double top, double width, double height);
  // 0 brings the control to the front of its container, 1 sends it to the back.
  void ZOrder(int position = 0);
  int LastZOrder() const { return zorder_; }
  // Order of the last ZOrder call among all controls (0: never called), so the view can
  // replay the calls made before it built the window.
  long long ZOrderSequence() const { return zorderSeq_; }
  void Refresh();

  // Moves the form's focus here: LostFocus on the old control, then GotFocus on this one.
  // False (focus unchanged) when the control cannot take the focus: hidden, disabled, a
  // kind without focus (Label, Frame, Shape ...), or its window not shown (as the original).
  bool SetFocus();
  virtual bool CanTakeFocus() const;  // kind takes focus, shown, enabled, form loaded
  bool Shown() const;                 // this and every container visible
  bool Usable() const;                // this, every container and the form enabled

  vb::Event<> Click, DblClick;
  vb::Event<int, int, float, float> MouseDown, MouseUp, MouseMove;  // Button, Shift, X, Y (twips)
  vb::Event<int&, int> KeyDown, KeyUp;                             // KeyCode (0 cancels), Shift
  vb::Event<int&> KeyPress;                                        // KeyAscii (0 swallows the key)
  vb::Event<> GotFocus, LostFocus;

  // User input. Each opens a DispatchScope and does nothing on a disabled control.
  // Key events go to the form first when its KeyPreview is on; the return value is the
  // code left after the handlers (0 when swallowed). A KeyAscii left over is typed into a
  // TextBox or an editable ComboBox. A custom control that handles its own input
  // overrides them.
  virtual int InputKeyDown(int keyCode, int shift);
  virtual int InputKeyUp(int keyCode, int shift);
  // typeIt false: the handlers run but the caller does the typing (an editor that types
  // natively).
  int InputKeyPress(int keyAscii, bool typeIt = true);
  virtual void InputMouseDown(int button, int shift, float x, float y);
  virtual void InputMouseUp(int button, int shift, float x, float y);
  virtual void InputMouseMove(int button, int shift, float x, float y);
  // The pointer left the control's area (standard controls ignore it).
  virtual void InputMouseLeave() {}
  // A user click: the focus moves here (moveFocus false: a click by the Enter/Esc key on a
  // Default/Cancel button), then a check box toggles, an option button is set, others
  // raise Click.
  virtual void InputClick(bool moveFocus = true);
  virtual void InputDblClick();
  // True for a control on which a double click is two clicks (a push button): the release
  // that ends the double click raises Click as the first release did.
  virtual bool DoubleClickIsTwoClicks() const { return false; }
  // True for a control whose window stays enabled while its Enabled is false: it still
  // gets the pointer and the focus and applies its own rules to them.
  virtual bool InputWhenDisabled() const { return false; }
  bool ContainersUsable() const;  // every container and the form enabled

  // View plumbing.
  Observer* observer() const { return observer_; }
  void setObserver(Observer* o) { observer_ = o; }
  void notify(const char* property);  // tell the view without a property change

  // Raises an event (the model's own calls; handlers may take arguments by reference).
  template <class... A, class... B>
  static void Raise(const vb::Event<A...>& e, B&&... args) {
    e(std::forward<B>(args)...);
  }

 protected:
  explicit Control(std::string name);  // a form
  // Runs for every property change of this control (after the view heard of it).
  virtual void PropertyChanged(std::string_view name) {}
  // Default action of a user click (after focus); the base raises Click.
  virtual void UserClick();
  // The form's focus came here (true) or left (false), just before GotFocus/LostFocus.
  virtual void FocusChanged(bool gained) {}
  // Default action of a KeyAscii that no handler swallowed.
  virtual void TypeKey(int keyAscii) {}
  // Copies the design properties of another element (control array Load).
  virtual void CopyFrom(const Control& src);
  template <class T> friend class ControlArray;
  friend class Form;
  friend void detail::PropertyChanged(Control*, const char*);


 private:
  std::string name_;
  int index_ = -1;
  Form* form_ = nullptr;
  Control* container_ = nullptr;
  Observer* observer_ = nullptr;
  int zorder_ = 0;
  long long zorderSeq_ = 0;
  bool detached_ = false;  // an inert stand-in (missing control array element)
  bool isForm_ = false;
};

}  // namespace ui
