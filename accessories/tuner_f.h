#pragma once
// The window "Antenna Tuner": a memo of tuner settings per band segment, twelve free texts
// in three groups, kept in "TunerSUB.MDB" (table Tuner, one row per segment key found
// through index "Freq"), made from the template "Tuner.MDB" when missing. The window shows
// the row of the segment of the frequency displayed when it loads; "Update" stores the
// texts and closes, "Close" discards them.
#include <array>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace accessories {

// The segment key of a frequency in kHz ("14000" for 14000 to 14199.99); "1" outside every
// segment.
std::string TunerSegmentKey(double kHz);

class TunerF : public ui::Form {
 public:
  TunerF();

  // Public procedures.
  void FindIt();  // the stored row of the current segment into the boxes
  // The boxes as the row of the segment the window shows; false (after a message naming
  // the database's error) when they could not be stored.
  bool SaveIt();

  // Event procedures.
  void Command1_Click();  // Update
  void Command2_Click();  // Close

  // The segment whose row the boxes show ("" when none was looked up).
  const std::string& ShownKey() const { return shownKey_; }

  ui::Label Label1{*this, "Label1"};  // the instruction
  ui::Label Label2{*this, "Label2"}, Label3{*this, "Label3"}, Label4{*this, "Label4"};  // row titles
  ui::Label Label5{*this, "Label5"};  // "Description"
  ui::Label Label6{*this, "Label6"}, Label7{*this, "Label7"}, Label8{*this, "Label8"};   // "Setting One".."Three"
  ui::Label Label9{*this, "Label9"}, Label10{*this, "Label10"}, Label11{*this, "Label11"};  // "Transmitter"..
  ui::TextBox Desc1{*this, "Desc1"}, Xmtr1{*this, "Xmtr1"}, Ind1{*this, "Ind1"}, Ant1{*this, "Ant1"};
  ui::TextBox Desc2{*this, "Desc2"}, Xmtr2{*this, "Xmtr2"}, Ind2{*this, "Ind2"}, Ant2{*this, "Ant2"};
  ui::TextBox Desc3{*this, "Desc3"}, Xmtr3{*this, "Xmtr3"}, Ind3{*this, "Ind3"}, Ant3{*this, "Ant3"};
  ui::CommandButton Command1{*this, "Command1"};  // "Update"
  ui::CommandButton Command2{*this, "Command2"};  // "Close"

 protected:
  void Form_Load() override;

 private:
  struct Binding {
    ui::TextBox* box;
    const char* column;
  };
  std::array<Binding, 12> Bindings();
  std::string shownKey_;
};

}  // namespace accessories
