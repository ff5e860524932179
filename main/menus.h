#pragma once
// The main window's menu bar: every other window opens from here, plus a few settings of
// the main window itself. SetTopMost (module Module1) keeps a window above all others.
#include <cstdint>
#include <functional>
#include <string>

namespace ui {
class Form;
}
namespace mainwin {
class RigForm;
}

namespace mainwin {

// Puts the window on top of all others when OnTop is exactly True (-1) and gives 1; any
// other value releases it and gives 0.
int32_t SetTopMost(ui::Form& form, int16_t OnTop);

// The screen colours the "Secreen Color" entry steps through.
inline constexpr int32_t ScreenColourCycle[7] = {16777152, 8421631, 8454016, 12632256, 16777215, 65535, 33023};

class MainMenus {
 public:
  // Setup
  void ATS_Click();
  void PSetting_Click();
  void CmdSetup_Click();
  void DebugWindow_Click();
  void SliderSL_Click();
  void Buttons_Click();
  void SCLR_Click();
  void MTR_Click();
  void AMScb_Click();
  // The auto-mode state (AutoMode) and its check mark.
  void SetAutoMode(bool on);
  void RSETUP_Click();
  void exit_Click();
  // top level
  void Hints_Click();
  void SND_Click();
  void MMR_Click();
  void About_Click();
  void Help_Click();
  // View
  void AC_Click();
  void Antcontrol_Click();
  void SSS_Click();
  void Digit_Click();
  void DPort_Click();
  void EDD_Click();
  void FND_Click();
  void Pack_Click();

  // The usage hints of the "Hints" entry.
  static std::string HintsText();
  // The help file, looked for in the working folder.
  static constexpr const char* HelpFile = "Brix.CHM";
  // Opens a file with the desktop's default viewer; false when none could be started.
  // Tests replace it.
  static std::function<bool(const std::string& path)>& HelpViewer();

 protected:
  mainwin::RigForm& F();
  void WireMenus();
};

}  // namespace mainwin
