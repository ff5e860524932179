/*
 * Runs the life of the program's windows: creation, showing, activation, focus, unloading and
 * delayed destruction. The current registry owns the loaded forms, and nearly every step goes
 * through it. A new form is registered, placed and then loaded; setting Visible leads through
 * PropertyChanged to the view hook, the first Resize and activation. Unload asks the form's own
 * steps and events first, then marks it unloaded and moves it to a dead list, which is emptied
 * once no DispatchScope is open. Handlers can hide, unload or reactivate windows at almost any
 * point, so state is tested again after they run.
 */
#include "platform/ui/form.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/focus.h"
#include "platform/ui/placement.h"

namespace ui {

namespace {

}  // namespace

// The registry's lists own their objects; active only borrows a pointer, so it must be cleared
// before that form is destroyed. A form is in loaded or in deadForms, and moving it between them
// leaves its address unchanged.
struct WindowRegistry::State {
  std::vector<std::pair<std::type_index, std::unique_ptr<Form>>> loaded;  // load order
  std::vector<std::unique_ptr<Form>> deadForms;
  std::vector<std::unique_ptr<Control>> deadControls;
  Form* active = nullptr;
  bool collectPending = false;
  bool closing = false;
  bool endRequested = false;
  std::function<void()> onEnd;
  WindowRegistry::State* previous = nullptr;
};

namespace {

using Registry = WindowRegistry::State;
Registry* g_registry = nullptr;

// The registry in use; making or tracking a window without one is a programming error.
Registry& reg() {
  if (!g_registry) {
    std::fprintf(stderr, "torvin: no window registry (main() owns one: ui::WindowRegistry)\n");
    std::abort();
  }
  return *g_registry;
}

bool g_focusComingBack = false;  // a window's activation gives the focus back (FocusComingBack)

// Hands the heap that closed windows freed back to the system once the event loop runs
// again (their widgets go in that pass): a window that listed a large table leaves nothing
// held once it is closed. One trim for the windows closed together.
void TrimAfterClose() {
  // Set until the queued trim runs, so several collections in one pass of the event loop queue a
  // single trim.
  static bool pending = false;
  if (pending || !QCoreApplication::instance()) return;
  pending = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    pending = false;
    ::malloc_trim(0);
  });
}

// Destroys the unloaded controls, then the unloaded forms. The lists are moved out first:
// a destructor may put more on them, for the next collection.
void DestroyDead(Registry& r) {
  // Controls go before forms, so that a buried control is destroyed while its window still exists.
  auto controls = std::move(r.deadControls);
  r.deadControls.clear();
  controls.clear();
  auto forms = std::move(r.deadForms);
  r.deadForms.clear();
  forms.clear();
}

// Borrowed, and null when no view is installed: forms then still load, show and raise events, but
// a modal Show returns at once.
detail::ViewHooks* g_hooks = nullptr;

// The function is a local static, so it exists on first use whatever the order of static
// initialisation.
std::function<void(Form&, bool)>& Placer() {
  static std::function<void(Form&, bool)> placer;
  return placer;
}

// made is true only for the call from adopt, before the form's load has run; the later placements
// pass false.
void RunPlacer(Form& f, bool made) {
  if (Placer()) Placer()(f, made);
}

// Window frame in twips (the view measures the real one).
double g_frameH = 8 * TwipsPerPixel;
double g_frameV = 31 * TwipsPerPixel;
double g_menuBar = 20 * TwipsPerPixel;

double g_screenW = 1920 * TwipsPerPixel;
double g_screenH = 1080 * TwipsPerPixel;

// Folds A to Z only and compares other bytes exactly: "XmitDot1" matches "XMITDOT1", but accented
// letters differ by case.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

namespace detail {
void SetViewHooks(ViewHooks* hooks) { g_hooks = hooks; }
ViewHooks* viewHooks() { return g_hooks; }

// Takes ownership. With no registry the control is destroyed on return; otherwise it waits for a
// collection, so a handler of its own may still be running.
void Bury(std::unique_ptr<Control> c) {
  if (!g_registry) return;  // no windows without a registry: nothing to wait for
  reg().deadControls.push_back(std::move(c));
  Forms::scheduleCollect();
}
}  // namespace detail

// ---------------------------------------------------------------- Form

Form::Form(std::string name)
    : Control(std::move(name)),
      Caption(this, "Caption", ""),
      WindowState(this, "WindowState", 0, {}, [](int& v) { return v >= 0 && v <= 2; }),
      KeyPreview(this, "KeyPreview", false),
      BorderStyle(this, "BorderStyle", 2, {}, [](int& v) { return v >= 0 && v <= 5; }),
      Icon(this, "Icon", ""),
      TopMost(this, "TopMost", false),
      ControlBox(this, "ControlBox", true),
      MinButton(this, "MinButton", true),
      MaxButton(this, "MaxButton", true) {
  form_ = this;
  isForm_ = true;
  Visible.store(false);
  Width.store(4800);
  Height.store(3600);
}

Form::~Form() {
  if (!g_registry) return;
  // run-time elements unloaded but not yet destroyed belong to this window
  auto& dead = reg().deadControls;
  for (auto& c : dead)
    if (c && &c->Parent() == this) c.reset();
  // The loop above leaves null entries in place of the destroyed controls; they are swept out
  // here.
  dead.erase(std::remove(dead.begin(), dead.end(), nullptr), dead.end());
  if (reg().active == this) reg().active = nullptr;
}

void Form::add(Control* c) { controls_.push_back(c); }

// Clears the focus without LostFocus, since the control is leaving the form.
void Form::remove(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  if (active_ == c) active_ = nullptr;
}

double Form::ScaleWidth() const {
  double frame = BorderStyle() == 0 ? 0.0 : g_frameH;
  return std::max(0.0, Width() - frame);
}

// The menu bar counts once, and only if a top-level menu is visible. With the default sizes, a
// bordered form 300 pixels high with a menu leaves 300 - 31 - 20 = 249 pixels, returned in twips.
// The result never goes below zero.
double Form::ScaleHeight() const {
  double frame = BorderStyle() == 0 ? 0.0 : g_frameV;
  bool menus = false;
  for (Menu* m : Menus())
    if (m->Visible()) menus = true;
  return std::max(0.0, Height() - frame - (menus ? g_menuBar : 0.0));
}

void Form::SetFrameSize(double horizontal, double captionAndBorders, double menuBar) {
  g_frameH = horizontal;
  g_frameV = captionAndBorders;
  g_menuBar = menuBar;
}

// Both name and index must match, so an element of a control array is not found with the default
// index of -1.
Control* Form::FindControl(std::string_view name, int index) const {
  for (Control* c : controls_)
    if (c->Index() == index && IEquals(c->Name(), name)) return c;
  return nullptr;
}

std::vector<Menu*> Form::Menus() const {
  std::vector<Menu*> r;
  for (Control* c : controls_)
    if (c->Container() == this)
      if (auto* m = dynamic_cast<Menu*>(c)) r.push_back(m);
  return r;
}

void Form::PopupMenu(Menu& menu) {
  if (unloaded_) return;
  dialogs().PopupMenu(*this, menu);
}

void Form::Show(int modal) {
  if (unloaded_) return;
  // shown, or brought forward, where it hides nothing
  RunPlacer(*this, false);
  // The placer is a callback from outside and may have unloaded the window.
  if (unloaded_) return;
  if (Visible()) {
    notify("Forward");
    Forms::activate(this);
  } else {
    // Tells PropertyChanged, which runs inside the assignment below, not to place the window a
    // second time.
    placedToShow_ = true;  // placed once for this show
    Visible = true;
    placedToShow_ = false;
  }
  // Tested again because handlers run by the show may have hidden or unloaded the window, and a
  // modal wait would then have nothing to end it.
  if (modal == vbModal && g_hooks && Visible() && !unloaded_) g_hooks->runModal(*this);
}

void Form::Hide() {
  if (unloaded_) return;
  Visible = false;
}

bool Form::CanTakeFocus() const { return !unloaded_ && Visible() && Enabled(); }

void Form::PropertyChanged(std::string_view name) {
  if (name == "Visible") {
    if (Visible()) {
      if (unloaded_) return;
      // Reached when Visible was set directly rather than through Show.
      if (!placedToShow_) RunPlacer(*this, false);
      if (unloaded_ || !Visible()) return;
      // The baseline from which resized() tells growth from shrinking.
      placedWidth_ = Width();
      placedHeight_ = Height();
      // The first show raises Resize even though no size changed, so layout code in Form_Resize
      // runs at least once before the window is activated.
      if (!everShown_) {
        everShown_ = true;
        if (g_hooks) g_hooks->formShown(*this);
        Form_Resize();
        Raise(Resize);
      } else if (g_hooks) {
        g_hooks->formShown(*this);
      }
      if (Visible() && !unloaded_) Forms::activate(this);
    } else if (g_registry && reg().active == this) {
      // Cleared before the handlers, which therefore see no active form. No other window is
      // activated in its place here.
      reg().active = nullptr;
      Form_Deactivate();
      Raise(Deactivate);
    }
  } else if (name == "Width" || name == "Height" || name == "WindowState") {
    if (batch_ > 0) {
      pendingResize_ = true;
    } else if (!unloaded_) {
      resized();
    }
  } else if (name == "TopMost") {
    // put on top or released while shown: it stands in another layer now
    if (everShown_ && Visible() && !unloaded_) RunPlacer(*this, false);
  }
}

// Growth in either direction counts: from 4800 by 3600 to 4800 by 4000 places the window again, to
// 4000 by 3600 does not. If a Resize handler changes the size, the nested call updates the
// baseline first, so the outer call finds no growth left and does not place it twice.
void Form::resized() {
  Form_Resize();
  Raise(Resize);
  // grown by the program while shown (not by the operator's hand): placed again, on top
  const bool grew = Width() > placedWidth_ || Height() > placedHeight_;
  placedWidth_ = Width();
  placedHeight_ = Height();
  if (grew && !sizedByInput_ && everShown_ && Visible() && !unloaded_ && WindowState() == vbNormal) {
    RunPlacer(*this, false);
    if (!unloaded_) ZOrder(0);
  }
}

void Form::moveFocus(Control* to) {
  Control* old = active_;
  if (old == to) return;
  // Set before any event, so a LostFocus handler already sees the new control as ActiveControl.
  active_ = to;
  notify("ActiveControl");
  if (old) {
    old->FocusChanged(false);
    Raise(old->LostFocus);
  }
  // A LostFocus handler may have moved the focus on; the control passed over then gets no
  // GotFocus.
  if (to && active_ == to) {
    to->FocusChanged(true);
    Raise(to->GotFocus);
  }
}

void Form::runLoad() {
  Form_Load();
  // Form_Load may unload its own window, and Load is then not raised.
  if (!unloaded_) Raise(Load);
}

// The object lives on until a collection, so its alive token is turned false and its timers are
// stopped now. The active pointer is cleared before Visible goes false; otherwise PropertyChanged
// would find this form active and run its Deactivate step.
void Form::markUnloaded() {
  unloaded_ = true;
  *alive_ = false;
  for (Control* c : controls_)
    if (auto* t = dynamic_cast<TimerControl*>(c)) t->Stop();
  if (g_registry && reg().active == this) reg().active = nullptr;
  Visible.store(false);
  notify("Unloaded");
}

void Form::InputMouseWheel(int delta, int shift, float x, float y) {
  // While a scope is open Collect destroys nothing, so a handler that unloads this window can
  // still return through it.
  DispatchScope scope;
  if (unloaded_ || !Enabled()) return;
  Raise(MouseWheel, delta, shift, x, y);
}

void Form::InputResize(double width, double height) {
  DispatchScope scope;
  if (unloaded_) return;
  // Must stay set until endBatch has returned, because resized() runs inside it and reads the
  // flag. The batch turns a change of both width and height into one Resize.
  sizedByInput_ = true;
  beginBatch();
  Width.store(width);
  Height.store(height);
  endBatch();
  sizedByInput_ = false;
}

void Form::beginBatch() { ++batch_; }

// Only the outermost batch raises Resize, and only if a size changed. The pending flag is cleared
// first, so a handler may start a batch of its own.
void Form::endBatch() {
  if (--batch_ == 0 && pendingResize_) {
    pendingResize_ = false;
    if (!unloaded_) resized();
  }
}

void Form::InputMove(double left, double top) {
  Left.store(left);
  Top.store(top);
}

void Form::InputWindowState(int state) {
  DispatchScope scope;
  if (state >= 0 && state <= 2) WindowState.store(state);
}

void Form::InputClose() {
  DispatchScope scope;
  Forms::Unload(*this, vbFormControlMenu);
}

void Form::InputActivate() {
  DispatchScope scope;
  if (!unloaded_ && Visible()) Forms::activate(this);
}

// ---------------------------------------------------------------- Forms

Form* Forms::findType(std::type_index t) {
  if (!g_registry) return nullptr;
  for (auto& [type, f] : reg().loaded)
    if (type == t) return f.get();
  return nullptr;
}

void SetWindowPlacer(std::function<void(Form&, bool)> placer) { Placer() = std::move(placer); }

void PlaceWindow(Form& f) {
  if (f.IsLoaded() && f.Visible()) RunPlacer(f, false);
}

// Registered before its load runs, so a Form_Load that asks for its own class gets this instance
// instead of making another without end.
void Forms::adopt(std::type_index t, std::unique_ptr<Form> f) {
  Form* p = f.get();
  reg().loaded.emplace_back(t, std::move(f));
  RunPlacer(*p, true);
  p->runLoad();
}

Form* Forms::find(std::string_view name) {
  if (!g_registry) return nullptr;
  for (auto& [type, f] : reg().loaded)
    if (IEquals(f->Name(), name)) return f.get();
  return nullptr;
}

// A snapshot: a caller may unload windows while walking it, but should test each pointer with
// alive() before use.
std::vector<Form*> Forms::Loaded() {
  std::vector<Form*> r;
  if (!g_registry) return r;
  for (auto& [type, f] : reg().loaded) r.push_back(f.get());
  return r;
}

// Compares addresses and never reads through f, so a pointer to a window already destroyed can be
// passed.
bool Forms::alive(const Form* f) {
  if (!f || !g_registry) return false;
  for (auto& [type, p] : reg().loaded)
    if (p.get() == f) return !p->unloaded_;
  return false;
}

bool Forms::Unload(Form& f, int unloadMode) {
  if (f.unloaded_) return true;
  // A nested Unload from the window's own unload handlers reports false and leaves the decision to
  // the outer call.
  if (f.unloading_) return false;
  f.unloading_ = true;
  int cancel = 0;
  f.Form_QueryUnload(cancel, unloadMode);
  Control::Raise(f.QueryUnload, cancel, unloadMode);
  // Any non-zero cancel keeps the window. The handlers may also have led to its unloading by
  // another path, which counts as success.
  if (cancel != 0 || f.unloaded_) {
    f.unloading_ = false;
    return f.unloaded_;
  }
  cancel = 0;
  f.Form_Unload(cancel);
  Control::Raise(f.Unload, cancel);
  f.unloading_ = false;
  if (cancel != 0) return false;
  f.markUnloaded();
  auto& loaded = reg().loaded;
  for (auto it = loaded.begin(); it != loaded.end(); ++it)
    if (it->second.get() == &f) {
      // Ownership moves to the dead list, so f stays valid for the callers still on the stack.
      reg().deadForms.push_back(std::move(it->second));
      loaded.erase(it);
      break;
    }
  scheduleCollect();
  return true;
}

bool Forms::UnloadAll(int unloadMode) {
  bool all = true;
  auto list = Loaded();
  // Unloading one window may take others with it, so each is checked before it is touched.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (alive(*it) && !Unload(**it, unloadMode)) all = false;
  return all;
}

void Forms::Collect() {
  if (!g_registry) return;
  auto& r = reg();
  if (DispatchScope::depth() > 0) {
    scheduleCollect();
    return;
  }
  // Noted before the list is emptied; a collection of controls alone does not trim the heap.
  const bool windows = !r.deadForms.empty();
  DestroyDead(r);
  if (windows) TrimAfterClose();
}

void Forms::scheduleCollect() {
  if (!g_registry) return;
  auto& r = reg();
  if (r.collectPending || (r.deadForms.empty() && r.deadControls.empty())) return;
  // Without an event loop there is nothing to queue on: collect at once, or leave the lists for a
  // later call if a handler is running.
  if (!QCoreApplication::instance()) {
    if (DispatchScope::depth() == 0) Collect();
    return;
  }
  r.collectPending = true;
  // A handler that yields lets this timer fire while it is still on the stack, and Collect then
  // schedules again; the 50 ms wait keeps that from becoming a busy loop.
  int delay = DispatchScope::depth() > 0 ? 50 : 0;
  QTimer::singleShot(delay, QCoreApplication::instance(), [&r] {
    if (g_registry != &r) return;  // that registry has ended (it destroyed its windows itself)
    // Cleared before Collect, which may have to schedule another round.
    r.collectPending = false;
    Collect();
  });
}

// Skips QueryUnload and Unload, so no window can refuse, and destroys at once without looking at
// the dispatch depth.
void Forms::Reset() {
  if (!g_registry) return;
  auto& r = reg();
  for (auto& [type, f] : r.loaded) {
    f->markUnloaded();
    r.deadForms.push_back(std::move(f));
  }
  r.loaded.clear();
  r.active = nullptr;
  DestroyDead(r);
}

Form* Forms::ActiveForm() { return g_registry ? reg().active : nullptr; }
// ---------------------------------------------------------------- the registry's owner

WindowRegistry::WindowRegistry() : state_(std::make_unique<State>()) {
  state_->previous = g_registry;
  g_registry = state_.get();
}

WindowRegistry::~WindowRegistry() {
  if (g_registry != state_.get()) {
    std::fprintf(stderr, "torvin: window registries must end in the reverse order of their start\n");
    std::abort();
  }
  // Runs while this registry is still the current one: the forms' destructors and unload steps
  // reach their lists through g_registry, which would otherwise be the older registry.
  Close();
  g_registry = state_->previous;
}

void WindowRegistry::Close() {
  State& r = *state_;
  if (r.closing) return;
  r.closing = true;
  // A window's unload may load another window (asking a window for a control creates it),
  // so the rounds go on until none is left; a window that refuses is unloaded anyway.
  for (int round = 0; round < 16 && !r.loaded.empty(); ++round) {
    auto list = Forms::Loaded();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (!Forms::alive(*it)) continue;
      // A window whose unload is already on the stack is not asked again; if it is still listed
      // after the rounds, the loop below takes it.
      if (!(*it)->unloading_) Forms::Unload(**it, vbAppWindows);
      if (Forms::alive(*it) && !(*it)->unloading_) {
        (*it)->markUnloaded();
        for (auto l = r.loaded.begin(); l != r.loaded.end(); ++l)
          if (l->second.get() == *it) {
            r.deadForms.push_back(std::move(l->second));
            r.loaded.erase(l);
            break;
          }
      }
    }
  }
  for (auto& [type, f] : r.loaded) {
    f->markUnloaded();
    r.deadForms.push_back(std::move(f));
  }
  r.loaded.clear();
  r.active = nullptr;
  // destruction may bury more (a window's run-time controls)
  for (int round = 0; round < 16 && (!r.deadForms.empty() || !r.deadControls.empty()); ++round) DestroyDead(r);
  r.collectPending = false;
  r.closing = false;
}

void WindowRegistry::OnProgramEnd(std::function<void()> end) { state_->onEnd = std::move(end); }

bool WindowRegistry::EndRequested() const { return state_->endRequested; }

// Records the request and runs the callback, but unloads nothing itself; the windows go when the
// registry closes.
void EndProgram() {
  if (!g_registry) return;
  Registry& r = *g_registry;
  r.endRequested = true;
  if (r.onEnd) r.onEnd();
}


void Forms::activate(Form* f) {
  auto& r = reg();
  if (!f || r.active == f || f->unloaded_) return;
  Form* prev = r.active;
  // Set before the old window's Deactivate, whose handlers thus see the new active form and may
  // activate yet another; the test below then drops this activation.
  r.active = f;
  if (prev && !prev->unloaded_) {
    prev->Form_Deactivate();
    Control::Raise(prev->Deactivate);
  }
  if (r.active == f && !f->unloaded_) {
    // Remembered before the Activate handlers, so that a focus they moved is noticed and GotFocus
    // is not raised twice.
    Control* kept = f->active_;
    f->Form_Activate();
    Control::Raise(f->Activate);
    // coming back to a window brings the focus back to the control that held it there: its
    // GotFocus runs as for any move of the focus to it (unless the activation moved it on)
    if (kept && r.active == f && !f->unloaded_ && f->active_ == kept && kept->CanTakeFocus()) {
      // Saved and restored rather than set to false, since a GotFocus handler may activate another
      // window and come through here again.
      const bool was = g_focusComingBack;
      g_focusComingBack = true;
      Control::Raise(kept->GotFocus);
      g_focusComingBack = was;
    }
  }
}

bool FocusComingBack() { return g_focusComingBack; }

// ---------------------------------------------------------------- screen

double Screen::Width() { return g_screenW; }
double Screen::Height() { return g_screenH; }
void Screen::SetSize(double widthTwips, double heightTwips) {
  g_screenW = widthTwips;
  g_screenH = heightTwips;
}
Control* Screen::ActiveControl() {
  Form* f = Forms::ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

void SetTopMost(Form& form, bool on) { form.TopMost = on; }

}  // namespace ui
