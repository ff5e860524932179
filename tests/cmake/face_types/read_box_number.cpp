#include "station.h"
bool Read(Station& f) { return std::stod(f.FreqDisp.Text.get()) > 14000; }
