#include "station.h"
// the TNC port as the number in its box
int Port(Station& f) { return std::stoi(f.Cport.Text()); }
