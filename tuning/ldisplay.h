#pragma once
// The large display window and the main window's large-label mode.
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace station {
class Hub;
}

namespace tuning {

// A one-line box that shows its whole text: a text too wide for the box at its full size
// is shown in a smaller font (down to the smallest size that reads at a glance).
class WholeTextBox : public ui::TextBox {
 public:
  WholeTextBox(ui::Control& parent, std::string name, double fullSize)
      : ui::TextBox(parent, std::move(name)), fullSize_(fullSize) {}
  // The width the text has inside the box (the box's edges and margins taken off).
  double TextRoom() const;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  void Fit();
  double fullSize_;
  bool fitting_ = false;
};

class LDisplay : public ui::Form {
 public:
  LDisplay();
  ui::TextBox Screen{*this, "Screen"};  // frequency
  ui::TextBox Text1{*this, "Text1"};    // mode
  ui::TextBox Text2{*this, "Text2"};    // "GEN" or empty
  WholeTextBox Text3{*this, "Text3", 24};  // band-plan text, or a notice of the message area

 protected:
  // Takes the stored top (the left follows the main window; without a stored top the
  // window opens below the main window) and the main window's texts.
  void Form_Load() override;
  // Keeps the position in "LDisplay.Pos" and gives the main window its buttons back.
  void Form_Unload(int& Cancel) override;

 private:
  // While shown, the frequency box follows every change of the main window's display,
  // whatever made it: typing, tuning, a VFO switch or the rig's replies.
  ui::FormRef<station::Hub> main_;
  int followId_ = 0;
};

// Toggles the large display: opening it shows the main window's 23 large labels in place
// of the band, mode, tuning and general-coverage buttons; closing it brings them back.
void DispLarge(station::Hub& f);

// The main window in large-label mode (true) or with its buttons (false).
void ShowLargeLabels(station::Hub& f, bool large);

}  // namespace tuning
