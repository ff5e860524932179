#include "station.h"
static bool NoPort(const ui::TextBox& box) { return box.Text().empty(); }
bool Read(Station& f) { return NoPort(f.Rport); }
