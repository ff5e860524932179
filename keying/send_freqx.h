#pragma once
// The frequency push to the emulated-rig link: a program on the virtual serial port that
// takes this program for a Kenwood rig hears of every frequency change.
#include <string>

namespace mainwin {
class RigForm;
}

namespace keying {

// With kind "FA": writes "FA" + the displayed frequency in Hz as 11 digits + ";" to the
// emulated-rig port MSComm3 when it is open. Other kinds write nothing.
void SendFreqx(mainwin::RigForm& f, std::string& kind);

}  // namespace keying
