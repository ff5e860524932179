#pragma once
// Failures of the file chooser's actions, and a text file read one line at a time.
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace setups {

// A failure that ends a chooser action; what() is the description the message shows.
class ActionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text file opened by its exact path and read line by line: a line ends at CR LF, LF or a
// lone CR; a last line without an end counts; a byte-order mark at the start is passed over.
// Bytes pass unchanged.
class LineReader {
 public:
  // Throws ActionError ("File not found", "Permission denied", "Path/File access error").
  void Open(const std::string& path);
  void Close() { in_.reset(); }
  bool IsOpen() const { return in_ != nullptr; }
  // True when no line is left (also when closed); throws ActionError when reading failed.
  bool AtEnd();
  // The next line without its end; throws ActionError at the end or on a read failure.
  std::string ReadLine();

 private:
  std::unique_ptr<std::ifstream> in_;
};

}  // namespace setups
