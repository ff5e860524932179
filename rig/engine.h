#pragma once
// Procedures of the main window for the rig command engine.
#include <string>
#include <string_view>

namespace mainwin {
class RigForm;
}

namespace rig {

class Engine {
 public:
  // Sends the rig command of a symbolic name ("XUSB", "XGETFREQ", "ALC" ...).
  void SendData(std::string_view name);
  // Loads the definition of the current rig model from the rig database.
  void SetRig(std::string_view unused = {});

 protected:
  mainwin::RigForm& F();
};

}  // namespace rig
