#include "station.h"
template <class K>
bool Lit(const K& key) {
  return key.ColorButtonUp() == 65280;
}
bool Read(Station& f) { return Lit(f.Command16); }
