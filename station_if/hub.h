#pragma once
// The main window as its hub sees it (rigwin/, tuning/, panel/, keying/, ports/): its shared
// controls and state values, and the procedures one part of the hub calls in another. Each
// part's procedure class stands on the one Hub of the main window (a virtual base) and
// carries out its own procedures below; the main window (main/rig_form.h) gathers the parts.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "rig/vfo.h"
#include "widgets/core_controls.h"
#include "widgets/core_state.h"
#include "widgets/engine_state.h"
#include "widgets/keying_controls.h"
#include "widgets/panel_controls.h"
#include "widgets/panel_state.h"
#include "widgets/rig_controls.h"
#include "widgets/slider_controls.h"
#include "widgets/slider_state.h"
#include "widgets/tuning_controls.h"
#include "widgets/tuning_state.h"

namespace rig {
class Origins;        // rig/origin.h
struct ToggleStates;  // rig/toggles.h
class Session;        // rig/session.h
class RigFamily;      // rig/family.h
struct Report;        // rig/report.h
struct RigDefinition; // rig/rig_def.h
struct RigQuirks;
enum class Origin : uint8_t;
enum class Toggle;
enum class Reach;     // rig/port.h
}  // namespace rig

namespace station {

class Hub : public ui::Form,
            public mainwin::CoreControls,
            public tuning::TuningControls,
            public widgets::SliderControls,
            public panel::PanelControls,
            public keying::KeyingControls,
            public rig::RigControls,
            public mainwin::CoreState,
            public panel::PanelState,
            public tuning::TuningState,
            public widgets::SliderState,
            public rig::EngineState,
            public rig::PollState {
 public:
  Hub();
  ~Hub() override;
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  // ---- the rig engine (rigwin/engine.h)
  virtual rig::Session& RigSession() = 0;
  virtual const rig::RigDefinition& Definition() const = 0;
  virtual const std::string& RigType() const = 0;
  virtual const rig::RigFamily& Family() const = 0;
  virtual const rig::RigQuirks& ModelQuirks() = 0;
  virtual rig::Origins& Changes() = 0;
  virtual rig::ToggleStates& Toggles() = 0;
  virtual rig::Vfo VfoInUse() const = 0;
  virtual void SetVfoInUse(rig::Vfo vfo) = 0;
  virtual bool SplitOn() const = 0;
  virtual bool IsSplitKey(int n) const = 0;
  virtual bool& FunctionKeyFlag(int n) = 0;
  virtual void SetMeterNumber(const std::string& number) = 0;
  virtual void ExpectFrequencyReply() = 0;
  virtual bool Send(std::string_view bytes, rig::Reach reach) = 0;
  virtual void HoldLevels() = 0;
  virtual void ReleaseLevels() = 0;
  virtual void SendData(std::string_view name) = 0;
  virtual bool SetRig(std::string_view unused = {}) = 0;
  virtual void InitComm(std::string_view unused = {}) = 0;
  virtual void ShowRigPortNotice(const std::string& notice, const std::string& detail) = 0;
  virtual void GetData(std::string_view unused = {}) = 0;
  virtual void SetSplit(bool on) = 0;
  virtual void SendFreq(std::string& freq) = 0;
  virtual void SendFreq(std::string&& freq) = 0;

  // ---- tuning (tuning/tuning.h, tuning/mode_setters.h)
  virtual void ShowFrequency(const tuning::FrequencyValue& value) = 0;
  virtual void DrawTuningReport(const rig::Report& report) = 0;
  virtual void FChange() = 0;
  virtual void Calculate(std::string_view unused = {}) = 0;
  virtual void FreqDisp_LostFocus() = 0;
  virtual void SetPriv(std::string_view unused = {}) = 0;
  virtual void ShowNotice(tuning::Notice which, const std::string& text, const std::string& detail = {}) = 0;
  virtual void EndNotice(tuning::Notice which) = 0;
  virtual void SetLimits(std::string_view unused = {}) = 0;
  virtual void SetVfo(rig::Vfo vfo) = 0;
  virtual void DrawVfo() = 0;
  virtual void Switch() = 0;
  virtual void ChartLines() = 0;
  virtual void SetGeneralCoverage(bool on) = 0;
  virtual void SetUpper() = 0;
  virtual void SetLower() = 0;
  virtual void SetCW() = 0;
  virtual void SetFM() = 0;
  virtual void SetAM() = 0;
  virtual void SetRTTY() = 0;
  virtual void SetMode() = 0;

  // ---- the panel (panel/panel.h)
  virtual void DrawPanelReport(const rig::Report& report) = 0;
  virtual void DrawToggle(rig::Toggle t) = 0;
  virtual void SetToggle(rig::Toggle t, bool on) = 0;
  virtual void Light(widgets::CandyButton& b, bool on) = 0;
  virtual bool KeyLit(const widgets::CandyButton& b) const = 0;
  virtual void SetMeterWord(const std::string& word) = 0;
  virtual void SetPower(panel::Power state) = 0;
  virtual void SwitchColor(std::string_view unused = {}) = 0;
  virtual void GetFN() = 0;
  virtual bool SetLevel(int record, double value, rig::Origin from, panel::Knob knob = panel::Knob::Place) = 0;
  virtual void LevelAsked(int record, uint64_t sequence) = 0;

  // ---- keying (keying/keying.h)
  virtual bool Transmitting() const = 0;
  virtual void SetTransmitting(bool on) = 0;
  virtual void ReleaseTransmitter() = 0;
  virtual void ReleaseRigCommand() = 0;
  virtual void OpenPort(double port) = 0;
  virtual void InitComm1(std::string_view unused = {}) = 0;
  virtual void InitComm2(std::string_view unused = {}) = 0;
  virtual void InitComm3(std::string_view unused = {}) = 0;
  virtual int KeyerPortNumber(int rigPort) = 0;
  virtual void SendFreqx(std::string& kind) = 0;

  // ---- the main window's own (main/)
  virtual int RigPort() const = 0;
  virtual void SetRigPort(int n) = 0;
  virtual void SelectRigPort(int n) = 0;
  virtual void SelectRigAddress(int k) = 0;
  virtual int RigAddress() = 0;
  virtual void Rig4_Click() = 0;
  virtual bool PollingOn() const = 0;
  virtual void SetPolling(bool on) = 0;
  virtual void SendDDEx(std::string_view unused = {}) = 0;
  virtual void SendRTTYFun() = 0;
  virtual void ApplyRigPortKeys(const std::string& line) = 0;
};

// The main window's hub, made and loaded on first use.
Hub& Main();
// The main window when it is loaded (not unloaded), else null; never makes it.
Hub* Loaded();
// How the main window is made (main/ gives it before the program runs).
void SetMainMaker(Hub& (*make)());

}  // namespace station
