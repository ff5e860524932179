#include "main/rig_form.h"

#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "main/station.h"
#include "station_if/station.h"
#include "station_if/window_place.h"
#include "panel/power_button.h"

namespace mainwin {

RigForm::RigForm() {
  station::Put(MainStation());  // the windows below reach this one through it
  FreqDisp.Keep(Frequency);
  MemEnabled.Keep(VfoBFrequency);
  Mode.Keep(CurrentMode);
  Caption = RigName;
  Move(0, 0, 11400, 4545);
  station::PlaceWindowsByRule();  // no tool window opens over this one
  BorderStyle = 1;
  MaxButton = false;
  BackColor = BodyColor;
  for (ui::Control* c : Controls())
    if (auto* l = dynamic_cast<ui::Label*>(c)) {
      // labels without a colour of their own (ticks, pointer and large labels keep theirs)
      if (l->BackColor() == ui::vbButtonFace) l->BackColor = BodyColor;
      if (l->ForeColor() == ui::vbButtonText || l->ForeColor() == ui::vbWindowText) l->ForeColor = 16777215;
    }
}

RigForm::~RigForm() { station::Take(MainStation()); }

void RigForm::Form_Load() {
  // the controls' event procedures
  WireMenus();
  WirePortSelector();
  WireFastTimer();
  WireClockWatch();
  WireRigPort();
  WireTuning();
  WireModeControls();
  panel::WirePanel(*this);
  KeyPress.set([](int& KeyAscii) {
    if (KeyAscii == 5) ui::Forms::Show<keying::EditF>();
    if (KeyAscii == 11) ui::Forms::Show<keying::KeyScreen>();
  });
  MouseMove.set([this](int, int, float, float) { Text6.Visible = false; });
  WireKeying();
  LoadSteps();
}
void RigForm::Form_Activate() { ActivateSteps(); }
// the program ends with its main window
void RigForm::Form_Unload(int& Cancel) { UnloadSteps(); }

RigForm& Main() { return ui::Forms::get<RigForm>(); }

namespace {
// the hub below reaches the main window through station::Main()
const bool kMainMaker = (station::SetMainMaker([]() -> station::Hub& { return Main(); }), true);
}  // namespace

}  // namespace mainwin

// each procedure holder reaches the window it belongs to
namespace mainwin {
RigForm& SettingsFile::F() { return static_cast<RigForm&>(*this); }
RigForm& StateFiles::F() { return static_cast<RigForm&>(*this); }
RigForm& SetupWriter::F() { return static_cast<RigForm&>(*this); }
}  // namespace mainwin
namespace mainwin {
RigForm& Lifecycle::F() { return static_cast<RigForm&>(*this); }
RigForm& MainMenus::F() { return static_cast<RigForm&>(*this); }
RigForm& PortSelector::F() { return static_cast<RigForm&>(*this); }
RigForm& FastTimer::F() { return static_cast<RigForm&>(*this); }
RigForm& ClockWatch::F() { return static_cast<RigForm&>(*this); }
RigForm& RigService::F() { return static_cast<RigForm&>(*this); }
}  // namespace mainwin
