#include "station.h"
bool Read(Station& f) { return "Stop" == f.Command4.Caption(); }
