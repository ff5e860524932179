#include "station.h"
bool Read(Station& f) { return f.FreqDisp.Text() == "14070.5"; }
