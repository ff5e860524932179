#include "tuning/tuning.h"

#include "main/rig_form.h"
#include "platform/basic/vb.h"

namespace tuning {

void Tuning::WireTuning() {
  F().FreqDisp.Change.set([this] { FreqDisp_Change(); });
}

void Tuning::FreqDisp_Change() {
  mainwin::RigForm& f = F();
  if (f.FreqEchoLock) return;
  ui::FormRef<mainwin::RigForm> me(&f);
  if (!f.Shape33.Visible() && !f.Shape34.Visible()) FChange();
  if (!me) return;
  if (f.DdeAdviseActive && !f.DdeSetting && !f.DdeBusy) f.SendDDEx("");  // advise the rig service's clients
  if (f.Shape30.Visible() && !f.Shape29.Visible()) f.MemEnabled.Text = f.FreqDisp.Text();
}

void Tuning::FChange() {
  mainwin::RigForm& f = F();
  if (f.DigitalPokeOn) {  // the digital-mode program follows the display
    ui::FormRef<mainwin::RigForm> me(&f);
    f.Freq.Text = vb::CStr(vb::Val(f.FreqDisp.Text()) + vb::Val(f.DigitalPokeOffset));
    f.SendRTTYFun();
    if (!me) return;
  }
  f.SendFreq("");
}

void Tuning::SetPriv(std::string_view) {}

void Tuning::Switch() {
  mainwin::RigForm& f = F();
  widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                  &f.Command7, &f.Command19, &f.Command20, &f.Command21};
  bool split = false;
  for (auto* key : keys)
    if (key->ColorButtonUp() == f.LitColor && vb::UCase(key->Caption()) == "SPLT") split = true;
  if (!split) return;

  if (f.XmitDot1.Visible() && !f.MemEnabled.Text().empty()) {
    f.FreqEchoLock = true;
    SplitRxFreq = f.FreqDisp.Text();
    f.FreqDisp.Text = f.MemEnabled.Text();
    f.FreqEchoLock = false;
    return;
  }
  if (SplitRxFreq.empty()) return;
  // the rig's frequency reply brings the receive frequency back
  f.FreqEchoLock = true;
  f.SendData("XGETFREQ");
  f.FreqEchoLock = false;
}

}  // namespace tuning
