#pragma once
// Procedures of the main window for the saved set-up writer.

namespace mainwin {
class RigForm;
}

namespace mainwin {

class SetupWriter {
 protected:
  mainwin::RigForm& F();
};

}  // namespace mainwin
