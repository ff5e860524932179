// Text replies of the Kenwood family and the FT-DX models ("IF", "FA", "FB") and the
// Kenwood meter, power and level replies ("BG", "SM", level queries, "RM"), read out of
// RcvBuffer in a fixed order; each step works on the buffer as the steps before left it.
// A reply is taken only whole: its digits where the row expects them and its ";" straight
// behind them. Anything else is dropped (the serial monitor shows it as received).
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/basic/vb.h"
#include "rig/reply_fields.h"
#include "rig/report.h"
#include "rig/family.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

namespace {

using vb::InStr;
using vb::Left;
using vb::AllDigits;
using vb::Mid;
using replies::Contains;

// The length of an "IF" reply, "IF" to ";", in the row's layout: the FT-DX models' 27, the
// 38 of the Kenwood layout with 11 frequency digits; 0 where the row does not say.
long long IfLength(bool ftdx, const std::string& setFreq) {
  if (ftdx) return 27;
  if (InStr(setFreq, "<FREQ11") > 0) return 38;
  return 0;
}

// True when the text between a reply's letters and its ";" is a number: digits, a sign
// first at most.
bool NumberBody(std::string_view body) {
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  return !body.empty() && AllDigits(body);
}

}  // namespace

bool Session::ModeDigit(char digit) {
  const char* caption = nullptr;
  bool usb = false, lsb = false;
  switch (digit) {
    case '1': caption = " LSB", lsb = true; break;
    case '2': caption = " USB", usb = true; break;
    case '3': caption = "  CW"; break;
    case '4': caption = "  FM"; break;
    case '5': caption = "  AM"; break;
    case '6': caption = "RTTY"; break;
    default: return false;
  }
  ShowMode(caption, usb, lsb);
  return true;
}

void Session::Needle(int reading) {
  // the needle stays on its scale: a signed or garbled reading rests at 0
  reading = std::clamp(reading, 0, 200);
  report_->Needle = static_cast<int>(vb::RoundHalfEven(200.0 * reading / 255)) + 60;
}

void Session::TextReplies() {
  std::string& b = RcvBuffer;
  auto has = [&](std::string_view s) { return InStr(b, s) > 0; };
  auto at = [&](long long i) { return Mid(b, i, 1); };
  auto cutBeforeIf = [&] { b = Mid(b, InStr(b, "IF"), 1024); };
  const bool ftdx = Quirks.Ftdx;

  // a status reply of another length than the row's layout is dropped whole
  if (const long long length = IfLength(ftdx, RigDef.SetFreq); length > 0) {
    for (long long p = InStr(b, "IF"); p > 0; p = InStr(p, b, "IF")) {
      const long long q = InStr(p, b, ";");
      if (q == 0 || q - p + 1 == length) break;  // unfinished (the rest is on its way), or whole
      b.erase(static_cast<size_t>(p - 1), static_cast<size_t>(q - p + 1));
    }
  }

  if (Family().StatusBlock()) KenwoodBlock();

  if (!ftdx) {
    // VFO, clarifier, split indicator and mode of the status reply
    if (has("IF") && has(";") && vb::Len(b) >= 35) {
      cutBeforeIf();
      if (vb::Len(b) >= 35) {
        if (at(31) == "1") report_->Vfo = 'B';
        else if (at(31) == "0") report_->Vfo = 'A';
      }
    }
    if (has("IF") && has(";") && vb::Len(b) > 33) {
      cutBeforeIf();
      report_->Clarifier = Mid(b, 19, 5);
      if (at(33) == "0") report_->SplitLamp = false;
      else if (at(33) == "1") report_->SplitLamp = true;
    }
    if (has("IF") && has(";") && InStr(RigDef.SetFreq, "<FREQ7") > 0) {
      cutBeforeIf();
      const std::string c = at(21);
      if (!c.empty() && ModeDigit(c[0])) {
        b = Mid(b, 15, 255);
        return;
      }
    }
  }

  if (ftdx && has("IF") && has(";")) {
    // RIT and XIT from the reply's own places
    cutBeforeIf();
    report_->Rit = at(19) != "0";
    report_->Xit = at(20) != "0";
    if (at(12) != " " && at(3) != ";") {
      const std::string c = at(21);
      if (!c.empty()) ModeDigit(c[0]);
      // the frequency in Hz at 6..13; a field that is not all digits is not shown
      if (context_->VfoALit && AllDigits(Mid(b, 6, 8)) && Mid(b, 6, 8).size() == 8) {
        // shown under the echo lock: a frequency from the rig never goes back to it
        report_->Frequency = Mid(b, 6, 5) + "." + Mid(b, 11, 2);
      }
      if (Left(b, 3) != "IF;") report_->Clarifier = Mid(b, 14, 5);
      return;
    }
  }

  if (!Family().VfoFrequencyReplies()) return;
  VfoReply('B');
  VfoReply('A');
  // the status reply once more: its mode
  if (long long p = InStr(b, "IF"); p > 0 && InStr(p, b, ";") > 0) {
    cutBeforeIf();
    const std::string c = at(30);
    if (!c.empty() && ModeDigit(c[0])) b = Mid(b, 15, 255);
    else b = Mid(b, 3, 1024);
  }
}

void Session::VfoReply(char vfo) {
  std::string& b = RcvBuffer;
  const std::string tag{'F', vfo};
  const long long p = InStr(b, tag);
  if (p == 0 || InStr(p, b, ";") == 0) return;

  const long long n = Family().FrequencyReplyDigits(Quirks);
  const bool elevenDigits = n == 11;
  const std::string digits = Mid(b, p + 2, n);
  // whole: the letters, n digits and the ";" straight behind them; a reply of another
  // length leaves the buffer up to its own ";" and shows nothing
  const bool whole = vb::Len(digits) == n && AllDigits(digits) && Mid(b, p + 2 + n, 1) == ";";
  b = whole ? Mid(b, p + n + 3, 255) : Mid(b, InStr(p, b, ";") + 1, 255);

  std::string text;
  if (elevenDigits) text = Left(digits, 8) + "." + Mid(digits, 9);
  else if (InStr(RigDef.SetFreq, "<FREQ7") > 0) text = Left(digits, 5) + "." + Mid(digits, 6, 2);
  else if (!Quirks.FtdxEightDigits) text = Left(digits, 6) + "." + Mid(digits, 7);
  else text = Left(digits, 5) + "." + Mid(digits, 6, 2);

  if (whole) {
    const std::string shown = vb::CStr(vb::Val(text));
    report_->Frequency = shown;
    if (vfo == 'B') report_->VfoBFrequency = shown;
    ReplySpec.Kind.clear();
  }

  if (long long q = InStr(b, tag); q > 0) {
    b.replace(static_cast<size_t>(q - 1), 2, "00");
    if (long long r = InStr(b, tag); r > 0) b = Mid(b, r, 1024);
  }
}

void Session::KenwoodIf() {
  std::string& b = RcvBuffer;
  auto at = [&](long long i) { return Mid(b, i, 1); };
  if (InStr(b, "IF") == 0 || InStr(b, ";") == 0 || InStr(RigDef.SetFreq, "<FREQ11") == 0 || vb::Len(b) < 33) return;

  b = Mid(b, InStr(b, "IF"), 1024);
  if (at(12) != " " && at(3) != ";") {
    // the frequency in Hz at 3..13, shown in kHz with all its digits (at least five before
    // the point: 07050.00, 14250.00, 144200.00); a field that is not all digits is not shown
    const std::string hz = Mid(b, 3, 11);
    if (hz.size() == 11 && AllDigits(hz)) {
      std::string khz = hz.substr(0, 8);
      while (khz.size() > 5 && khz[0] == '0') khz.erase(0, 1);
      // shown under the echo lock: a frequency from the rig never goes back to it
      report_->Frequency = khz + "." + hz.substr(8, 2);
    }
  }
  if (Left(b, 3) != "IF;") report_->Clarifier = Mid(b, 14, 5);
  if (const std::string c = at(30); !c.empty()) ModeDigit(c[0]);
  report_->Rit = at(24) == "1";
  report_->Xit = at(25) == "1";
  report_->Split = at(33) == "1";
}

void Session::KenwoodBlock() {
  std::string& b = RcvBuffer;
  auto at = [&](long long i) { return Mid(b, i, 1); };
  const bool ftdx = Quirks.Ftdx;

  // A meter reading of three characters; one that is not a number leaves `reading` as it is.
  auto read = [&](const std::string& text, int& reading) {
    std::optional<double> v = vb::ToDouble(text);
    if (!v) return;
    double whole = vb::Int(*v);
    std::optional<int16_t> r = ftdx ? vb::CInt(whole) : vb::CInt(whole * 9.5);
    if (r) reading = *r;
  };

  // bar display: the marker over the bar of the reading
  if (long long p = InStr(b, "BG"); p > 0) {
    double v = replies::LeadingDecimal(Mid(b, p + 3, 2));
    if (at(p + 2) == "2" && v >= 2 && v < 20) report_->Bar = v;
  }

  // power state: any reply holding the power-on text (or any reply at all, without one)
  const std::string& on = RigDef.PowerOnText;
  if (on.empty() ? !b.empty() : InStr(b, on) > 0) report_->PowerOn = true;

  // S-meter, read before the status reply: the poll asks "SM0;IF;" and both replies come
  // in one read, and taking the status reply drops what stands before it
  if (long long p = InStr(b, "SM"); p > 0) {
    int reading = static_cast<int>(p);
    const long long q = InStr(p, b, ";");
    if (q != 0 && !NumberBody(Mid(b, p + 2, q - p - 2))) {
      b = Left(b, p - 1) + Mid(b, q + 1, 1024);  // not a reading: dropped
    } else if (at(p + 2) != ";" && at(p + 3) != ";" && q != 0) {
      // the three characters in front of the ";": the reading of a four-digit reply
      // ("SM0015;", "SM0123;") and of the TS-2000's five digits ("SM00015;") alike
      const std::string text = q - p >= 6 ? Mid(b, q - 3, 3) : Mid(b, p + 3, 3);
      const std::string first = Left(text, 1);
      if (first != ";" && first != "S") read(text, reading);
      Needle(reading);
      if (q > p) b = Left(b, p - 1) + Mid(b, q + 1, 1024);
    }
  }

  KenwoodIf();

  // level replies: the echoed query command, then the value
  struct Row {
    std::string RigDefinition::* query;
    int record;
    int slider;
  };
  static const Row rows[] = {
      {&RigDefinition::GetAF, 5, 6},      {&RigDefinition::GetRF, 6, 7},      {&RigDefinition::User1, 7, 8},
      {&RigDefinition::User2, 8, 9},      {&RigDefinition::User3, 9, 10},     {&RigDefinition::GET_ALPHA, 10, 11},
      {&RigDefinition::GET_BRAVO, 2, 3},  {&RigDefinition::GET_CHAR, 0, 1},     {&RigDefinition::USR1, 4, 5},
  };
  for (const Row& row : rows) {
    const std::string& tpl = RigDef.*(row.query);
    if (tpl.empty() || b.empty()) continue;
    const long long k = InStr(tpl, ";");
    const long long pos = InStr(b, Left(tpl, 2));
    if (k == 0) continue;
    const long long m = InStr(b, Left(tpl, k - 1));
    if (m == 0) continue;
    PendingSliderId.clear();
    // the value, whole: a number straight up to the reply's ";"
    if (const long long e = InStr(m, b, ";"); e == 0 || !NumberBody(Mid(b, m + k - 1, e - m - k + 1))) {
      if (e > 0) b = Left(b, m - 1) + Mid(b, e + 1, 1024);  // dropped
      continue;
    }
    const std::string value = Mid(b, m + k - 1, 255);
    LevelValue level;
    level.Record = row.record;
    level.Slider = row.slider;
    const bool filter = row.query == &RigDefinition::User2;
    if (!(filter && Left(value, 1) == ";")) {
      // a value beyond what a slider can hold leaves the slider as it was
      const double v = replies::LeadingDecimal(value);
      if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) level.Value = static_cast<float>(v);
    }
    report_->Levels.push_back(level);
    if (pos >= 1) {
      const long long e = InStr(pos, b, ";");
      if (e > pos) b = Left(b, pos - 1) + Mid(b, e + 1, 1024);
    }
  }

  // meter reply
  if (long long p = InStr(b, "RM"); p > 0) {
    int reading = static_cast<int>(p);
    const long long q = InStr(p, b, ";");
    if (q != 0 && !NumberBody(Mid(b, p + 2, q - p - 2))) {
      b = Left(b, p - 1) + Mid(b, q + 1, 1024);  // not a reading: dropped
    } else if (at(p + 2) != ";" && at(p + 3) != ";") {
      const std::string text = q > 0 ? Mid(b, q - 3, 3) : std::string();
      // the reply leaves the buffer; text in front of it stays
      if (q > p) b = Left(b, p - 1) + Mid(b, q + 1, 1024);
      if (text.empty() || static_cast<unsigned char>(text[0]) < ';') read(text, reading);
      Needle(reading);
      report_->MeterReply = true;
    }
  }
}

}  // namespace rig
