#pragma once
// Procedures of the main window for frequency and tuning.
#include <string>
#include <string_view>

namespace mainwin {
class RigForm;
}

namespace tuning {

class Tuning {
 public:
  // The split hook of the transmit and receive paths. With a lit function key captioned
  // "SPLT": while transmitting (XmitDot1 shown) the display takes the transmit frequency
  // kept in MemEnabled; afterwards the rig is asked for its frequency again.
  void Switch();

  // Change of the frequency display. Nothing while FreqEchoLock is held; otherwise the
  // change goes to the rig (FChange) unless the RIT or XIT lamp is shown, and while VFO B
  // alone is lit the display is copied into MemEnabled.
  void FreqDisp_Change();
  // An operator's change of the displayed frequency: it is sent to the rig.
  void FChange();
  // The band-plan pass over the displayed frequency (band-plan text, band and licence
  // lamps). The argument is passed on by the poll; not used.
  void SetPriv(std::string_view unused = {});

  std::string SplitRxFreq;  // the receive frequency kept at the first split transmission
  bool KnobDragFlag = false;  // the tuning knob is being dragged
  bool TuneHeld = false;      // a hold-to-repeat tuning arrow is held down

 protected:
  mainwin::RigForm& F();
  // Connects the frequency display's change event (the main window's load).
  void WireTuning();
};

}  // namespace tuning
