#include "station.h"
bool Read(Station& f) {
  ui::TextBox& box = f.FreqDisp;
  return box.Text().starts_with("14");
}
