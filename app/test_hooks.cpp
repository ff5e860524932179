/*
 * Reads command lines from standard input and acts them out on the program's real widgets,
 * answering on standard output. The constructor starts listening when the environment asks for it;
 * readCommands cuts the input into lines, and Run carries out one line. Until Started is called,
 * lines other than "answer" and "modal" are stored, then run in the order they came. Run can serve
 * events and so lead back into readCommands, which is why a line leaves the buffers before it
 * runs.
 */
#include "app/test_hooks.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "main/rig_form.h"
#include "platform/ui/qt/view.h"

namespace {

// A press and release of the button at (fx, fy), fractions of the widget's width and height.
void Click(QWidget* w, Qt::MouseButton button, double fx, double fy) {
  const QPointF at(w->width() * fx, w->height() * fy);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  // The fifth argument is the set of buttons still held after the event, so the release passes
  // none.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once, so the handlers of the click have run when Click returns.
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

// "NAME [left|right] [at FX FY]": the control, the button and the point of a click.
struct ClickArgs {
  std::string name;
  Qt::MouseButton button = Qt::LeftButton;
  double fx = 0.5, fy = 0.5;
  bool ok = true;
};

ClickArgs ParseClick(const std::string& args) {
  // Starts as a left click in the middle; each word behind the name changes that. "Command4 right
  // at 0.25 0.5" gives the right button at a quarter of the width and half the height.
  ClickArgs c;
  std::istringstream in(args);
  std::string word;
  in >> c.name;
  while (in >> word) {
    if (word == "left") {
      c.button = Qt::LeftButton;
    } else if (word == "right") {
      c.button = Qt::RightButton;
    } else if (word == "at") {
      // Both fractions must be there and lie in 0..1. If one is not a number the stream stays
      // failed, which also ends the loop.
      if (!(in >> c.fx >> c.fy) || c.fx < 0 || c.fx > 1 || c.fy < 0 || c.fy > 1) c.ok = false;
    } else {
      c.ok = false;
    }
  }
  return c;
}

// The place on the screen of a window ("CommForm", its frame) or of a menu item
// ("CommForm.speed") in its menu bar or its open menu, in pixels; empty when not shown.
// `inner` takes the top of the window's inner area, under its title and menu bar.
QRect WhereOnScreen(const std::string& name, int* inner = nullptr) {
  const size_t dot = name.find('.');
  // Without a dot, substr takes the whole name, so one lookup serves windows and menu items.
  ui::Form* form = ui::Forms::find(name.substr(0, dot));
  QWidget* window = form ? ui::qt::WindowOf(*form) : nullptr;
  if (!window || !window->isVisible()) return {};
  if (dot == std::string::npos) {
    auto* main = qobject_cast<QMainWindow*>(window);
    // The central widget lies under the menu bar, so its top is the inner top; a window without
    // one reports its own y.
    if (inner) *inner = main && main->centralWidget() ? main->centralWidget()->mapToGlobal(QPoint(0, 0)).y() : window->y();
    return window->frameGeometry();
  }
  auto* item = dynamic_cast<ui::Menu*>(form->FindControl(name.substr(dot + 1)));
  QAction* action = item ? ui::qt::ActionOf(*item) : nullptr;
  if (!action) return {};
  // An action can belong to several bars and menus. The first visible one gives the place, so an
  // item of a closed menu is not found.
  for (QObject* holder : action->associatedObjects()) {
    if (auto* bar = qobject_cast<QMenuBar*>(holder); bar && bar->isVisible())
      return QRect(bar->mapToGlobal(bar->actionGeometry(action).topLeft()), bar->actionGeometry(action).size());
    if (auto* menu = qobject_cast<QMenu*>(holder); menu && menu->isVisible())
      return QRect(menu->mapToGlobal(menu->actionGeometry(action).topLeft()), menu->actionGeometry(action).size());
  }
  return {};
}

void Run(const std::string& line) {
  // rfind with position 0 matches only at the start of the line, so it serves as a prefix test
  // here and below.
  if (line.rfind("where ", 0) == 0) {
    int inner = 0;
    const QRect r = WhereOnScreen(line.substr(6), &inner);
    if (r.isEmpty())
      std::printf("where none\n");
    else if (line.find('.') == std::string::npos)
      std::printf("where %d %d %d %d %d\n", r.x(), r.y(), r.width(), r.height(), inner);
    else
      std::printf("where %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
    // Output to a pipe is held back in blocks; without the flush the reader would wait for an
    // answer already printed.
    std::fflush(stdout);
    return;
  }
  if (line == "sync") {
    QGuiApplication::sync();
    const ui::Form* active = ui::Forms::ActiveForm();
    std::printf("synced %s\n", active ? active->Name().c_str() : "-");
    std::fflush(stdout);
    return;
  }
  if (line.rfind("grab ", 0) == 0) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen. The format is fixed to PNG, whatever ending the path
    // has.
    const bool saved = screen && screen->grabWindow(0).save(QString::fromStdString(line.substr(5)), "PNG");
    std::printf("grab %s\n", saved ? "saved" : "failed");
    std::fflush(stdout);
    return;
  }
  if (line == "modal") {
    QWidget* box = QApplication::activeModalWidget();
    auto* main = ui::Forms::find<mainwin::RigForm>();
    QWidget* window = main ? ui::qt::WindowOf(*main) : nullptr;
    const bool shown = window && window->isVisible();
    if (!box)
      std::printf("modal none\n");
    else if (auto* message = qobject_cast<QMessageBox*>(box))
      std::printf("modal over %s: %s\n", shown ? "the main window" : "nothing", message->text().toStdString().c_str());
    else
      std::printf("modal over %s: a window\n", shown ? "the main window" : "nothing");
    std::fflush(stdout);
    return;
  }
  if (line == "answer") {
    QWidget* box = QApplication::activeModalWidget();
    // A dialog is rejected, another modal window is closed, and with nothing modal the command
    // does nothing.
    if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
    else if (box) box->close();
    return;
  }
  // The commands above work without a main window, which "modal" and "answer" need during the
  // start-up; those below are refused without one.
  auto* main = ui::Forms::find<mainwin::RigForm>();
  QWidget* window = main ? ui::qt::WindowOf(*main) : nullptr;
  if (!window) {
    std::fprintf(stderr, "torvin: test hook \"%s\": no main window\n", line.c_str());
    return;
  }
  if (line.rfind("echo ", 0) == 0) {
    std::printf("%s\n", line.substr(5).c_str());
    std::fflush(stdout);
  } else if (line == "notices") {
    // the message area as shown, then every notice standing, oldest first
    std::printf("message area %s\n", main->MsgArea.Text().c_str());
    // Keeps each notice on one line for a reader that goes line by line: "a\nb" is written as "a
    // b".
    auto oneLine = [](std::string t) {
      for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
      return t;
    };
    for (const tuning::NoticeText& n : main->Notices)
      std::printf("notice %s | %s\n", oneLine(n.text).c_str(), oneLine(n.detail).c_str());
    std::printf("notices end\n");
    std::fflush(stdout);
  } else if (line.rfind("menu ", 0) == 0) {
    auto* item = dynamic_cast<ui::Menu*>(main->FindControl(line.substr(5)));
    QAction* action = item ? ui::qt::ActionOf(*item) : nullptr;
    if (action)
      action->trigger();
    else
      std::fprintf(stderr, "torvin: test hook: no menu item %s\n", line.substr(5).c_str());
  } else if (line == "close") {
    window->close();
  } else if (line.rfind("click ", 0) == 0) {
    const ClickArgs args = ParseClick(line.substr(6));
    // "WINDOW.NAME": a control of another window of the program that is loaded
    const size_t dot = args.name.find('.');
    // A name without a dot is looked up in the main window, "FORM.NAME" in that window if it is
    // loaded. An unloaded window and bad click arguments both end in the message below.
    ui::Form* form = dot == std::string::npos ? main : ui::Forms::find(args.name.substr(0, dot));
    ui::Control* c =
        args.ok && form ? form->FindControl(dot == std::string::npos ? args.name : args.name.substr(dot + 1)) : nullptr;
    QWidget* w = c ? ui::qt::WidgetOf(*c) : nullptr;
    if (w)
      Click(w, args.button, args.fx, args.fy);
    else
      std::fprintf(stderr, "torvin: test hook \"%s\": no such control or bad arguments\n", line.c_str());
  } else if (!line.empty()) {
    std::fprintf(stderr, "torvin: test hook: unknown command \"%s\"\n", line.c_str());
  }
}

}  // namespace

TestHooks::TestHooks() {
  const char* on = std::getenv("TORVIN_TEST_HOOKS");
  // Only the exact value "1" turns the hooks on. Otherwise input_ stays null, and Started does
  // nothing.
  if (!on || std::string(on) != "1") return;
  input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(input_.get(), &QSocketNotifier::activated, [this] { readCommands(); });
}

void TestHooks::Started() {
  if (!input_) return;
  started_ = true;
  std::printf("ready\n");
  std::fflush(stdout);
  // Moved to a local first: a command that serves events can re-enter readCommands, and the list
  // being walked must not change. With started_ set, lines arriving meanwhile run directly.
  const std::vector<std::string> waiting = std::move(waiting_);
  waiting_.clear();
  for (const std::string& line : waiting) Run(line);
}

// Defined here because the header only declares QSocketNotifier, and unique_ptr needs the full
// type to delete it.
TestHooks::~TestHooks() = default;

void TestHooks::readCommands() {
  char buf[256];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n <= 0) {
    // At end of input the descriptor stays readable, so an enabled notifier would fire without
    // pause.
    input_->setEnabled(false);  // the test closed its end
    return;
  }
  // A read may end inside a line. After "clo" and then "se\nsy", "close" is run and "sy" waits for
  // its end.
  pending_.append(buf, static_cast<size_t>(n));
  for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
    const std::string line = pending_.substr(0, end);
    // Taken out before it runs, so a nested call, from a dialog's own event loop for instance,
    // does not run the same line again.
    pending_.erase(0, end + 1);
    if (started_ || line == "answer" || line == "modal")
      Run(line);
    else
      waiting_.push_back(line);
  }
}
