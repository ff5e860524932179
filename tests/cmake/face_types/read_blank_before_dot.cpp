#include "station.h"
bool Read(Station& f) { return f.XmitDot1 .Visible(); }
