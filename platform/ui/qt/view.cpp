#include "platform/ui/qt/view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWheelEvent>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/ui/qt/internal.h"

namespace ui::qt {

using detail::view;

namespace {

// Qt hands an input event that no widget took on to the parent widgets: a key event as the
// same object, a mouse or wheel event as a copy with the same time, place and buttons. A
// parent control must not take such a copy for an event of its own. A copy reaches only
// widgets above the one that handled the event, and says what the event said; neither the
// address (Qt builds every key event in one place) nor the millisecond (software typing sends
// Shift and its letter in one) tells a new event from a copy.
struct InputSignature {
  QEvent::Type type = QEvent::None;
  quint64 timestamp = 0;
  Qt::KeyboardModifiers modifiers;
  // keys
  int key = 0;
  QString text;
  bool autoRepeat = false;
  quint32 scanCode = 0;
  // mouse and wheel
  QPointF global;
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons buttons;
  QPoint angleDelta, pixelDelta;

  bool operator==(const InputSignature&) const = default;
};

InputSignature SignatureOf(const QEvent* e) {
  InputSignature s;
  s.type = e->type();
  auto* in = static_cast<const QInputEvent*>(e);
  s.timestamp = in->timestamp();
  s.modifiers = in->modifiers();
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<const QKeyEvent*>(e);
    s.key = k->key();
    s.text = k->text();
    s.autoRepeat = k->isAutoRepeat();
    s.scanCode = k->nativeScanCode();
    return s;
  }
  auto* p = static_cast<const QSinglePointEvent*>(e);
  s.global = p->globalPosition();
  s.button = p->button();
  s.buttons = p->buttons();
  if (e->type() == QEvent::Wheel) {
    auto* w = static_cast<const QWheelEvent*>(e);
    s.angleDelta = w->angleDelta();
    s.pixelDelta = w->pixelDelta();
  }
  return s;
}

// The last input event handled, and the widget that handled it.
struct LastInput {
  InputSignature signature;
  const QEvent* event = nullptr;
  QPointer<QWidget> target;
};
LastInput g_last;
int g_wheelAccum = 0;

bool Propagated(QWidget* w, QEvent* e) {
  if (!g_last.target || g_last.target == w || !w->isAncestorOf(g_last.target)) return false;
  const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
  if (key && g_last.event != e) return false;
  return g_last.signature == SignatureOf(e);
}

void Record(QWidget* w, QEvent* e) {
  g_last.signature = SignatureOf(e);
  g_last.target = w;
  g_last.event = e;
}

ui::CommandButton* FindButton(ui::Form& f, bool wantDefault) {
  for (ui::Control* c : f.Controls())
    if (auto* b = dynamic_cast<ui::CommandButton*>(c))
      if ((wantDefault ? b->Default() : b->Cancel()) && b->Shown() && b->Usable()) return b;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Binding

Binding::Binding(ui::Control& c, QWidget* w) : control_(&c), widget_(w) {
  if (w) {
    w->setObjectName(QString::fromStdString(c.Name() + (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : "")));
    watch(w);
  }
}

Binding::~Binding() {
  if (control_ && control_->observer() == this) control_->setObserver(nullptr);
  if (widget_) {
    widget_->hide();
    widget_->deleteLater();
  }
}

void Binding::watch(QWidget* w) {
  w->installEventFilter(this);
  w->setMouseTracking(true);
}

void Binding::changed(ui::Control& c, std::string_view property) {
  bool was = updating_;
  updating_ = true;
  update(property);
  if (property == "Caption" || property == "Font" || property == "Width" || property == "Height" ||
      property == "WordWrap")
    fitText();
  updating_ = was;
}

void Binding::removed(ui::Control& c) {
  control_ = nullptr;
  view().drop(c);  // deletes this
}

void Binding::added(ui::Control& child) {}

void Binding::applyGeometry() {
  if (!widget_) return;
  ui::Control& c = control();
  widget_->setGeometry(Px(c.Left()), Px(c.Top()), std::max(0, Px(c.Width())), std::max(0, Px(c.Height())));
}

void Binding::applyColours() {
  if (!widget_) return;
  QPalette p = widget_->palette();
  const QColor back = ToQColor(control().BackColor());
  const QColor fore = ToQColor(control().ForeColor());
  // disabled, a control keeps its background and draws its text dimmed: half-way to the
  // background, so that it shows on any colours
  const QColor grey((fore.red() + back.red()) / 2, (fore.green() + back.green()) / 2, (fore.blue() + back.blue()) / 2);
  for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, back);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Active, role, fore);
    p.setColor(QPalette::Inactive, role, fore);
    p.setColor(QPalette::Disabled, role, grey);
  }
  widget_->setPalette(p);
}

void Binding::applyFont() {
  if (widget_) widget_->setFont(ToQFont(control().Font()));
}

void Binding::update(std::string_view p) {
  if (!widget_) return;
  ui::Control& c = control();
  if (p == "Left" || p == "Top" || p == "Width" || p == "Height") {
    applyGeometry();
  } else if (p == "Visible") {
    widget_->setVisible(c.Visible());
  } else if (p == "Enabled") {
    widget_->setEnabled(c.Enabled() || c.InputWhenDisabled());
  } else if (p == "BackColor" || p == "ForeColor") {
    applyColours();
  } else if (p == "Font") {
    applyFont();
  } else if (p == "ToolTipText") {
    widget_->setToolTip(ToQString(c.ToolTipText()));
  } else if (p == "ZOrder") {
    if (c.LastZOrder() == 0)
      widget_->raise();
    else
      widget_->lower();
  } else if (p == "Refresh") {
    widget_->update();
  } else if (p == "Container") {
    if (c.Container()) {
      if (Binding* b = view().bindingOf(c.Container())) {
        widget_->setParent(b->childHost());
        applyGeometry();
        widget_->setVisible(c.Visible());
      }
    }
  } else if (p == "TabStop") {
    if (widget_->focusPolicy() != Qt::NoFocus) widget_->setFocusPolicy(c.TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void Binding::updateAll() {
  if (!widget_) return;
  bool was = updating_;
  updating_ = true;
  ui::Control& c = control();
  applyGeometry();
  applyColours();
  applyFont();
  widget_->setToolTip(ToQString(c.ToolTipText()));
  widget_->setEnabled(c.Enabled() || c.InputWhenDisabled());
  if (widget_->focusPolicy() != Qt::NoFocus && !c.TabStop()) widget_->setFocusPolicy(Qt::ClickFocus);
  widget_->setVisible(c.Visible());
  updating_ = was;
}

bool Binding::clickOnRelease() const {
  switch (control_->kind()) {
    case ui::Kind::Label: case ui::Kind::PictureBox: case ui::Kind::Image: case ui::Kind::Frame:
    case ui::Kind::Form: case ui::Kind::Custom: case ui::Kind::Shape: case ui::Kind::Line:
      return true;
    default:
      return false;
  }
}

QPointF Binding::toModel(QPointF px) const { return px * ui::TwipsPerPixel; }

bool Binding::keyPress(QKeyEvent* e) {
  ui::Control& c = control();
  int code = KeyCodeOf(e);
  int shift = ShiftOf(e->modifiers());
  int ascii = AsciiOf(e);
  int left = c.InputKeyDown(code, shift);
  if (left == 0 && ascii < 0) return true;
  if (ascii < 0 || ascii == 9) return false;
  if ((ascii == 13 || ascii == 27) && c.kind() != ui::Kind::CommandButton) {
    if (auto* b = FindButton(c.Parent(), ascii == 13)) {
      b->InputClick(false);
      return true;
    }
  }
  return c.InputKeyPress(ascii, false) == 0;
}

bool Binding::eventFilter(QObject* watched, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !control_ || !widget_) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      if (Propagated(w, e)) return false;
      Record(w, e);
      auto* m = static_cast<QMouseEvent*>(e);
      QPointF local = w == widget_ ? m->position() : QPointF(w->mapTo(widget_.data(), m->position().toPoint()));
      QPointF t = toModel(local);
      int shift = ShiftOf(m->modifiers());
      float x = static_cast<float>(t.x()), y = static_cast<float>(t.y());
      ui::Control& c = control();
      if (e->type() == QEvent::MouseButtonPress) {
        pressed_ = true;
        afterDouble_ = false;
        c.InputMouseDown(ButtonOf(m->button()), shift, x, y);
      } else if (e->type() == QEvent::MouseButtonRelease) {
        c.InputMouseUp(ButtonOf(m->button()), shift, x, y);
        bool click = clickOnRelease() && pressed_ && (!afterDouble_ || c.DoubleClickIsTwoClicks()) &&
                     m->button() == Qt::LeftButton &&
                     widget_ && widget_->rect().contains(local.toPoint());
        pressed_ = false;
        afterDouble_ = false;
        if (click) c.InputClick();
      } else if (e->type() == QEvent::MouseButtonDblClick) {
        // the window system reports the second press of a double click as the double click
        // alone: a control on which it is a second click gets its press too
        if (c.DoubleClickIsTwoClicks() && !pressed_) c.InputMouseDown(ButtonOf(m->button()), shift, x, y);
        afterDouble_ = true;
        pressed_ = true;
        if (m->button() == Qt::LeftButton) c.InputDblClick();
      } else {
        c.InputMouseMove(ButtonOf(m->buttons()), shift, x, y);
      }
      return swallowMouse();
    }
    case QEvent::Wheel: {
      if (Propagated(w, e)) return false;
      Record(w, e);
      auto* we = static_cast<QWheelEvent*>(e);
      int dy = we->angleDelta().y();
      if (dy == 0) return false;
      // a scroll bar under the pointer takes the wheel itself: it moves that bar's value,
      // not what the window does with the wheel elsewhere (the tuning dial)
      if ((control().kind() == ui::Kind::VScrollBar || control().kind() == ui::Kind::HScrollBar) &&
          control().Usable())
        return false;
      ui::Form& f = control().Parent();
      QWidget* top = WindowOf(f);
      QPointF pos = top ? QPointF(top->mapFromGlobal(we->globalPosition().toPoint())) : QPointF();
      g_wheelAccum += dy;
      while (std::abs(g_wheelAccum) >= 120) {
        int step = g_wheelAccum > 0 ? 120 : -120;
        g_wheelAccum -= step;
        f.InputMouseWheel(step, ShiftOf(we->modifiers()), static_cast<float>(pos.x() * ui::TwipsPerPixel),
                          static_cast<float>(pos.y() * ui::TwipsPerPixel));
      }
      return false;
    }
    case QEvent::KeyPress: {
      if (Propagated(w, e)) return false;
      Record(w, e);
      return keyPress(static_cast<QKeyEvent*>(e));
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->isAutoRepeat() || Propagated(w, e)) return false;
      Record(w, e);
      return control().InputKeyUp(KeyCodeOf(k), ShiftOf(k->modifiers())) == 0 && AsciiOf(k) < 0;
    }
    case QEvent::Leave: {
      if (w != widget_) return false;
      ui::DispatchScope scope;
      control().InputMouseLeave();
      return false;
    }
    case QEvent::FocusIn: {
      // the focus that comes with the window's activation is the model's: the activation
      // gives it back to the control that held it there (its GotFocus runs)
      auto reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      if (control().kind() == ui::Kind::Form) return false;
      ui::DispatchScope scope;
      control().SetFocus();
      return false;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- menus

namespace {

class MenuBinding : public Binding {
 public:
  explicit MenuBinding(ui::Menu& m) : Binding(m, nullptr), menu_(m) {}
  ~MenuBinding() override {
    if (sub_) sub_->deleteLater();
    else if (action_ && !action_->parent()) action_->deleteLater();
  }
  QPointer<QAction> action_;
  QPointer<QMenu> sub_;

  void update(std::string_view p) override {
    if (!action_) return;
    if (p == "Caption") {
      bool sep = menu_.IsSeparator();
      if (sep != action_->isSeparator()) {
        QTimer::singleShot(0, QApplication::instance(), [f = ui::FormRef<ui::Form>(&menu_.Parent())] {
          if (f) f->notify("Menus");
        });
        return;
      }
      action_->setText(ToQString(menu_.Caption()));
    } else if (p == "Checked") {
      action_->setCheckable(menu_.Checked());
      action_->setChecked(menu_.Checked());
    } else if (p == "Enabled") {
      action_->setEnabled(menu_.Enabled());
    } else if (p == "Visible") {
      action_->setVisible(menu_.Visible());
      if (!menu_.ParentMenu()) menu_.Parent().notify("MenuBar");
    } else if (p == "Shortcut") {
      action_->setShortcut(QKeySequence(ToQString(menu_.Shortcut())));
    }
  }
  void updateAll() override {
    for (const char* p : {"Caption", "Checked", "Enabled", "Visible", "Shortcut"}) update(p);
  }

 private:
  ui::Menu& menu_;
};

void AddMenu(ui::Menu& m, QWidget* parent, std::vector<QPointer<QMenu>>& made) {
  auto b = std::make_unique<MenuBinding>(m);
  MenuBinding* mb = b.get();
  auto items = m.Items();
  QAction* action = nullptr;
  if (m.IsSeparator()) {
    action = new QAction(parent);
    action->setSeparator(true);
    parent->addAction(action);
  } else if (!items.empty()) {
    auto* sub = new QMenu(parent);
    made.emplace_back(sub);
    sub->setTitle(ToQString(m.Caption()));
    action = sub->menuAction();
    parent->addAction(action);
    mb->sub_ = sub;
    QObject::connect(sub, &QMenu::aboutToShow, mb, [&m] { m.InputClick(); });
    for (ui::Menu* item : items) AddMenu(*item, sub, made);
  } else {
    action = new QAction(ToQString(m.Caption()), parent);
    parent->addAction(action);
    QObject::connect(action, &QAction::triggered, mb, [&m, mb] {
      QPointer<MenuBinding> alive(mb);
      m.InputClick();
      if (alive) alive->updateAll();
    });
  }
  mb->action_ = action;
  m.setObserver(mb);
  view().bindings[&m] = std::move(b);
  mb->updateAll();
}

}  // namespace

// ---------------------------------------------------------------- form window

namespace detail {

namespace {
// Activations asked of the window system and not yet reported, oldest first: a window the
// program showed, or a window the operator pressed while another one was active. A press
// activates its window in the model at once, before the press acts, as a press does on the
// desktop the windows were made for. The window system reports each activation later, in
// the order asked, and a report is then no news: when a later activation was asked meanwhile
// (the menu item picked after the press showed another window), the report is older than
// that and the window asked for last stays the active one.
std::vector<QPointer<QWidget>> g_asked;

void AskActivation(QWidget* w) {
  if ((w->isActiveWindow() && g_asked.empty()) || (!g_asked.empty() && g_asked.back() == w)) return;
  g_asked.emplace_back(w);
}

// True when the report that `w` became active answers an activation asked before a later
// one: the report is then passed over, and the later one asked again. A report nobody asked
// for (the operator chose the window through the window manager) clears the list.
bool OutdatedReport(QWidget* w) {
  std::erase_if(g_asked, [](const QPointer<QWidget>& p) { return !p || !p->isVisible(); });
  const auto last = std::find(g_asked.rbegin(), g_asked.rend(), w);
  if (last == g_asked.rend()) {
    g_asked.clear();
    return false;
  }
  const bool outdated = last != g_asked.rbegin();
  g_asked.erase(g_asked.begin(), last.base());
  // the window system may take requests out of order (a window shown is activated once it
  // is on the screen): the window asked for last is asked again
  if (outdated) g_asked.back()->activateWindow();
  return outdated;
}

// The windows kept on top, in the order they came to the top. Each time a window is raised
// they are raised again after it, so that they stay above it also where no window manager
// keeps them there.
std::vector<QPointer<QWidget>> g_onTop;

void KeepOnTop(QWidget* w, bool on) {
  std::erase_if(g_onTop, [w](const QPointer<QWidget>& p) { return !p || p == w; });
  if (on) g_onTop.emplace_back(w);
}

// After `raised` went up: the windows kept on top go over it, `raised` last among them
// when it is one of them.
void RaiseOnTop(QWidget* raised) {
  if (std::find(g_onTop.begin(), g_onTop.end(), raised) != g_onTop.end()) KeepOnTop(raised, true);
  const auto onTop = g_onTop;  // raising serves no events, but keep the walk safe
  for (const QPointer<QWidget>& w : onTop)
    if (w && w->isVisible()) w->raise();
}
}  // namespace

class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(ui::Form& f) : form_(f) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    central_ = new QWidget(this);
    central_->setAutoFillBackground(true);
    setCentralWidget(central_);
  }
  QWidget* central() const { return central_; }
  ui::Form& form() const { return form_; }
  bool applying = false;
  int menuHeight() const {
    QMenuBar* mb = qobject_cast<QMenuBar*>(menuWidget());
    return mb && !mb->isHidden() ? mb->sizeHint().height() : 0;
  }

 protected:
  // The close box asks the window to unload; the window closes when it did (its unload
  // may refuse), and a window already unloaded closes at once.
  void closeEvent(QCloseEvent* e) override {
    if (ui::Forms::alive(&form_)) form_.InputClose();
    if (ui::Forms::alive(&form_))
      e->ignore();
    else
      e->accept();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    if (applying || !ui::Forms::alive(&form_) || !isVisible()) return;
    int cw = width(), ch = height() - menuHeight();
    if (cw == Px(form_.ScaleWidth()) && ch == Px(form_.ScaleHeight())) return;
    double fw = form_.Width() - form_.ScaleWidth(), fh = form_.Height() - form_.ScaleHeight();
    form_.InputResize(cw * ui::TwipsPerPixel + fw, ch * ui::TwipsPerPixel + fh);
  }
  void moveEvent(QMoveEvent* e) override {
    QMainWindow::moveEvent(e);
    if (applying || !ui::Forms::alive(&form_) || !isVisible()) return;
    if (x() == Px(form_.Left()) && y() == Px(form_.Top())) return;
    form_.InputMove(x() * ui::TwipsPerPixel, y() * ui::TwipsPerPixel);
  }
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (!ui::Forms::alive(&form_)) return;
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
      if (OutdatedReport(this)) return;
      form_.InputActivate();
    } else if (e->type() == QEvent::WindowStateChange && !applying) {
      Qt::WindowStates s = windowState();
      form_.InputWindowState(s & Qt::WindowMinimized ? ui::vbMinimized : s & Qt::WindowMaximized ? ui::vbMaximized
                                                                                                 : ui::vbNormal);
    }
  }

 private:
  ui::Form& form_;
  QWidget* central_;
};

// A press on a window that is not the active one activates it before the press acts, and
// asks the window system for it: also where the window system has not yet reported the
// activation of a window the program showed meanwhile, the window pressed is the one the
// operator works in next.
class PressActivation : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    auto* window = target ? dynamic_cast<FormWindow*>(target->window()) : nullptr;
    if (!window || QApplication::activePopupWidget() || !ui::Forms::alive(&window->form())) return false;
    if (window->isActiveWindow() && g_asked.empty() && ui::Forms::ActiveForm() == &window->form()) return false;
    QPointer<QWidget> alive(target);
    AskActivation(window);
    // the window system is asked by the press itself, unless the window is still taken for
    // the active one
    if (window->isActiveWindow()) window->activateWindow();
    window->form().InputActivate();
    return !alive;  // the control pressed went with the activation
  }
};

class FormBinding : public Binding {
 public:
  explicit FormBinding(ui::Form& f) : Binding(f, new FormWindow(f)), form_(f) {
    // the window holds the keys when no control can, but a click on a label or on the empty
    // window leaves the focus where it is, as the controls' model has it
    window()->setFocusPolicy(Qt::TabFocus);
    watch(window()->central());
  }
  FormWindow* window() const { return static_cast<FormWindow*>(widget()); }
  QWidget* childHost() const override { return window() ? window()->central() : nullptr; }
  std::vector<QPointer<QMenu>> menus;

  void applyFormGeometry() {
    FormWindow* w = window();
    if (!w) return;
    w->applying = true;
    int cw = std::max(1, Px(form_.ScaleWidth())), ch = std::max(1, Px(form_.ScaleHeight()));
    w->resize(cw, ch + w->menuHeight());
    w->move(Px(form_.Left()), Px(form_.Top()));
    bool fixed = form_.BorderStyle() == 1 || form_.BorderStyle() == 3 || form_.BorderStyle() == 4;
    if (fixed)
      w->setFixedSize(cw, ch + w->menuHeight());
    else {
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    w->applying = false;
  }

  void applyFlags() {
    FormWindow* w = window();
    bool visible = w->isVisible();
    Qt::WindowFlags fl = Qt::Window;
    int bs = form_.BorderStyle();
    if (bs == 0) fl |= Qt::FramelessWindowHint;
    if (bs == 4 || bs == 5) fl |= Qt::Tool;
    if (form_.TopMost()) fl |= Qt::WindowStaysOnTopHint;
    if (bs != 0) {
      fl |= Qt::WindowTitleHint;
      if (form_.ControlBox()) fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (form_.MinButton() && bs == 2) fl |= Qt::WindowMinimizeButtonHint;
      if (form_.MaxButton() && bs == 2) fl |= Qt::WindowMaximizeButtonHint;
    }
    KeepOnTop(w, form_.TopMost());
    if (w->windowFlags() != fl) {
      w->applying = true;
      w->setWindowFlags(fl);
      if (visible) {
        w->show();
        RaiseOnTop(w);
      }
      w->applying = false;
    }
  }

  void applyState() {
    FormWindow* w = window();
    if (!form_.Visible() || !form_.IsLoaded()) return;
    w->applying = true;
    switch (form_.WindowState()) {
      case ui::vbMinimized: w->showMinimized(); break;
      case ui::vbMaximized: w->showMaximized(); break;
      default: w->showNormal(); break;
    }
    w->applying = false;
  }

  void update(std::string_view p) override {
    FormWindow* w = window();
    if (!w) return;
    if (p == "Caption") {
      w->setWindowTitle(ToQString(form_.Caption()));
    } else if (p == "Left" || p == "Top" || p == "Width" || p == "Height") {
      applyFormGeometry();
    } else if (p == "BorderStyle" || p == "TopMost" || p == "ControlBox" || p == "MinButton" || p == "MaxButton") {
      applyFlags();
      applyFormGeometry();
    } else if (p == "Visible") {
      if (form_.Visible() && form_.IsLoaded()) {
        applyFormGeometry();
        applyState();
        bringForward();
      } else {
        w->hide();
      }
    } else if (p == "Forward") {
      if (form_.Visible() && form_.IsLoaded()) bringForward();
    } else if (p == "ZOrder") {
      // raised without the keyboard, once the changes under way are drawn (a window shown
      // in the same step comes up first)
      QTimer::singleShot(0, w, [w, up = form_.LastZOrder() == 0] {
        if (!w->isVisible()) return;
        if (up) {
          w->raise();
          RaiseOnTop(w);
        } else {
          w->lower();
        }
      });
    } else if (p == "WindowState") {
      applyState();
    } else if (p == "BackColor" || p == "ForeColor") {
      QPalette pal = w->central()->palette();
      pal.setColor(QPalette::Window, ToQColor(form_.BackColor()));
      pal.setColor(QPalette::WindowText, ToQColor(form_.ForeColor()));
      w->central()->setPalette(pal);
    } else if (p == "Enabled") {
      w->setEnabled(form_.Enabled());
    } else if (p == "Icon") {
      w->setWindowIcon(form_.Icon().empty() ? QIcon() : QIcon(ToQString(form_.Icon())));
    } else if (p == "ActiveControl") {
      focusActive();
    } else if (p == "Unloaded") {
      w->hide();
    } else if (p == "Menus") {
      BuildMenus(form_, *this);
      applyFormGeometry();
    } else if (p == "MenuBar") {
      showMenuBar();
      applyFormGeometry();
    } else if (p == "ToolTipText") {
      w->setToolTip(ToQString(form_.ToolTipText()));
    }
  }

  void updateAll() override {
    bool was = updating_;
    updating_ = true;
    for (const char* p : {"Caption", "BackColor", "Enabled", "Icon", "ToolTipText"}) update(p);
    applyFlags();
    applyFormGeometry();
    update("Visible");
    updating_ = was;
  }

  // Raises the window (the windows kept on top stay above it) and makes it the active one.
  void bringForward() {
    FormWindow* w = window();
    w->raise();
    RaiseOnTop(w);
    AskActivation(w);
    w->activateWindow();
    focusActive();
  }

  void focusActive() {
    ui::Control* a = form_.ActiveControl();
    if (!a) return;
    if (QWidget* target = WidgetOf(*a)) {
      QWidget* proxy = target->focusProxy() ? target->focusProxy() : target;
      if (proxy->hasFocus()) return;
      proxy->setFocus(Qt::OtherFocusReason);
    }
  }

  void showMenuBar() {
    bool any = false;
    for (ui::Menu* m : form_.Menus())
      if (m->Visible()) any = true;
    if (QMenuBar* mb = qobject_cast<QMenuBar*>(window()->menuWidget())) mb->setVisible(any);
  }

  void added(ui::Control& child) override {
    if (child.kind() == ui::Kind::Menu) {
      QTimer::singleShot(0, QApplication::instance(), [f = ui::FormRef<ui::Form>(&form_)] {
        if (f) f->notify("Menus");
      });
      return;
    }
    if (Binding* b = view().bindControl(child)) {
      if (b->widget()) b->widget()->setVisible(child.Visible());
    }
  }

 protected:
  bool keyPress(QKeyEvent* e) override {
    // keys reach the window itself only when no control has the focus
    return Binding::keyPress(e);
  }

 private:
  ui::Form& form_;
};

void BuildMenus(ui::Form& f, FormBinding& fb) {
  for (ui::Control* c : f.Controls())
    if (c->kind() == ui::Kind::Menu) view().bindings.erase(c);
  for (auto& m : fb.menus)
    if (m) m->deleteLater();
  fb.menus.clear();
  auto top = f.Menus();
  FormWindow* w = fb.window();
  if (top.empty()) {
    if (QMenuBar* mb = qobject_cast<QMenuBar*>(w->menuWidget())) {
      mb->clear();
      mb->hide();
    }
    return;
  }
  QMenuBar* bar = w->menuBar();
  bar->clear();
  for (ui::Menu* m : top) AddMenu(*m, bar, fb.menus);
  fb.showMenuBar();
}

// ---------------------------------------------------------------- the view

ViewImpl& view() {
  static ViewImpl v;
  return v;
}

void ViewImpl::formShown(ui::Form& f) { bindForm(f); }

void ViewImpl::runModal(ui::Form& f) {
  QPointer<QWidget> w = WindowOf(f);
  if (!w) return;
  w->hide();
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  QEventLoop loop;
  QTimer t;
  t.setInterval(20);
  QObject::connect(&t, &QTimer::timeout, &loop, [&] {
    if (!ui::Forms::alive(&f) || !f.Visible()) loop.quit();
  });
  t.start();
  loop.exec();
  if (w) w->setWindowModality(Qt::NonModal);
}

Binding* ViewImpl::bindingOf(const ui::Control* c) const {
  auto it = bindings.find(c);
  return it == bindings.end() ? nullptr : it->second.get();
}

FormBinding* ViewImpl::bindForm(ui::Form& f) {
  if (Binding* b = bindingOf(&f)) return static_cast<FormBinding*>(b);
  auto owned = std::make_unique<FormBinding>(f);
  FormBinding* fb = owned.get();
  bindings[&f] = std::move(owned);
  f.setObserver(fb);
  std::vector<Binding*> made;
  for (ui::Control* c : std::vector<ui::Control*>(f.Controls()))
    if (Binding* b = bindControl(*c)) made.push_back(b);
  BuildMenus(f, *fb);
  // graphical controls lie under the others, in their own order
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    ui::Kind k = (*it)->control().kind();
    if ((k == ui::Kind::Label || k == ui::Kind::Shape || k == ui::Kind::Line || k == ui::Kind::Image) && (*it)->widget())
      (*it)->widget()->lower();
  }
  // then the ZOrder calls the program made before the window was built, in their order
  std::vector<Binding*> moved;
  for (Binding* b : made)
    if (b->widget() && b->control().ZOrderSequence() > 0) moved.push_back(b);
  std::stable_sort(moved.begin(), moved.end(), [](Binding* a, Binding* b) {
    return a->control().ZOrderSequence() < b->control().ZOrderSequence();
  });
  for (Binding* b : moved) {
    if (b->control().LastZOrder() == 0)
      b->widget()->raise();
    else
      b->widget()->lower();
  }
  // tab order by TabIndex
  std::vector<Binding*> tab;
  for (Binding* b : made)
    if (b->widget() && b->widget()->focusPolicy() != Qt::NoFocus) tab.push_back(b);
  std::stable_sort(tab.begin(), tab.end(),
                   [](Binding* a, Binding* b) { return a->control().TabIndex() < b->control().TabIndex(); });
  for (size_t i = 1; i < tab.size(); ++i) QWidget::setTabOrder(tab[i - 1]->widget(), tab[i]->widget());
  fb->updateAll();
  return fb;
}

Binding* ViewImpl::bindControl(ui::Control& c) {
  if (Binding* b = bindingOf(&c)) return b;
  if (c.kind() == ui::Kind::Timer || c.kind() == ui::Kind::Menu || c.kind() == ui::Kind::Form) return nullptr;
  ui::Form& f = c.Parent();
  Binding* fb = bindingOf(&f);
  if (!fb) return nullptr;
  QWidget* host = nullptr;
  ui::Control* cont = c.Container();
  if (!cont || cont == &f) {
    host = fb->childHost();
  } else {
    Binding* cb = bindControl(*cont);
    host = cb ? cb->childHost() : fb->childHost();
  }
  if (!host) host = fb->childHost();
  std::unique_ptr<Binding> b;
  auto fit = factories.find(std::type_index(typeid(c)));
  if (fit != factories.end()) b = fit->second(c, host);
  if (!b) b = MakeStandard(c, host);
  if (!b) return nullptr;
  Binding* raw = b.get();
  bindings[&c] = std::move(b);
  c.setObserver(raw);
  raw->updateAll();
  raw->fitText();
  return raw;
}

void ViewImpl::drop(ui::Control& c) { bindings.erase(&c); }

void ViewImpl::rebuild(ui::Control& c) {
  QTimer::singleShot(0, QApplication::instance(), [this, f = ui::FormRef<ui::Form>(&c.Parent()), name = c.Name(),
                                                   index = c.Index(), ptr = &c] {
    if (!f) return;
    // the control may have gone meanwhile: find it again on its form
    ui::Control* now = nullptr;
    for (ui::Control* x : f->Controls())
      if (x == ptr && x->Name() == name && x->Index() == index) now = x;
    if (!now) return;
    bindings.erase(now);
    now->setObserver(nullptr);
    if (Binding* b = bindControl(*now))
      if (b->widget()) b->widget()->setVisible(now->Visible());
  });
}

void ViewImpl::dropAll() {
  for (auto& [c, b] : bindings)
    if (c->observer() == b.get()) const_cast<ui::Control*>(c)->setObserver(nullptr);
  // forms last: their windows hold the other widgets
  std::vector<std::unique_ptr<Binding>> forms;
  for (auto it = bindings.begin(); it != bindings.end();) {
    if (it->first->kind() == ui::Kind::Form) {
      forms.push_back(std::move(it->second));
      it = bindings.erase(it);
    } else {
      ++it;
    }
  }
  bindings.clear();
  forms.clear();
}

ViewImpl::~ViewImpl() {
  if (QCoreApplication::instance()) abandonAll();
  else dropAll();
}

void ViewImpl::abandonAll() {
  for (auto& [c, b] : bindings) {
    if (c->observer() == b.get()) const_cast<ui::Control*>(c)->setObserver(nullptr);
    static_cast<void>(b.release());
  }
  bindings.clear();
}

}  // namespace detail

// ---------------------------------------------------------------- public calls

namespace {
bool g_installed = false;
detail::PressActivation* g_pressActivation = nullptr;
std::pair<double, double> g_screenBefore;  // the screen size before the view took the window system's
}

namespace {
bool g_displayPrepared = false;  // PrepareDisplay set the variable
}  // namespace

void PrepareDisplay() {
  if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return;
  qputenv("QT_XCB_NO_MITSHM", "1");
  g_displayPrepared = true;
}

void InstallView() {
  if (g_installed) return;
  g_installed = true;
  // the connection is made: the programs started from here get the environment as it was
  if (g_displayPrepared) qunsetenv("QT_XCB_NO_MITSHM");
  g_displayPrepared = false;
  if (auto* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
  ui::detail::SetViewHooks(&view());
  ui::SetDialogs(detail::QtDialogs());
  ui::RunTimers(true);
  g_pressActivation = new detail::PressActivation;
  qApp->installEventFilter(g_pressActivation);
  ui::SetTextMeasure([](const ui::Font& f, std::string_view t) {
    QFontMetricsF fm(ToQFont(f));
    return ui::TextExtent{fm.horizontalAdvance(ToQString(t)) * ui::TwipsPerPixel, fm.height() * ui::TwipsPerPixel};
  });
  g_screenBefore = {ui::Screen::Width(), ui::Screen::Height()};
  if (QScreen* s = QGuiApplication::primaryScreen())
    ui::Screen::SetSize(s->geometry().width() * ui::TwipsPerPixel, s->geometry().height() * ui::TwipsPerPixel);
  for (ui::Form* f : ui::Forms::Loaded())
    if (f->Visible()) view().bindForm(*f);
  // the windows go before the application object does
  static bool connected = false;
  if (!connected) {
    connected = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { RemoveView(); });
  }
}

void RemoveView() {
  if (!g_installed) return;
  g_installed = false;
  ui::detail::SetViewHooks(nullptr);
  if (&ui::dialogs() == detail::QtDialogs()) ui::SetDialogs(nullptr);
  ui::RunTimers(false);
  delete g_pressActivation;  // leaves the application's filters
  g_pressActivation = nullptr;
  ui::SetTextMeasure({});
  view().dropAll();
  // the screen size goes back to what it was without the window system
  ui::Screen::SetSize(g_screenBefore.first, g_screenBefore.second);
}

void LeaveDisplay() {
  if (!g_installed) return;
  g_installed = false;
  ui::detail::SetViewHooks(nullptr);
  if (&ui::dialogs() == detail::QtDialogs()) ui::SetDialogs(nullptr);
  ui::SetUnattended(true);
  ui::SetTextMeasure({});
  view().abandonAll();
  ui::Screen::SetSize(g_screenBefore.first, g_screenBefore.second);
}

bool DisplayLost() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  return c && xcb_connection_has_error(c) != 0;
}

bool ViewInstalled() { return g_installed; }

void RegisterFactory(std::type_index type, Factory f) { view().factories[type] = std::move(f); }

QWidget* WidgetOf(const ui::Control& c) {
  Binding* b = view().bindingOf(&c);
  return b ? b->widget() : nullptr;
}

QWidget* WindowOf(const ui::Form& f) { return WidgetOf(f); }

QAction* ActionOf(const ui::Menu& m) {
  auto* b = dynamic_cast<MenuBinding*>(view().bindingOf(&m));
  return b ? b->action_.data() : nullptr;
}

bool RenderToPng(ui::Form& f, const QString& path) {
  if (!f.IsLoaded()) return false;
  detail::FormBinding* fb = view().bindForm(f);
  QWidget* w = fb ? fb->widget() : nullptr;
  if (!w) return false;
  bool shown = w->isVisible();
  if (!shown) {
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    w->show();
  }
  QCoreApplication::processEvents();
  QPixmap pm = w->grab();
  if (!shown) {
    w->hide();
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  return !pm.isNull() && pm.save(path, "PNG");
}

}  // namespace ui::qt
