#pragma once
// Procedures of the main window for frequency and tuning.
#include <string>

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

  std::string SplitRxFreq;  // the receive frequency kept at the first split transmission

 protected:
  mainwin::RigForm& F();
};

}  // namespace tuning
