#pragma once
// The restore of a saved set-up file (*.SST, written by the main window's "Save Setup"):
// the file is replayed line by line on the main window and the digital-mode window by
// pressing the controls whose state differs, so that the rig receives the same commands as
// for a manual change. Between the lines it pauses while other events run.
#include <functional>
#include <string>

namespace mainwin {

// Replays the file at this exact path. A short file is no failure: the lines that are there
// are applied. Failures (no usable file, a slider line that is no number, a value a control
// refuses) throw ActionError with the description; what was applied before stays. A level
// outside its slider's range is not set or sent: that level stays, the replay goes on, and
// at its end one message names the lines passed over.
// keepGoing is asked after every pause and press; false ends the replay quietly (so does
// the main window's unload or the program's shutdown).
void ReplaySetup(const std::string& path, const std::function<bool()>& keepGoing = {});

// A frequency text the display may take from a file: digits with at most one point, above 0.
bool IsFrequencyText(const std::string& text);

}  // namespace mainwin
