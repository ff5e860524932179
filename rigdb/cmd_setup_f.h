#pragma once
// The command setup editor over the rig definition table: one rig definition at a time in
// fields bound to its columns, with copy, new, delete, help and the CSV exchange.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "rigdb/data_control.h"
#include "widgets/progress_bar.h"

namespace rigdb {

class CmdSetupF : public ui::Form {
 public:
  CmdSetupF();

  // Public procedures (the arguments are not used).
  // Points Data1 at the rows whose RigName equals the rig list's text.
  void FindIt(std::string_view unused = {});
  void UnloadMe();
  // Refills the rig list in the order of index "rigname"; its text becomes the first name. A
  // long list is read while events are served (the window may be closed meanwhile).
  void InitCombo(std::string_view unused = {});
  // The CSV exchange of the rig definitions ("RIGNAME.CSV").
  void ExportRigs();
  void ImportRigs();

  // Event procedures.
  void ContestCombo_Click();
  void Command1_Click();  // Close
  void Command2_Click();  // Copy to New Record
  void Command3_Click();  // Delete
  void Command4_Click();  // Update
  void Command5_Click();  // New Blank Record
  void Command6_Click();  // Help
  void ExportIt_Click();
  void ImportIt_Click();
  void RigType_LostFocus();
  void SliderTitles_LostFocus();

  // Draws what the window is busy with: while it fills its list, or an exchange runs
  // (exchange.h), it takes no other work; its buttons but Close (which stops the work), the
  // rig list and the fields are off.
  void DrawState();

  // The bound field of a column (nullptr when the window has none).
  ui::TextBox* FieldOf(std::string_view column) const;
  const std::vector<ui::TextBox*>& Fields() const { return fieldList_; }

  ui::CheckBox SendAsHEX{*this, "SendAsHEX"};
  ui::CheckBox ReverseData{*this, "ReverseData"};
  ui::Label Label1{*this, "Label1"};  // "Select Rig"
  ui::ComboBox ContestCombo{*this, "ContestCombo"};
  ui::TextBox Text19{*this, "Text19"};  // RigType
  ui::TextBox Text93{*this, "Text93"};  // MEMO3, the slider titles
  ui::CommandButton Command1{*this, "Command1"};
  ui::CommandButton Command2{*this, "Command2"};
  ui::CommandButton Command3{*this, "Command3"};
  ui::CommandButton Command4{*this, "Command4"};
  ui::CommandButton Command5{*this, "Command5"};
  ui::CommandButton Command6{*this, "Command6"};
  ui::CommandButton ExportIt{*this, "ExportIt"};
  ui::CommandButton ImportIt{*this, "ImportIt"};
  widgets::ProgressBar ImportProgress{*this, "ImportProgress"};  // shown while a long export or import runs
  DataControl Data1;  // the rows the fields show and edit
  DataControl Data2;  // the source row of a copy

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  void Layout();
  // Writes field edits not yet saved into the current row (as the bound view did when it
  // moved); false, after the Update message, when the row refused them.
  bool SavePendingEdits();
  // Edit, write the fields, store: "" when stored, else the database's error.
  std::string StoreFields();
  // The Update message: the database's text and the length note.
  void ShowUpdateError(const std::string& error);
  // The row shown was changed or deleted by another program: says so (what was not done) and
  // shows the table as it is.
  void ShowChanged(const std::string& what);
  void PointAtName(DataControl& data, const std::string& name);
  void PointAtTable(DataControl& data);

  std::vector<std::unique_ptr<ui::TextBox>> ownedFields_;
  std::vector<std::unique_ptr<ui::Label>> captions_;
  std::vector<ui::TextBox*> fieldList_;
  std::vector<std::pair<std::string, ui::TextBox*>> byColumn_;
  bool listing_ = false;  // the rig list is filled while events are served
  db::Database* importing_ = nullptr;  // the database an import writes in one transaction
};

// The help text on the command template notation.
std::string CommandSetupHelpText();

}  // namespace rigdb
