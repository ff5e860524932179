// Drawing what the rig reported on the tuning display: the one place a reply writes it.
// The values are marked as coming from the rig: nothing goes back.
#include "station_if/hub.h"
#include "tuning/tuning.h"
#include "platform/basic/vb.h"
#include "rig/frequency.h"
#include "rig/origin.h"
#include "rig/report.h"

namespace tuning {

void Tuning::DrawTuningReport(const rig::Report& r) {
  auto& f = F();
  if (r.Frequency) ShowRigFrequency(*r.Frequency, r.Request);
  if (r.Clarifier) f.Text4.Text = *r.Clarifier;
  if (r.Mode) {
    f.Mode.Caption = r.Mode->Caption;
    f.UpperSideband = r.Mode->Usb;
    f.LowerSideband = r.Mode->Lsb;
    f.CarrierMode = !r.Mode->Usb && !r.Mode->Lsb;
  }
  // the rig's filter, narrow or wide: the state the mode commands read, and its lamp (an
  // operator's Narrow not yet sent to the rig stands)
  if (r.Narrow && !f.NarrowChosen) {
    f.Xnarrow.Value = *r.Narrow ? 1 : 0;
    f.Nar1.Visible = *r.Narrow;
  }
  if (r.VfoBFrequency) f.MemEnabled.Show(FrequencyValue::Read(*r.VfoBFrequency));
}

void Tuning::ShowRigFrequency(const std::string& khz, uint64_t request) {
  auto& f = F();
  // the operator's typing in the display is not overwritten while it has the focus
  if (f.Changes().Edited(rig::Value::Frequency) && f.FreqDisp.HasFocus()) return;
  // an answer to a query older than the operator's newest frequency: the operator's stands
  if (!f.Changes().Edited(rig::Value::Frequency) && f.Changes().Superseded(rig::Value::Frequency, request)) return;
  {
    rig::OriginScope fromRig(f.Changes(), rig::Value::Frequency, rig::Origin::Rig);
    f.ShowFrequency(FrequencyValue::Read(khz));  // the digits as the rig's reply writes them
  }
  f.Changes().Reported(rig::Value::Frequency);
}

}  // namespace tuning
