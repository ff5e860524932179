// The main window's side of the station interface (station_if/station.h).
#include "main/station.h"

#include "station_if/station.h"

#include <string>
#include <vector>

#include "main/rig_form.h"
#include "main/setup_replay.h"
#include "keying/key_screen.h"
#include "keying/send_windows.h"
#include "setups/directory.h"
#include "tuning/ldisplay.h"
#include "platform/ui/form.h"
#include "rig/frequency.h"
#include "rig/origin.h"
#include "rig/port.h"
#include "rigdb/fn_form.h"

namespace station {

namespace {

mainwin::RigForm* Main() { return ui::Forms::find<mainwin::RigForm>(); }

tuning::Notice PortNotice(int port) { return port == 2 ? tuning::Notice::Lpt2 : tuning::Notice::Lpt1; }

void RecallModes(mainwin::RigForm& f, const std::vector<std::string>& modes) {
  ui::FormRef<mainwin::RigForm> me(&f);
  for (const auto& m : modes) {
    if (!me) return;
    if (m == "CW") f.SetCW();
    else if (m == "AM") f.SetAM();
    else if (m == "FM") f.SetFM();
    else if (m == "USB") f.SetUpper();
    else if (m == "LSB") f.SetLower();
    else if (m == "RTTY") f.SetRTTY();
  }
}

// The main window takes the frequency box's text: the focus moves into the box and on to
// the dial box, whose lost-focus handling sends it; the main window becomes active.
void CommitFrequency(mainwin::RigForm& f) {
  ui::FormRef<mainwin::RigForm> me(&f);
  f.FreqDisp.SetFocus();
  if (!me) return;
  f.VFO.SetFocus();
  if (!me) return;
  f.SetFocus();
}

// The main window's station: every call reaches the main window that is loaded, if any.
class ByMainWindow final : public Station {
 public:
  ui::Form* Window() override { return Main(); }
  ui::Form* LargeDisplay() override { return ui::Forms::find<tuning::LDisplay>(); }

  void SendData(const std::string& command) override {
    if (auto* f = Main()) f->SendData(command);
  }
  void Send(const std::string& bytes, rig::Reach reach) override {
    if (auto* f = Main()) f->Send(bytes, reach);
  }
  bool PttByCommand() override {
    auto* f = Main();
    return f && f->CatPttMode == 1;
  }
  double FrequencyKHz() override {
    auto* f = Main();
    return f ? f->Frequency.KHz() : 0;
  }
  bool Transmitting() override {
    auto* f = Main();
    return f && f->Transmitting();
  }
  int16_t PaddlePort() override {
    auto* f = Main();
    return f ? f->PADDLECOM : int16_t{0};
  }
  bool KeyingInverted() override {
    auto* f = Main();
    return f && f->INVERT != 0;
  }
  std::string OperatorCall() override {
    auto* f = Main();
    return f ? f->OperatorCall : std::string();
  }
  void SetOperatorCall(const std::string& call) override {
    if (auto* f = Main()) f->OperatorCall = call;
  }
  std::string OperatorName() override {
    auto* f = Main();
    return f ? f->OperatorName : std::string();
  }
  void SetOperatorName(const std::string& name) override {
    if (auto* f = Main()) f->OperatorName = name;
  }
  int SoundOutDevice() override {
    auto* f = Main();
    return f ? f->SoundOutDevice : 0;
  }
  void SetSoundOutDevice(int device) override {
    if (auto* f = Main()) f->SoundOutDevice = static_cast<int16_t>(device);
  }
  bool AnalyserStopAsked() override {
    auto* f = Main();
    return f && f->AnalyserStopFlag;
  }
  double BandTopKHz() override {
    auto* f = Main();
    return f ? f->BandEdgeHigh : 0;
  }
  void SetSliderTitles(const std::vector<std::string>& pieces, const std::string& text) override {
    if (auto* f = Main()) {
      f->SliderTitles = pieces;
      f->SliderTitlesText = text;
    }
  }
  void SayParallelPortAway(int port, const std::string& text, const std::string& detail) override {
    if (auto* f = Main()) f->ShowNotice(PortNotice(port), text, detail);
  }
  void EndParallelPortNotice(int port) override {
    if (auto* f = Main()) f->EndNotice(PortNotice(port));
  }

  void RecallRecord(const std::string& freq, const std::string& mode) override {
    auto* found = Main();
    if (!found) return;
    mainwin::RigForm& f = *found;
    ui::FormRef<mainwin::RigForm> main(&f);
    // the recalled frequency is sent once, when it is committed
    rig::OriginScope shown(f.Changes(), rig::Value::Frequency, rig::Origin::Rig);
    if (!freq.empty()) f.ShowFrequency(rig::FrequencyValue::Read(freq));  // with the digits as stored
    if (!main) return;
    const long long modesTaken = f.FunctionModesTaken;
    CommitFrequency(f);
    if (!main) return;
    // the commit loaded the present rig's record at this frequency, which may have switched
    // to its mode (a row of another rig, or another row, can hold another): the row's mode
    // ends it, and goes out once when it is that mode already
    const std::vector<std::string> modes = rigdb::ModesIn(mode);
    if (f.FunctionModesTaken != modesTaken && modes.size() == 1 && modes[0] == f.FunctionModeTaken) return;
    RecallModes(f, modes);
  }

  void ReplaySetup(const std::string& path, const std::function<bool()>& keepGoing) override {
    mainwin::ReplaySetup(path, keepGoing);
  }

  void LoadKeyScreen() override { ui::Forms::get<keying::KeyScreen>(); }
  bool EditMacro(int index) override { return keying::EditMacro(index); }
  void SendMacro(int index) override { ui::Forms::get<keying::KeyScreen>().SendX(index); }
  void MacroPause() override { keying::MacroPause(); }
  void ShowFileChooser(const std::string& requester, const std::string& source) override {
    setups::FileRequester = requester;
    auto& chooser = ui::Forms::get<setups::Directory>();
    chooser.Show();
    chooser.FSource.Text = source;
  }
};

}  // namespace

}  // namespace station

namespace mainwin {

station::Station& MainStation() {
  static station::ByMainWindow station;
  return station;
}

}  // namespace mainwin
