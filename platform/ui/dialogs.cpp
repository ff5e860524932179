/*
 * Routes the program's message boxes and choosers to one replaceable service, reached through a
 * global pointer that falls back to an unscripted instance while it is null. The free MsgBox
 * decides first whether a box is shown at all: unattended mode answers at once, holding queues
 * boxes that have only OK, and the rest go to the service. The scripted service takes each answer
 * from the front of a queue, falls back to a default when that queue is empty, and records the box
 * with its answer. The pointer, held boxes and switches are plain globals without locking.
 */
#include "platform/ui/dialogs.h"

#include <cstdio>

#include "platform/basic/vb.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

class Unscripted : public ScriptedDialogs {
 public:
  // Passing false keeps g_dialogs null, so creating the fallback does not install it.
  Unscripted() : ScriptedDialogs(false) {}
};

// Not owned: whoever sets a service must keep it alive until it is replaced.
Dialogs* g_dialogs = nullptr;

Dialogs& Fallback() {
  static Unscripted d;
  return d;
}

}  // namespace

Dialogs& dialogs() { return g_dialogs ? *g_dialogs : Fallback(); }
void SetDialogs(Dialogs* d) { g_dialogs = d; }

namespace {
// Owns copies of the texts, since the caller's views may be gone by the time the box is shown.
struct HeldBox {
  std::string prompt, title;
  int buttons;
};
bool g_holdOk = false;
std::vector<HeldBox> g_held;
bool g_unattended = false;
}  // namespace

void SetUnattended(bool on) { g_unattended = on; }
bool Unattended() { return g_unattended; }

int MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  // Tested before holding, so an unattended box is never queued.
  if (g_unattended) {
    Note(prompt);
    return DefaultAnswer(buttons);
  }
  // The low three bits are the button set; icon and default-button bits lie above them.
  // vbExclamation alone is 48, and 48 & 7 is 0, so it counts as OK only.
  if (g_holdOk && (buttons & 7) == vbOKOnly) {
    g_held.push_back({std::string(prompt), std::string(title), buttons});
    return vbOK;
  }
  return dialogs().MsgBox(prompt, buttons, title);
}

void HoldOkBoxes(bool hold) { g_holdOk = hold; }

namespace {
bool g_notes = true;
}  // namespace

void Note(std::string_view text) {
  // The length is passed explicitly because a string_view need not end in a null character.
  if (g_notes) std::fprintf(stderr, "torvin: %.*s\n", static_cast<int>(text.size()), text.data());
}

void SetNotes(bool on) { g_notes = on; }

void ShowHeldBoxes() {
  std::vector<HeldBox> held;
  // Emptying g_held first keeps the loop safe, as MsgBox may append to it. While holding is still
  // on, each box would just be queued again, so call HoldOkBoxes(false) beforehand.
  held.swap(g_held);
  for (const HeldBox& b : held) MsgBox(b.prompt, b.buttons, b.title);
}

std::vector<std::string> DropHeldBoxes() {
  std::vector<std::string> prompts;
  for (const HeldBox& b : g_held) prompts.push_back(b.prompt);
  g_held.clear();
  return prompts;
}

int DefaultAnswer(int buttons) {
  int set = buttons & 7;
  // Example: vbYesNoCancel + vbQuestion + vbDefaultButton2 is 291; 291 & 7 is 3 and bit 256 is
  // set, so which is 1 and the answer vbNo.
  int which = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
  switch (set) {
    case vbOKCancel: return which == 0 ? vbOK : vbCancel;
    case vbAbortRetryIgnore: return which == 0 ? vbAbort : which == 1 ? vbRetry : vbIgnore;
    case vbYesNoCancel: return which == 0 ? vbYes : which == 1 ? vbNo : vbCancel;
    case vbYesNo: return which == 0 ? vbYes : vbNo;
    case vbRetryCancel: return which == 0 ? vbRetry : vbCancel;
    default: return vbOK;
  }
}

ScriptedDialogs::ScriptedDialogs() : ScriptedDialogs(true) {}

ScriptedDialogs::ScriptedDialogs(bool install) : installed_(install) {
  if (install) {
    previous_ = g_dialogs;
    g_dialogs = this;
  }
}

ScriptedDialogs::~ScriptedDialogs() {
  // Restores the earlier service only if this one is still current, so nested instances must end
  // in reverse order.
  if (installed_ && g_dialogs == this) g_dialogs = previous_;
}

int ScriptedDialogs::MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  int answer = DefaultAnswer(buttons);
  // A scripted answer is not checked against the buttons offered.
  if (!msgBoxAnswers.empty()) {
    answer = msgBoxAnswers.front();
    msgBoxAnswers.pop_front();
  }
  shown.push_back({"MsgBox", std::string(prompt), std::string(title), buttons, vb::CStr(answer)});
  return answer;
}

InputAnswer ScriptedDialogs::InputBox(std::string_view prompt, std::string_view title, std::string_view preset) {
  InputAnswer a{std::string(preset), false};
  if (!inputAnswers.empty()) {
    a = inputAnswers.front();
    inputAnswers.pop_front();
    // A cancelled answer returns no text, even if the script supplied some.
    if (a.cancelled) a.text.clear();
  }
  shown.push_back({"InputBox", std::string(prompt), std::string(title), 0, a.cancelled ? "<Cancel>" : a.text});
  return a;
}

std::string ScriptedDialogs::FileOpen(std::string_view title, std::string_view filter, std::string_view folder) {
  std::string a;
  if (!fileAnswers.empty()) {
    a = fileAnswers.front();
    fileAnswers.pop_front();
  }
  shown.push_back({"FileOpen", std::string(title), std::string(filter), 0, a});
  return a;
}

std::string ScriptedDialogs::FileSave(std::string_view title, std::string_view filter, std::string_view folder) {
  std::string a;
  // Takes from the same queue as FileOpen, so a script lists both kinds in call order.
  if (!fileAnswers.empty()) {
    a = fileAnswers.front();
    fileAnswers.pop_front();
  }
  shown.push_back({"FileSave", std::string(title), std::string(filter), 0, a});
  return a;
}

std::optional<vb::Colour> ScriptedDialogs::ChooseColor(vb::Colour initial) {
  std::optional<vb::Colour> a;
  if (!colourAnswers.empty()) {
    a = colourAnswers.front();
    colourAnswers.pop_front();
  }
  shown.push_back({"Color", vb::CStr(static_cast<long long>(initial)), "", 0,
                   a ? vb::CStr(static_cast<long long>(*a)) : "<Cancel>"});
  return a;
}

std::optional<Font> ScriptedDialogs::ChooseFont(const Font& initial) {
  std::optional<Font> a;
  if (!fontAnswers.empty()) {
    a = fontAnswers.front();
    fontAnswers.pop_front();
  }
  shown.push_back({"Font", initial.Name, "", 0, a ? a->Name : "<Cancel>"});
  return a;
}

void ScriptedDialogs::PopupMenu(Form& form, Menu& menu) {
  std::string a;
  if (!menuAnswers.empty()) {
    a = menuAnswers.front();
    menuAnswers.pop_front();
  }
  // Recorded before the lookup, so the name appears even when no item matches.
  shown.push_back({"PopupMenu", menu.Name(), "", 0, a});
  if (a.empty()) return;
  // Searches direct children only, and clicks just the first match that a user could choose.
  for (Menu* item : menu.Items())
    if (item->Name() == a && item->Visible() && item->Enabled() && !item->IsSeparator()) {
      item->InputClick();
      return;
    }
}

std::vector<std::string> ScriptedDialogs::prompts(std::string_view kind) const {
  std::vector<std::string> r;
  for (const auto& s : shown)
    if (s.kind == kind) r.push_back(s.prompt);
  return r;
}

}  // namespace ui
