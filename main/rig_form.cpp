#include "main/rig_form.h"

#include <QCoreApplication>

namespace mainwin {

RigForm::RigForm()
    : ui::Form("RigForm"),
      CoreControls(*static_cast<ui::Form*>(this)),
      TuningControls(*static_cast<ui::Form*>(this)),
      SliderControls(*static_cast<ui::Form*>(this)),
      PanelControls(*static_cast<ui::Form*>(this)),
      KeyingControls(*static_cast<ui::Form*>(this)),
      RigControls(*static_cast<ui::Form*>(this)) {
  Caption = RigName;
  Move(0, 0, 11400, 4545);
  BorderStyle = 1;
  MaxButton = false;
  BackColor = BodyColor;
  for (ui::Control* c : Controls())
    if (auto* l = dynamic_cast<ui::Label*>(c)) {
      l->BackColor = BodyColor;
      if (l->ForeColor() == ui::vbButtonText || l->ForeColor() == ui::vbWindowText) l->ForeColor = 16777215;
    }
}

RigForm::~RigForm() = default;

void RigForm::Form_Load() {}
void RigForm::Form_Activate() {}
void RigForm::Form_Unload(int& Cancel) {
  // the program ends with its main window
  QCoreApplication::quit();
}

RigForm& Main() { return ui::Forms::get<RigForm>(); }

}  // namespace mainwin

// each procedure holder reaches the window it belongs to
namespace mainwin {
RigForm& SettingsFile::F() { return static_cast<RigForm&>(*this); }
RigForm& StateFiles::F() { return static_cast<RigForm&>(*this); }
RigForm& SetupWriter::F() { return static_cast<RigForm&>(*this); }
}  // namespace mainwin
namespace panel {
mainwin::RigForm& Panel::F() { return static_cast<mainwin::RigForm&>(*this); }
}  // namespace panel
namespace rig {
mainwin::RigForm& Engine::F() { return static_cast<mainwin::RigForm&>(*this); }
}  // namespace rig
