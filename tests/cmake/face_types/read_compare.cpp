#include "station.h"
bool Read(Station& f) { return f.Command4.Caption().compare("Stop") == 0; }
