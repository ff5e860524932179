#pragma once
// Frequency, band and tuning state of the main window.
#include <array>
#include <cstdint>
#include <string>

namespace tuning {

struct BandSlot {
  std::string Freq;
  std::string Mode;
};

struct TuningState {
  bool FreqEchoLock = false;  // set by program writers of FreqDisp: its change does nothing
  // 1 160 m, 2 80, 3 40, 4 20, 5 15, 6 10, 7 60, 8 30, 9 17, 10 12, 11 6, 12 2, 13 220 MHz, 14 440, 15 33 cm
  std::array<BandSlot, 16> BandMemory{};
  int16_t BandCode = 20;
  double BandLow = 14000, BandHigh = 14350;  // band edges in kHz
  bool CarrierMode = true, LowerSideband = false, UpperSideband = false;
  std::string RepeatInterval = "50";  // shortest repeat of the held tuning arrows
  bool GeneralCoverage = false;
};

}  // namespace tuning
