#pragma once
// Frequency, band and tuning state of the main window.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/basic/vb.h"
#include "widgets/frequency.h"
#include "widgets/operating_mode.h"

namespace tuning {

struct BandSlot {
  std::string Freq;
  std::string Mode;
};

// Whose notice the message area shows: a port or device that is away, each said while its
// cause lasts.
enum class Notice : uint8_t {
  RigPort,       // the rig port does not open or went away; the rig definition not read
  Keyer,         // the keyer device's port does not open or went away
  KeyingLine,    // the keying line (the keying library's port) does not open
  MorseKeying,   // Morse keying failed again while typing on
  KeyerInput,    // the keyer-input link's port went away
  EmulatedRig,   // the emulated rig link's port went away
  Lpt1,          // a parallel port the line windows drive is not there
  Lpt2,
  TypedFrequency,  // the frequency display holds a typed text that is no frequency
};

struct NoticeText {
  Notice which;
  std::string text;    // short enough for the one-line message area
  std::string detail;  // the full reason, the message area's tip ("" : the text)
};

struct TuningState {
  // the operating frequency, always the one the frequency display shows
  OperatingFrequency Frequency;
  // VFO B's frequency as the rig reported it or the display showed it while VFO B was in
  // use (none: not known), always what MemEnabled shows (MemEnabled.Show sets it); the split
  // hook transmits on it
  std::optional<FrequencyValue> VfoBFrequency;
  // the operating mode, always the caption the mode label shows
  OperatingMode CurrentMode;
  // 1 160 m, 2 80, 3 40, 4 20, 5 15, 6 10, 7 60, 8 30, 9 17, 10 12, 11 6, 12 2, 13 220 MHz, 14 440, 15 33 cm
  std::array<BandSlot, 16> BandMemory{};
  // 160, 80, 60, 40, 30, 20, 17, 15, 12, 10, 6 (metres), 2 (2 m), 220, 440, 35 (33 cm), 23 (23 cm); 0 none
  int16_t BandCode = 20;
  double BandLow = 14000, BandHigh = 14350;  // band edges in kHz (100..30000 in general coverage)
  // The current band's edges in kHz as FromF and ToF show them (Tuning::SetBandEdges): kept
  // through general coverage, whose end takes them back, and the scan window's end bound.
  double BandEdgeLow = 0, BandEdgeHigh = 0;
  bool CarrierMode = true, LowerSideband = false, UpperSideband = false;  // the mode flags
  std::string RepeatInterval = "50";  // later pauses of the held tuning arrows, 0.1 ms units
  bool GeneralCoverage = false;
  // The "Narrow" toggle changed the narrow state and the rig has not been sent it yet (the
  // next CW command carries it): the rig's filter reports do not undo the operator's choice.
  bool NarrowChosen = false;
  // The message area: the notices standing, oldest first (the newest is shown), and the band
  // plan's text for the frequency, shown when none stands.
  std::vector<NoticeText> Notices;
  std::string BandPlanText;

  double TuneStep = 0;                // kHz; 0 becomes 0.05 when a step is taken
  int64_t DialValue = 14000 * 10000;  // the analog dial's frequency, kHz with four decimals
  int64_t PreviousFreqHz = 0;         // the frequency at the previous frequency change
  // the operator's base frequency by rig number and rig port (0..9 each); not saved
  std::array<std::array<std::string, 10>, 10> BaseFrequency{};
  int16_t KnobLastX = 0;  // pointer X (twips) of the knob's last step
  int KnobDot = 0;        // ring position of the knob dot (0..18)
  bool KnobDragFlag = false;  // the tuning knob is being dragged
  bool TuneHeld = false;      // a hold-to-repeat tuning arrow is held down

  double Dial() const { return static_cast<double>(DialValue) / 10000.0; }
  // Keeps the value with four decimals; a value beyond the fixed-point range is not taken.
  bool SetDial(double kHz) {
    const double scaled = vb::RoundHalfEven(kHz * 10000.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) return false;
    DialValue = static_cast<int64_t>(scaled);
    return true;
  }
};

}  // namespace tuning
