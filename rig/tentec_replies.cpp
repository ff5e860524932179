// Ten-Tec replies: a command byte, data bytes and 0D, held in RcvBuffer as hexadecimal text.
// A buffer that starts with a frequency reply gives the frequency, then a mode reply and an
// S-meter reply behind it.
#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "rig/reply_fields.h"

namespace rig {

namespace {

using replies::Tail;
using vb::InStr;
using vb::Left;
using vb::Mid;
using vb::Right;

}  // namespace

void Engine::TenTecReplies() {
  mainwin::RigForm& f = F();
  const RigDefinition& d = RigDef;
  std::string& b = RcvBuffer;

  // the command byte of each reply: the query template's second byte (frequency) or the
  // byte before its 0D (mode, S-meter)
  const std::string freqCode = Mid(d.GetFreq, 3, 2);
  const auto modeCode = Tail(d.ReadMode, 4, 2);
  const auto meterCode = Tail(d.GetSMeter, 4, 2);

  std::string w = b;
  if (freqCode.size() != 2 || Left(w, 2) != freqCode) return;

  // frequency: four bytes in Hz, most significant first, then 0D
  w = Mid(w, 3, 10);
  if (Right(w, 2) == "0D") {
    b = Mid(b, 13, 1024);
    w = Left(w, 8);
  }
  // a reply cut off before its four frequency bytes gives no frequency
  if (vb::Len(w) >= 8) {
    const double hz = GetDecFromBCD(Mid(w, 1, 2), Mid(w, 3, 2), Mid(w, 5, 2), Mid(w, 7, 2));
    std::string text = vb::CStr(hz / 1000);
    if (Left(text, 1) == "0") text = Mid(text, 2);
    ShowRigFrequency(text);
  }

  // mode: the mode byte is the reply's third byte
  w = b;
  if (modeCode && Left(w, 2) == *modeCode && Right(b, 2) == "0D") {
    b = Mid(b, 11, 255);
    const std::string m = Mid(w, 5, 2);
    struct Mode {
      const char* byte;
      const char* caption;
      bool usb;
    };
    static const Mode modes[] = {{"30", "  AM", false}, {"31", " USB", true}, {"33", "  CW", false},
                                 {"34", "  FM", false}, {"35", "  CW", false}, {"36", "RTTY", false}};
    for (const Mode& mode : modes) {
      if (m != mode.byte) continue;
      ShowRigMode(mode.caption, mode.usb, false);
      break;
    }
  }

  // S-meter: two bytes, each one's digits read as a decimal number
  w = b;
  const long long p = InStr(w, "0D");
  if (p == 0) return;
  if (p > 7) {
    b = Mid(b, p + 2, 1024);  // everything up to that 0D goes
    return;
  }
  if (meterCode && Left(w, 2) == *meterCode && Right(b, 2) == "0D") {
    b = Mid(b, 9, 1024);
    double v = vb::RoundHalfEven(static_cast<double>(replies::LeadingNumber(Mid(w, 3, 2))) * 15);
    v = vb::RoundHalfEven(static_cast<double>(replies::LeadingNumber(Mid(w, 5, 2))) * 1.5 + v);
    if (v >= 0 && v <= 265) f.Gauge1.Value = replies::NeedleOf(v);
  }
}

}  // namespace rig
