#pragma once
// The main window's side of station_if/station.h.
namespace station {
class Station;
}

namespace mainwin {

// What the main window does for the windows below it; put in place while it exists.
station::Station& MainStation();

}  // namespace mainwin
