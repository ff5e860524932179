#pragma once
// Text files of a test's working folder.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/files/files.h"

namespace testfiles {

// Writes the file whole (fails the test when it cannot).
inline void Put(const std::string& name, const std::string& content) {
  ASSERT_TRUE(files::WriteAtomic(name, content)) << name;
}
// The file's bytes, or "<missing>".
inline std::string Get(const std::string& name) { return files::ReadAll(name).value_or("<missing>"); }
// The lines, each ended by CR LF.
inline std::string Crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace testfiles
