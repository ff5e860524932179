#include "accessories/direct_pf.h"

namespace accessories {

DirectPF::DirectPF() : ui::Form("DirectPF") {
  Caption = "Direct Port Control";
  Move(0, 0, 4800, 3000);
}

}  // namespace accessories
