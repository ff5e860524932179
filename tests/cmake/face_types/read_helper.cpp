#include "station.h"
static bool Lit(const ui::Control& c) { return c.Visible(); }
bool Read(Station& f) { return Lit(f.Shape29); }
