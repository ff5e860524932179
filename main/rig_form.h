#pragma once
// The main window. Its controls are the shared station state that every window reads and
// changes; each subsystem contributes its controls, its state and its procedures, so the
// procedures keep their names (RigForm.SendData, RigForm.SetRig ...).
#include "keying/keying.h"
#include "main/clock_watch.h"
#include "main/fast_timer.h"
#include "main/lifecycle.h"
#include "main/menus.h"
#include "main/port_selector.h"
#include "main/rig_service.h"
#include "main/settings_file.h"
#include "main/setup_writer.h"
#include "main/state_files.h"
#include "panel/panel.h"
#include "platform/ui/form.h"
#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "rigwin/poll.h"
#include "tuning/mode_setters.h"
#include "tuning/tuning.h"

namespace mainwin {

class RigForm : public virtual station::Hub,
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
