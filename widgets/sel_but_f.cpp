/*
 * Gives the chooser form its title, position and size, nothing more.
 */
#include "widgets/sel_but_f.h"

namespace widgets {

SelButF::SelButF() : ui::Form("SelButF") {
  Caption = "Select Background and Buttons";
  Move(0, 0, 9600, 6600);
}

}  // namespace widgets
