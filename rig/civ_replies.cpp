// CI-V replies: frames ending in FD, taken out of RcvBuffer one at a time and recognised by
// the command bytes of the rig definition's templates as frequency, mode, level or S-meter.
// A frame is taken only whole (from its preamble FE FE to its FD, on byte boundaries) and
// from the rig's address to the controller's: the echo of our own requests, other stations
// on the bus and line noise are dropped. The serial monitor shows them as received.
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/basic/vb.h"
#include "rig/reply_fields.h"
#include "rig/report.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

namespace {

using replies::Tail;
using vb::InStr;
using vb::Left;
using vb::Mid;
using vb::Right;

constexpr size_t kNone = std::string::npos;

// The position of the first byte `pair` at or after byte position `from` of a hexadecimal
// text (positions counted in characters, always even); kNone when there is none.
size_t BytePos(const std::string& hex, std::string_view pair, size_t from = 0) {
  for (size_t i = from; i + 1 < hex.size(); i += 2)
    if (hex.compare(i, 2, pair) == 0) return i;
  return kNone;
}

bool HexByte(std::string_view s) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  return s.size() == 2 && hex(s[0]) && hex(s[1]);
}

// The rig's and the controller's addresses as the row's query templates address the rig:
// "FEFE<ADDR>E0..." with the address of the selected rig number, or written out
// ("FEFE94E0..."). Nothing when no query template says.
std::optional<std::pair<std::string, std::string>> Addresses(const RigDefinition& d, const std::string& rigNumber) {
  for (const std::string* tpl : {&d.GetFreq, &d.ReadMode, &d.GetSMeter, &d.GetAF, &d.GetRF, &d.USR1, &d.User1,
                                 &d.User2, &d.User3}) {
    std::string t;
    for (char c : *tpl)
      if (c != ' ') t += c;
    t = vb::UCase(t);
    if (t.compare(0, 4, "FEFE") != 0) continue;
    std::string rig;
    size_t next = 4;
    if (t.compare(4, 6, "<ADDR>") == 0) {
      if (rigNumber.size() == 1 && rigNumber[0] >= '1' && rigNumber[0] <= '7')
        rig = vb::UCase(vb::Trim(d.Add[static_cast<size_t>(rigNumber[0] - '0')]));
      next = 10;
    } else {
      rig = t.substr(4, 2);
      next = 6;
    }
    const std::string controller = t.substr(std::min(next, t.size()), 2);
    if (HexByte(rig) && HexByte(controller)) return std::make_pair(rig, controller);
  }
  return std::nullopt;
}

}  // namespace

bool Session::CivReplies() {
  // A CI-V bus echoes every request, so a read often brings the echo and the reply
  // together: every whole frame is taken now, not one per receive event, each with a
  // report of its own.
  bool recognised = false;
  while (BytePos(RcvBuffer, "FD") != kNone) {
    recognised = CivReply();
    Emit();
  }
  return recognised;
}

bool Session::CivReply() {
  const RigDefinition& d = RigDef;
  std::string& b = RcvBuffer;

  // the first FD on a byte boundary ends the frame; whole bytes of the rest stay
  const size_t end = BytePos(b, "FD");
  if (end == kNone) return false;
  const std::string frame = b.substr(0, end + 2);
  b = b.substr(end + 2, 254);

  // the frame proper starts behind the last FE FE of its preamble, with the addresses
  size_t head = kNone;
  for (size_t i = BytePos(frame, "FE"); i != kNone; i = BytePos(frame, "FE", i + 2))
    if (BytePos(frame, "FE", i + 2) == i + 2) head = i + 4;
  if (head == kNone || head + 4 > end) return false;  // no preamble, or no room for the addresses
  const auto addresses = Addresses(d, context_->RigNumber);
  if (!addresses || frame.substr(head, 2) != addresses->second || frame.substr(head + 2, 2) != addresses->first)
    return false;  // not from the rig to us
  CivFrame = Right(frame, 14);

  // frequency: ten BCD digits, least significant byte first
  if (auto code = Tail(d.GetFreq, 4, 2); code && Left(CivFrame, 2) == *code) {
    const std::string digits = Mid(CivFrame, 3);
    std::string text = Mid(digits, 7, 2) + Mid(digits, 5, 2) + Mid(digits, 3, 1) + "." + Mid(digits, 4, 1) +
                       Mid(digits, 1, 2);
    // the fifth byte carries hundreds of megahertz and gigahertz (a frame of four
    // frequency bytes has its FD there)
    const std::string high = Mid(digits, 9, 2);
    if (high != "00" && vb::AllDigits(high) && high.size() == 2) text = high + text;
    text = vb::Trim(text);
    if (Left(text, 1) == "0") text = Mid(text, 2);
    // a short or corrupted frame brings other characters than digits
    if (replies::FrequencyDigits(text)) report_->Frequency = text;
    return true;
  }

  // mode: the reply's command byte and mode byte against each mode template's
  const std::string last8 = Right(CivFrame, 8);
  // Whether the filter of a CW or FM reply is the narrow one, when the reply says: by the
  // mode byte when the wide and narrow templates differ there, else by the filter byte the
  // reply carries (the IC-7300 has one CW mode and filters 1 to 3); nothing when neither
  // template's filter is the reply's.
  auto narrowOf = [&](const std::string& self, const std::string& other, bool selfNarrow) -> std::optional<bool> {
    if (Tail(self, 6, 2) != Tail(other, 6, 2)) return selfNarrow;
    const std::string filter = Mid(last8, 5, 2);
    if (Tail(self, 4, 2) == filter) return selfNarrow;
    if (Tail(other, 4, 2) == filter) return !selfNarrow;
    return std::nullopt;
  };
  // `pair` and `narrow`: the other template of a wide/narrow pair and whether `tpl` is the
  // narrow one (a mode without a narrow form has no pair)
  auto mode = [&](const std::string& tpl, const char* caption, bool usb, bool lsb, const std::string* pair = nullptr,
                  bool narrow = false) {
    const auto command = Tail(d.ReadMode, 4, 2);
    const auto modeByte = Tail(tpl, 6, 2);
    if (!command || !modeByte || Left(last8, 2) != *command || Mid(last8, 3, 2) != *modeByte) return false;
    ShowMode(caption, usb, lsb);
    // a wide filter ends the narrow state as a narrow one sets it; the other modes leave it
    if (pair) report_->Narrow = narrowOf(tpl, *pair, narrow);
    return true;
  };
  if (mode(d.USB, " USB", true, false)) return true;
  if (mode(d.LSB, " LSB", false, true)) return true;
  if (mode(d.CWw, "  CW", false, false, &d.CWn, false)) return true;
  if (mode(d.CWn, "  CW", false, false, &d.CWw, true)) return true;

  // levels: command and sub-command, then the value in four BCD digits
  struct Level {
    std::string RigDefinition::* query;
    int record;  // -1: the MISC level, which goes to the VOX bar
  };
  static const Level levels[] = {
      {&RigDefinition::GetAF, 5}, {&RigDefinition::USR1, -1}, {&RigDefinition::GetRF, 6},
      {&RigDefinition::User1, 7}, {&RigDefinition::User2, 8}, {&RigDefinition::User3, 9},
  };
  for (const Level& l : levels) {
    const auto command = Tail(d.*(l.query), 6, 4);
    if (!command || Left(Right(CivFrame, 10), 4) != *command) continue;
    PendingSliderId.clear();
    const long long value = replies::LeadingNumber(Mid(CivFrame, 9, 4));
    if (l.record < 0) {
      if (value <= 255) report_->Vox = static_cast<int>(value);  // a value outside its range is refused
      return true;
    }
    LevelValue level;
    level.Record = l.record;
    level.Slider = l.record + 1;
    level.Queried = false;
    if (value <= 255) level.Value = static_cast<float>(value);
    report_->Levels.push_back(level);
    return true;
  }

  if (mode(d.AM, "  AM", false, false)) return true;
  if (mode(d.FMw, "  FM", false, false, &d.FMn, false)) return true;
  if (mode(d.FMn, "  FM", false, false, &d.FMw, true)) return true;
  if (mode(d.RTTY, "RTTY", false, false)) return true;

  // S-meter: the three low digits of the reading
  if (InStr(CivFrame, "1502") > 0) {
    const long long reading = replies::LeadingNumber(Left(Right(CivFrame, 5), 3)) + 20;
    if (reading >= 0 && reading <= 265) report_->Needle = replies::NeedleOf(static_cast<double>(reading));
    return true;
  }
  return false;
}

}  // namespace rig
