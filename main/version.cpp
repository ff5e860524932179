#include "main/version.h"

namespace mainwin {
const char* VersionText() { return "torvin " TORVIN_VERSION; }
}
