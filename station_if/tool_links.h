#pragma once
// What the digital window (sound/) asks of the keyboard window (keying/) and the file
// chooser (setups/), which sit above it: reached through the main window, as the hub.
#include <string>

namespace station {

// The keyboard window loaded (its load reads the macros).
void LoadKeyScreen();
// The macro dialog for macro `index`; true when the macro was changed.
bool EditMacro(int index);
// Macro `index` sent by the keyboard window's sender.
void SendMacro(int index);
// The pause after a macro click.
void MacroPause();
// The file chooser shown for `requester`, in mode `source` ("txt", "SAVESET").
void ShowFileChooser(const std::string& requester, const std::string& source);

}  // namespace station
