#include "station.h"
#define LIT(x) (x).Visible()
bool Read(Station& f) { return LIT(f.SDDe); }
