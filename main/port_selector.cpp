/*
 * Handles the clicks of two selectors, one for the rig port and one for the rig address. The port
 * lives in rigPort_ and the address in the form's RIGNUMBER; labels and lamps are only drawn from
 * these numbers. A port click resets the state tied to the old port, marks and sets the new one,
 * then has InitRig set up its rig. An address click stores the number first, since both the
 * marking and the query that follows depend on it.
 */
#include "main/port_selector.h"

#include <string>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "rig/port.h"
#include "rig/rig_def.h"
#include "rig/vfo.h"

namespace mainwin {

namespace {

// No range check here: n must be 0..8, which SelectRigPort and the loops ensure. The address
// helpers below take 1..7 and subtract 1, so 1 gives Rig1.
ui::StateLabel* PortLabel(RigForm& f, int n) {
  ui::StateLabel* labels[] = {&f.xRig0, &f.xRig1, &f.xRig2, &f.xRig3, &f.xRig4, &f.xRig5, &f.xRig6, &f.xRig7, &f.xRig8};
  return labels[n];
}
ui::Lamp* PortLamp(RigForm& f, int n) {
  ui::Lamp* lamps[] = {&f.xC0, &f.xC1, &f.xC2, &f.xC3, &f.xC4, &f.xC5, &f.xC6, &f.xC7, &f.xC8};
  return lamps[n];
}
ui::StateLabel* AddressLabel(RigForm& f, int k) {
  ui::StateLabel* labels[] = {&f.Rig1, &f.Rig2, &f.Rig3, &f.Rig4, &f.Rig5, &f.Rig6, &f.Rig7};
  return labels[k - 1];
}
ui::Lamp* AddressLamp(RigForm& f, int k) {
  ui::Lamp* lamps[] = {&f.C1, &f.C2, &f.C3, &f.C4, &f.C5, &f.C6, &f.C7};
  return lamps[k - 1];
}

}  // namespace

void PortSelector::WirePortSelector() {
  auto& f = F();
  // The number is captured by value, as the loop variable is gone when the click comes.
  for (int n = 0; n <= 8; ++n) PortLabel(f, n)->Click.set([this, n] { SelectRigPort(n); });
  for (int k = 1; k <= 7; ++k) AddressLabel(f, k)->Click.set([this, k] { SelectRigAddress(k); });
}

// The selected port's label red with its lamp shown; the others white, lamps hidden.
void PortSelector::MarkPort(int n) {
  auto& f = F();
  for (int i = 0; i <= 8; ++i) {
    PortLabel(f, i)->ForeColor = i == n ? 255 : 16777215;
    PortLamp(f, i)->Visible = i == n;
  }
}

void PortSelector::SelectRigPort(int n) {
  if (n < 0 || n > 8) return;
  auto& f = F();
  f.SetBColor();
  // Port 0 stops here: InitRig is not called, and the VFO, polling and narrow state stay as they
  // are.
  if (n == 0) {
    f.PaddleFlag = 0;
    f.Rem1.Visible = false;
    MarkPort(0);
    SetRigPort(0);
    return;
  }
  f.InitStringSent = false;
  f.PaddleFlag = 0;
  f.Rem1.Visible = false;
  f.SetGeneralCoverage(false);
  f.Xnarrow.Value = 0;  // the narrow state goes with its lamp
  f.Nar1.Visible = false;
  // Port 6 keeps the VFO in use; the other ports start on A.
  if (n != 6) {
    f.SetVfo(rig::Vfo::A);
  }
  f.SetPolling(false);
  MarkPort(n);
  // The port is set before InitRig runs. Clicking the port already selected makes SetRigPort
  // return at once, but InitRig still runs.
  SetRigPort(n);
  f.InitRig(std::string(1, static_cast<char>('0' + n)));
}

void PortSelector::SelectRigAddress(int k) {
  if (k < 1 || k > 7) return;
  auto& f = F();
  f.RIGNUMBER = std::string(1, static_cast<char>('0' + k));
  MarkRigAddress();
  const std::string& address = f.Definition().Add[k];
  // A semicolon marks a whole text command. Anything else, an empty entry included, is an address,
  // and the frequency is asked for with it.
  if (vb::InStr(address, ";") == 0) {
    f.SendData(f.VfoInUse() == rig::Vfo::A ? "XGETFREQ" : "XGETFREQB");
  } else {
    // a text command is written as it stands (while the port is open): no placeholder, no echo
    f.Send(address, rig::Reach::Open);
  }
}

int PortSelector::RigAddress() {
  const std::string& k = F().RIGNUMBER;
  // "7" gives 7; "", "8" and "12" give 0, and MarkRigAddress then marks no label.
  return k.size() == 1 && k[0] >= '1' && k[0] <= '7' ? k[0] - '0' : 0;
}

void PortSelector::MarkRigAddress() {
  auto& f = F();
  const int k = RigAddress();
  for (int i = 1; i <= 7; ++i) {
    AddressLabel(f, i)->ForeColor = i == k ? 255 : 16777215;
    AddressLamp(f, i)->Visible = i == k;
  }
}

void PortSelector::SetRigPort(int n) {
  if (n == rigPort_) return;
  // the rig and keying line of the port left are let go while they can still be reached
  auto& f = F();
  // Must stay ahead of the assignment, after which RigPort() already names the new port.
  f.ReleaseTransmitter();
  rigPort_ = n;
  f.Rport.Text = std::to_string(n);
  f.Rport_Change();
}

int PortSelector::RigPortOfText(std::string_view text) {
  const double v = vb::Int(vb::Val(text));
  // Checked before the cast, since converting a double that does not fit an int is undefined:
  // "70000" gives -1, "3.7" gives 3.
  return v >= -32768 && v <= 32767 ? static_cast<int>(v) : -1;
}

// The labels are wired straight to SelectRigPort and SelectRigAddress, so code added to one of
// these named procedures would not run on a click.
void PortSelector::xRig0_Click() { SelectRigPort(0); }
void PortSelector::xRig1_Click() { SelectRigPort(1); }
void PortSelector::xRig2_Click() { SelectRigPort(2); }
void PortSelector::xRig3_Click() { SelectRigPort(3); }
void PortSelector::xRig4_Click() { SelectRigPort(4); }
void PortSelector::xRig5_Click() { SelectRigPort(5); }
void PortSelector::xRig6_Click() { SelectRigPort(6); }
void PortSelector::xRig7_Click() { SelectRigPort(7); }
void PortSelector::xRig8_Click() { SelectRigPort(8); }
void PortSelector::Rig1_Click() { SelectRigAddress(1); }
void PortSelector::Rig2_Click() { SelectRigAddress(2); }
void PortSelector::Rig3_Click() { SelectRigAddress(3); }
void PortSelector::Rig4_Click() { SelectRigAddress(4); }
void PortSelector::Rig5_Click() { SelectRigAddress(5); }
void PortSelector::Rig6_Click() { SelectRigAddress(6); }
void PortSelector::Rig7_Click() { SelectRigAddress(7); }

}  // namespace mainwin
