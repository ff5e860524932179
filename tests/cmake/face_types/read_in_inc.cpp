#include "station.h"
bool Read(Station& f) {
#include "lamp_read.inc"
}
