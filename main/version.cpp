#include "main/version.h"

namespace mainwin {
const char* Version() { return TORVIN_VERSION; }
const char* VersionText() { return "torvin " TORVIN_VERSION; }
const char* AboutText() { return "Torvin Version " TORVIN_VERSION; }
}  // namespace mainwin
