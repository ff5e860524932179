#include "setups/directory.h"

namespace setups {

Directory::Directory() : ui::Form("Directory") {
  Caption = "Directory";
  Move(0, 0, 7890, 4590);
  FSource.Visible = false;
  Command1.Move(120, 3960, 1095, 210);
  Command1.Caption = "Close";
  Command1.Click.set([this] { ui::Forms::Unload(*this); });
}

}  // namespace setups
