/*
 * Implements what all controls and windows share: joining a form, position and stacking, focus,
 * and the way user input becomes events. A control registers with its parent's form when
 * constructed and leaves it when destroyed. Each Input call opens a DispatchScope, stops on a
 * disabled or detached control, and only then raises events, with key events going through the
 * form first if it previews keys. Property changes reach the view's observer first and the
 * control's own PropertyChanged after it.
 */
#include "platform/ui/control.h"

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace ui {

namespace {
}

// The depth is kept by the clock's entry scopes, which the serial ports and sockets open too.
DispatchScope::DispatchScope() {
  // The static runs its initializer once, on the first scope ever opened. From then on, leaving
  // the outermost entry scope schedules the collection of unloaded windows.
  static const bool hooked = [] {
    clk::SetOnOutermostExit([] { Forms::scheduleCollect(); });
    return true;
  }();
  (void)hooked;
}
DispatchScope::~DispatchScope() = default;
int DispatchScope::depth() { return clk::EntryScope::depth(); }

namespace detail {
void PropertyChanged(Control* owner, const char* name) {
  if (!owner) return;
  if (owner->observer_) owner->observer_->changed(*owner, name);
  owner->PropertyChanged(name);
}

void DetachFromForm(Control& c) {
  c.Parent().remove(&c);
}

void Announce(Control& c) {
  Form& f = c.Parent();
  if (f.observer()) f.observer()->added(c);
}
}  // namespace detail

Control::Control(std::string name)
    : Visible(this, "Visible", true),
      Enabled(this, "Enabled", true),
      Left(this, "Left", 0.0),
      Top(this, "Top", 0.0),
      Width(this, "Width", 1215.0),
      Height(this, "Height", 495.0),
      BackColor(this, "BackColor", vbButtonFace),
      ForeColor(this, "ForeColor", vbButtonText),
      Font(this, "Font"),
      ToolTipText(this, "ToolTipText"),
      TabIndex(this, "TabIndex", 0),
      TabStop(this, "TabStop", true),
      Tag(this, "Tag"),
      name_(std::move(name)) {}

Control::Control(Control& parent, std::string name, int index) : Control(std::move(name)) {
  index_ = index;
  container_ = &parent;
  form_ = parent.isForm_ ? static_cast<Form*>(&parent) : parent.form_;
  if (form_) {
    // The count before adding is this control's position, so the first control gets TabIndex 0 and
    // the next 1.
    TabIndex.store(static_cast<int>(form_->controls_.size()));
    form_->add(this);
  }
}

Control::~Control() {
  if (form_ && form_ != this && !detached_) form_->remove(this);
  if (observer_) {
    Observer* o = observer_;
    // Cleared before the call, so that nothing done inside removed() can notify the observer about
    // a control that is going away.
    observer_ = nullptr;
    o->removed(*this);
  }
}

void Control::SetContainer(Control& container) {
  // A control may move only between containers of its own form; a form or the control itself is
  // refused without a notice.
  if (&container == this || container.form_ != form_) return;
  container_ = &container;
  notify("Container");
}

void Control::notify(const char* property) {
  if (observer_) observer_->changed(*this, property);
}

void Control::Move(double left) { Left = left; }
void Control::Move(double left, double top) {
  Left = left;
  Top = top;
}
void Control::Move(double left, double top, double width) { Move(left, top, width, Height()); }
void Control::Move(double left, double top, double width, double height) {
  auto* f = dynamic_cast<Form*>(this);
  // For a window the four writes are bracketed as one batch; ordinary controls just take them one
  // by one.
  if (f) f->beginBatch();
  Left = left;
  Top = top;
  Width = width;
  Height = height;
  if (f) f->endBatch();
}

void Control::ZOrder(int position) {
  // One counter serves all controls, so sequence numbers from different controls can be compared
  // to find which call came later.
  static long long calls = 0;
  zorder_ = position == 0 ? 0 : 1;
  zorderSeq_ = ++calls;
  notify("ZOrder");
}

void Control::Refresh() { notify("Refresh"); }

bool Control::Shown() const {
  for (const Control* c = this; c; c = c->container_)
    if (!c->Visible()) return false;
  return form_ == nullptr || form_->Visible();
}

bool Control::ContainersUsable() const {
  for (const Control* c = container_; c; c = c->container_)
    if (!c->Enabled()) return false;
  return form_ == nullptr || form_->Enabled();
}

bool Control::Usable() const {
  for (const Control* c = this; c; c = c->container_)
    if (!c->Enabled()) return false;
  return form_ == nullptr || form_->Enabled();
}

bool Control::CanTakeFocus() const {
  if (detached_ || !form_ || !form_->IsLoaded()) return false;
  switch (kind()) {
    case Kind::Label: case Kind::Frame: case Kind::Shape: case Kind::Line: case Kind::Image:
    case Kind::Menu: case Kind::Timer: case Kind::Form:
      return false;
    default:
      break;
  }
  // A control that accepts input while disabled may still take the focus, but its containers and
  // form must be enabled; its own Enabled is the only one waived.
  return Shown() && (Usable() || (InputWhenDisabled() && ContainersUsable()));
}

bool Control::SetFocus() {
  if (form_ == this) {
    if (!CanTakeFocus()) return false;
    Forms::activate(form_);
    return true;
  }
  if (!CanTakeFocus()) return false;
  form_->moveFocus(this);
  return true;
}

int Control::InputKeyDown(int keyCode, int shift) {
  DispatchScope scope;
  if (!Usable() || detached_) return keyCode;
  if (form_ && form_ != this && form_->KeyPreview()) {
    // The handler gets keyCode by reference. If the form sets it to 0 the control's own KeyDown is
    // not raised; any other new value is passed on to it.
    Raise(form_->KeyDown, keyCode, shift);
    if (keyCode == 0) return 0;
  }
  Raise(KeyDown, keyCode, shift);
  return keyCode;
}

int Control::InputKeyUp(int keyCode, int shift) {
  DispatchScope scope;
  if (!Usable() || detached_) return keyCode;
  if (form_ && form_ != this && form_->KeyPreview()) {
    Raise(form_->KeyUp, keyCode, shift);
    if (keyCode == 0) return 0;
  }
  Raise(KeyUp, keyCode, shift);
  return keyCode;
}

int Control::InputKeyPress(int keyAscii, bool typeIt) {
  DispatchScope scope;
  if (!Usable() || detached_) return keyAscii;
  if (form_ && form_ != this && form_->KeyPreview()) {
    Raise(form_->KeyPress, keyAscii);
    if (keyAscii == 0) return 0;
  }
  Raise(KeyPress, keyAscii);
  if (keyAscii != 0 && typeIt) TypeKey(keyAscii);
  return keyAscii;
}

void Control::InputMouseDown(int button, int shift, float x, float y) {
  DispatchScope scope;
  if (!Usable() || detached_) return;
  // The focus moves before MouseDown, so the LostFocus handler of the old control has run by the
  // time this event is handled.
  if (form_ != this && CanTakeFocus()) SetFocus();
  Raise(MouseDown, button, shift, x, y);
}

void Control::InputMouseUp(int button, int shift, float x, float y) {
  DispatchScope scope;
  if (!Usable() || detached_) return;
  Raise(MouseUp, button, shift, x, y);
}

void Control::InputMouseMove(int button, int shift, float x, float y) {
  DispatchScope scope;
  if (!Usable() || detached_) return;
  Raise(MouseMove, button, shift, x, y);
}

void Control::InputClick(bool moveFocus) {
  DispatchScope scope;
  if (!Usable() || detached_) return;
  if (moveFocus && form_ != this && CanTakeFocus()) SetFocus();
  UserClick();
}

void Control::InputDblClick() {
  DispatchScope scope;
  if (!Usable() || detached_) return;
  Raise(DblClick);
}

void Control::UserClick() { Raise(Click); }

// Visible, TabIndex, name and index are left as they are, since they belong to the new element. A
// copied container is taken only from the same form, which keeps the rule that a control and its
// container share one form.
void Control::CopyFrom(const Control& src) {
  Enabled.store(src.Enabled());
  Left.store(src.Left());
  Top.store(src.Top());
  Width.store(src.Width());
  Height.store(src.Height());
  BackColor.store(src.BackColor());
  ForeColor.store(src.ForeColor());
  Font.store(src.Font());
  ToolTipText.store(src.ToolTipText());
  TabStop.store(src.TabStop());
  Tag.store(src.Tag());
  if (src.container_ && src.container_ != container_ && src.container_->form_ == form_) container_ = src.container_;
}

}  // namespace ui
