#pragma once
// Tests read the faces of state controls (lamps, state words, Start/Stop buttons), which the
// program itself can only set: ReadFace(f.XmitDot1).Visible().
#include <type_traits>

#include "platform/ui/face.h"
#include "widgets/candy_button.h"
#include "tests/support/faces.h"

namespace ui {
struct FaceAccess {
  static ShapeControl& Of(Lamp& c) { return c; }
  static Label& Of(StateLabel& c) { return c; }
  static CommandButton& Of(StateButton& c) { return c; }
  static TextBox& Of(ValueBox& c) { return c; }
  static const ShapeControl& Of(const Lamp& c) { return c; }
  static const Label& Of(const StateLabel& c) { return c; }
  static const CommandButton& Of(const StateButton& c) { return c; }
  static TextBox& Of(StateBox& c) { return c; }
  static Menu& Of(StateMenu& c) { return c; }
  static const TextBox& Of(const StateBox& c) { return c; }
  static const Menu& Of(const StateMenu& c) { return c; }
  static vb::Colour UpColour(const widgets::CandyButton& b) { return b.ColorButtonUp(); }
  static const TextBox& Of(const ValueBox& c) { return c; }
  // a face control outside platform/ui names the control behind it as FaceBase
  template <class C, class B = typename C::FaceBase>
  static B& Of(C& c) {
    return c;
  }
};
}  // namespace ui

// Any other control passes through as it is.
template <class C>
decltype(auto) ReadFace(C& c) {
  if constexpr (std::is_convertible_v<C*, const ui::Control*>)
    return (c);
  else
    return ui::FaceAccess::Of(c);
}

// A key's face colour at rest (lit or unlit).
inline vb::Colour UpColour(const widgets::CandyButton& b) { return ui::FaceAccess::UpColour(b); }
