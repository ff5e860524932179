// The emulated Kenwood rig on MSComm3: a skimmer or logger on a virtual serial port asks
// for the frequency ("FA;", "FB;", "IF;"), sets it ("FA" with eleven digits) and switches
// the transmitter ("TX;", "RX;"). The peer's requests collect in the link's own buffer
// (never mixed with the rig's replies); the Kenwood value and meter forms found there are
// applied as the rig's reply parser would apply them.
#include <cmath>
#include <cstdio>
#include <limits>

#include "cluster/comm_form.h"
#include "keying/keying.h"
#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "rigwin/debug_form.h"
#include "rig/reply_fields.h"
#include "rig/origin.h"

namespace keying {

namespace {

using vb::InStr;
using vb::Left;
using vb::Len;
using vb::Mid;

// The decimal number a text starts with (blanks skipped, a sign, digits, one point).
double Number(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return rig::replies::LeadingDecimal(s.substr(i));
}

// A 16-bit whole number of a reading; nullopt when it does not fit.
std::optional<int16_t> Whole(double v) { return std::isfinite(v) ? vb::CInt(v) : std::nullopt; }

}  // namespace

bool Keying::LinkLit() {
  auto& f = F();
  return f.CandyButton1(9).ColorButtonUp() == f.LitColor || f.CandyButton1(5).ColorButtonUp() == f.LitColor;
}

void Keying::InitComm2(std::string_view) {
  auto& f = F();
  if (vb::UCase(f.RigName) == "NONE" || f.CWSKIMMER == 0 || f.CWSKIMMER == 19 || !f.Visible()) return;
  OpenLink(f.MSComm3, f.CWSKIMMER);
  std::string& shown = linkFailure_[0];
  if (f.MSComm3.PortOpen()) {
    shown.clear();
    return;
  }
  // the watch tries again every 2 s while a watched program runs: said once until it opens
  const std::string text = "Unable to open N1MM/CWSkimmer port " + std::to_string(f.CWSKIMMER) + ". Possible Conflict.";
  if (text == shown) return;
  shown = text;
  ui::MsgBox(text + Why(f.MSComm3), ui::vbOKOnly);
}

void Keying::MSComm3_OnComm() {
  try {
    if (F().MSComm3.CommEvent() == comm::comEvReceive) GetDatax("");
  } catch (const std::exception&) {
  }
}

void Keying::GetDatax(std::string_view) {
  auto& f = F();
  ui::FormRef<mainwin::RigForm> me(&f);
  auto& port = f.MSComm3;
  try {
    port.InputLen(255);
    // a request gets about 100 ms to arrive whole (a full read needs no wait)
    for (int round = 0; round < 10; ++round) {
      const int waiting = port.InBufferCount();
      if (waiting == 0 || waiting >= 255) continue;
      clk::Wait(0.01);
      if (!me) return;
    }
    const std::string request = port.InBufferCount() > 0 ? port.Input() : std::string();

    // the cluster terminal shows the traffic when it is set to use the rig's link; what it
    // hands back is its own text, not the peer's
    auto& cluster = ui::Forms::get<cluster::CommForm>();
    if (cluster.Visible() && cluster.UseRig.Value() == 1) {
      std::string shown = request;
      cluster.DisplayRCV(shown);
    }
    if (!me) return;

    if (f.EmulatedRigEnabled) LinkBuffer += request;
    CapLinkBuffer();
    if (!LinkLit()) return;
    DecodeRequests();
    if (!me) return;
    CapLinkBuffer();
  } catch (const std::exception& e) {
    if (me) LinkFailure(e.what());
  }
}

void Keying::CapLinkBuffer() {
  if (Len(LinkBuffer) > kLinkBufferCap) LinkBuffer = Mid(LinkBuffer, 70, kLinkBufferCap);
}

void Keying::LinkFailure(const std::string& what) {
  ++LinkFailures;
  const double now = clk::Monotonic();
  if (now - linkFailureShownAt_ < 1.0) return;
  linkFailureShownAt_ = now;
  if (auto* monitor = ui::Forms::find<rig::DebugFormF>(); monitor && monitor->Visible())
    monitor->DisplayRCV("[emulated rig link: " + what + "]\r\n");
}

void Keying::MSComm3_OnLost() {
  auto& f = F();
  // the one-line message area shows it whole (the device's path and the error text do not fit)
  f.MsgArea.Text = "Emulated rig port COM" + std::to_string(f.MSComm3.CommPortNumber()) + " lost";
}

void Keying::ShowRequestedFrequency(const std::string& khz) {
  auto& f = F();
  // only a frequency the band logic can take goes into the display
  if (!rig::replies::FrequencyDigits(vb::Trim(khz)) || !PeerFrequency(vb::Val(khz))) return;
  ui::FormRef<mainwin::RigForm> me(&f);
  const std::string before = f.Frequency.Text();
  const bool hadFocus = f.ActiveControl() == &f.FreqDisp;
  {
    // the write only shows it: the command goes out once, from the lost focus
    rig::OriginScope shown(f.Changes, rig::Value::Frequency, rig::Origin::Rig);
    f.ShowFrequency(khz);
    f.Text4.SetFocus();  // a display that held the focus sends the frequency to the rig now
  }
  if (!me) return;
  // the rig follows the peer's setting also when the display did not hold the focus
  if (!hadFocus && f.Frequency.Text() != before) f.FreqDisp_LostFocus();
}

void Keying::DecodeRequests() {
  auto& f = F();
  ui::FormRef<mainwin::RigForm> me(&f);
  std::string& b = LinkBuffer;
  auto has = [&](std::string_view s) { return InStr(b, s) > 0; };
  auto find = [&](std::string_view s) { return InStr(b, s); };
  auto at = [&](long long i) { return Mid(b, i, 1); };
  auto tail = [&](long long p, long long n) { b = Mid(b, p < 1 ? 1 : p, n); };
  auto cutAt = [&](std::string_view s) { tail(find(s), 1024); };
  // ";" after the first s (from position 1 when s is absent)
  auto semicolonAfter = [&](std::string_view s) { return InStr(find(s) + 1, b, ";") > 0; };

  // 1. value commands of the rig definition, written as the rig's reply would be
  struct ValueRow {
    std::string rig::RigDefinition::* tpl;
    int record;  // -1: the VOX bar
    std::string rig::EngineState::* text;
  };
  static const ValueRow rows[] = {
      {&rig::RigDefinition::USR1, -1, nullptr},
      {&rig::RigDefinition::GetAF, 5, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GET_ALPHA, 10, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GET_BRAVO, 2, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GET_CHAR, 0, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GetRF, 6, &rig::EngineState::RFGainValueText},
      {&rig::RigDefinition::User1, 7, &rig::EngineState::PowerValueText},
      {&rig::RigDefinition::User2, 8, &rig::EngineState::FilterValueText},
      {&rig::RigDefinition::User3, 9, &rig::EngineState::NotchValueText},
  };
  for (const ValueRow& row : rows) {
    const std::string& tpl = f.RigDef.*(row.tpl);
    const long long k = InStr(tpl, ";");
    if (tpl.empty() || k == 0) continue;
    const std::string p = Left(tpl, k - 1);
    const long long n = p.empty() ? 0 : find(p);
    if (n == 0) continue;
    const double v = Number(Mid(b, n + Len(p)));
    f.HoldLevels();
    if (row.record < 0) {
      // a value the bar cannot hold leaves it as it was
      if (auto w = Whole(v)) {
        // shown only; a hidden bar only stores it
        rig::OriginScope peer(f.Changes, rig::Value::Level, f.VOX.Visible() ? rig::Origin::Client : rig::Origin::Rig);
        f.VOX.Value = *w;
      }
    } else if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
      f.Sliders[static_cast<size_t>(row.record)].Value = static_cast<float>(v);
      std::string digits = vb::CStr(static_cast<long long>(vb::Int(f.Sliders[static_cast<size_t>(row.record)].Value)));
      if (digits.size() == 1) digits = "00" + digits;
      else if (digits.size() == 2) digits = "0" + digits;
      f.*(row.text) = digits;
    }
    f.ReleaseLevels();
  }

  // (the rig's awaited reply kinds are left alone: the peer's requests are not rig replies)

  // 3. the power-on text (only while the serial monitor is shown)
  const std::string& on = f.RigDef.PowerOnText;
  if (ui::Forms::get<rig::DebugFormF>().Visible() && !on.empty() && has(on)) {
    f.Shape2.Visible = true;
    f.Command1.ColorButtonUp = f.LitColor;
  }

  // 4.-5. meters
  auto needle = [&](const std::string& text, double factor) {
    auto reading = Whole(vb::Int(Number(text)) * factor);
    if (!reading) return;
    int r = std::min<int>(*reading, 255);
    auto pos = Whole(r / 255.0 * 200);
    if (!pos) return;
    f.Gauge1.Value = std::min<int>(*pos, 200) + 60;
  };
  if (has("SM") && has(";")) needle(Mid(b, find("SM") + 3, 3), 9.5);
  if (has("RM") && has(";")) needle(Mid(b, find("RM") + 5, 2), 11);

  // 6.-7. an "IF" answer: VFO, clarifier offset and lamp
  if (has("IF") && has(";") && Len(b) >= 35) {
    cutAt("IF");
    if (Len(b) >= 35) {
      if (at(31) == "1") {
        f.Shape30.Visible = true;
        f.VFOB.ColorButtonUp = f.LitColor;
        f.Shape29.Visible = false;
        f.VFOA.ColorButtonUp = f.UnlitColor;
      } else if (at(31) == "0") {
        f.Shape29.Visible = true;
        f.VFOA.ColorButtonUp = f.LitColor;
        f.Shape30.Visible = false;
        f.VFOB.ColorButtonUp = f.UnlitColor;
      }
    }
  }
  if (has("IF") && has(";") && Len(b) > 33) {
    cutAt("IF");
    f.Text4.Text = Mid(b, 19, 5);
    if (at(33) == "0") f.SDDe.Visible = false;
    else if (at(33) == "1") f.SDDe.Visible = true;
  }

  auto modeDigit = [&](const std::string& c) {
    struct M {
      const char* digit;
      const char* caption;
      bool carrier, lsb, usb;
    } static const modes[] = {{"3", "  CW", true, false, false},  {"1", " LSB", false, true, false},
                              {"2", " USB", false, false, true},  {"5", "  AM", true, false, false},
                              {"4", "  FM", true, false, false},  {"6", "RTTY", true, false, false}};
    for (const M& m : modes)
      if (c == m.digit) {
        f.Mode.Caption = m.caption;
        f.CarrierMode = m.carrier;
        f.LowerSideband = m.lsb;
        f.UpperSideband = m.usb;
        return true;
      }
    return false;
  };

  // 8. the mode of an "IF" answer, for rigs with 7-digit frequencies
  if (InStr(f.RigDef.SetFreq, "<FREQ7") > 0 && has("IF") && has(";")) {
    cutAt("IF");
    if (modeDigit(at(21))) {
      tail(find("IF") + 14, 255);
      return;
    }
  }

  // 9.-10. auto information and power requests get no answer
  if (has("AI")) {
    std::string kind = "AI";
    SendFreqx(kind);
  }
  if (has("PS")) {
    std::string kind = "PS";
    SendFreqx(kind);
  }

  // 11. frequency queries and "FA" settings
  if (has("FA") || has("IF") || (has("FB") && (semicolonAfter("FB") || semicolonAfter("FA") || semicolonAfter("IF")))) {
    for (const char* kind : {"FA", "FB", "IF"})
      if (has(std::string(kind) + ";")) {
        std::string k = kind;
        SendFreqx(k);
        if (!me) return;
      }
    const long long n = find("FA");
    std::string s = Mid(b, n + 2, 11);
    tail(n + 14, 255);
    s = Left(s, 8) + "." + Mid(s, 9);
    if (InStr(s, ";") == 0 && Number(s) > 1700 && rig::replies::FrequencyDigits(s)) {
      ShowRequestedFrequency(vb::CStr(Number(s)));
      if (!me) return;
    }
    if (const long long p = find("FA"); p > 0) {
      b.replace(static_cast<size_t>(p - 1), 2, "00");
      if (has("FA")) cutAt("FA");
    }
  }

  // 12.-13. transmit and receive (not in CW); a request is obeyed once and leaves the buffer
  for (const auto& [request, command] : {std::pair<const char*, const char*>{"TX;", "XSETALPHA"},
                                         std::pair<const char*, const char*>{"RX;", "XSETBRAVO"}}) {
    const long long p = find(request);
    if (p == 0) continue;
    b.erase(static_cast<size_t>(p - 1), 3);
    if (InStr(f.Mode.Caption(), "CW") > 0) continue;
    f.SendData(command);
    if (!me) return;
    f.SendData(command);
    if (!me) return;
  }

  // 14. "FB" settings (no lower limit)
  if (has("FB") && semicolonAfter("FB")) {
    std::string s = Mid(b, find("FB") + 2, 11);
    tail(find("FB") + 14, 255);
    s = Left(s, 8) + "." + Mid(s, 9);
    if (InStr(s, ";") == 0) {
      // nine characters hold frequencies below 100 MHz; above, the whole number
      ShowRequestedFrequency(Number(s) < 100000 ? vb::Trim(vb::Right(s, 9)) : vb::CStr(Number(s)));
      if (!me) return;
    }
    if (const long long p = find("FB"); p > 0) {
      b.replace(static_cast<size_t>(p - 1), 2, "00");
      if (has("FB")) cutAt("FB");
    }
  }

  // 15. "IF" settings (the buffer is not cut)
  if (has("IF") && semicolonAfter("IF")) {
    std::string s = Mid(b, find("IF") + 2, 11);
    s = Left(s, 8) + "." + Mid(s, 9);
    if (InStr(s, ";") == 0 && rig::replies::FrequencyDigits(s)) {
      ShowRequestedFrequency(vb::CStr(Number(s)));
      if (!me) return;
    }
  }

  // 16. the mode of an "IF" answer
  if (has("IF") && semicolonAfter("IF")) {
    cutAt("IF");
    if (modeDigit(at(30))) {
      tail(find("IF") + 14, 255);
      return;
    }
    tail(find("IF") + 2, 1024);
  }

  // 17. length cap
  if (Len(b) > 255) tail(70, 255);
}

std::string Keying::FrequencyDigits(double khz) {
  double hz = std::round(khz * 1000);
  if (!(hz >= 0)) hz = 0;
  if (hz > 99999999999.0) hz = 99999999999.0;
  char out[32];
  std::snprintf(out, sizeof out, "%011lld", static_cast<long long>(hz));
  return out;
}

std::string Keying::AnswerFor(std::string_view kind, double khz) {
  std::string tpl;
  if (kind == "FA") tpl = "FA<FREQ11>;";
  else if (kind == "FB") tpl = "FB<FREQ11>;";
  else if (kind == "IF") tpl = "IF<FREQ11>0001+0000000000030000000;";
  if (tpl.empty()) return {};
  const long long p = InStr(tpl, "<FREQ11>");
  return vb::Trim(Left(tpl, p - 1) + FrequencyDigits(khz) + Mid(tpl, p + 8));
}

void Keying::SendFreqx(std::string& kind) {
  auto& f = F();
  try {
    if (!LinkLit()) return;
    if (!f.StartedFlag || f.Rport.Text() == "0") return;
    const std::string answer = AnswerFor(kind, f.Frequency.KHz());
    if (!answer.empty() && f.MSComm3.PortOpen()) f.MSComm3.Output(answer);
  } catch (const std::exception&) {
  }
}

}  // namespace keying
