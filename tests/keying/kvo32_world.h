#pragma once
// The real keying library of this build as a dry run (KVO32_RECORD) for the whole test
// program: the library reads the variable at its first call in the process, so every test
// that calls it goes through W() first. Nothing is keyed and no time passes; every port
// write and line change lands in W().log.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace keying {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

#if defined(KVO32_BUILT_DIR) && defined(KVO32_NOENTRY_DIR)
inline const fs::path kBuilt = KVO32_BUILT_DIR;
inline const fs::path kNoEntry = KVO32_NOENTRY_DIR;
#else
inline const fs::path kBuilt, kNoEntry;
#endif

// One folder for the process: the library's dry-run log, its comports.ini (COM1 exists,
// COM7 does not) and an empty folder without any library. The library reads KVO32_RECORD
// at its first call, so it is set before any test calls it.
struct World {
  fs::path folder, empty, log;
  World() {
    char tmpl[] = "/tmp/torvin-kvo32-XXXXXX";
    folder = ::mkdtemp(tmpl);
    empty = folder / "empty";
    fs::create_directories(empty);
    log = folder / "kvo32.log";
    std::ofstream(folder / "dev1") << "";
    std::ofstream(folder / "comports.ini") << "COM1=" << (folder / "dev1").string() << "\nCOM7="
                                           << (folder / "missing").string() << "\n";
    ::setenv("KVO32_RECORD", log.c_str(), 1);
  }
  ~World() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // The events without their times ("dtr COM1 1").
  Strings Log() const {
    Strings out;
    for (const std::string& line : Lines()) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }
  // The lines as written ("t=58.000 dtr COM1 0").
  Strings Lines() const {
    std::ifstream in(log);
    Strings out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

inline World& W() {
  static World w;
  return w;
}

}  // namespace keying
