#pragma once
// The rig service for other programs on this machine (service "HRD_RADIO_000", topic
// "HRD_CAT"): started at the main window's first activation, stopped at its unload.
// Clients ask for the rig name, the frequency and the mode, are told when the operator
// changes the frequency, set frequency and mode with EXECUTE commands and bring the main
// window up with a poke to "POKE". Separately the main window pokes its frequency to a
// digital-mode program ("HamScope", topic "LogData") when one listens.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dde/dde.h"
#include "station_if/hub.h"

namespace mainwin {
class RigForm;
}

namespace mainwin {

// The answers of the service, from the texts of the main window.
namespace rigservice {
// "HRD_HERTZ": the station's frequency (Hz) truncated to 10 Hz, as exactly 8 digits; none
// below 1000 kHz or from 99000 kHz on.
std::optional<std::string> HertzAnswer(int64_t hz);
// "HRD_MODE": the mode caption without blanks when it is "USB", "LSB", "CW" or "AM";
// "RTTY" (or "FSK") is answered "FSK"; none for anything else (FM included).
std::optional<std::string> ModeAnswer(std::string_view modeCaption);
// The mode named after "MODE" in an (upper-cased) command text: "USB", "LSB", "CW", "FM",
// "AM", "RTTY", or "" when there is no MODE part or it names none of them.
std::string CommandMode(std::string_view command);
// The frequency after "FREQ" in an (upper-cased) command text, as the display's kHz text
// ("14025000" gives "14025.00", truncated to 10 Hz). Strict: the word after "FREQ" must be
// a whole number of hertz, digits only, from 1 kHz to below 10 GHz; nullopt otherwise.
// HasFreqPart tells whether the text holds a FREQ part at all.
std::optional<std::string> CommandFrequency(std::string_view command);
bool HasFreqPart(std::string_view command);
}  // namespace rigservice

class RigService : public virtual station::Hub {
 public:
  // Starts the service; when another server already answers under these names the program
  // leaves the service to it. "DDE Did not Initialize" when the service cannot start.
  void INITDDE();
  // Stops the service.
  void DDEUnload();
  // The frequency changed: every advising client is sent its item anew.
  void SendDDEx(std::string_view unused = {});
  // Every transaction of the service.
  dde::Result HandleDDECallback(const dde::Transaction& t);

  // Pokes the text of the Freq box to the digital-mode program under the item; nothing
  // happens (and nothing is shown) when no such program listens.
  void SendRTTY(std::string_view item);
  void SendRTTYFun();
  void SendPacket();

  bool DdeReady = false;         // serving, or another server answered at start

 protected:
  mainwin::RigForm& F();

 private:
  std::optional<std::string> Answer(const std::string& item);
  unsigned Execute(const std::string& command);

  std::unique_ptr<dde::Instance> dde_;
};

}  // namespace mainwin
