#include "station.h"
bool Read(Station& f) { return f.Rport.Text() == "0"; }
