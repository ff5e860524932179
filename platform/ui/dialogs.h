#pragma once
// Message box, input box and the file, colour and font choosers, as one replaceable
// service. The view installs the Qt one; tests install ScriptedDialogs. With neither, the
// boxes answer as ScriptedDialogs does without a script: they never block.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/basic/colour.h"
#include "platform/ui/property.h"

namespace ui {

class Form;
class Menu;

// Message box buttons, icons and default button (added together).
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
              vbRetryCancel = 5;
constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
// Answers.
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

struct InputAnswer {
  std::string text;       // "" when cancelled
  bool cancelled = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Returns vbOK, vbCancel, vbYes ...; title "" means the program's name.
  virtual int MsgBox(std::string_view prompt, int buttons, std::string_view title) = 0;
  virtual InputAnswer InputBox(std::string_view prompt, std::string_view title, std::string_view preset) = 0;
  // filter: "Setup files (*.SST)|*.SST|All files (*.*)|*.*". Returns the path or "".
  virtual std::string FileOpen(std::string_view title, std::string_view filter, std::string_view folder) = 0;
  virtual std::string FileSave(std::string_view title, std::string_view filter, std::string_view folder) = 0;
  virtual std::optional<vb::Colour> ChooseColor(vb::Colour initial) = 0;
  virtual std::optional<Font> ChooseFont(const Font& initial) = 0;
  // Shows the menu's items at the mouse; a chosen item raises its Click.
  virtual void PopupMenu(Form& form, Menu& menu) = 0;
};

// The service in use, and replacing it (nullptr restores the one without a script).
Dialogs& dialogs();
void SetDialogs(Dialogs* d);

// The original's calls.
int MsgBox(std::string_view prompt, int buttons = vbOKOnly, std::string_view title = {});

// A line on standard error ("torvin: " and the text), said beside a box for an operator who
// started the program from a terminal. A command-line tool that runs the program's windows
// turns the lines off: it says only its own words.
void Note(std::string_view text);
void SetNotes(bool on);

// While a termination request is served (a desktop log-off) nobody is there to answer a
// box: a message box is then not shown, its text is said on standard error and it answers
// with its default button at once; an input box answers as cancelled. Set by the program's
// handler of the request; it holds until the program ends.
void SetUnattended(bool on);
bool Unattended();

// Message boxes with only an OK button, asked for while held, are kept (the call answers
// OK at once) and shown in order by ShowHeldBoxes: the program holds them while its main
// window loads, so that no box comes up before the window it belongs to. Boxes with a
// choice are never held.
void HoldOkBoxes(bool hold);
void ShowHeldBoxes();
// The boxes kept, dropped unshown (the program ends before its window is up).
std::vector<std::string> DropHeldBoxes();
inline InputAnswer InputBox(std::string_view prompt, std::string_view title = {}, std::string_view preset = {}) {
  if (Unattended()) return {"", true};
  return dialogs().InputBox(prompt, title, preset);
}

// The answer a box gives when Enter is pressed: its default button.
int DefaultAnswer(int buttons);

// Answers from a script and records every box shown. Installs itself while it lives.
// Unscripted: a message box gives its default button, an input box its preset text,
// choosers and popup menus give nothing (as cancelled).
class ScriptedDialogs : public Dialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  struct Shown {
    std::string kind;    // "MsgBox", "InputBox", "FileOpen", "FileSave", "Color", "Font", "PopupMenu"
    std::string prompt;  // prompt, chooser title or menu name
    std::string title;   // title, or the chooser's filter
    int buttons = 0;
    std::string answer;  // what the box returned, as text
  };
  std::vector<Shown> shown;

  // Scripted answers, used in order per kind.
  std::deque<int> msgBoxAnswers;
  std::deque<InputAnswer> inputAnswers;
  std::deque<std::string> fileAnswers;  // "" = cancelled
  std::deque<std::optional<vb::Colour>> colourAnswers;
  std::deque<std::optional<Font>> fontAnswers;
  std::deque<std::string> menuAnswers;  // name of the item chosen ("" none)

  int MsgBox(std::string_view prompt, int buttons, std::string_view title) override;
  InputAnswer InputBox(std::string_view prompt, std::string_view title, std::string_view preset) override;
  std::string FileOpen(std::string_view title, std::string_view filter, std::string_view folder) override;
  std::string FileSave(std::string_view title, std::string_view filter, std::string_view folder) override;
  std::optional<vb::Colour> ChooseColor(vb::Colour initial) override;
  std::optional<Font> ChooseFont(const Font& initial) override;
  void PopupMenu(Form& form, Menu& menu) override;

  // The prompts of every message box shown, in order.
  std::vector<std::string> prompts(std::string_view kind = "MsgBox") const;

 protected:
  explicit ScriptedDialogs(bool install);

 private:
  Dialogs* previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace ui
