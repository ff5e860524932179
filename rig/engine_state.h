#pragma once
// State of the rig command engine shared with the other subsystems of the main window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rig/rig_def.h"

namespace rig {

// What the next byte-oriented reply is expected to hold.
struct ReplySpecRec {
  std::string Kind;   // "F" frequency, "S" S-meter, "M" mode, "" nothing awaited
  int16_t Start = 0;  // first character of the value in RcvBuffer, from 1
  int16_t Count = 0;  // characters of the value
  int16_t Total = 0;  // length of the whole reply; 0 when not given
};

struct EngineState {
  RigDefinition RigDef;  // the selected model (SetRig)
  std::string RigType;   // its family: "KENWOOD", "YAESU", "ICOM", "TEN-TEC" (any case)

  ReplySpecRec ReplySpec;
  std::string MeterNumber = "0";  // meter selector of the last meter command
  std::string RcvBuffer;          // reply bytes not yet consumed (hexadecimal text for SendAsHex rigs)
  std::string CivFrame;           // the reply frame being decoded
  std::string PendingSliderId;    // slider whose value the awaited reply carries

  bool GetDataBusy = false;       // a GetData call is running (re-entry guard)
  // The frequency (kHz) the rig last reported, until the next set-frequency command goes
  // out: a frequency that came from the rig is not sent back to it. Below 0: none.
  double RigReportedKHz = -1;
  std::string HexPair;            // two-digit form of the byte last converted
  // the bytes of the last GetByteArrayFromDec: [4] most significant .. [1] least; [0] unused
  std::array<std::string, 5> FreqBytes{};

  // while set, the slider handlers do not send values back to the rig
  bool SliderEchoLock = false, SliderQueryActive = false, SliderSetupActive = false;
  // the level values last read from the rig, three digits with leading zeros ("128")
  std::string AFGainValueText, RFGainValueText, PowerValueText, FilterValueText, NotchValueText;

  // on/off state of the function keys F1..F9 ([1]..[9]), the "xBand" toggle and the
  // "xUSER5".."xUSER8" toggles ([5]..[8])
  std::array<bool, 10> FunctionKeyOn{};
  bool BandToggleOn = false;
  std::array<bool, 9> UserToggleOn{};

  std::string ManualCommand;  // typed in the serial monitor, sent as "ManString"
  // Why the rig port is not there ("Rig port lost: COM3"): shown in the message area, which
  // the band plan leaves alone meanwhile, until the port opens again. Empty: nothing.
  std::string RigPortNotice;
  std::string MessageText;    // error text of the last failed conversion
  // Why the selected rig's definition could not be read (the rig database is damaged or
  // holds no row for it), as the operator was told; empty when it was read or no rig is
  // selected. The station is not switched on meanwhile.
  std::string RigDefProblem;
  std::string RigDbMessageSaid;  // the rig database message said last: not said again

  double ToneScale = 1000;  // full scale of the side-tone value
  std::string SliderTitlesText;           // slider titles as one text
  std::vector<std::string> SliderTitles;  // the titles, from 0
  std::string DialOffset;                 // kept for the TS-520 (shown nowhere)
};

}  // namespace rig
