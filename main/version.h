#pragma once

namespace mainwin {
// "torvin 0.1.0"
const char* VersionText();
}
