#include "station.h"
bool Read(Station& f) { return !f.AMScb.Checked(); }
