#pragma once
// The main window. Its controls are the shared station state that every window reads and
// changes; each subsystem contributes its controls, its state and its procedures, so the
// procedures keep their names (RigForm.SendData, RigForm.SetRig ...).
#include "keying/keying.h"
#include "keying/keying_controls.h"
#include "main/clock_watch.h"
#include "main/core_controls.h"
#include "main/core_state.h"
#include "main/fast_timer.h"
#include "main/lifecycle.h"
#include "main/menus.h"
#include "main/port_selector.h"
#include "main/rig_service.h"
#include "main/settings_file.h"
#include "main/setup_writer.h"
#include "main/state_files.h"
#include "panel/panel.h"
#include "panel/panel_controls.h"
#include "panel/panel_state.h"
#include "platform/ui/form.h"
#include "rigwin/engine.h"
#include "rigwin/poll.h"
#include "rigwin/rig_controls.h"
#include "tuning/mode_setters.h"
#include "tuning/tuning.h"
#include "tuning/tuning_controls.h"
#include "tuning/tuning_state.h"
#include "widgets/slider_controls.h"
#include "widgets/slider_state.h"

namespace mainwin {

class RigForm : public ui::Form,
                public CoreControls,
                public tuning::TuningControls,
                public widgets::SliderControls,
                public panel::PanelControls,
                public keying::KeyingControls,
                public rig::RigControls,
                public CoreState,
                public panel::PanelState,
                public tuning::TuningState,
                public widgets::SliderState,
                public SettingsFile,
                public StateFiles,
                public SetupWriter,
                public rig::Engine,
                public tuning::Tuning, public tuning::ModeSetters,
                public panel::Panel,
                public Lifecycle, public MainMenus, public PortSelector, public FastTimer, public ClockWatch,
                public RigService, public keying::Keying, public rig::Poll {
 public:
  RigForm();
  ~RigForm() override;

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
};

// The main window (created and loaded on first use).
RigForm& Main();

}  // namespace mainwin
