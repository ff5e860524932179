#pragma once
// The rig session: the selected model's definition, the port its commands go to, the reply
// buffer and the family parsers. Commands go in as values and come out as bytes on the
// port; replies come in as bytes and come out as reports stamped with the request they
// answer. It knows no window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rig/origin.h"
#include "rig/port.h"
#include "rig/report.h"
#include "rig/rig_def.h"

namespace rig {

// What the next byte-oriented reply is expected to hold.
struct ReplySpecRec {
  std::string Kind;   // "F" frequency, "S" S-meter, "M" mode, "" nothing awaited
  int16_t Start = 0;  // first character of the value in RcvBuffer, from 1
  int16_t Count = 0;  // characters of the value
  int16_t Total = 0;  // length of the whole reply; 0 when not given
};

class Session {
 public:
  RigDefinition RigDef;  // the selected model (SetRig)
  std::string RigType;   // its family: "KENWOOD", "YAESU", "ICOM", "TEN-TEC" (any case)
  RigQuirks Quirks;      // found from the model's name and family when it is loaded

  ReplySpecRec ReplySpec;
  std::string MeterNumber = "0";  // meter selector of the last meter command
  std::string RcvBuffer;          // reply bytes not yet consumed (hexadecimal text for SendAsHex rigs)
  std::string CivFrame;           // the reply frame being decoded
  std::string PendingSliderId;    // slider whose value the awaited reply carries
  std::string HexPair;            // two-digit form of the byte last converted
  // the bytes of the last GetByteArrayFromDec: [4] most significant .. [1] least; [0] unused
  std::array<std::string, 5> FreqBytes{};

  // on/off state of the function keys F1..F9 ([1]..[9]), the "xBand" toggle and the
  // "xUSER5".."xUSER8" toggles ([5]..[8])
  std::array<bool, 10> FunctionKeyOn{};
  bool BandToggleOn = false;
  std::array<bool, 9> UserToggleOn{};

  std::string ManualCommand;  // typed in the serial monitor, sent as "ManString"
  std::string MessageText;    // error text of the last failed conversion
  double ToneScale = 1000;    // full scale of the side-tone value

  // Where commands are written; none: nowhere.
  Port* RigPort = nullptr;
  // Commands written so far; a report carries the number of the last one before its reply.
  uint64_t Sequence = 0;

  // The model in use: its quirks follow its name and RigType. Found again only when either
  // changed since the last call.
  void KeepModel(std::string_view name);
  const std::string& ModelName() const { return modelName_; }

  // ---- conversions

  // One pair of hexadecimal digits to the byte it stands for ("FE" gives "\xFE"); a longer
  // text gives its pairs from the last to the first. "" on failure, with MessageText set.
  // Outside the KENWOOD family the argument is trimmed, padded and stripped of blanks in
  // place; for KENWOOD rigs the text comes back unchanged.
  std::string ConvertHex(std::string& text);
  // The value of a text of hexadecimal digits (other characters count as 0); 0 for texts
  // longer than 12 characters; nothing for an empty text.
  std::optional<double> ConvertDec(std::string_view text);
  // Four byte texts ("00".."FF", most significant first) as one unsigned 32-bit value.
  double GetDecFromBCD(std::string_view b4, std::string_view b3, std::string_view b2, std::string_view b1);
  // The four bytes of value into FreqBytes(4) (most significant) .. FreqBytes(1), each as
  // two upper-case hexadecimal digits; 0 or less gives four "00".
  void GetByteArrayFromDec(int32_t value);
  // Hexadecimal pairs to bytes ("" when a pair is not hexadecimal).
  std::string PairsToBytes(const std::string& hex);

  // ---- commands

  // ---- replies

  Origins Changes;  // where the change being made comes from; operators' requests by value

 private:
  std::string modelName_, modelFamily_;
  bool modelKnown_ = false;
};

}  // namespace rig
