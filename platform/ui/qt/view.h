#pragma once
// The Qt view of the control model: real widgets for every window that is shown, kept in
// step with the model, and user input turned into the model's events.
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);
//     ui::qt::InstallView();            // windows appear when shown; Qt dialogs; real timers
//     ui::Forms::get<MainWindow>().Show();
//     return app.exec();
//   }
//
// Custom controls (classes derived from ui::Control or a standard control) render
// themselves by registering a factory for their class:
//
//   class GaugeBinding : public ui::qt::Binding { ... update(property) repaints ... };
//   ui::qt::RegisterFactory<Gauge>([](ui::Control& c, QWidget* parent) {
//     return std::make_unique<GaugeBinding>(c, new GaugeWidget(parent));
//   });
//
// Widget updates from the model never raise the model's events again: widget signals are
// blocked while the view writes, and only user actions reach the Input* calls.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>

#include "platform/ui/ui.h"

class QAbstractButton;
class QAction;
class QKeyEvent;

namespace ui::qt {

// Before the QApplication exists: how its windows reach an X display. Their pictures go to
// the server over the connection, not through shared memory: a window repainted through
// shared memory (the analyser's graph, 25 times a second) first waits for the server to
// answer a round trip, which wakes the program twice each picture; over the connection
// nothing waits. An environment that says QT_XCB_NO_MITSHM already is left as it is, and
// InstallView takes back what this set (programs started later get the environment whole).
void PrepareDisplay();

// Installs the view, the Qt dialogs, real timers and font metrics. Call once after the
// QApplication exists. RemoveView undoes it (tests).
void InstallView();
void RemoveView();
bool ViewInstalled();
// The display went away under the program (the X server ended, a remote session dropped):
// true once the connection to it is broken. Qt ends the process when it finds that out;
// before it does, it says so as a warning (qInstallMessageHandler).
bool DisplayLost();
// The view without a display: the model lets go of its widgets without a single widget or
// window-system call (each would go to a connection that is no more); the windows live on
// in the model only, and message boxes go to standard error. Timers are left as they are:
// without events served none fires.
void LeaveDisplay();

// Links one control of the model to its widget. The base class keeps the common
// properties in step (geometry, visibility, enabled, colours, font, tool tip) and turns
// mouse, key, wheel and focus events of the watched widgets into the control's input.
class Binding : public QObject, public ui::Observer {
 public:
  // Takes the widget (it is deleted with the binding); w may be nullptr (no widget).
  Binding(ui::Control& c, QWidget* w);
  ~Binding() override;

  ui::Control& control() const { return *control_; }
  QWidget* widget() const { return widget_; }
  // Where the controls contained in this one are placed (a Frame's or PictureBox's area).
  virtual QWidget* childHost() const { return widget_; }

  // Model -> widget for one property; the base handles the common ones.
  virtual void update(std::string_view property);
  // Every property (after the binding is made).
  virtual void updateAll();
  // Shows a caption that does not fit its control in a smaller font (text_fit.cpp).
  void fitText();

  void changed(ui::Control& c, std::string_view property) final;
  void removed(ui::Control& c) override;
  void added(ui::Control& child) override;

 protected:
  // Sends mouse, key, focus and wheel events of w to the control (also used for inner
  // widgets such as a text area's viewport).
  void watch(QWidget* w);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Key presses: the base raises KeyDown/KeyPress and lets the widget act unless swallowed.
  virtual bool keyPress(QKeyEvent* e);
  // True for controls whose click the widget does not make itself (labels, pictures, text
  // boxes): the view raises Click when the left button is released over the control.
  virtual bool clickOnRelease() const;
  // True when the control takes the mouse events whole, so the widget never sees them
  // (controls without a click of their own: labels, pictures, frames ...).
  virtual bool swallowMouse() const { return clickOnRelease(); }
  // Twips for a pixel position inside the widget (a picture box uses its scale).
  virtual QPointF toModel(QPointF px) const;
  void applyGeometry();
  void applyColours();
  void applyFont();
  bool updating_ = false;  // a model write is being shown

 private:
  ui::Control* control_;
  QPointer<QWidget> widget_;
  bool pressed_ = false;
  bool afterDouble_ = false;
};

using Factory = std::function<std::unique_ptr<Binding>(ui::Control& c, QWidget* parent)>;
void RegisterFactory(std::type_index type, Factory f);
template <class C>
void RegisterFactory(Factory f) {
  RegisterFactory(std::type_index(typeid(C)), std::move(f));
}

// The area a button's caption is drawn in (push button, check box or option button).
QRect ButtonTextArea(QAbstractButton* b);

// The widget showing a control, or the window of a form (nullptr when not built).
QWidget* WidgetOf(const ui::Control& c);
QWidget* WindowOf(const ui::Form& f);
// The menu bar action of a menu item (nullptr while its window is not built).
QAction* ActionOf(const ui::Menu& m);
// Builds the form's window (shown or not) and writes a picture of it; false on failure.
bool RenderToPng(ui::Form& f, const QString& path);

// Conversions.
QColor ToQColor(vb::Colour c);           // system colours from the desktop palette
QFont ToQFont(const ui::Font& f);
QString ToQString(std::string_view latin1);
std::string FromQString(const QString& s);  // one byte a character ("?" outside Latin-1)
int KeyCodeOf(const QKeyEvent* e);           // the original's key codes (65 "A", 13 Enter, 112 F1 ...)
int AsciiOf(const QKeyEvent* e);  // the character a key types (13 Enter, 22 Ctrl+V), -1 for none
int ShiftOf(Qt::KeyboardModifiers m);        // 1 shift, 2 ctrl, 4 alt
int ButtonOf(Qt::MouseButtons b);            // 1 left, 2 right, 4 middle
inline int Px(double twips) { return static_cast<int>(std::lround(twips / ui::TwipsPerPixel)); }

}  // namespace ui::qt
