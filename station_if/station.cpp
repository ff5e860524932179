/*
 * Passes each free function on to the Station in place, if there is one. Every call looks it up
 * anew through Here(), so windows may call before Put or after Take: commands are then dropped and
 * queries give null, false, zero or an empty string. The pointer is borrowed, so a Station has to
 * be taken out before it is destroyed.
 */
#include "station_if/station.h"

#include "station_if/tool_links.h"

namespace station {

namespace {

// Returns a reference so that Put and Take can write the pointer. As a static inside the function
// it is set up on first use, whichever file calls first.
Station*& InPlace() {
  static Station* station = nullptr;
  return station;
}

}  // namespace

Station* Here() { return InPlace(); }
void Put(Station& station) { InPlace() = &station; }
void Take(const Station& station) {
  // If station B was put in place before A is taken out, A's Take changes nothing and B stays.
  if (InPlace() == &station) InPlace() = nullptr;
}

ui::Form* Window() { return Here() ? Here()->Window() : nullptr; }
ui::Form* LargeDisplay() { return Here() ? Here()->LargeDisplay() : nullptr; }
void SendData(const std::string& command) {
  if (Here()) Here()->SendData(command);
}
void Send(const std::string& bytes, rig::Reach reach) {
  if (Here()) Here()->Send(bytes, reach);
}
bool PttByCommand() { return Here() && Here()->PttByCommand(); }
double FrequencyKHz() { return Here() ? Here()->FrequencyKHz() : 0; }
bool TransmittingShown() {
  const ui::Form* main = Window();
  // A window that is not null can only have come from a Station, so Here() needs no test of its
  // own.
  return main && main->Visible() && Here()->Transmitting();
}
int16_t PaddlePort() { return Here() ? Here()->PaddlePort() : int16_t{0}; }
bool KeyingInverted() { return Here() && Here()->KeyingInverted(); }
std::string OperatorCall() { return Here() ? Here()->OperatorCall() : std::string(); }
void SetOperatorCall(const std::string& call) {
  if (Here()) Here()->SetOperatorCall(call);
}
std::string OperatorName() { return Here() ? Here()->OperatorName() : std::string(); }
void SetOperatorName(const std::string& name) {
  if (Here()) Here()->SetOperatorName(name);
}
int SoundOutDevice() { return Here() ? Here()->SoundOutDevice() : 0; }
void SetSoundOutDevice(int device) {
  if (Here()) Here()->SetSoundOutDevice(device);
}
bool AnalyserStopAsked() { return Here() && Here()->AnalyserStopAsked(); }
double BandTopKHz() { return Here() ? Here()->BandTopKHz() : 0; }
void SetSliderTitles(const std::vector<std::string>& pieces, const std::string& text) {
  if (Here()) Here()->SetSliderTitles(pieces, text);
}
void SayParallelPortAway(int port, const std::string& text, const std::string& detail) {
  if (Here()) Here()->SayParallelPortAway(port, text, detail);
}
void EndParallelPortNotice(int port) {
  if (Here()) Here()->EndParallelPortNotice(port);
}
void RecallRecord(const std::string& freq, const std::string& mode) {
  if (Here()) Here()->RecallRecord(freq, mode);
}
// `keepGoing` is empty by default and is handed on as it came; an implementation has to test it
// before calling it.
void ReplaySetup(const std::string& path, const std::function<bool()>& keepGoing) {
  if (Here()) Here()->ReplaySetup(path, keepGoing);
}

void LoadKeyScreen() {
  if (Here()) Here()->LoadKeyScreen();
}
// False means either that the macro was not changed or that no Station is in place.
bool EditMacro(int index) { return Here() && Here()->EditMacro(index); }
void SendMacro(int index) {
  if (Here()) Here()->SendMacro(index);
}
void MacroPause() {
  if (Here()) Here()->MacroPause();
}
void ShowFileChooser(const std::string& requester, const std::string& source) {
  if (Here()) Here()->ShowFileChooser(requester, source);
}

}  // namespace station
