#include "station.h"
bool Transmitting(Station& f) { return f.BtnTX.Caption() == "RX"; }
