#include "station.h"
bool Read(Station& f) {
  return f.Shape29
      .Visible();
}
