#pragma once
// Procedures of the main window for the front panel.
#include <string_view>

namespace mainwin {
class RigForm;
}

namespace panel {

class Panel {
 public:
  // Applies the body colour and the button colours to the window.
  void SetBColor();
  // Applies the screen colour (the powered-off look while it is 0).
  void ScreenC(std::string_view unused = {});
  // Shows the meter face numbered by SCREENMETER.
  void ScreenM(std::string_view unused = {});

 protected:
  mainwin::RigForm& F();
};

}  // namespace panel
