// The set-frequency command: the displayed frequency in the digits each rig family's
// template asks for, and the two byte conversions of the Ten-Tec frequency.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "main/rig_form.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "rigwin/debug_form.h"

namespace rig {

namespace {

using vb::InStr;
using vb::Left;
using vb::Mid;

using vb::Contains;

// Digit pairs from the last to the first (01407050 gives 50704001); with an odd length the
// first digit is left out.
std::string ReversedPairs(const std::string& s) {
  std::string out;
  for (long long i = vb::Len(s) - 1; i >= 1; i -= 2) out += Mid(s, i, 2);
  return out;
}

// A whole number in exactly n decimal digits ("" when it needs more).
std::string Padded(long long v, size_t n) {
  std::string s = std::to_string(v);
  if (v < 0 || s.size() > n) return {};
  return std::string(n - s.size(), '0') + s;
}

// Replaces the placeholder at 1-based position p (length n) and trims the result.
void Put(std::string& cmd, long long p, long long n, const std::string& value) {
  cmd = vb::Trim(Left(cmd, p - 1) + value + Mid(cmd, p + n));
}

constexpr double kOneGigahertz = 1000000;  // kHz

}  // namespace

std::string Engine::SetFreqText(const std::string& freq) {
  mainwin::RigForm& f = F();
  RigDefinition& d = RigDef;
  // blanks carry no meaning; they leave the stored template for good
  if (f.Shape29.Visible()) d.SetFreq.erase(std::remove(d.SetFreq.begin(), d.SetFreq.end(), ' '), d.SetFreq.end());
  // the frequency in kHz as its shortest decimal text (14070.5, 7050)
  std::string text = vb::CStr(vb::Val(f.FreqDisp.Text()));
  if ((f.VfoBCopyFlag || f.VfoBSplitFlag) && vb::Val(freq) != 0) {
    text = freq;
    if (f.VfoBSplitFlag) text = vb::CStr(vb::Val(freq) + 2);  // 2 kHz up, into VFO B
  }
  return text;
}

std::string Engine::BuildFreqCommand(const std::string& freq) {
  mainwin::RigForm& f = F();
  RigDefinition& d = RigDef;
  std::string text = SetFreqText(freq);
  const std::string& tpl = d.SetFreq;
  const bool freq11 = Contains(tpl, "<FREQ11>"), freq10 = Contains(tpl, "<FREQ10>");
  const bool freq8 = Contains(tpl, "<FREQ8>") || Contains(tpl, "<FREQ7>");
  const double v = vb::Val(text);
  // Only a frequency from 30 kHz up to below 10 GHz reaches the rig; anything else (a value
  // beyond that range, a text that is no number) is refused before any conversion. A
  // half-typed number in that range is sent as it stands: the rig follows the typing.
  if (!ValidFrequency(v)) return {};
  // The eight digits. The whole kHz take five digits (six for the Yaesu family and from
  // 100 MHz on, whose digits count 10 Hz), zeros in front; a rig with reversed digit pairs
  // takes one more zero in front; the decimals fill up to eight digits and further
  // decimals are cut. So every command has its template's full width, also below 100 kHz.
  // From 1 GHz on only the 10 and 11 digit forms can carry the frequency (in Hz); the 8
  // digit form sends nothing.
  const bool gigahertz = v >= kOneGigahertz;
  if (gigahertz && (freq8 || (freq11 && d.RevData))) return {};
  text = vb::CStr(v);
  const size_t dot = std::min(text.find('.'), text.size());
  std::string whole = text.substr(0, dot);
  const size_t wholeDigits = vb::UCase(RigType) == "YAESU" || v >= 100000 ? 6 : 5;
  if (whole.size() < wholeDigits) whole.insert(0, wholeDigits - whole.size(), '0');
  if (d.RevData && freq8) whole = "0" + whole;
  text = whole + (dot < text.size() ? text.substr(dot + 1) : std::string());
  text.resize(8, '0');
  if (freq11) text = "000" + text;
  if (freq10) text = v >= 100000 ? "0" + text + "0" : "00" + text;
  if (d.RevData) text = ReversedPairs(text);
  if (gigahertz) {
    const long long hz = static_cast<long long>(vb::RoundHalfEven(v * 1000));
    if (freq11) text = Padded(hz, 11);
    if (freq10) text = d.RevData ? ReversedPairs(Padded(hz, 10)) : Padded(hz, 10);
    if (text.empty()) return {};
  }

  std::string cmd = tpl;
  if (long long p = InStr(cmd, "<ADDR>"); p > 0) {
    std::string address;
    const std::string& n = f.RIGNUMBER;
    if (n.size() == 1 && n[0] >= '1' && n[0] <= '7') address = d.Add[n[0] - '0'];
    Put(cmd, p, 6, address);
  }
  long long p8 = InStr(cmd, "<FREQ8>");
  if (p8 == 0) p8 = InStr(cmd, "<FREQ7");
  if (p8 > 0) Put(cmd, p8, 7, Left(text, 8));
  if (long long p = InStr(cmd, "<FREQ10>"); p > 0) Put(cmd, p, 8, text);
  if (long long p = InStr(cmd, "<FREQ11>"); p > 0) {
    std::string t = text;
    if (v >= 100000 && !gigahertz) t = d.RevData ? "0" + Left(t, vb::Len(t) - 1) : Mid(t, 2) + "0";
    Put(cmd, p, 8, t);
  }

  std::string out = cmd;
  if (d.SendAsHex) {
    if (size_t dot = cmd.find('.'); dot != std::string::npos) cmd.erase(dot, 1);
    if (vb::UCase(RigType) == "TEN-TEC") {
      // the frequency in Hz as four bytes, most significant first, then a carriage return
      const double hz = vb::Val(Mid(cmd, 5, 10));
      if (hz < 0 || hz > 2147483647.0) return {};  // does not fit the four bytes
      GetByteArrayFromDec(static_cast<int32_t>(hz));
      out = PairsToBytes(Left(cmd, 4) + FreqBytes[4] + FreqBytes[3] + FreqBytes[2] + FreqBytes[1] + "0D");
    } else {
      out = PairsToBytes(cmd);
    }
  }

  // VFO B of a Kenwood rig takes the same command as "FB"
  if (vb::UCase(RigType) == "KENWOOD" && Left(out, 2) == "FA" && !out.empty() && out.back() == ';' &&
      (f.Shape30.Visible() || f.VfoBCopyFlag || f.VfoBSplitFlag))
    out[1] = 'B';
  return out;
}

void Engine::SendFreq(std::string& freq) {
  mainwin::RigForm& f = F();
  if (!f.StartedFlag || f.Rport.Text() == "0") return;

  // the "PEGASUS" rig is tuned by factors of its own, not by a template
  const bool pegasus = vb::UCase(f.Caption()) == "PEGASUS";
  const bool vfoB = f.VfoBCopyFlag || f.VfoBSplitFlag;
  const double khz = vb::Val(SetFreqText(freq));
  const std::string out = !pegasus ? BuildFreqCommand(freq) : ValidFrequency(khz) ? PegasusCommand(SetFreqText(freq))
                                                                                  : std::string();
  auto echo = [out] {
    if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(out);
  };
  // the rig's own reports of the new frequency are dropped until the clock has counted down
  if (f.CandyButton1(13).ColorButtonUp() == f.LitColor) {
    f.DropRepliesCount = 2;
    f.DropRepliesFlag = true;
  }
  // The command goes to the rig unless the rig itself reported this frequency last (a
  // frequency from the rig never goes back to it). It waits for the line: a newer command
  // for the same VFO that comes before the line is free takes its place, so holding an
  // arrow never sends more than the line carries, and the last frequency always goes out.
  comm::CommPort& port = f.MSComm1;
  const bool fromRig = !vfoB && Changes.RigHolds(rig::Value::Frequency, khz);
  if (!out.empty() && !fromRig && vb::Val(f.Rport.Text()) == port.CommPortNumber() && port.PortOpen()) {
    Changes.Sent(rig::Value::Frequency);
    const bool b = vfoB || (!f.Shape29.Visible() && f.Shape30.Visible());
    port.OutputLatest(b ? "SendFreq B" : "SendFreq A", out, echo);
  } else if (!fromRig) {
    echo();
  }
  if (Contains(vb::UCase(f.RigName), "FT-DX") && (Left(out, 2) == "FA" || Left(out, 2) == "FB") && !fromRig)
    f.ReplyMuteTicks = 40;

  std::string kind = "FA";
  f.SendFreqx(kind);
  ui::FormRef<mainwin::RigForm> me(&f);
  f.GetFN();
  if (!me) return;
  f.VfoBCopyFlag = false;
  f.VfoBSplitFlag = false;
}

// ---------------------------------------------------------------------------- PEGASUS

namespace {

// Sent in front of every receive command, one command a line; each ends in CR but the last.
const std::string kPegasusStart = std::string("XX\r") + "XX\r" + "M22\r" + std::string("P\0\r", 3) + "G1\r" +
                                  "W\x0D\r" + std::string("V\0\r", 3) + std::string("L\0\r", 3) +
                                  std::string("P\0\r", 3) + "J)\r" + std::string("O1\0\0\r", 5) + "UG\x0F\r" +
                                  "UH\x0F\r" + "UA]\r" + "U0\r" + std::string("M\0\0\r", 4) +
                                  std::string("H\0\0\r", 4) + std::string("H\0\0\r", 4) + "#2\r" + "#1\r" +
                                  "C\x0D\r" + "#6\r" + std::string("S\0\r", 3) + std::string("R\0\r", 3) +
                                  std::string("D\0\r", 3) + std::string("Y\0\r", 3) + std::string("UQ\0\r", 4) +
                                  std::string("UT\0\r", 4) + std::string("V\0\r", 3) + "L?\r" +
                                  std::string("\x82\0\0\0\0\0\0\0", 8);

// Bits 8..15 and 0..7 of a 32-bit number.
char HiByte(int32_t n) { return static_cast<char>((static_cast<uint32_t>(n) >> 8) & 0xFF); }
char LoByte(int32_t n) { return static_cast<char>(static_cast<uint32_t>(n) & 0xFF); }

}  // namespace

std::string Engine::PegasusCommand(const std::string& freqText) {
  mainwin::RigForm& f = F();
  const double mhz = vb::Val(freqText) / 1000;
  const std::string mode = vb::UCase(vb::Trim(f.Mode.Caption()));
  const bool cw = mode == "CW";
  const double sign = cw || mode == "LSB" ? -1 : 1;
  const double a = cw ? 3000 : 1500, b = cw ? 1500 : 700;

  // coarse steps of 2.5 kHz, the fine rest and the BFO
  const double d = mhz - 0.00125 + sign * a / 1000000;
  const double steps = vb::Int(d / 0.0025);
  const double rest = d - steps * 0.0025;
  const std::optional<int32_t> coarse = vb::CLng(steps + 18000);
  const std::optional<int32_t> fine = vb::CLng(vb::Round(rest * 2500 * 5.46, 4));
  const std::optional<int32_t> bfo = vb::CLng(vb::Int((a + b + 8000) * 2.73));
  if (!coarse || !fine || !bfo) return {};  // a frequency beyond the factors' reach
  const std::string factors = {HiByte(*coarse), LoByte(*coarse), HiByte(*fine),
                               LoByte(*fine),   HiByte(*bfo),    LoByte(*bfo)};

  const std::string receive = kPegasusStart + "N" + factors + "\r";
  if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(receive);
  if (f.MSComm1.PortOpen()) f.MSComm1.Output(receive);
  return "T" + factors + "\r";
}

}  // namespace rig
