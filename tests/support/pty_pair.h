#pragma once
// A pseudo-terminal pair for serial tests. The test side keeps the master; the slave's
// path is what a CommPort opens (hand it over with WriteComportsIni). Both sides are raw,
// so every byte passes unchanged. The pair also keeps the slave open itself, so the
// master stays usable while the port under test closes and reopens.
#include <string>
#include <string_view>

#include "tests/support/bounds.h"

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& error() const { return error_; }
  int master() const { return master_; }        // non-blocking; -1 once closed
  int slaveHold() const { return slaveHold_; }  // the pair's own slave descriptor
  const std::string& slavePath() const { return slavePath_; }

  // Closes the master: the far side of the port sees the line go away.
  void closeMaster();

  // Test-side helpers that block (poll) for at most the given seconds.
  bool writeMaster(std::string_view bytes, double seconds = bounds::kEvent);
  // Reads until `want` bytes came or the time is up; returns what came. A read that expects
  // nothing passes a short time of its own.
  std::string readMaster(size_t want, double seconds = bounds::kEvent);

 private:
  int master_ = -1;
  int slaveHold_ = -1;
  std::string slavePath_;
  std::string error_;
};

// Writes the line "COM<port>=<path>" into comports.ini of the working folder, replacing an
// earlier line for that port.
void WriteComportsIni(int port, const std::string& path);
