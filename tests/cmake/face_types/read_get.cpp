#include "station.h"
bool Read(Station& f) { return f.Shape30.Visible.get(); }
