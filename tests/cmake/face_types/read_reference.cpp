#include "station.h"
bool Read(Station& f) {
  ui::Shape& lamp = f.XmitDot1;
  return lamp.Visible();
}
