#include "accessories/ant_cont_f.h"

namespace accessories {

AntContF::AntContF() : ui::Form("AntContF") {
  Caption = "Antenna Control";
  Move(0, 0, 4800, 3600);
  for (ui::TextBox* box : {&Rport, &Rspeed, &Rstart, &Rstop, &PPort}) box->Visible = false;
}

}  // namespace accessories
