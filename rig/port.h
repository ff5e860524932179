#pragma once
// Where a rig session writes its commands: the serial port in the program, a recording in
// the tests.
#include <functional>
#include <string_view>

namespace rig {

// When a write goes out: only while the port is the selected rig port and open (Ready), or
// whenever it is open, selected or not (Open).
enum class Reach { Ready, Open };

class Port {
 public:
  virtual ~Port() = default;
  // True while written bytes reach the rig (the selected port, open).
  virtual bool Ready() const = 0;
  // True while the port is open, whether or not it is the selected rig port.
  virtual bool IsOpen() const = 0;
  bool Reaches(Reach reach) const { return reach == Reach::Ready ? Ready() : IsOpen(); }
  virtual void Write(std::string_view bytes) = 0;
  // A paced write: the bytes wait until the line has carried what was written before, and a
  // newer one with the same key takes the place of one still waiting. `written` runs when
  // the bytes are written.
  virtual void WriteLatest(std::string_view key, std::string_view bytes, std::function<void()> written) = 0;
};

}  // namespace rig
