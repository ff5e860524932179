#include "station.h"
bool Read(Station& f) { return (f.Label10.ForeColor() & 255) != 0; }
