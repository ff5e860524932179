#pragma once
// The program's version, from the build (one place: the project version in CMakeLists.txt).

namespace mainwin {
const char* Version();      // "1.99"
const char* VersionText();  // "torvin 1.99", for --version
const char* AboutText();    // "Torvin Version 1.99", the About box
}  // namespace mainwin
