#include "station.h"
bool Read(Station& f) {
  ui::Menu& m = f.AMScb;
  return m.Checked.get();
}
