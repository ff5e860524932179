#pragma once
// State of the Morse tone detector and character decoder. It lives for the whole run of
// the program, also across closing and reopening the analyser window.
#include <array>
#include <cstdint>
#include <string>

namespace sound {

struct MorseSlot {
  char ch = 0;
  std::string pattern;
};

struct MorseState {
  // decoder switches (the decoder controls set them)
  bool DecoderOn = false;
  bool FreqLock = false;
  bool BinLock = false;
  int32_t LockedBin = 0;
  bool AgcOn = false;
  bool FilterOn = false;
  bool AudioHold = false;

  // tone detector
  bool ToneOn = false;
  bool CharGapFlag = false;
  double LastEdgeTime = 0;   // ms
  double ToneStartTime = 0;  // ms
  double BandLow = 0, BandHigh = 0;
  double PeakLevel = 1000;
  bool PeakFound = false;
  double PeakFrequency = 0;
  int16_t ToneStrength = 0;
  bool ResyncRequest = false;

  // speed tracker
  double DashEstimate = 0, DotEstimate = 0, DashReference = 0, DotReference = 0;
  int16_t OutlierCount = 0;
  double MarkLength = 0;

  // character and word state
  std::string ElementBuffer;
  int16_t StartCounter = 0;
  std::string CurrentWord, Fragment1, Fragment2, Fragment3;
  std::string WordList;
  std::array<MorseSlot, 61> MorseTable{};
};

// The program's decoder state.
MorseState& Morse();
// Back to the state of a program start (tests).
void ResetMorse();

// The tick counter in milliseconds (monotonic, on the program's clock).
double TickMs();

// How a table character is written: prosigns as "<BT>", "<AA>" ...; others as themselves.
std::string DisplayForm(char c);
// The characters of the Morse table, slot 0 first.
extern const char* const MorseCharacters;
// The patterns of slots 0 to 58.
extern const char* const MorsePatterns[59];

// Reads the first line of "dict.txt" upper-cased into WordList ("" when missing).
void ReadWordList();
// A word is known when the word list holds "," word ",".
bool KnownWord(const std::string& word);

}  // namespace sound
