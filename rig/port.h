#pragma once
// Where a rig session writes its commands: the serial port in the program, a recording in
// the tests.
#include <string_view>

namespace rig {

class Port {
 public:
  virtual ~Port() = default;
  // True while written bytes reach the rig (the selected port, open).
  virtual bool Ready() const = 0;
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace rig
