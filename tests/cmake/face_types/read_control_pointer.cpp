#include "station.h"
bool Read(Station& f) {
  const ui::Control* c = &f.SDDe;
  return c->Visible();
}
