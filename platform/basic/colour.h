#pragma once
// Colour numbers as the original stores them: &HBBGGRR. Negative numbers
// (&H800000xx) are system colours that the view resolves to palette roles.
#include <cstdint>

namespace vb {

using Colour = int64_t;  // the number exactly as written; never round-tripped

constexpr Colour RGB(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct Rgb { int r = 0, g = 0, b = 0; };

enum class SystemColour {
  ScrollBars = 0, Desktop = 1, ActiveTitleBar = 2, InactiveTitleBar = 3, MenuBar = 4,
  WindowBackground = 5, WindowFrame = 6, MenuText = 7, WindowText = 8, TitleBarText = 9,
  ActiveBorder = 10, InactiveBorder = 11, ApplicationWorkspace = 12, Highlight = 13,
  HighlightText = 14, ButtonFace = 15, ButtonShadow = 16, GrayText = 17, ButtonText = 18,
  InactiveCaptionText = 19, ButtonHighlight = 20, DarkShadow3D = 21, Light3D = 22,
  InfoText = 23, InfoBackground = 24
};

constexpr bool IsSystemColour(Colour c) { return c < 0 || (c & 0xFF000000LL) == 0x80000000LL; }
constexpr Colour SystemColourNumber(SystemColour s) {
  return static_cast<Colour>(static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(s)));
}
// The system colour a number names (only meaningful when IsSystemColour).
constexpr SystemColour SystemColourOf(Colour c) {
  return static_cast<SystemColour>(static_cast<uint32_t>(c) & 0xFFu);
}

// Red, green, blue of a colour number; system colours resolve to a fixed light palette
// (the Qt view uses the desktop palette instead).
Rgb ToRgb(Colour c);

}  // namespace vb
