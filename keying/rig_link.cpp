// The emulated Kenwood rig on MSComm3: a skimmer or logger on a virtual serial port asks
// for the frequency and the mode ("FA;", "FB;", "IF;", "MD;"), sets the frequency ("FA"
// with eleven digits) and the panel's levels ("AG0120;"), and switches the transmitter
// ("TX;", "RX;"). The link answers as a
// TS-2000 does: each request in its turn, one answer per query, nothing for a setting it
// carries out and "?;" for anything else, so that a peer never takes one answer for
// another. The peer's requests collect in the link's own buffer, never mixed with the
// rig's replies.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "cluster/comm_form.h"
#include "keying/keying.h"
#include "station_if/hub.h"
#include "platform/basic/flag_scope.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "rig/rig_def.h"
#include "rigwin/debug_form.h"
#include "rig/reply_fields.h"
#include "rig/frequency.h"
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

// The digits a TS-2000 takes behind the two letters of each of its level settings (a main
// or sub receiver digit counted), by its command reference; 0 for letters it has no level
// setting for. A setting with fewer or more digits, or a sign, it answers "?;".
size_t LevelDigits(std::string_view letters) {
  static constexpr std::pair<std::string_view, size_t> kForms[] = {
      {"AG", 4}, {"SQ", 4}, {"RG", 3}, {"MG", 3}, {"VG", 3}, {"KS", 3}, {"PC", 3}, {"CG", 3}, {"ML", 3},
      {"NL", 3}, {"BP", 3}, {"SH", 2}, {"SL", 2}, {"PT", 2}, {"RL", 2}, {"VD", 4}, {"SD", 4},
  };
  for (const auto& [l, digits] : kForms)
    if (l == letters) return digits;
  return 0;
}

}  // namespace

bool Keying::LinkLit() {
  auto& f = F();
  return f.RigLinkOn || f.KeyerLinkOn;
}

void Keying::InitComm2(std::string_view) {
  auto& f = F();
  if (vb::UCase(f.RigName) == "NONE" || f.CWSKIMMER == 0 || f.CWSKIMMER == 19 || !f.Visible()) return;
  OpenLink(f.MSComm3, f.CWSKIMMER);
  // a new session: nothing of an earlier peer is answered, and changes are pushed again
  LinkBuffer.clear();
  LinkAutoInfo = '1';
  std::string& shown = linkFailure_[0];
  if (f.MSComm3.PortOpen()) {
    shown.clear();
    f.EndNotice(tuning::Notice::EmulatedRig);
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
  ui::FormRef<station::Hub> me(&f);
  auto& port = f.MSComm3;
  try {
    // everything waiting is read at once: a request is taken when its ";" has come, so no
    // settle wait delays the answer (a peer waits only a fraction of a second for it)
    port.InputLen(0);
    std::string request;
    while (port.InBufferCount() > 0 && request.size() < 4096) {
      std::string got = port.Input();
      if (got.empty()) break;
      request += got;
    }

    // the cluster terminal shows the traffic when it is set to use the rig's link; what it
    // hands back is its own text, not the peer's
    auto& cluster = ui::Forms::get<cluster::CommForm>();
    if (cluster.Visible() && cluster.UseRig.Value() == 1) {
      std::string shown = request;
      cluster.DisplayRCV(shown);
    }
    if (!me) return;

    if (f.EmulatedRigEnabled) LinkBuffer += request;
    if (!LinkLit()) {
      // a rig that is off hears nothing: requests are not kept to be answered later, when
      // the peer has long stopped waiting for them
      if (const size_t end = LinkBuffer.rfind(';'); end != std::string::npos) LinkBuffer.erase(0, end + 1);
      CapLinkBuffer();
      return;
    }
    // a request that arrives while one is carried out (its commands may yield) is taken
    // by the loop below, in its turn
    if (linkBusy_) return;
    vb::FlagScope busy(linkBusy_);
    // one answer per request, in the order asked, so that no reply is taken for another
    for (size_t end; me && LinkLit() && (end = LinkBuffer.find(';')) != std::string::npos;) {
      const std::string command = LinkBuffer.substr(0, end + 1);
      LinkBuffer.erase(0, end + 1);
      const std::string answer = Obey(command);
      if (!me) return;
      if (!answer.empty() && port.PortOpen()) port.Output(answer);
    }
    if (me) CapLinkBuffer();
  } catch (const std::exception& e) {
    if (me) LinkFailure(e.what());
  }
}

void Keying::CapLinkBuffer() {
  // no request is that long: the end of an endless one is kept, and answered "?;" when
  // its ";" comes
  if (Len(LinkBuffer) > kLinkBufferCap) LinkBuffer = vb::Right(LinkBuffer, kLinkBufferCap);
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
  f.ShowNotice(tuning::Notice::EmulatedRig, "Emulated rig port COM" + std::to_string(f.MSComm3.CommPortNumber()) + " lost",
               f.MSComm3.Device() + ": " + f.MSComm3.LastError());
}

bool Keying::ShowRequestedFrequency(const rig::FrequencyValue& value) {
  auto& f = F();
  // only a frequency the band logic can take goes into the display
  if (!PeerFrequency(value.Hz())) return false;
  ui::FormRef<station::Hub> me(&f);
  const bool hadFocus = f.FreqDisp.HasFocus();
  {
    // the write only shows it: the command goes out once, from the lost focus
    rig::OriginScope shown(f.Changes(), rig::Value::Frequency, rig::Origin::Rig);
    f.ShowFrequency(value);
    f.Text4.SetFocus();  // a display that held the focus sends the frequency to the rig now
  }
  if (!me) return true;
  // the rig follows the peer's setting also when the display did not hold the focus, and
  // also when the display showed it already (the rig's own dial may have moved since): the
  // peer asked for it, so it is sent
  if (!hadFocus) f.FreqDisp_LostFocus();
  return true;
}

char Keying::StationModeDigit() {
  // the mode state holds the caption as shown (" USB", "  CW", "RTTY" ...)
  const std::string m = vb::UCase(F().CurrentMode.Caption());
  auto has = [&](const char* s) { return InStr(m, s) > 0; };
  if (has("RTTY") || has("FSK")) return '6';
  if (has("LSB")) return '1';
  if (has("USB")) return '2';
  if (has("CW")) return '3';
  if (has("FM")) return '4';
  if (has("AM")) return '5';
  return '0';
}

std::string Keying::Obey(const std::string& command) {
  auto& f = F();
  static const std::string kRefused = "?;";
  const std::string body = command.substr(0, command.size() - 1);  // without its ";"
  auto digitsOnly = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };

  // queries, answered as a TS-2000 answers them
  if (body == "FA" || body == "FB" || body == "IF") return AnswerFor(body, f.Frequency.Hz(), StationModeDigit());
  if (body == "ID") return "ID019;";
  if (body == "PS") return "PS1;";  // the link is open only while the station is on
  if (body == "AI") return std::string("AI") + LinkAutoInfo + ";";
  if (body == "MD") return std::string("MD") + StationModeDigit() + ";";

  // settings the station carries out: nothing is answered, as a Kenwood answers nothing
  // (auto information 0 off, 1 to 4 on: another digit is refused, as the rig refuses it,
  // and never comes back in the answer to "AI;")
  if (body.size() == 3 && vb::Left(body, 2) == "AI" && body[2] >= '0' && body[2] <= '4') {
    LinkAutoInfo = body[2];  // frequency changes are pushed to the peer while it is not 0
    return {};
  }
  if (body == "PS1") return {};
  if (body.size() == 13 && (vb::Left(body, 2) == "FA" || vb::Left(body, 2) == "FB") && digitsOnly(body.substr(2))) {
    // eleven digits of Hz
    const int64_t hz = std::stoll(body.substr(2));
    if (body[1] == 'A') {
      // shown as its number in kHz (14025, 7025.5)
      if (hz > 1'700'000 && ShowRequestedFrequency(rig::FrequencyValue::Number(hz))) return {};
    } else {
      // nine characters below 100 MHz (14025.000, 07025.000); above, the number
      const auto value = hz < 100'000'000 ? rig::FrequencyValue::Fixed(hz, 3, 5) : rig::FrequencyValue::Number(hz);
      if (ShowRequestedFrequency(value)) return {};
    }
    return kRefused;
  }
  if (body == "TX" || body == "RX") {
    // not in CW, where the keyer keys the transmitter
    if (StationModeDigit() == '3') return kRefused;
    ui::FormRef<station::Hub> me(&f);
    const char* name = body == "TX" ? "XSETALPHA" : "XSETBRAVO";
    f.SendData(name);
    if (me) f.SendData(name);
    return {};
  }

  // the rig definition's level queries with a value after the command part: the peer sets
  // that level as the operator would (shown, sent to the rig, kept for a set-up); a value
  // the level cannot take, or one the station has no command for, is refused as the rig
  // refuses it
  struct ValueRow {
    std::string rig::RigDefinition::* query;
    int record;
    std::string rig::RigDefinition::* set;  // the command that carries the level to the rig
    std::string rig::EngineState::* text;
  };
  static const ValueRow rows[] = {
      {&rig::RigDefinition::USR1, 4, &rig::RigDefinition::USER4, nullptr},
      {&rig::RigDefinition::GetAF, 5, &rig::RigDefinition::AFGain, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GET_ALPHA, 10, &rig::RigDefinition::SET_ALPHA, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GET_BRAVO, 2, &rig::RigDefinition::SET_BRAVO, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GET_CHAR, 0, &rig::RigDefinition::SET_CHAR, &rig::EngineState::AFGainValueText},
      {&rig::RigDefinition::GetRF, 6, &rig::RigDefinition::RFGain, &rig::EngineState::RFGainValueText},
      {&rig::RigDefinition::User1, 7, &rig::RigDefinition::Power, &rig::EngineState::PowerValueText},
      {&rig::RigDefinition::User2, 8, &rig::RigDefinition::Filter, &rig::EngineState::FilterValueText},
      {&rig::RigDefinition::User3, 9, &rig::RigDefinition::Notch, &rig::EngineState::NotchValueText},
  };
  for (const ValueRow& row : rows) {
    const std::string& tpl = f.Definition().*(row.query);
    const long long k = InStr(tpl, ";");
    if (tpl.empty() || k <= 1) continue;
    const std::string p = vb::Left(tpl, k - 1);
    if (body.size() <= p.size() || body.compare(0, p.size(), p) != 0) continue;
    // a level setting in the TS-2000's form: its letters and exactly its digits
    const size_t digits = LevelDigits(std::string_view(body).substr(0, 2));
    if (digits == 0 || body.size() != 2 + digits || !digitsOnly(std::string_view(body).substr(2))) return kRefused;
    const std::string value = body.substr(p.size());
    const std::string& set = f.Definition().*(row.set);
    if (set.empty() || set[0] == ' ') return kRefused;
    const double v = Number(value);
    ui::FormRef<station::Hub> me(&f);
    if (!f.SetLevel(row.record, v, rig::Origin::Client)) return kRefused;
    if (!me) return {};
    if (row.text) {
      std::string shown = vb::CStr(static_cast<long long>(vb::Int(f.Sliders[static_cast<size_t>(row.record)].Value)));
      if (shown.size() == 1) shown = "00" + shown;
      else if (shown.size() == 2) shown = "0" + shown;
      f.*(row.text) = shown;
    }
    return {};
  }

  // anything else, as a Kenwood answers a command it does not take
  return kRefused;
}

std::string Keying::FrequencyDigits(int64_t hz) {
  hz = std::clamp<int64_t>(hz, 0, 99'999'999'999);
  char out[32];
  std::snprintf(out, sizeof out, "%011lld", static_cast<long long>(hz));
  return out;
}

std::string Keying::AnswerFor(std::string_view kind, int64_t hz, char mode) {
  std::string tpl;
  if (kind == "FA") tpl = "FA<FREQ11>;";
  else if (kind == "FB") tpl = "FB<FREQ11>;";
  // 38 characters as a TS-2000 answers: the frequency, step, clarifier offset, RIT and XIT
  // off, memory channel, receive, the mode (position 30), VFO A, no scan, no split, no tone
  else if (kind == "IF") tpl = std::string("IF<FREQ11>0001+00000000000") + mode + "0000000;";
  if (tpl.empty()) return {};
  const long long p = InStr(tpl, "<FREQ11>");
  return vb::Trim(vb::Left(tpl, p - 1) + FrequencyDigits(hz) + Mid(tpl, p + 8));
}

void Keying::SendFreqx(std::string& kind) {
  auto& f = F();
  try {
    if (!LinkLit()) return;
    // pushed only while the peer wants them: a peer that switched auto-information off
    // reads each answer right after its own request
    if (LinkAutoInfo == '0') return;
    if (!f.StartedFlag || f.RigPort() == 0) return;
    const std::string answer = AnswerFor(kind, f.Frequency.Hz(), StationModeDigit());
    if (!answer.empty() && f.MSComm3.PortOpen()) f.MSComm3.Output(answer);
  } catch (const std::exception&) {
  }
}

}  // namespace keying
