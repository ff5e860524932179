#pragma once
// The definition of the selected rig model: one text per column of table rigsetup of
// "rigsetup.mdb", as stored (blanks, placeholders, range suffixes, reply parts and on/off
// halves are interpreted only when a command is sent).
#include <array>
#include <string>
#include <string_view>

namespace rig {

struct RigDefinition {
  // Field names follow the columns; a blank in a column name becomes "_" (SET ALPHA).
  // Numbered columns are arrays indexed by their number (Function[1] is Function1).
  std::string AFGain, USER4;
  std::string user5, user6, user7, user8;
  std::string US7;  // one-shot initialisation text
  std::string SET_ALPHA, SET_BRAVO, SET_CHAR;
  std::string GET_CHAR, GET_ALPHA, GET_BRAVO;
  std::string RFGain, Power, Filter, Notch;
  std::string Band, Adesc, Bdesc;
  std::string Memo3, Memo6, Memo5, Memo4;
  std::array<std::string, 7> Meter;  // Meter[1] ALC .. Meter[6] COMP
  std::array<std::string, 6> AGC;    // AGC[1] off .. AGC[5] slow
  std::string GENOFF, VFOA, VFOB;
  std::string RITON, RITDOWN, RITUP, XITON, XITOFF, XITDOWN, XITUP;
  std::string SSScan;
  std::array<std::string, 10> Cap;  // captions of F1..F9
  std::array<std::string, 10> FNT;  // starting values of F1..F9
  std::string SetFreq, ReadFreq, ReadMode;
  std::string RTTY, FMw, FMn, AM, CWn, CWw, LSB, USB;
  std::array<std::string, 10> Function;  // Function1..Function9
  std::array<std::string, 10> Fdesc;     // F1desc..F9desc
  std::string Alpha, Bravo;              // transmit, receive
  bool SendAsHex = false;                // templates are hexadecimal pairs sent as bytes
  bool RevData = false;                  // frequency digit pairs in reverse order
  std::string GetAF, GetRF, USR1, User1, User2, User3;
  std::string GetSMeter, GetFreq;
  std::array<std::string, 8> Add;  // rig addresses Add1..Add7
  std::string GenON;
  // The halves of Memo5 ("PS1;/PS0;"): written raw by the power button; the reply parser
  // lights the power lamp when it finds the on text.
  std::string PowerOnText, PowerOffText;
};

// What sets a model apart from the rest of its family, found once from its name when its
// definition is loaded (the family itself: rig/family.h).
struct RigQuirks {
  bool Ftdx = false;         // an "FT-DX" model: 27-character status reply, "SV;" VFO swap, signed MISC
  bool FtdxEightDigits = false;  // FT-DX5000/9000/2000/2000D: 8 frequency digits in the Kenwood family
  bool Ft1000d = false;      // FT-1000D: its frequency reply's digits come reversed
  bool OlderYaesu = false;   // FT-900/757/990/1000D/890/840: mode bytes of their own
  bool Ts520 = false;        // TS-520: the dial offset follows the mode
  bool Pegasus = false;      // PEGASUS: tuned by factors of its own, not by a template
};

RigQuirks QuirksOf(std::string_view name);

}  // namespace rig
