#include "cluster/set_speed.h"

#include "cluster/comm_form.h"
#include "cluster/host_list.h"
#include "widgets/layout.h"
#include "settings/rig_ini.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace cluster {

namespace rigini = rigini;

namespace {
const char* const kSpeeds[6] = {"1200", "2400", "4800", "9600", "14400", "19200"};
constexpr long long kHostListLimit = 2255;
}  // namespace

SetSpeed::SetSpeed()
    : ui::Form("SetSpeed"),
      speeds_{&Option1, &Option2, &Option3, &Option4, &Option5, &Option6},
      ports_{&Option7, &Option8, &Option9, &Option10, &Option11, &Option12, &Option13, &Option14} {
  Caption = "Port Settings";
  Move(0, 0, 4800, 5900);
  BorderStyle = 3;
  widgets::Place(Frame1, 120, 60, 2055, 1755);
  widgets::Place(Frame2, 2400, 60, 2055, 2295);
  for (int i = 0; i < 6; ++i) widgets::Place(SpeedOption(i), 120, 150 + 270 * i, 1455, 255).Caption = kSpeeds[i];
  for (int n = 1; n <= 8; ++n)
    widgets::Place(PortOption(n), 120, 150 + 270 * (n - 1), 1455, 255).Caption = "Port " + vb::CStr(n);
  Option1.Value = true;
  widgets::Place(UseRig, 120, 1920, 2055, 255).Caption = "Use Rig Comm Port";
  widgets::Place(Label1, 120, 2460, 2400, 255).Caption = "Telnet Host Names";
  widgets::Place(TelHostName, 120, 2760, 4335, 1455);
  TelHostName.MultiLine = true;
  TelHostName.ScrollBars = 3;
  widgets::Place(Label2, 120, 4290, 4335, 495).Caption =
      "You can list as many as you like for reference however only the first 7 are used in the drop down";
  Label2.WordWrap = true;
  widgets::Place(Command1, 1800, 4920, 1095, 375).Caption = "Go F2";

  Command1.Click.set([this] { Command1_Click(); });
  KeyDown.set([this](int& k, int s) { Form_KeyDown(k, s); });
  UseRig.Click.set([this] { UseRig_Click(); });
}

void SetSpeed::Form_Load() {
  ui::SetTopMost(*this, true);
  KeyPreview = true;
}

void SetSpeed::Form_Activate() { ReadSettings(); }

std::string SetSpeed::SelectedSpeed() const {
  for (auto* o : speeds_)
    if (o->Value()) return o->Caption();
  return {};
}

int SetSpeed::SelectedPort() const {
  for (int n = 1; n <= 8; ++n)
    if (ports_[n - 1]->Value()) return n;
  return 0;
}

void SetSpeed::ReadSettings() {
  ui::FormRef<SetSpeed> me(this);
  ui::FormRef<CommForm> term(&ui::Forms::get<CommForm>());
  if (files::Exists(rigini::FileName)) {
    auto lines = rigini::ReadLines();
    for (const auto& line : lines ? *lines : std::vector<std::string>{}) {
      if (term && rigini::ValueOf(line, "COMMSPEED=")) term->Cspeed.Text = vb::Mid(line, 11, 255);
      if (term && rigini::ValueOf(line, "COMMPORT=")) term->SetTncPort(rigini::PortNumber(vb::Mid(line, 10, 255)));
      if (rigini::ValueOf(line, "HOSTNAME=")) {
        std::string list = line;
        for (;;) {
          clk::DoEvents();
          if (!me) return;
          const long long comma = vb::InStr(list, ",");
          if (comma == 0) break;
          list = vb::Left(list, comma - 1) + "\r\n" + vb::Mid(list, comma + 1, kHostListLimit);
        }
        TelHostName.Text = vb::Mid(list, 10, kHostListLimit);
      }
      if (rigini::ValueOf(line, "PACKETUSERIG="))
        if (auto n = vb::CInt(vb::Val(vb::Mid(line, 14, 255)))) UseRig.Value.set(*n);  // runs UseRig_Click
      if (!me) return;
    }
  }
  if (!term) return;
  loaded_ = true;
  speedText_ = term->Cspeed.Text();
  port_ = term->TncPort();
  for (auto* o : speeds_)
    if (o->Caption() == speedText_) o->Value = true;
  if (port_ >= 1 && port_ <= 8) ports_[port_ - 1]->Value = true;
}

void SetSpeed::Command1_Click() {
  // the menu shows the list as stored, as the terminal shows it when it is made again
  if (ui::Forms::Visible<CommForm>())
    ui::Forms::find<CommForm>()->ShowHosts(vb::UCase(HostListForFile(TelHostName.Text())));
  ui::Forms::Unload(*this);
}

void SetSpeed::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == 27 || KeyCode == 113) ui::Forms::Unload(*this);
}

void SetSpeed::UseRig_Click() {
  if (ui::Forms::Visible<CommForm>()) ui::Forms::find<CommForm>()->UseRig.Value = UseRig.Value() == 1 ? 1 : 0;
}

// A window whose activation never read the stored settings (the terminal closed it first,
// or it was never shown) holds the defaults, not the operator's settings: it stores nothing.
void SetSpeed::Form_Unload(int& Cancel) {
  if (loaded_) Store();
}

void SetSpeed::Store() {
  // hand the choice to the terminal; once the terminal has gone (at shutdown it unloads
  // first) the values are kept here and only stored
  const std::string speed = SelectedSpeed();
  const int port = SelectedPort();
  if (!speed.empty()) speedText_ = speed;
  if (port != 0) port_ = port;
  if (auto* term = ui::Forms::find<CommForm>()) {
    if (!speed.empty()) term->Cspeed.Text = speed;
    if (port != 0) term->SetTncPort(port);
    speedText_ = term->Cspeed.Text();
    port_ = term->TncPort();
  }

  rigini::WaitForTemp();
  rigini::RewritePlan plan;
  plan.keys.push_back({"COMMPORT", "COMMPORT=" + std::to_string(port_), {}});
  plan.keys.push_back({"COMMSPEED", "COMMSPEED=" + speedText_, {}});
  plan.keys.push_back({"PACKETUSERIG", "PACKETUSERIG=" + vb::Str(UseRig.Value()), {}});
  plan.keys.push_back({"HOSTNAME", "HOSTNAME=" + HostListForFile(TelHostName.Text()), {}});
  std::string error;
  if (!rigini::RewriteNow(plan, &error) && !files::SaveReport::Open()) ui::MsgBox("Cannot write rig.ini: " + error, ui::vbOKOnly | ui::vbExclamation);

  // reopen the terminal's own port with the new settings (also while it uses the rig's port)
  auto* term = ui::Forms::find<CommForm>();
  if (!term) return;
  comm::CommPort& p = term->MSComm1;
  p.PortOpen(false);
  // a number the control refuses would leave it on another port: do not open
  if (!p.CommPortNumber(term->TncPort())) return;
  p.Settings(term->Cspeed.Text() + ",N,8,1");
  p.InputLen(0);
  p.PortOpen(true);
}

}  // namespace cluster
