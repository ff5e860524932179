#include "station.h"
// the sound device as the last ticked entry
int Device(Station& f) {
  int device = -1, i = 0;
  for (auto* m : {&f.DF, &f.S0, &f.S1}) {
    if (m->Checked()) device = i - 1;
    ++i;
  }
  return device;
}
