/*
 * Holds the one pointer to the live main window and the function that makes it: building a Hub
 * records it, destroying it clears the record, and Main throws std::logic_error until SetMainMaker
 * has run.
 */
#include "station_if/hub.h"

#include <stdexcept>

namespace station {

namespace {
Hub& (*maker)() = nullptr;
Hub* made = nullptr;  // the main window while it exists
}

Hub::Hub()
    : ui::Form("RigForm"),
      CoreControls(*static_cast<ui::Form*>(this)),
      TuningControls(*static_cast<ui::Form*>(this)),
      SliderControls(*static_cast<ui::Form*>(this)),
      PanelControls(*static_cast<ui::Form*>(this)),
      KeyingControls(*static_cast<ui::Form*>(this)),
      RigControls(*static_cast<ui::Form*>(this)) {
  made = this;
}

Hub::~Hub() {
  // A hub destroyed after a newer one was built leaves the newer pointer alone.
  if (made == this) made = nullptr;
}

void SetMainMaker(Hub& (*make)()) { maker = make; }

Hub* Loaded() { return made && ui::Forms::alive(made) ? made : nullptr; }

Hub& Main() {
  if (!maker) throw std::logic_error("the main window is not part of this program");
  return maker();
}

}  // namespace station
