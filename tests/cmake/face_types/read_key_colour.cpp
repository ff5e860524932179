#include "station.h"
bool Read(Station& f) { return f.Command16.ColorButtonUp() == 65280; }
