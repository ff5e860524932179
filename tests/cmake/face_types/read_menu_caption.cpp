#include "station.h"
bool Read(Station& f) { return f.CR.Caption().starts_with("Hide"); }
