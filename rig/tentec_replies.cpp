// Ten-Tec replies: a command byte, data bytes and 0D, held in RcvBuffer as hexadecimal text.
// Every whole reply in the buffer is read in the order it came, whatever came before it:
// the frequency, the mode and the S-meter each show as soon as their reply arrives.
#include "platform/basic/vb.h"
#include "rig/reply_fields.h"
#include "rig/report.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

namespace {

using replies::Tail;
using vb::Mid;

constexpr const char* kCr = "0D";

// The byte at `index` (from 0) of a hexadecimal text, as its two digits.
std::string ByteAt(const std::string& b, size_t index) { return b.substr(2 * index, 2); }
size_t Bytes(const std::string& b) { return b.size() / 2; }

// The first 0D at a byte boundary from byte `from` on; npos when there is none.
size_t CrFrom(const std::string& b, size_t from) {
  for (size_t i = from; i < Bytes(b); ++i)
    if (ByteAt(b, i) == kCr) return i;
  return std::string::npos;
}

// The value of a byte written as two hexadecimal digits ("D7" 215); -1 for other text.
int ByteValue(const std::string& pair) {
  if (pair.size() != 2) return -1;
  int v = 0;
  for (char c : pair) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// A byte that is the ASCII code of a hexadecimal digit ("30".."39", "41".."46"): its digit.
int AsciiHexDigit(const std::string& pair) {
  const int c = ByteValue(pair);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct ModeByte {
  const char* byte;
  const char* caption;
  bool usb, lsb;
};
// The mode characters: "0" AM, "1" USB, "2" LSB, "3" CW, "4" FM, "5" CW, "6" RTTY.
constexpr ModeByte kModes[] = {{"30", "  AM", false, false}, {"31", " USB", true, false},
                               {"32", " LSB", false, true},  {"33", "  CW", false, false},
                               {"34", "  FM", false, false}, {"35", "  CW", false, false},
                               {"36", "RTTY", false, false}};

}  // namespace

void Session::TenTecReplies() {
  const RigDefinition& d = RigDef;
  std::string& b = RcvBuffer;

  // the command byte of each reply: the query template's second byte (frequency) or the
  // byte before its 0D (mode, S-meter)
  const std::string freqCode = Mid(d.GetFreq, 3, 2);
  const std::string modeCode = Tail(d.ReadMode, 4, 2).value_or("");
  const std::string meterCode = Tail(d.GetSMeter, 4, 2).value_or("");

  if (!d.SendAsHex) return;               // the replies are read as hexadecimal text only
  if (b.size() % 2 != 0) b.erase(0, 1);  // back onto byte boundaries after a trimmed buffer
  while (Bytes(b) >= 2) {
    const std::string code = ByteAt(b, 0);

    if (freqCode.size() == 2 && code == freqCode) {
      // frequency: four bytes in Hz, most significant first, then 0D (the four bytes may
      // hold 0D themselves, so the reply is taken by its length), taken only whole
      if (Bytes(b) < 6) return;  // the rest is still on its way
      if (ByteAt(b, 5) != kCr) {
        b.erase(0, 2);  // no frequency reply after all: look again from the next byte
        continue;
      }
      const double hz = GetDecFromBCD(ByteAt(b, 1), ByteAt(b, 2), ByteAt(b, 3), ByteAt(b, 4));
      std::string text = vb::CStr(hz / 1000);
      if (vb::Left(text, 1) == "0") text = Mid(text, 2);
      report_->Frequency = text;
      b.erase(0, 12);
      Emit();
      continue;
    }

    if (!modeCode.empty() && code == modeCode) {
      // mode: "M", the main and the sub receiver's mode characters, 0D; or "M", 00, the
      // mode, 00, 0D
      const size_t cr = CrFrom(b, 1);
      if (cr == std::string::npos) return;
      const std::string mode = ByteAt(b, cr == 3 ? 1 : 2);
      for (const ModeByte& m : kModes) {
        if (mode != m.byte) continue;
        ShowMode(m.caption, m.usb, m.lsb);
        break;
      }
      b.erase(0, 2 * (cr + 1));
      Emit();
      continue;
    }

    if (!meterCode.empty() && code == meterCode) {
      // S-meter: "S", the reading in 1/256 S unit as four hexadecimal digit characters, 0D;
      // or "S", two bytes whose digits read as decimal numbers (units, tenths), 0D
      double v = -1;
      size_t length = 0;
      if (Bytes(b) >= 4 && ByteAt(b, 3) == kCr) {
        v = vb::RoundHalfEven(static_cast<double>(replies::LeadingNumber(ByteAt(b, 1))) * 15);
        v = vb::RoundHalfEven(static_cast<double>(replies::LeadingNumber(ByteAt(b, 2))) * 1.5 + v);
        length = 4;
      } else if (Bytes(b) < 6) {
        return;  // the rest is still on its way
      } else {
        int raw = 0;
        bool digits = ByteAt(b, 5) == kCr;
        for (size_t i = 1; i <= 4 && digits; ++i) {
          const int digit = AsciiHexDigit(ByteAt(b, i));
          digits = digit >= 0;
          raw = raw * 16 + digit;
        }
        if (digits) {
          v = vb::RoundHalfEven(raw * 15.0 / 256);  // 15 a S unit, as the two-byte form
          length = 6;
        }
      }
      if (length == 0) {
        b.erase(0, 2);  // not an S-meter reply after all: look again from the next byte
        continue;
      }
      if (v >= 0 && v <= 265) report_->Needle = replies::NeedleOf(v);
      b.erase(0, 2 * length);
      Emit();
      continue;
    }

    // a reply this stage does not read leaves the buffer with its 0D
    const size_t cr = CrFrom(b, 0);
    if (cr == std::string::npos) return;
    b.erase(0, 2 * (cr + 1));
  }
}

}  // namespace rig
