#include "station.h"
template <class S>
bool Lit(const S& s) {
  return s.Visible();
}
bool Read(Station& f) { return Lit(f.Shape30); }
