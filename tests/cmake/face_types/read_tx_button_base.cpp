#include "station.h"
// through the button behind the face
bool Transmitting(Station& f) {
  ui::CommandButton& b = f.BtnTX;
  return b.Caption() != "TX";
}
