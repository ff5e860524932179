// Replies of the byte-coded Yaesu rigs: a tagged slider query's value, and the fixed-length
// blocks that answer the frequency, S-meter and mode queries, cut out where the query
// template's reply part [start-count]length says.
#include <cmath>

#include "platform/basic/vb.h"
#include "rig/reply_fields.h"
#include "rig/report.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

namespace {

using vb::InStr;
using vb::Left;
using vb::Mid;
using vb::Right;
using replies::Contains;

// A number of a template read as a whole number, kept within what a text can hold.
long long Whole(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<long long>(vb::Fix(std::fmax(-1e9, std::fmin(1e9, v))));
}

// The reply part of a query template: start and count between "[", "-" and "]", and the
// whole reply's length after "]" (nothing when no number follows it).
struct ReplyPart {
  long long start = 0, count = 0;
  std::optional<double> length;
};
ReplyPart PartOf(const std::string& tpl) {
  ReplyPart r;
  const long long open = InStr(tpl, "[");
  const long long close = InStr(tpl, "]");
  if (open > 0) {
    long long dash = InStr(open, tpl, "-");
    if (dash > 0) {
      r.start = Whole(vb::Val(Mid(tpl, open + 1, dash - open - 1)));
      r.count = Whole(vb::Val(Mid(tpl, dash + 1, close > dash ? close - dash - 1 : -1)));
    }
  }
  if (close > 0) {
    const std::string after = Mid(tpl, close + 1);
    if (!after.empty() && after[0] >= '0' && after[0] <= '9') r.length = vb::Val(after);
  }
  return r;
}

bool HasReplyPart(const std::string& tpl) { return Contains(tpl, "[") && Contains(tpl, "]") && Contains(tpl, "-"); }

}  // namespace

// ---------------------------------------------------------------------------- slider values

void Session::SliderValueReplies() {
  struct Row {
    const char* tag;
    int record;
  };
  static const Row rows[] = {{"SL5", 9},   {"SL4", 8},  {"SL3", 7},  {"SL1", 5}, {"SL11a", 10},
                             {"SL3a", 2}, {"SL1a", 0}, {"SL6", 4}, {"SL2", 6}};
  for (const Row& row : rows) {
    if (PendingSliderId != row.tag) continue;
    PendingSliderId.clear();
    const double value = ConvertDec(Left(RcvBuffer, 2)).value_or(0);
    LevelValue level;
    level.Record = row.record;
    level.Slider = row.record + 1;
    level.Value = static_cast<float>(value);
    level.AtMostTop = true;
    report_->Levels.push_back(level);
    RcvBuffer.clear();  // the rest of the reply is not used
  }
}

// ---------------------------------------------------------------------------- binary blocks

bool Session::BinaryYaesuReplies() {
  const RigDefinition& d = RigDef;
  const std::string& b = RcvBuffer;
  ReplySpecRec& spec = ReplySpec;
  const long long have = vb::Len(b);

  // 1. how long the awaited block is
  double expected = 0;
  if (spec.Kind == "F") expected = PartOf(d.GetFreq).length.value_or(387);
  else if (spec.Kind == "M") expected = PartOf(d.ReadMode).length.value_or(37);
  else if (spec.Kind == "S") expected = PartOf(d.GetSMeter).length.value_or(10);

  // 2. four BCD bytes, least significant first, in a block of 150
  if (expected == 150 && spec.Kind == "F") {
    const ReplyPart part = PartOf(d.GetFreq);
    const std::string t = Mid(b, part.start, part.count);
    // a block still on its way would give part of the digits: wait for the rest
    if (vb::Len(t) < part.count) return false;
    const std::string text = Mid(t, 7, 2) + Mid(t, 5, 2) + Mid(t, 3, 2) + "." + Mid(t, 1, 2);
    if (replies::FrequencyDigits(text)) report_->Frequency = text;  // a corrupted block is not shown
    spec.Kind.clear();
  }

  // 3. frequency
  const bool revData = d.RevData;
  if (Quirks.Ft1000d || (spec.Kind == "F" && revData)) {
    // A: a binary count, scaled by the markers of the template
    const ReplyPart part = PartOf(d.GetFreq);
    std::string t = Mid(b, part.start, part.count);
    // only a value that has arrived whole is read
    if (HasReplyPart(d.GetFreq) && have >= expected && part.count > 0 && vb::Len(t) == part.count) {
      const std::string& g = d.GetFreq;
      if (Contains(g, "210[3-8]") && !Contains(g, "0210[3-8]56")) t = "0" + Mid(b, part.start, 7);
      double v = ConvertDec(t).value_or(0);
      auto rescale = [&](double threshold) {
        const std::string text = vb::Str(v);
        const std::string khz =
            v < threshold ? Mid(text, 1, 5) + "." + Mid(text, 6, 2) : Mid(text, 1, 6) + "." + Mid(text, 7, 2);
        v = vb::Val(khz) * 1600;
      };
      if (Contains(g, "0210[3-8]56")) rescale(9999999);
      if (Contains(g, "0210[5-6]38") || Contains(g, "0210[3-6]32")) rescale(999999);
      if (Contains(g, "010[5-6]")) v *= 2;
      v /= 1600;
      report_->Frequency = vb::Trim(vb::CStr(v));
      spec.Kind.clear();
    }
  } else if (spec.Kind == "F" && HasReplyPart(d.GetFreq)) {
    // B: eight BCD digits, most significant first; read once they have all arrived
    const ReplyPart part = PartOf(d.GetFreq);
    const std::string t = Mid(b, part.start, part.count);
    if (have >= 10 && vb::Len(t) >= part.count) {
      const std::string text = Left(t, 6) + "." + Mid(t, 7);
      if (replies::FrequencyDigits(text)) report_->Frequency = text;  // a corrupted block is not shown
      spec.Kind.clear();
    }
  } else if (spec.Kind == "F") {
    // C: asked with another template's reply part; the block must be exactly that long
    if (spec.Total > 0 && have == spec.Total) {
      CivFrame = Mid(b, spec.Start, spec.Count);
      const long long n = vb::Len(CivFrame);
      std::string text = Left(CivFrame, n - 2) + "." + Right(CivFrame, 2);
      text = vb::Trim(Right(text, 9));
      // a short or corrupted block (FD or other non-digits among the digits) is dropped
      if (!replies::FrequencyDigits(text)) return true;
      report_->Frequency = text;
      spec.Kind.clear();
    }
  }

  // 4. S-meter in one hexadecimal digit
  if (spec.Kind == "S" && d.GetSMeter == "00000000E7[5-4]8" && !b.empty()) {
    const double digit = ConvertDec(Right(b, 1)).value_or(0);
    report_->Needle = static_cast<int>(digit) * 20;
    spec.Kind.clear();
    return true;
  }

  // 5. S-meter, one byte 1..255
  if (spec.Kind == "S" && have >= expected) {
    CivFrame = Mid(b, spec.Start, spec.Count);
    const double v = ConvertDec(CivFrame).value_or(0);
    if (v > 0 && v <= 255) {
      report_->Needle = replies::NeedleOf(v);
      spec.Kind.clear();
    }
  }

  // 6. mode byte against each mode template's
  if (spec.Kind == "M" && have >= expected) {
    std::string m = Mid(b, spec.Start, spec.Count);
    if (Quirks.OlderYaesu) {
      if (m == "04") m = "06";
      if (m == "03") m = "04";
    }
    auto modeByte = [&](const std::string& tpl) -> std::optional<std::string> {
      if (!revData) return Left(tpl, 2);
      return replies::Tail(tpl, 4, 2);
    };
    struct Mode {
      const std::string* tpl;
      const char* caption;
      bool usb, lsb;
    };
    const Mode modes[] = {{&d.USB, " USB", true, false},   {&d.LSB, " LSB", false, true},
                          {&d.CWn, "  CW", false, false},  {&d.CWw, "  CW", false, false},
                          {&d.FMn, "  FM", false, false},  {&d.FMw, "  FM", false, false},
                          {&d.RTTY, "RTTY", false, false}, {&d.AM, "  AM", false, false}};
    for (const Mode& mode : modes) {
      if (mode.tpl == &d.RTTY && d.RTTY.empty()) continue;
      const auto byte = modeByte(*mode.tpl);
      if (!byte || *byte != m) continue;
      ShowMode(mode.caption, mode.usb, mode.lsb);
      spec.Kind.clear();
      return true;
    }
    spec.Kind.clear();
  }
  return false;
}

}  // namespace rig
