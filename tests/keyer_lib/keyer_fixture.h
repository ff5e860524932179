#pragma once
// The keying library's core on the recording backend: virtual time, every port write and
// line change logged.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "keyer_lib/keyer.h"
#include "keyer_lib/recording.h"

namespace kvo32::test {

// Event texts with the virtual time in whole ms in front ("58 dtr COM1 0"), optionally
// only those starting with one of the prefixes.
inline std::vector<std::string> TimedTexts(const RecordingBackend& rec, const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  for (const Event& e : rec.events) {
    bool keep = prefixes.empty();
    for (const std::string& p : prefixes)
      if (e.text.compare(0, p.size(), p) == 0) keep = true;
    if (!keep) continue;
    std::string t = std::to_string(e.us / 1000);
    if (e.us % 1000) t += "." + std::to_string(e.us % 1000);
    out.push_back(t + " " + e.text);
  }
  return out;
}

// Key-down intervals of a serial keying line with the normal sense, (start ms, length ms),
// from its DTR changes.
inline std::vector<std::pair<int64_t, int64_t>> KeyDowns(const RecordingBackend& rec, const std::string& com) {
  std::vector<std::pair<int64_t, int64_t>> out;
  bool down = false;
  int64_t since = 0;
  for (const Event& e : rec.events) {
    bool on;
    if (e.text == "dtr " + com + " 1") on = true;
    else if (e.text == "dtr " + com + " 0") on = false;
    else continue;
    if (on && !down) since = e.us;
    if (!on && down) out.push_back({since / 1000, (e.us - since) / 1000});
    down = on;
  }
  return out;
}

// Lengths in ms of the key-downs only ("195 58 195 ...").
inline std::vector<int64_t> KeyLengths(const RecordingBackend& rec, const std::string& com) {
  std::vector<int64_t> out;
  for (const auto& [start, len] : KeyDowns(rec, com)) out.push_back(len);
  return out;
}

class KeyerTest : public ::testing::Test {
 protected:
  RecordingBackend rec;
  Keyer keyer{rec.backends()};

  std::vector<std::string> Timed(const std::vector<std::string>& prefixes = {}) const {
    return TimedTexts(rec, prefixes);
  }
  std::vector<std::string> Texts(const std::vector<std::string>& prefixes = {}) const { return rec.Texts(prefixes); }
  std::vector<std::pair<int64_t, int64_t>> KeyDowns(const std::string& com) const {
    return test::KeyDowns(rec, com);
  }
};

}  // namespace kvo32::test
