#pragma once
// The port selector (labels xRig0..xRig8 with lamps xC0..xC8): which COM port is the rig
// port, each with its own rig profile in rig.ini; and the rig-address selector (labels
// Rig1..Rig7 with lamps C1..C7): which address of the rig definition fills "<ADDR>".
#include <string_view>
#include "station_if/hub.h"

namespace mainwin {
class RigForm;
}

namespace mainwin {

class PortSelector : public virtual station::Hub {
 public:
  void xRig0_Click();  // no rig port
  void xRig1_Click();
  void xRig2_Click();
  void xRig3_Click();
  void xRig4_Click();
  void xRig5_Click();
  void xRig6_Click();
  void xRig7_Click();
  void xRig8_Click();
  void Rig1_Click();
  void Rig2_Click();
  void Rig3_Click();
  void Rig4_Click();
  void Rig5_Click();
  void Rig6_Click();
  void Rig7_Click();

  // xRig<n>_Click for n 0..8.
  void SelectRigPort(int n);
  // Rig<k>_Click for k 1..7.
  void SelectRigAddress(int k);
  // The selected rig address RIGNUMBER as a number 1..7 (0 when it is none of them); its
  // label red with its lamp shown, the others white with their lamps hidden
  // (MarkRigAddress draws them from it).
  int RigAddress();
  void MarkRigAddress();
  // The rig port (0: none; rig.ini may name a port beyond the selector's 1..8). SetRigPort
  // holds it, draws the hidden box Rport from it and tells the keyer device (Rport_Change);
  // every reader reads RigPort(). SelectRigPort is the selector's click, which sets it too.
  int RigPort() const { return rigPort_; }
  void SetRigPort(int n);
  // A rig port as rig.ini writes it ("3"): its whole part; 0 for no number, -1 (a port no
  // table holds) for a number beyond 16 bits.
  static int RigPortOfText(std::string_view text);

 protected:
  mainwin::RigForm& F();
  void WirePortSelector();

 private:
  void MarkPort(int n);
  int rigPort_ = 0;
};

}  // namespace mainwin
