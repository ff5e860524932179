#include "station.h"
bool Read(Station& f) { return f.SDDe.FillColor() == 65280; }
