#include "station.h"
bool Read(Station& f) {
  const ui::Control* c = &f.FreqDisp;
  return static_cast<const ui::TextBox*>(c)->Text().empty();
}
