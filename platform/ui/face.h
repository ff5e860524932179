#pragma once
// Controls whose face shows a state the program keeps as a value: a lamp, a word that shows
// a state, a button whose caption says Start or Stop. The program sets their faces and never
// reads them back: each face here can be written and not read, and the standard control
// behind is a private base, so no reference, helper, macro or comparison reaches a getter.
// The view reaches the control through the form's list; tests read a face through
// ui::FaceAccess (declared here, defined for tests only).
//
//   ui::Lamp XmitDot1{form_, "XmitDot1"};
//   XmitDot1.Visible = on;          // fine
//   if (XmitDot1.Visible()) ...     // does not compile
#include <string>
#include <string_view>
#include <utility>

#include "platform/basic/colour.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace ui {

struct FaceAccess;

// A face property that takes writes only.
template <class T>
class FaceSetter {
 public:
  explicit FaceSetter(Property<T>& p) : p_(p) {}
  FaceSetter(const FaceSetter&) = delete;
  FaceSetter& operator=(const FaceSetter&) = delete;
  FaceSetter& operator=(const T& v) {
    p_.set(v);
    return *this;
  }
  // false when the control refused the value
  bool set(T v) { return p_.set(std::move(v)); }

 private:
  Property<T>& p_;
  friend struct FaceAccess;
};

// The position, set-up and events of a control, which stay readable, and user input.
#define TORVIN_UI_FACE_PLACE(Base)                                                      \
  using Base::Name;                                                                     \
  using Base::Index;                                                                    \
  using Base::Left;                                                                     \
  using Base::Top;                                                                      \
  using Base::Width;                                                                    \
  using Base::Height;                                                                   \
  using Base::Move;                                                                     \
  using Base::ZOrder;                                                                   \
  using Base::Refresh;                                                                  \
  using Base::Font;                                                                     \
  using Base::ToolTipText;                                                              \
  using Base::Click;                                                                    \
  using Base::DblClick;                                                                 \
  using Base::MouseDown;                                                                \
  using Base::MouseUp;                                                                  \
  using Base::MouseMove;                                                                \
  using Base::InputClick;                                                               \
  using Base::InputDblClick;                                                            \
  using Base::InputMouseDown;                                                           \
  using Base::InputMouseUp;                                                             \
  using Base::InputMouseMove;                                                           \
  using Base::Enabled;                                                                  \
  using Base::Shown;                                                                    \
  template <class>                                                                      \
  friend class ControlArray;                                                            \
  friend struct FaceAccess

// A lamp: a shape shown while its state is on (or coloured by it).
class Lamp : private ShapeControl {
 public:
  Lamp(Control& parent, std::string name, int index = -1)
      : ShapeControl(parent, std::move(name), index) {}
  TORVIN_UI_FACE_PLACE(ShapeControl);
  using ShapeControl::Shape;
  using ShapeControl::FillStyle;
  using ShapeControl::BorderWidth;
  using ShapeControl::BorderStyle;
  using ShapeControl::BackStyle;
  FaceSetter<bool> Visible{ShapeControl::Visible};
  FaceSetter<vb::Colour> FillColor{ShapeControl::FillColor}, BorderColor{ShapeControl::BorderColor},
      BackColor{ShapeControl::BackColor};
};

// A label whose caption or colours show a state.
class StateLabel : private Label {
 public:
  StateLabel(Control& parent, std::string name, int index = -1) : Label(parent, std::move(name), index) {}
  TORVIN_UI_FACE_PLACE(Label);
  using Label::Alignment;
  using Label::BackStyle;
  using Label::BorderStyle;
  using Label::AutoSize;
  using Label::WordWrap;
  FaceSetter<std::string> Caption{Label::Caption};
  FaceSetter<bool> Visible{Label::Visible};
  FaceSetter<vb::Colour> BackColor{Label::BackColor}, ForeColor{Label::ForeColor};
};

// A push button whose caption or colours show a state ("Scan" / "Stop").
class StateButton : private CommandButton {
 public:
  StateButton(Control& parent, std::string name, int index = -1)
      : CommandButton(parent, std::move(name), index) {}
  TORVIN_UI_FACE_PLACE(CommandButton);
  using CommandButton::Visible;
  using CommandButton::Default;
  using CommandButton::Cancel;
  using CommandButton::Style;
  using CommandButton::TabIndex;
  using CommandButton::TabStop;
  using CommandButton::SetFocus;
  using CommandButton::Value;
  FaceSetter<std::string> Caption{CommandButton::Caption};
  FaceSetter<vb::Colour> BackColor{CommandButton::BackColor}, ForeColor{CommandButton::ForeColor};
};

// A text box that shows a value the program keeps as a value (the operating frequency): the
// program draws its text and never reads it back; the operator's typing reaches the program
// once per edit, through Typed, before the Change event runs.
class ValueBox : private TextBox {
 public:
  ValueBox(Control& parent, std::string name, int index = -1) : TextBox(parent, std::move(name), index) {}
  TORVIN_UI_FACE_PLACE(TextBox);
  using TextBox::Alignment;
  using TextBox::BorderStyle;
  using TextBox::TabIndex;
  using TextBox::TabStop;
  using TextBox::SetFocus;
  using TextBox::Change;
  using TextBox::KeyDown;
  using TextBox::KeyUp;
  using TextBox::KeyPress;
  using TextBox::GotFocus;
  using TextBox::LostFocus;
  using TextBox::InputKeyDown;
  using TextBox::InputKeyUp;
  using TextBox::InputKeyPress;
  using TextBox::InputText;
  using TextBox::InputSelection;
  FaceSetter<bool> Visible{TextBox::Visible};
  FaceSetter<vb::Colour> BackColor{TextBox::BackColor}, ForeColor{TextBox::ForeColor};

  // Shows the text drawn from the value; true when the face changed (its Change event has
  // run, inside this call).
  bool Draw(const std::string& text) {
    if (TextBox::Text() == text) return false;
    drawing_ = true;
    TextBox::Text = text;
    drawing_ = false;
    return true;
  }
  // Selects the whole text (typing then replaces it).
  void SelectAll() {
    TextBox::SelStart = 0;
    TextBox::SelLength = static_cast<int>(TextBox::Text().size());
  }
  // The form's focus is here.
  bool HasFocus() const { return Parent().ActiveControl() == this; }

 protected:
  // The operator changed the text (typing, pasting, deleting): the new text, before Change.
  virtual void Typed(const std::string& text) {}
  // Shows the text drawn from the value over what the operator typed, without a Change:
  // the value it stands for has not changed.
  void Redraw(const std::string& text) {
    drawing_ = true;
    if (!TextBox::Text.store(text)) drawing_ = false;
  }

  void PropertyChanged(std::string_view name) override {
    TextBox::PropertyChanged(name);
    if (name != "Text") return;
    if (drawing_)
      drawing_ = false;  // the program's own drawing; a write from its Change handler is heard
    else
      Typed(TextBox::Text());
  }

 private:
  bool drawing_ = false;
};

// A box that holds a state's text out of sight, or shows it: the program writes its text.
class StateBox : private TextBox {
 public:
  StateBox(Control& parent, std::string name, int index = -1) : TextBox(parent, std::move(name), index) {}
  TORVIN_UI_FACE_PLACE(TextBox);
  using TextBox::Alignment;
  using TextBox::BorderStyle;
  FaceSetter<std::string> Text{TextBox::Text};
  FaceSetter<bool> Visible{TextBox::Visible};
  FaceSetter<vb::Colour> BackColor{TextBox::BackColor}, ForeColor{TextBox::ForeColor};
};

// A menu item whose caption or check mark shows a state ("Hide Scope" / "View Scope").
class StateMenu : private Menu {
 public:
  StateMenu(Control& parent, std::string name, int index = -1) : Menu(parent, std::move(name), index) {}
  TORVIN_UI_FACE_PLACE(Menu);
  using Menu::Shortcut;
  using Menu::Visible;
  using Menu::Items;
  // The parent for its items (a plain control: no caption or check mark to read).
  Control& ItemParent() { return *this; }
  FaceSetter<std::string> Caption{Menu::Caption};
  FaceSetter<bool> Checked{Menu::Checked};
};

#undef TORVIN_UI_FACE_PLACE

}  // namespace ui
