#pragma once
// The function record of the displayed frequency (table rigfn of "rigsetup.mdb").
namespace mainwin {
class RigForm;
}

namespace panel {

// RigForm::GetFN for callers that hold the window: loads the function record of the
// current rig and the displayed frequency, when there is one: its mode ("USB", "LSB",
// "CW", "FM", "AM", "RTTY") is set through the mode setters, its nine values go into the
// function keys' value boxes, and the keys flagged for automatic press are sent
// ("XFN1".."XFN9"), 0.05 s apart.
void GetFN(mainwin::RigForm& f);

}  // namespace panel
