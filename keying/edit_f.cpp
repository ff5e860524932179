#include "keying/edit_f.h"

namespace keying {

EditF::EditF() : ui::Form("EditF") {
  Caption = "Editor";
  Move(0, 0, 9000, 4800);
}

}  // namespace keying
