#include "main/rig_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/rig_form.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "platform/dde/client.h"
#include "platform/ui/dialogs.h"
#include "rig/frequency.h"
#include "rig/origin.h"
#include "rig/toggles.h"

namespace mainwin {

namespace {
constexpr const char* Service = "HRD_RADIO_000";
constexpr const char* Topic = "HRD_CAT";
// The digital-mode program's link: application and topic, parted by "|".
constexpr std::string_view DigitalLink = "HamScope|LogData";

using vb::Contains;
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The text that starts five characters after the start of key (the character after the
// key is skipped), at most 255 characters, blanks trimmed; nullopt without the key.
std::optional<std::string> After(std::string_view command, std::string_view key, long long length = 255) {
  long long at = vb::InStr(command, key);
  if (at == 0) return std::nullopt;
  return vb::Trim(vb::Mid(command, at + 5, length));
}
}  // namespace

namespace rigservice {

std::optional<std::string> HertzAnswer(int64_t hz) {
  if (hz < 1'000'000 || hz >= 99'000'000) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%08lld", static_cast<long long>(hz / 10 * 10));  // to 10 Hz
  return std::string(text);
}

std::optional<std::string> ModeAnswer(std::string_view modeCaption) {
  std::string m = vb::Trim(modeCaption);
  if (m == "RTTY") m = "FSK";
  if (m == "USB" || m == "CW" || m == "LSB" || m == "AM" || m == "FSK") return m;
  return std::nullopt;
}

std::string CommandMode(std::string_view command) {
  auto m = After(command, "MODE");
  if (!m) return {};
  const std::string text = vb::UCase(*m);
  // each test overrides the ones before
  std::string mode;
  if (Contains(text, "USB")) mode = "USB";
  if (Contains(text, "LSB")) mode = "LSB";
  if (Contains(text, "CW")) mode = "CW";
  if (Contains(text, "FM")) mode = "FM";
  if (Contains(text, "AM")) mode = "AM";
  if (Contains(text, "RTTY")) mode = "RTTY";
  if (Contains(text, "FSK")) mode = "RTTY";
  return mode;
}

bool HasFreqPart(std::string_view command) { return vb::InStr(command, "FREQ") != 0; }

std::optional<std::string> CommandFrequency(std::string_view command) {
  auto f = After(command, "FREQ", -1);
  if (!f) return std::nullopt;
  const std::string word = f->substr(0, f->find(' '));
  if (word.empty() || word.size() > 255) return std::nullopt;
  for (char c : word)
    if (!Digit(c)) return std::nullopt;  // no sign, point, exponent or letters
  const std::string digits = word.substr(std::min(word.find_first_not_of('0'), word.size()));
  if (digits.size() > 10) return std::nullopt;  // 10 GHz and more
  const long long hertz = digits.empty() ? 0 : std::stoll(digits);
  if (hertz < 1000) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", hertz / 1000, hertz % 1000 / 10);
  return std::string(text);
}

}  // namespace rigservice

void RigService::INITDDE() {
  if (dde_) return;
  auto instance = std::make_unique<dde::Instance>();
  // the callback reaches the main window through the registry, so it never outlives it
  auto callback = [](const dde::Transaction& t) {
    auto* main = ui::Forms::find<RigForm>();
    return main ? main->HandleDDECallback(t) : dde::Result::NoData();
  };
  if (!instance->Initialize(callback)) {
    // the folder of the service sockets cannot be used: the service stays off, said once
    std::string why = "unknown reason";
    dde::ServiceFolder(&why);
    ui::Note("the rig service is off: " + why);
    ui::MsgBox("DDE Did not Initialize\r\nThe rig service for other programs is off: " + why + ".", ui::vbOKOnly);
    return;
  }
  dde_ = std::move(instance);
  if (dde_->Connect(Service, Topic)) {  // another server answers: it keeps the service
    DdeReady = true;
    return;
  }
  if (dde_->NameService(Service, dde::Dns::Register)) DdeReady = true;
}

void RigService::DDEUnload() {
  if (!dde_) return;
  if (DdeReady) dde_->NameService(Service, dde::Dns::Unregister);
  dde_->Uninitialize();
  dde_.reset();
  DdeReady = false;
}

void RigService::SendDDEx(std::string_view) {
  if (dde_) dde_->PostAdvise();
}

dde::Result RigService::HandleDDECallback(const dde::Transaction& t) {
  // everything a transaction changes is the client's: the rig follows, the clients are not told
  rig::OriginScope client(F().Changes(), rig::Value::Frequency, rig::Origin::Client);

  const std::string item = vb::UCase(t.item);
  switch (t.type) {
    case dde::Xtyp::Connect: return dde::Result::Value(1);
    case dde::Xtyp::WildConnect: return dde::Result::NoData();
    case dde::Xtyp::AdvStart:
      if (Contains(item, "HRD_HERTZ") || Contains(item, "HRD_MODE")) {
        DdeAdviseActive = true;
        return dde::Result::Value(1);
      }
      return dde::Result::Value(0);
    case dde::Xtyp::Request:
    case dde::Xtyp::AdvReq: {
      auto answer = Answer(item);
      return answer ? dde::Result::Data(*answer) : dde::Result::NoData();
    }
    case dde::Xtyp::Poke:
      if (item != "POKE") return dde::Result::Value(dde::DDE_FNOTPROCESSED);
      F().WindowState = ui::vbNormal;  // the data means nothing
      return dde::Result::Value(dde::DDE_FACK);
    case dde::Xtyp::Execute: return dde::Result::Value(Execute(t.data));
    case dde::Xtyp::AdvData: return dde::Result::Value(dde::DDE_FACK);
    default: return dde::Result::NoData();
  }
}

std::optional<std::string> RigService::Answer(const std::string& item) {
  RigForm& f = F();
  if (Contains(item, "HRD_RADIO")) return vb::Trim(f.Caption());
  if (Contains(item, "HRD_HERTZ")) return rigservice::HertzAnswer(f.Frequency.Hz());
  if (Contains(item, "HRD_MODE")) return rigservice::ModeAnswer(f.CurrentMode.Caption());
  return std::nullopt;
}

// A command text: the mode first, then the frequency. A MODE part that names no mode, or a
// frequency that is not a valid number of hertz or one no set-frequency command carries,
// refuses the whole command, so nothing changes. What is taken is carried out: the
// frequency reaches the rig also when the display shows it already and while RIT or XIT is
// on (when the display's change sends nothing).
unsigned RigService::Execute(const std::string& data) {
  const std::string command = vb::UCase(data.substr(0, data.find('\0')));  // text ends at a zero byte
  std::optional<std::string> freq;
  if (rigservice::HasFreqPart(command)) {
    freq = rigservice::CommandFrequency(command);
    if (!freq || !rig::Engine::ValidFrequency(vb::Val(*freq))) return dde::DDE_FNOTPROCESSED;
  }
  const bool hasMode = vb::InStr(command, "MODE") != 0;
  if (!hasMode && !freq) return dde::DDE_FNOTPROCESSED;  // nothing to do: not carried out
  const std::string mode = hasMode ? rigservice::CommandMode(command) : std::string();
  if (hasMode && mode.empty()) return dde::DDE_FNOTPROCESSED;
  RigForm& f = F();
  ui::FormRef<RigForm> me(&f);
  if (hasMode) {
    if (mode == "USB") f.SetUpper();
    if (mode == "LSB") f.SetLower();
    if (mode == "CW") f.SetCW();
    if (mode == "FM") f.SetFM();
    if (mode == "AM") f.SetAM();
    if (mode == "RTTY") f.SetRTTY();
    if (!me) return dde::DDE_FACK;
  }
  if (!freq) return dde::DDE_FACK;
  f.ShowFrequency(rig::FrequencyValue::Read(*freq));  // its change event sends it to the rig, without advising back
  if (!me) return dde::DDE_FACK;
  if (f.Toggles().Rit || f.Toggles().Xit) f.SendFreq("");
  return dde::DDE_FACK;
}

void RigService::SendRTTY(std::string_view item) {
  const size_t bar = DigitalLink.find('|');
  dde::LinkPoke(std::string(DigitalLink.substr(0, bar)), std::string(DigitalLink.substr(bar + 1)), std::string(item),
                F().Freq.Text());  // no such program: nothing happens
}

void RigService::SendRTTYFun() { SendRTTY("radio"); }

void RigService::SendPacket() {}

}  // namespace mainwin
