#pragma once
// Colours and flags of the front panel.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/basic/colour.h"

namespace panel {

class ZeroBeatTone;

// Whether the station is on: Off; SwitchedOn, the power button pressed and the rig's
// power-on text not yet heard; On, the rig on as far as the program knows. The power button
// is lit unless Off and the power lamp only when On (Panel::SetPower draws both).
enum class Power { Off, SwitchedOn, On };

// How a level write moves its slider knob (Panel::SetLevel).
enum class Knob { Place, Up, Down, Kept };

struct PanelState {
  Power PowerState = Power::Off;
  // The station is on (the power lamp): the links open, the initialisation text goes out
  // and set-ups are saved and restored only then.
  bool StationOn() const { return PowerState == Power::On; }

  vb::Colour LitColor = 65280;
  vb::Colour UnlitColor = 8421504;        // working copy the handlers compare and set
  vb::Colour SavedUnlitColor = 8421504;   // the value kept in the window state file
  vb::Colour ButtonBrightColor = 8421504; // 0 stands for the kept UnlitColor
  vb::Colour ButtonForeColor = 16777215;
  vb::Colour BodyColor = 4210752;
  vb::Colour SliderColor1 = 8421504, SliderColor2 = 4210752;
  int16_t ButtonStyle = 7;
  int16_t SliderSet = 1;  // 1 graphic sliders, 2 scroll bars
  int16_t PaddleFlag = 0; // 1 on, 0 off
  int16_t SpeakerOn = 0;  // 1 on, 0 off
  // The split a rig's "IF" reply reported last. The lamp SDDe shows whichever of the local
  // tone (SetSpeaker) and this (SetRigSplit) was set last (SDDeShows); Panel::DrawSDDe
  // draws it from these values.
  bool RigSplit = false;
  enum class SDDeState : uint8_t { LocalTone, RigSplit };
  SDDeState SDDeShows = SDDeState::LocalTone;
  // The meter shown (Label10: "ALC", "PWR", "SWR", "ID", "VDD", "Comp", or the meter's
  // number when the rig has no command for it) and the AGC setting (Label14: "Off", "Auto",
  // "Fast", "Med", "Slow", or its number); SetMeterWord and SetAgcWord draw them.
  std::string MeterWord = "ALC", AgcWord;
  // The level scroll bars are shown in place of the graphic sliders (SliderSet 2).
  bool ScrollBarsShown() const { return SliderSet == 2; }
  // The band-scope marker Shape13 is shown (a bar report came; it goes after ten ticks).
  bool BusyMarkOn = false;
  // The program links switched on: the emulated rig for a logger or CW skimmer (button 9)
  // and the keyer-input link (button 5); their buttons are drawn from here (SetRigLink,
  // SetKeyerLink).
  bool RigLinkOn = false, KeyerLinkOn = false;
  // "B = A": the next set-frequency command goes to VFO B (copy), 2 kHz up (split)
  bool VfoBCopyFlag = false, VfoBSplitFlag = false;

  // a step key of RIT or XIT is held down (the step repeats)
  bool RitXitHeld = false;
  // the zero-beat tone plays
  bool ZeroBeatOn = false;
  std::shared_ptr<ZeroBeatTone> ZeroBeatBuffer;
  // counts the stored modes GetFN has switched to, and the last of them: a recall that sees
  // the count move knows which mode the present rig's record set
  long long FunctionModesTaken = 0;
  std::string FunctionModeTaken;
  // the operator's note for the next function record stored
  std::string PendingNote;
};

}  // namespace panel
