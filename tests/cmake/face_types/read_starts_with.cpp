#include "station.h"
bool Read(Station& f) { return f.Command4.Caption().starts_with("St"); }
