#include "station.h"
bool Read(Station& f) { return f.Command16.ColorButtonUp.get() != 0; }
