#pragma once
// Windows and the window registry.
//
// Each window class has one instance, made by the registry on first use:
//
//   auto& f = ui::Forms::get<Setup>();    // creates it hidden and runs its load once
//   if (auto* s = ui::Forms::find<Setup>()) ...   // never creates
//   ui::Forms::Unload(f);                 // QueryUnload (may cancel), unload step, hide
//
// After an Unload the next get<Setup>() makes and loads a new instance. The unloaded object
// is destroyed later, when no program code runs from an outside entry point (see
// ui::DispatchScope): an Unload raised inside the window's own handler never frees an
// object still on the stack; its handler may go on touching its members. Destruction
// happens in a queued call from the event loop, or in Forms::Collect().
//
// Code that yields (clk::Wait, clk::DoEvents) may return after its window was unloaded.
// Hold a guard and check it after each yield:
//
//   void Setup::Command1_Click() {
//     ui::FormRef<Setup> me(this);
//     clk::Wait(1.0);               // other events run; this window may be unloaded
//     if (!me) return;              // unloaded meanwhile: leave it alone
//     Label1.Caption = "done";
//   }
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class Menu;

// Why a window is being unloaded (QueryUnload's UnloadMode).
constexpr int vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3;
// Show's modal flag and WindowState values.
constexpr int vbModeless = 0, vbModal = 1;
constexpr int vbNormal = 0, vbMinimized = 1, vbMaximized = 2;

class Form : public Control {
 public:
  explicit Form(std::string name);
  ~Form() override;
  Kind kind() const override { return Kind::Form; }

  Property<std::string> Caption;
  Property<int> WindowState;  // 0 normal, 1 minimised, 2 maximised
  Property<bool> KeyPreview;  // the form sees KeyDown/KeyUp/KeyPress before its controls
  Property<int> BorderStyle;  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4/5 tool window
  Property<std::string> Icon; // image file ("" none)
  Property<bool> TopMost;     // stays on top of other windows
  Property<bool> ControlBox, MinButton, MaxButton;

  // Inner (client) size in twips: Width/Height less the window frame, title and menu bar.
  double ScaleWidth() const;
  double ScaleHeight() const;
  // Frame sizes the view measured on this desktop (twips): left+right, top+bottom.
  static void SetFrameSize(double horizontal, double captionAndBorders, double menuBar);

  Control* ActiveControl() const { return active_; }
  // Makes the window visible and active. Modal (vbModal): with the view installed, returns
  // when the window is hidden or unloaded; headless it returns at once.
  void Show(int modal = vbModeless);
  void Hide();
  bool IsLoaded() const { return !unloaded_; }
  bool IsUnloading() const { return unloading_; }
  // True once the window has been on the screen: its Left and Top are a place it had there
  // (a window loaded hidden and never shown has only the place chosen for it).
  bool EverShown() const { return everShown_; }

  const std::vector<Control*>& Controls() const { return controls_; }
  Control* FindControl(std::string_view name, int index = -1) const;  // case ignored
  std::vector<Menu*> Menus() const;  // the top-level menus
  void PopupMenu(Menu& menu);        // through the Dialogs service

  vb::Event<> Load, Activate, Deactivate, Resize;
  vb::Event<int&, int> QueryUnload;  // Cancel, UnloadMode
  vb::Event<int&> Unload;            // Cancel
  vb::Event<int, int, float, float> MouseWheel;  // Delta (+/-120 a notch), Shift, X, Y

  // User input from the view.
  void InputMouseWheel(int delta, int shift, float x, float y);
  void InputResize(double width, double height);  // outer size in twips
  void InputMove(double left, double top);
  void InputWindowState(int state);
  void InputClose();  // the close button: Forms::Unload(*this, vbFormControlMenu)
  void InputActivate();

  // Internal: the token FormRef watches.
  std::weak_ptr<const bool> aliveToken() const { return alive_; }

 protected:
  // The window's own steps; each runs before the matching event.
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_Resize() {}
  virtual void Form_QueryUnload(int& Cancel, int UnloadMode) {}
  virtual void Form_Unload(int& Cancel) {}
  void PropertyChanged(std::string_view name) override;
  bool CanTakeFocus() const override;

 private:
  friend class Control;
  friend class Forms;
  friend class WindowRegistry;
  friend void detail::DetachFromForm(Control& c);
  void add(Control* c);
  void remove(Control* c);
  void moveFocus(Control* to);
  void runLoad();
  void markUnloaded();
  void beginBatch();  // one Resize for several size changes
  void endBatch();
  void resized();     // Resize, and the placement rule when it grew while shown
  std::vector<Control*> controls_;
  int batch_ = 0;
  bool pendingResize_ = false;
  Control* active_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool unloaded_ = false;
  bool unloading_ = false;
  bool everShown_ = false;
  bool placedToShow_ = false;  // Show placed it before making it visible
  bool sizedByInput_ = false;  // the operator's resize, which the placement rule leaves alone
  double placedWidth_ = 0, placedHeight_ = 0;  // the size before the last change
};

// A weak handle on a window: false once the window is unloaded (even before the object
// is destroyed).
template <class F>
class FormRef {
 public:
  FormRef() = default;
  FormRef(F* f) : ptr_(f) {
    if (f) token_ = f->aliveToken();
  }
  bool alive() const {
    auto t = token_.lock();
    return t && *t;
  }
  explicit operator bool() const { return alive(); }
  F* get() const { return alive() ? ptr_ : nullptr; }
  F* operator->() const { return get(); }
  F& operator*() const { return *get(); }

 private:
  F* ptr_ = nullptr;
  std::weak_ptr<const bool> token_;
};

class Forms {
 public:
  // The window of class F: created hidden and loaded on first access.
  template <class F>
  static F& get() {
    if (Form* f = findType(typeid(F))) return dynamic_cast<F&>(*f);
    auto owned = std::make_unique<F>();
    F& ref = *owned;
    adopt(typeid(F), std::move(owned));
    return ref;
  }
  // The loaded window of class F, or nullptr; never creates.
  template <class F>
  static F* find() {
    return dynamic_cast<F*>(findType(typeid(F)));
  }
  template <class F>
  static void Show(int modal = vbModeless) {
    get<F>().Show(modal);
  }
  template <class F>
  static void Hide() {
    if (F* f = find<F>()) f->Hide();
  }
  template <class F>
  static bool Unload() {
    F* f = find<F>();
    return f ? Unload(*f) : true;
  }
  template <class F>
  static bool Visible() {  // false when not loaded; never creates
    F* f = find<F>();
    return f && f->Visible();
  }

  static Form* find(std::string_view name);  // a loaded window by Name (case ignored)
  static std::vector<Form*> Loaded();        // in load order
  static bool alive(const Form* f);          // loaded (not unloaded)
  // QueryUnload (Cancel stops it), the unload step (Cancel stops it), hide, forget the
  // window. True when it was unloaded (or was not loaded).
  static bool Unload(Form& f, int unloadMode = vbFormCode);
  // Unloads every window, last loaded first; a window that cancels stays. True when all went.
  static bool UnloadAll(int unloadMode = vbAppWindows);
  // Destroys unloaded windows now, unless program code from an entry point is running.
  static void Collect();
  // Tests: destroys every window without events.
  static void Reset();
  static Form* ActiveForm();

 private:
  friend class Form;
  friend class Control;
  friend class DispatchScope;
  friend void detail::Bury(std::unique_ptr<Control> c);
  static Form* findType(std::type_index t);
  static void adopt(std::type_index t, std::unique_ptr<Form> f);
  static void activate(Form* f);
  static void scheduleCollect();
};

// The owner of the window registry. main() holds one for as long as the program runs, made
// after the application object so that it ends before it:
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);
//     ui::WindowRegistry windows;                     // every window lives inside this
//     windows.OnProgramEnd([] { QCoreApplication::exit(0); });
//     ...
//     return app.exec();
//   }                                                 // windows unloaded and destroyed here
//
// Its end unloads the windows still loaded (last loaded first, their unload steps run; a
// window that refuses goes without them) and destroys every window, so their ports,
// databases and widgets are released while the application still exists. Without a registry, Forms::get stops
// the program with a message; the queries (find, Loaded, alive) find nothing. Registries
// nest: a newer one stands in for the older one until it ends (tests).
class WindowRegistry {
 public:
  WindowRegistry();
  ~WindowRegistry();
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  // Unloads and destroys every window now (the registry can be used again afterwards).
  void Close();
  // What EndProgram does (main(): leave the event loop).
  void OnProgramEnd(std::function<void()> end);
  bool EndRequested() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// The program ends: the main window's unload calls it last. Runs what main() asked for
// (OnProgramEnd); tests see it through WindowRegistry::EndRequested.
void EndProgram();

// The screen: size in twips (the view sets the real one), the active window and control.
struct Screen {
  static double Width();
  static double Height();
  static void SetSize(double widthTwips, double heightTwips);
  static Form* ActiveForm() { return Forms::ActiveForm(); }
  static Control* ActiveControl();
};

// Puts a window on top of all others or releases it (the window's TopMost flag).
void SetTopMost(Form& form, bool on);

// Internal: what the model asks of the view.
namespace detail {
class ViewHooks {
 public:
  virtual ~ViewHooks() = default;
  virtual void formShown(Form& f) = 0;  // build the window if needed
  virtual void runModal(Form& f) = 0;   // until the window is hidden or unloaded
};
void SetViewHooks(ViewHooks* hooks);
ViewHooks* viewHooks();
}  // namespace detail

}  // namespace ui
