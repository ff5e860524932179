#pragma once
// Procedures of the main window for the window state files RIGform.Pos and RIGMEM.MEM.

namespace mainwin {
class RigForm;
}

namespace mainwin {

class StateFiles {
 protected:
  mainwin::RigForm& F();
};

}  // namespace mainwin
