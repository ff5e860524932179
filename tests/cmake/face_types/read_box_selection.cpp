#include "station.h"
bool Read(Station& f) { return f.FreqDisp.SelText() == "14"; }
