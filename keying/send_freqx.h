#pragma once
// The frequency push to the emulated-rig link, for the rig engine's SendFreq: a program on
// the virtual serial port that takes this program for a Kenwood rig hears of every
// frequency change.
#include <string>

namespace mainwin {
class RigForm;
}

namespace keying {

// RigForm.SendFreqx: with kind "FA" (or "FB", "IF") writes the answer of that kind with the
// displayed frequency to the emulated-rig port MSComm3 while a link button is lit.
void SendFreqx(mainwin::RigForm& f, std::string& kind);

}  // namespace keying
