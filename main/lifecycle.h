#pragma once
// The main window's life cycle, which is the program's: the load steps, the first
// activation (the window starts sending to the rig), the unload that shuts everything down
// and ends the program, and the two window helpers of the shutdown.
namespace mainwin {
class RigForm;
}

namespace mainwin {

class Lifecycle {
 public:
  // Sets every loaded window to the normal window state.
  void MaxAllForms();
  // Unloads every loaded window but the main window, pausing 0.5 s (serving events) after
  // each one that was visible.
  void UnloadStuff();

  // Pause after each visible window in UnloadStuff, in seconds.
  static constexpr double UnloadPause = 0.5;

 protected:
  mainwin::RigForm& F();
  void LoadSteps();
  void ActivateSteps();
  void UnloadSteps();

 private:
  void WireEvents();
  void LoadSideTone(double rate);
  void CloseKeyerDevice();
  void SendFirstQueries();
};

}  // namespace mainwin
