/*
 * Turns the state of the main and digital-mode windows into the lines of a set-up file, written
 * under a name the operator gives. SetupLines works by position: ReplaySetup counts lines and
 * reads no labels, so a line added, dropped or moved shifts the meaning of those after it.
 * SSET_Click asks for the name, confirms an overwrite and only then opens the file.
 */
#include "main/setup_writer.h"

#include "settings/number_forms.h"
#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "sound/kvovarif.h"

namespace mainwin {

namespace {

std::string Flag(bool on) { return on ? "True" : "False"; }

// The name of the chosen item, or "" when none is (the last item, S9 or TXS9, is never
// written).
std::string ChosenItem(const std::vector<ui::StateMenu*>& items, int entry) {
  // Adding 1 to the entry, not subtracting it from the size, keeps an empty list from wrapping
  // around. With nine items, entries 0 to 7 give a name, 8 and -1 give "".
  return entry >= 0 && static_cast<size_t>(entry) + 1 < items.size() ? items[static_cast<size_t>(entry)]->Name()
                                                                       : std::string();
}

}  // namespace

// The replay calls this too and presses a switch when the result differs from the saved line, so
// both sides judge a switch alike.
SavedSwitches SavedSwitchesOf(const RigForm& f) {
  return {f.SpeakerOn != 0, f.GeneralCoverage, f.PaddleFlag == 1, f.Xnarrow.Value() == 1};
}

std::vector<std::string> SetupWriter::SetupLines() {
  auto& f = F();
  std::vector<std::string> out;
  for (int r = 0; r <= 10; ++r) out.push_back(vb::StrSingle(f.Sliders[r].Value) + " ");
  out.push_back(rigini::PrintWhole(f.HScroll2.Value()));
  out.push_back(Flag(f.PollingOn()));
  out.push_back(rigini::PrintWhole(widgets::FaceColour(f.CandyButton1(6))));
  // a toggle of the rig as the colour of its face; a key's own face colour as it stands
  // (FaceColour: the file stores colours)
  auto face = [&f](bool on) { return rigini::PrintWhole(on ? f.LitColor : f.UnlitColor); };
  out.push_back(face(f.Toggles().AutoInfo));
  out.push_back(rigini::PrintWhole(widgets::FaceColour(f.Command42)));
  const SavedSwitches switches = SavedSwitchesOf(f);
  for (bool on : {switches.localTone, switches.generalCoverage, switches.paddle, switches.narrow})
    out.push_back(Flag(on));
  for (int i : {1, 0, 4}) out.push_back(rigini::PrintWhole(widgets::FaceColour(f.CandyButton1(i))));
  out.push_back(face(f.Toggles().Processor));
  out.push_back(face(f.Toggles().Receive));
  out.push_back(f.Frequency.Text());
  out.push_back(Flag(f.VfoInUse() == rig::Vfo::A));
  out.push_back(Flag(f.VfoInUse() == rig::Vfo::B));
  out.push_back(Flag(f.Toggles().Rit));
  out.push_back(Flag(f.Toggles().Xit));
  out.push_back(f.MeterWord);
  out.push_back(f.CurrentMode.Caption());

  auto& digital = ui::Forms::get<sound::KVOVARIF>();
  bool shown = digital.Visible();
  out.push_back(shown ? "TRUE" : "FALSE");
  out.push_back(shown ? digital.CBMode(0).Text() : std::string());
  out.push_back(shown ? digital.CBSpeed(0).Text() : std::string());
  out.push_back(ChosenItem(digital.RxItems(), digital.RxSound()));
  out.push_back(ChosenItem(digital.TxItems(), digital.TxSound()));

  for (auto* key : {&f.Command2, &f.Command3, &f.Command4, &f.Command5, &f.Command6, &f.Command7, &f.Command19,
                    &f.Command20, &f.Command21})
    out.push_back(rigini::PrintWhole(widgets::FaceColour(*key)));

  if (const int n = f.RigAddress()) out.push_back(rigini::PrintWhole(n));
  return out;
}

void SetupWriter::SSET_Click() {
  auto& f = F();
  if (!f.StationOn()) {
    ui::MsgBox("Please click power on", ui::vbOKOnly);
    return;
  }
  ui::InputAnswer answer = ui::InputBox("Enter setup name to be saved (No Extent)", "Save Setup", f.SetupName);
  // Cancel (or no name) writes nothing: an empty name would make a hidden ".SST"
  if (answer.cancelled || answer.text.empty()) return;
  // Kept as typed, without the extension added below, and offered as the default at the next save.
  f.SetupName = answer.text;

  std::string name = answer.text;
  if (vb::InStr(name, "SST") == 0) name += ".SST";
  if (files::Exists(name) && ui::MsgBox(name + " exists. Continue? ", ui::vbYesNo) != ui::vbYes) return;

  files::TextWriter w(name);
  for (const auto& line : SetupLines()) w.Line(line);
  std::string error;
  // The results of the single lines are not looked at; a failed write is learned from Close.
  if (!w.Close(&error)) ui::MsgBox("Cannot write " + name + ": " + error, ui::vbOKOnly | ui::vbExclamation);
}

}  // namespace mainwin
