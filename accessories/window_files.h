#pragma once
// Small helpers shared by the accessory windows: position files (Top on line 1, Left on
// line 2, in twips) and the plain number text of their boxes.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

namespace accessories {

struct WindowPos {
  std::optional<double> top, left;  // nothing for a missing line or one without a number
};

// The two numbers of a position file; nullopt when the file does not exist.
std::optional<WindowPos> ReadPosFile(std::string_view name);

// Writes the window's Top and Left, each on a line of its own (" 1200 "), where the window
// stands on the screen; a window never shown keeps the file's place lines, or writes empty
// ones (station::PlaceLines). False when the file cannot be written (the old one stays).
bool WritePosFile(std::string_view name, const ui::Form& form);

// The value of a rig.ini key in an upper-cased line: the text behind the key when the line
// starts with it (after blanks), so that a note holding another key's text is not taken for
// that key. nullopt when the line does not start with the key.
std::optional<std::string> KeyValue(std::string_view upperLine, std::string_view key);

// A number as the scan boxes show it: '.' as decimal point, no "0" before it, no blank,
// at most 15 significant digits ("14000", ".5", "-.5", "14000.5").
std::string NumText(double v);

}  // namespace accessories
