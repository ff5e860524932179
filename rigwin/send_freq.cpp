// The set-frequency command from the main window: the displayed frequency or the "B = A"
// frequency, to the rig port (waiting for the line), the emulated-rig link and the keys.
#include <optional>

#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "rig/commands.h"
#include "rig/origin.h"
#include "rig/port.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "platform/basic/vb.h"
#include "rigwin/debug_form.h"

namespace rig {

double Engine::SetFreqKHz(const std::string& freq) {
  auto& f = F();
  // blanks carry no meaning; they leave the stored template for good
  if (S().VfoInUse == Vfo::A) S().DropFreqTemplateBlanks();
  // the station's frequency, or the "B = A" argument (2 kHz up for the split)
  if ((f.VfoBCopyFlag || f.VfoBSplitFlag) && vb::Val(freq) != 0)
    return f.VfoBSplitFlag ? vb::Val(vb::CStr(vb::Val(freq) + 2)) : vb::Val(freq);
  return f.Frequency.KHz();
}

FreqInputs Engine::FreqInputsNow() {
  auto& f = F();
  FreqInputs in;
  in.RigNumber = f.RIGNUMBER;
  in.VfoAShown = S().VfoInUse == Vfo::A;
  in.VfoB = S().VfoInUse == Vfo::B || f.VfoBCopyFlag || f.VfoBSplitFlag;
  return in;
}

std::string Engine::BuildFreqCommand(const std::string& freq) {
  // A half-typed number in the valid range is sent as it stands: the rig follows the typing.
  return S().FreqCommand(SetFreqKHz(freq), FreqInputsNow());
}

void Engine::SendFreq(std::string& freq) {
  auto& f = F();
  if (!f.StartedFlag || f.RigPort() == 0) return;

  // the "PEGASUS" rig is tuned by factors of its own, not by a template
  S().KeepModel(f.RigName);
  const bool pegasus = S().Quirks.Pegasus;
  const bool vfoB = f.VfoBCopyFlag || f.VfoBSplitFlag;
  const double khz = SetFreqKHz(freq);
  const std::string out = !pegasus ? BuildFreqCommand(freq) : S().ValidFrequency(khz) ? PegasusCommand(SetFreqKHz(freq))
                                                                                  : std::string();
  auto echo = [out] {
    if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(out);
  };
  // the rig's own reports of the new frequency are dropped until the clock has counted down
  if (f.RigSession().Toggles.AutoInfo) {
    f.DropRepliesCount = 2;
    f.DropRepliesFlag = true;
  }
  // The command goes to the rig unless the display shows the rig's own report that nobody
  // has asked for since (a frequency from the rig never goes back to it; one the operator or
  // a client asks for goes, also when it equals that report). It waits for the line: a newer
  // command for the same VFO that comes before the line is free takes its place, so holding
  // an arrow never sends more than the line carries, and the last frequency always goes out.
  const bool fromRig = !vfoB && S().Changes.RigHolds(rig::Value::Frequency);
  const bool b = vfoB || S().VfoInUse == Vfo::B;
  if (!out.empty() && !fromRig && S().SendLatest(b ? "SendFreq B" : "SendFreq A", out, echo)) {
    S().Changes.Requested(rig::Value::Frequency, S().Sequence);  // no answer to an older query moves it back
  } else if (!fromRig) {
    echo();
  }
  if (S().Quirks.Ftdx && (vb::Left(out, 2) == "FA" || vb::Left(out, 2) == "FB") && !fromRig)
    f.ReplyMuteTicks = 40;

  std::string kind = "FA";
  f.SendFreqx(kind);
  ui::FormRef<station::Hub> me(&f);
  f.GetFN();
  if (!me) return;
  f.VfoBCopyFlag = false;
  f.VfoBSplitFlag = false;
}

// ---------------------------------------------------------------------------- PEGASUS

std::string Engine::PegasusCommand(double kHz) {
  auto& f = F();
  std::optional<PegasusCommands> bytes = S().PegasusBytes(kHz, f.CurrentMode.Caption());
  if (!bytes) return {};
  if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(bytes->Receive);
  S().Send(bytes->Receive, Reach::Open);
  return bytes->Transmit;
}

}  // namespace rig
