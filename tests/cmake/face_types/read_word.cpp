#include "station.h"
bool Read(Station& f) { return f.Label10.Caption() == "SWR"; }
