#include "station.h"
bool Read(Station& f) { return 255 == f.Label10.ForeColor(); }
