/*
 * Ties the entries of the main window's menu bar to their handlers and carries them out. Form_Load
 * calls WireMenus before the load steps; from then on a click runs a handler, which opens a tool
 * window by its type through ui::Forms, shows a message or changes state kept on the main window.
 * The colour and meter entries store the new value on the form first and then call ScreenC or
 * ScreenM. The handlers keep no pointer to the windows they open.
 */
#include "main/menus.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/tuner_f.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "main/rig_form.h"
#include "main/version.h"
#include "panel/slider_set.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "ports/rig_speed_f.h"
#include "rigwin/debug_form.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_form.h"
#include "setups/directory.h"
#include "sound/kvovarif.h"
#include "sound/sound_devices.h"
#include "sound/spec_display.h"
#include "panel/sel_but_f.h"

namespace mainwin {

int32_t SetTopMost(ui::Form& form, int16_t OnTop) {
  // Only -1 counts: a C++ true converts to 1 and would release the window, so a caller has to pass
  // -1 itself, as ActivateSteps does.
  if (OnTop == -1) {
    ui::SetTopMost(form, true);
    return 1;
  }
  ui::SetTopMost(form, false);
  return 0;
}

void MainMenus::WireMenus() {
  auto& f = F();
  f.ATS.Click.set([this] { ATS_Click(); });
  f.PSetting.Click.set([this] { PSetting_Click(); });
  f.CmdSetup.Click.set([this] { CmdSetup_Click(); });
  f.DebugWindow.Click.set([this] { DebugWindow_Click(); });
  f.SliderSL.Click.set([this] { SliderSL_Click(); });
  f.Buttons.Click.set([this] { Buttons_Click(); });
  f.SCLR.Click.set([this] { SCLR_Click(); });
  f.MTR.Click.set([this] { MTR_Click(); });
  f.AMScb.Click.set([this] { AMScb_Click(); });
  // SSET_Click is not declared in this class, so it is called through the form. F() is this same
  // object, so the captured reference lives as long as the captured this.
  f.SSET.Click.set([&f] { f.SSET_Click(); });
  f.RSETUP.Click.set([this] { RSETUP_Click(); });
  f.exit.Click.set([this] { exit_Click(); });
  f.Hints.Click.set([this] { Hints_Click(); });
  f.SND.Click.set([this] { SND_Click(); });
  f.AC.Click.set([this] { AC_Click(); });
  f.Antcontrol.Click.set([this] { Antcontrol_Click(); });
  f.SSS.Click.set([this] { SSS_Click(); });
  f.Digit.Click.set([this] { Digit_Click(); });
  f.DPort.Click.set([this] { DPort_Click(); });
  f.EDD.Click.set([this] { EDD_Click(); });
  f.FND.Click.set([this] { FND_Click(); });
  f.Pack.Click.set([this] { Pack_Click(); });
  f.MMR.Click.set([this] { MMR_Click(); });
  f.About.Click.set([this] { About_Click(); });
  f.Help.Click.set([this] { Help_Click(); });
}

// Unloading first drops a window that is already open, so Show brings up a newly loaded one, not
// the old one with its state. SND_Click works the same way.
void MainMenus::ATS_Click() {
  ui::Forms::Unload<accessories::TunerF>();
  ui::Forms::Show<accessories::TunerF>();
}
void MainMenus::PSetting_Click() { ui::Forms::Show<ports::RigSpeedF>(); }
void MainMenus::CmdSetup_Click() { ui::Forms::Show<rigdb::CmdSetupF>(); }
void MainMenus::DebugWindow_Click() { ui::Forms::Show<rig::DebugFormF>(); }
// Each call switches to the other slider set, which is why LoadSteps turns SliderSet round before
// it calls the same switch.
void MainMenus::SliderSL_Click() { panel::selslidert(F()); }
void MainMenus::Buttons_Click() { ui::Forms::Show<panel::SelButF>(); }

void MainMenus::SCLR_Click() {
  auto& f = F();
  // A step outside 0..6 would index past the colour table, so it counts as 0: a step of 9 shows
  // 16777152 and leaves 1 for the next click. Step 6 shows 33023 and wraps to 0.
  const int step = f.ScreenColorStep >= 0 && f.ScreenColorStep < 7 ? f.ScreenColorStep : 0;
  f.ActiveScreenColor = ScreenColourCycle[step];
  f.SCREENCOLOR = ScreenColourCycle[step];
  f.ScreenColorStep = static_cast<int16_t>((step + 1) % 7);
  f.ScreenC("");
}

void MainMenus::MTR_Click() {
  auto& f = F();
  // Unlike the colour step, a value outside 0..4 is not reset: the click leaves it alone and
  // ScreenM is not called. Within the range 4 is followed by 0.
  if (f.SCREENMETER < 0 || f.SCREENMETER > 4) return;
  f.SCREENMETER = static_cast<int16_t>((f.SCREENMETER + 1) % 5);
  f.ScreenM("");
}

// The toggle reads the flag, not the check mark, so a change of the mode has to go through
// SetAutoMode to keep the two in step.
void MainMenus::AMScb_Click() { SetAutoMode(!F().AutoMode); }

void MainMenus::SetAutoMode(bool on) {
  F().AutoMode = on;
  F().AMScb.Checked = on;
}

void MainMenus::RSETUP_Click() {
  auto& f = F();
  if (!f.StationOn()) {
    ui::MsgBox("Please click power on", ui::vbOKOnly);
    return;
  }
  // get creates the window if need be without showing it, so the source text is in place before
  // Show.
  ui::Forms::get<setups::Directory>().FSource.Text = "SAVESET";
  ui::Forms::Show<setups::Directory>();
}

// Leads through Form_Unload to UnloadSteps, which saves, closes the other windows and ends the
// program; nothing placed after this call can count on running.
void MainMenus::exit_Click() { ui::Forms::Unload(F(), ui::vbFormCode); }

std::string MainMenus::HintsText() {
  return "If you click and hold the left mouse button while \n"
         "    on the tuning knob the frequency will change as you move left and right.\n"
         "If you click and hold the right mouse button while \n"
         "    on the tuning knob the frequency will change at double the rate.\n"
         "You can also change the frequency by using the slider at the \n"
         "    bottom of the Rig.\n"
         "\n"
         "If you click the Key Xmtr button while in SSB mobe your transciever will not \n"
         "    respond until you change it to the CW mode.\n"
         "\n"
         "Control K will bring up a CW send window.\n"
         "\n"
         "Control E will bring up an editor.";
}

void MainMenus::Hints_Click() { ui::MsgBox(HintsText(), ui::vbOKOnly); }

void MainMenus::SND_Click() {
  ui::Forms::Unload<sound::SoundDevices>();
  ui::Forms::Show<sound::SoundDevices>();
}

void MainMenus::AC_Click() { ui::Forms::Show<sound::SpecDisplay>(); }
void MainMenus::Antcontrol_Click() { ui::Forms::Show<accessories::AntContF>(); }
void MainMenus::SSS_Click() { ui::Forms::Show<keying::KeyScreen>(); }

void MainMenus::Digit_Click() {
  // Tests for visible, not for loaded: a window that is loaded but hidden gets shown, and only one
  // on screen is unloaded.
  if (ui::Forms::Visible<sound::KVOVARIF>())
    ui::Forms::Unload<sound::KVOVARIF>();
  else
    ui::Forms::Show<sound::KVOVARIF>();
}

void MainMenus::DPort_Click() { ui::Forms::Show<accessories::DirectPF>(); }
void MainMenus::EDD_Click() { ui::Forms::Show<keying::EditF>(); }
void MainMenus::FND_Click() { ui::Forms::Show<rigdb::FNForm>(); }
void MainMenus::Pack_Click() { ui::Forms::Show<cluster::CommForm>(); }
void MainMenus::MMR_Click() { ui::Forms::Show<rigdb::FNForm>(); }

void MainMenus::About_Click() { ui::MsgBox(AboutText(), ui::vbOKOnly); }

std::function<bool(const std::string&)>& MainMenus::HelpViewer() {
  // One viewer for the whole process, built on the first call; it is returned by reference, so
  // assigning to the result replaces it for later Help clicks. startDetached does not wait: true
  // means xdg-open was started, not that the file could be shown.
  static std::function<bool(const std::string&)> viewer = [](const std::string& path) {
    // an argument list, never a shell command line
    return QProcess::startDetached("xdg-open", QStringList{QString::fromLocal8Bit(path.c_str())});
  };
  return viewer;
}

void MainMenus::Help_Click() {
  if (!files::Exists(HelpFile)) {
    ui::MsgBox(std::string("The help file ") + HelpFile + " is not in the working folder.", ui::vbOKOnly);
    return;
  }
  const std::string path = files::Resolve(HelpFile).string();
  if (!HelpViewer()(path)) ui::MsgBox(std::string("No viewer could be started for ") + HelpFile + ".", ui::vbOKOnly);
}

}  // namespace mainwin
