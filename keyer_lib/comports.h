#pragma once
// The device of a program port name, as the program maps it: the line "COMn=/dev/..." of
// "comports.ini" in the working folder (file name and key in any case, blanks around key
// and value ignored, the first line for a port counts, a relative path counts from the
// working folder, read at every call), otherwise /dev/ttyS{n-1}. The same rules as the
// program's serial-port control (platform/comm), kept here because the library uses no
// part of the program.
#include <string>
#include <string_view>

namespace kvo32 {

// "COM3" -> 3; -1 when the name is not "COM" and a number of 1..99 (any case).
int ComNumber(std::string_view name);

// The device path for "COMn"; "" when the name is not a port name. folder "" means the
// process's current folder (the program runs in its working folder).
std::string ComDevicePath(std::string_view name, const std::string& folder = {});

}  // namespace kvo32
