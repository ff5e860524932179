// The set-frequency command: a frequency in the digits each rig family's template asks for,
// and the "PEGASUS" rig's commands from tuning factors of its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "rig/commands.h"
#include "rig/family.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

namespace {

using vb::InStr;
using vb::Left;
using vb::Mid;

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

void Session::DropFreqTemplateBlanks() {
  std::string& t = RigDef.SetFreq;
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
}

std::string Session::FreqCommand(double v, const FreqInputs& in) {
  RigDefinition& d = RigDef;
  if (in.VfoAShown) DropFreqTemplateBlanks();
  const std::string& tpl = d.SetFreq;
  const bool freq11 = vb::Contains(tpl, "<FREQ11>"), freq10 = vb::Contains(tpl, "<FREQ10>");
  const bool freq8 = vb::Contains(tpl, "<FREQ8>") || vb::Contains(tpl, "<FREQ7>");
  // Only a frequency from 30 kHz up to below 10 GHz reaches the rig; anything else is
  // refused before any conversion.
  if (!ValidFrequency(v)) return {};
  // The eight digits. The whole kHz take five digits (six for the Yaesu family and from
  // 100 MHz on, whose digits count 10 Hz), zeros in front; a rig with reversed digit pairs
  // takes one more zero in front; the decimals fill up to eight digits and further
  // decimals are cut. So every command has its template's full width, also below 100 kHz.
  // From 1 GHz on only the 10 and 11 digit forms can carry the frequency (in Hz); the 8
  // digit form sends nothing.
  const bool gigahertz = v >= kOneGigahertz;
  if (gigahertz && (freq8 || (freq11 && d.RevData))) return {};
  std::string text = vb::CStr(v);
  const size_t dot = std::min(text.find('.'), text.size());
  std::string whole = text.substr(0, dot);
  const size_t wholeDigits = v >= 100000 ? 6 : Family().WholeKHzDigits();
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
  if (long long p = InStr(cmd, "<ADDR>"); p > 0) Put(cmd, p, 6, AddressText(in.RigNumber));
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
    std::optional<std::string> bytes = Family().FrequencyBytes(*this, cmd);
    if (!bytes) return {};
    out = std::move(*bytes);
  }
  if (in.VfoB) out = Family().ForVfoB(std::move(out));
  return out;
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

std::optional<PegasusCommands> Session::PegasusBytes(double kHz, std::string_view modeCaption) {
  const double mhz = kHz / 1000;
  const std::string mode = vb::UCase(vb::Trim(modeCaption));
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
  if (!coarse || !fine || !bfo) return std::nullopt;  // a frequency beyond the factors' reach
  const std::string factors = {HiByte(*coarse), LoByte(*coarse), HiByte(*fine),
                               LoByte(*fine),   HiByte(*bfo),    LoByte(*bfo)};
  return PegasusCommands{kPegasusStart + "N" + factors + "\r", "T" + factors + "\r"};
}

}  // namespace rig
