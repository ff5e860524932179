#include "panel/panel.h"

#include "main/rig_form.h"

namespace panel {

void Panel::SetBColor() {}
void Panel::ScreenC(std::string_view) {}
void Panel::ScreenM(std::string_view) {}

}  // namespace panel
