#include "station.h"
bool Read(Station& f) {
  auto& lamp = f.XmitDot1;
  return lamp.Visible();
}
