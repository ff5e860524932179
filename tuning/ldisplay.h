#pragma once
// The large display window and the main window's large-label mode.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace mainwin {
class RigForm;
}

namespace tuning {

class LDisplay : public ui::Form {
 public:
  LDisplay();
  ui::TextBox Screen{*this, "Screen"};  // frequency
  ui::TextBox Text1{*this, "Text1"};    // mode
  ui::TextBox Text2{*this, "Text2"};    // "GEN" or empty
  ui::TextBox Text3{*this, "Text3"};    // band-plan text

 protected:
  // Takes the stored top (the left follows the main window; without a stored top the
  // window opens below the main window) and the main window's texts.
  void Form_Load() override;
  // Keeps the position in "LDisplay.Pos" and gives the main window its buttons back.
  void Form_Unload(int& Cancel) override;

 private:
  // While shown, the frequency box follows every change of the main window's display,
  // whatever made it: typing, tuning, a VFO switch or the rig's replies.
  ui::FormRef<mainwin::RigForm> main_;
  int followId_ = 0;
};

// Toggles the large display: opening it shows the main window's 23 large labels in place
// of the band, mode, tuning and general-coverage buttons; closing it brings them back.
void DispLarge(mainwin::RigForm& f);

// The main window in large-label mode (true) or with its buttons (false).
void ShowLargeLabels(mainwin::RigForm& f, bool large);

}  // namespace tuning
