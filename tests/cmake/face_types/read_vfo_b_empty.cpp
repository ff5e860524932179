#include "station.h"
// the split hook's test of VFO B's frequency
bool KnowsVfoB(Station& f) { return !f.MemEnabled.Text().empty(); }
