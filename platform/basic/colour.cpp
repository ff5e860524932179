/*
 * Turns a colour number into separate red, green and blue values, from a fixed table for system
 * colours and by splitting the bytes for the rest.
 */
#include "platform/basic/colour.h"

namespace vb {

Rgb ToRgb(Colour c) {
  if (IsSystemColour(c)) {
    switch (SystemColourOf(c)) {
      case SystemColour::ButtonFace: case SystemColour::MenuBar: case SystemColour::ActiveBorder:
      case SystemColour::InactiveBorder: case SystemColour::ScrollBars:
        return {240, 240, 240};
      case SystemColour::WindowBackground: case SystemColour::HighlightText:
      case SystemColour::ButtonHighlight: case SystemColour::TitleBarText:
        return {255, 255, 255};
      case SystemColour::Highlight: case SystemColour::ActiveTitleBar: return {0, 120, 215};
      case SystemColour::ButtonShadow: case SystemColour::GrayText: return {160, 160, 160};
      case SystemColour::Light3D: return {227, 227, 227};
      case SystemColour::ApplicationWorkspace: return {171, 171, 171};
      case SystemColour::InfoBackground: return {255, 255, 225};
      case SystemColour::InactiveTitleBar: return {191, 205, 219};
      case SystemColour::Desktop: return {0, 0, 0};
      // Reached by the text and frame colours, and by low bytes that name no system colour.
      default: return {0, 0, 0};
    }
  }
  // Red is the lowest byte: &H0080FF gives 255, 128, 0.
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

}  // namespace vb
