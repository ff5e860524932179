#pragma once
// Small helpers shared by the level bars, the value lines and the graphic sliders.
#include <string>

#include "keying/key_screen.h"
#include "platform/ui/form.h"

namespace panel {

// The status-line form of a slider value: two characters get three blanks in front, one
// character three blanks and a zero ("   07", "   42", "   -5", "255").
std::string BlankForm(long long v);

// The keyboard send window's local side tone follows the tone slider (its click
// operation, where the window has one). The window is loaded, not shown.
template <class K = keying::KeyScreen>
void LocalCWClick() {
  K& keys = ui::Forms::get<K>();
  if constexpr (requires { keys.LocalCW_Click(); }) keys.LocalCW_Click();
}

}  // namespace panel
