// The command setup window over the rig definition table.
#include <gtest/gtest.h>

#include <functional>

#include "main/rig_form.h"
#include "rigdb/cmd_setup_f.h"
#include "tests/rigdb/rigdb_fixture.h"
#include "tests/support/other_program.h"

namespace {

using rigdb::CmdSetupF;
using rigdbtest::Fields;
using rigdbtest::RigDbTest;

// Each test seeds the rigsetup table through the fixture, opens the window, works its controls by
// calling their handlers, and then checks both sides: what the table holds and what the fields
// show. The window is one shared instance kept by ui::Forms, so a test that goes through several
// cases either unloads it between them or empties the recorded dialogs.
class CmdSetup : public RigDbTest {
 protected:
  // The rig list is filled as the window loads, so rows meant to be in it are added before the
  // first call. While the window stays open, further calls return the same instance and load
  // nothing anew.
  CmdSetupF& Open() { return ui::Forms::get<CmdSetupF>(); }
  // A column without a text box gives a text of its own, so that a check for an empty field fails
  // on a missing box instead of passing.
  static std::string Field(CmdSetupF& w, const char* column) {
    auto* box = w.FieldOf(column);
    return box ? box->Text() : "<no field>";
  }
  // The column must have a field: FieldOf gives a null pointer for one that has none, such as
  // XITOFF, and it is dereferenced here unchecked.
  static void Type(CmdSetupF& w, const char* column, const std::string& text) { w.FieldOf(column)->Text = text; }
  // Sets the combo's text and then calls its click handler directly, so a name that is not in the
  // list can be picked too.
  void Pick(CmdSetupF& w, const std::string& name) {
    w.ContestCombo.Text = name;
    w.ContestCombo_Click();
  }
};

// The rigs are added in reverse name order, so the expected list can only come from sorting and
// not from the order of insertion.
TEST_F(CmdSetup, LoadListsTheRigsInNameOrderAndShowsTheFirst) {
  AddRig("TS-570", {{"USB", "MD2;"}, {"SendAsHEX", "False"}});
  AddRig("IC-706", {{"USB", "FEFE"}, {"SendAsHEX", "True"}, {"Cap1", "VOX"}});
  auto& w = Open();
  EXPECT_TRUE(w.TopMost());
  EXPECT_EQ(w.Caption(), "Command Setup");
  EXPECT_EQ(w.ContestCombo.Items(), (std::vector<std::string>{"IC-706", "TS-570"}));
  EXPECT_EQ(w.ContestCombo.Text(), "IC-706");
  EXPECT_EQ(Field(w, "RigName"), "IC-706");
  EXPECT_EQ(Field(w, "USB"), "FEFE");
  EXPECT_EQ(Field(w, "Cap1"), "VOX");
  EXPECT_EQ(w.SendAsHEX.Value(), 1);
  // The tag of a text box holds its column's name. Later tests use Text19 as the rig type box and
  // Text93 as the slider titles box on the strength of these two.
  EXPECT_EQ(w.Text19.Tag(), "RigType");
  EXPECT_EQ(w.Text93.Tag(), "MEMO3");
  EXPECT_EQ(w.FieldOf("AltSliderDesc")->Left(), 20000);  // outside the visible area
  EXPECT_EQ(w.FieldOf("XITOFF"), nullptr);                // no caption, no field
}

TEST_F(CmdSetup, EmptyTableGivesAnEmptyList) {
  auto& w = Open();
  EXPECT_EQ(w.ContestCombo.ListCount(), 0);
  EXPECT_EQ(w.ContestCombo.Text(), "");
  EXPECT_EQ(Field(w, "RigName"), "");
}

// Both picked names hold single quotes. Joined into an SQL condition as they are, the first would
// break the statement and the second would be true for every row and show some rig, so the empty
// RigName proves that the name is compared as a plain value.
TEST_F(CmdSetup, PickingARigMatchesItsNameAsItStands) {
  AddRig("A", {{"USB", "a"}});
  AddRig("O'Neil 857", {{"USB", "quote"}});
  auto& w = Open();
  Pick(w, "O'Neil 857");
  EXPECT_EQ(Field(w, "USB"), "quote");
  Pick(w, "X' OR '1'='1");
  EXPECT_EQ(Field(w, "RigName"), "");  // no such rig: empty fields
}

// The rig's own name is among the edits, so the update has to reach the row that was read, not
// look one up by the typed name. The list is then rebuilt: B-rig is gone, C-rig stands in its
// place, and the window moves to the first rig, A-rig.
TEST_F(CmdSetup, UpdateStoresTheFieldsAndShowsTheFirstRig) {
  AddRig("B-rig", {{"USB", "old"}});
  AddRig("A-rig");
  auto& w = Open();
  Pick(w, "B-rig");
  Type(w, "USB", "new");
  Type(w, "RigName", "C-rig");
  // A ticked box has the value 1 and is stored in the RevData column as the text True.
  w.ReverseData.Value = 1;
  w.Command4_Click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Value("rigsetup", "RigName", "C-rig", "USB"), "new");
  EXPECT_EQ(Value("rigsetup", "RigName", "C-rig", "RevData"), "True");
  EXPECT_EQ(w.ContestCombo.Items(), (std::vector<std::string>{"A-rig", "C-rig"}));
  EXPECT_EQ(Field(w, "RigName"), "A-rig");
}

TEST_F(CmdSetup, UpdateRefusingAValueKeepsTheTypedText) {
  AddRig("A-rig", {{"USB", "old"}});
  auto& w = Open();
  // One character more than the 50 the column takes, so the table's own CHECK constraint refuses
  // the row.
  const std::string longText(51, 'x');
  Type(w, "USB", longText);
  w.Command4_Click();
  // Stops the test here if nothing was shown, because the next check reads the first prompt.
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  // the file, the database's reason and the hint, each its own sentence
  EXPECT_EQ(dialogs.prompts()[0], "The rig definition cannot be stored in " + files::Resolve("rigsetup.mdb").string() +
                                      ": CHECK constraint failed: USB: at most 50 characters. Max length = 50 characters");
  EXPECT_EQ(Value("rigsetup", "RigName", "A-rig", "USB"), "old");
  // The refused text stays in the field, so the operator can shorten it instead of typing it
  // again.
  EXPECT_EQ(Field(w, "USB"), longText);
}

// Picking another rig first stores the pending edit to the row being left, A-rig, and only then
// shows B-rig. No button is pressed in between.
TEST_F(CmdSetup, EditsNotUpdatedAreStoredWhenAnotherRigIsPicked) {
  AddRig("A-rig", {{"USB", "old"}});
  AddRig("B-rig");
  auto& w = Open();
  Type(w, "USB", "typed");
  Pick(w, "B-rig");
  EXPECT_EQ(Value("rigsetup", "RigName", "A-rig", "USB"), "typed");
  EXPECT_EQ(Field(w, "RigName"), "B-rig");
}

// The row shown is changed through another handle (an import, the other windows): what the
// operator did not change is not written back over it, by Update or when the window closes.
TEST_F(CmdSetup, ColumnsChangedElsewhereAreNotWrittenBackFromTheFields) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "a field typed, then Update" : "nothing typed, the window closed");
    Clear("rigsetup");
    AddRig("A-rig", {{"USB", "old"}, {"LSB", "old"}});
    auto& w = Open();
    // This has to come after the window has loaded: its fields still hold old while the table
    // already holds theirs. Writing the whole row back would undo the change in USB.
    Change("rigsetup", "RigName", "A-rig", "USB", "theirs");
    if (typed) {
      Type(w, "LSB", "typed");
      w.Command4_Click();
    } else {
      ui::Forms::Unload(w);
    }
    EXPECT_EQ(Value("rigsetup", "RigName", "A-rig", "USB"), "theirs");
    // LSB shows that a typed column is still stored although another column of the same row was
    // changed elsewhere.
    EXPECT_EQ(Value("rigsetup", "RigName", "A-rig", "LSB"), typed ? "typed" : "old");
    // Only the Update run still has its window open here. It is unloaded so that the next run
    // reads the newly seeded table and not the fields of this one.
    if (auto* open = ui::Forms::find<CmdSetupF>()) ui::Forms::Unload(*open);
  }
}

// Another program (the sqlite3 tool) deletes the rig shown and adds another, which takes its
// row id. Update and Delete act on no row but the one shown: each says that it changed, and
// the window shows the table as it is; the other program's row is as it left it.
TEST_F(CmdSetup, ARigReplacedByAnotherProgramIsNeitherUpdatedNorDeleted) {
  const std::string said = "The rig definition shown was changed or deleted by another program after it was read from " +
                           files::Resolve("rigsetup.mdb").string() + ": ";
  // Each case is a way of acting on the row shown, with the complete message it must give. The
  // messages share their opening and differ in what was not done: changes not stored, or the rig
  // not deleted.
  struct Case {
    const char* what;
    std::function<void(CmdSetupF&)> press;
    std::string said;
  } cases[] = {
      {"Update",
       [](CmdSetupF& w) {
         Type(w, "USB", "mine");
         w.Command4_Click();
       },
       said + "your changes to it were not stored. The window now shows the rig definitions as they are."},
      {"another rig picked after typing",
       [this](CmdSetupF& w) {
         Type(w, "USB", "mine");
         Pick(w, "A-rig");
       },
       said + "your changes to it were not stored. The window now shows the rig definitions as they are."},
      {"Delete",
       [this](CmdSetupF& w) {
         // The answer is set before the click, since the question is asked inside the handler.
         dialogs.msgBoxAnswers = {ui::vbYes};
         w.Command3_Click();
       },
       said + "it was not deleted. The window now shows the rig definitions as they are."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigsetup");
    AddRig("A-rig", {{"USB", "a"}});
    AddRig("B-rig", {{"USB", "b"}});
    auto& w = Open();
    Pick(w, "B-rig");
    ASSERT_EQ(Field(w, "USB"), "b");
    // SQLite normally numbers a new row one above the largest rowid. With A-rig at 1 and B-rig at
    // 2, deleting B-rig and adding C-rig gives C-rig the 2 again, so the rowid alone cannot tell
    // the window that its row was replaced.
    otherprogram::Sqlite(folder.path() / "rigsetup.mdb",
                         "DELETE FROM rigsetup WHERE RigName = 'B-rig';"
                         "INSERT INTO rigsetup (RigName, USB) VALUES ('C-rig', 'theirs');");
    ASSERT_EQ(otherprogram::Sqlite(folder.path() / "rigsetup.mdb", "SELECT max(rowid) FROM rigsetup;"),
              otherprogram::Sqlite(folder.path() / "rigsetup.mdb",
                                   "SELECT rowid FROM rigsetup WHERE RigName = 'C-rig';"))
        << "the new row took the freed id";
    dialogs.shown.clear();
    c.press(w);
    // Delete shows its question first, so the message is looked for as the last prompt. The
    // substitute text keeps back() from being called on an empty list.
    EXPECT_EQ(dialogs.prompts().empty() ? "(nothing said)" : dialogs.prompts().back(), c.said);
    EXPECT_EQ(Column("rigsetup", "RigName", "rigname"), (std::vector<std::string>{"A-rig", "C-rig"}));
    EXPECT_EQ(Value("rigsetup", "RigName", "C-rig", "USB"), "theirs");
    // The window falls back to A-rig, so this checks that the typed text did not land there
    // either.
    EXPECT_EQ(Value("rigsetup", "RigName", "A-rig", "USB"), "a");
    EXPECT_EQ(w.ContestCombo.Items(), (std::vector<std::string>{"A-rig", "C-rig"}));
    EXPECT_EQ(Field(w, "RigName"), "A-rig");
    ui::Forms::Unload(w);
  }
}

TEST_F(CmdSetup, DeleteAsksAndRefillsTheList) {
  AddRig("A-rig");
  AddRig("B-rig");
  auto& w = Open();
  Pick(w, "B-rig");
  dialogs.msgBoxAnswers = {ui::vbNo};
  w.Command3_Click();
  EXPECT_EQ(Count("rigsetup"), 2);
  EXPECT_EQ(dialogs.prompts().back(), "Are you sure you want to delete this record?");
  // The low three bits of the buttons value hold the button set, the higher ones the icon and the
  // default button. With vbYesNo as 4 and vbCritical as 16, for example, 20 & 7 gives 4.
  EXPECT_EQ(dialogs.shown.back().buttons & 7, ui::vbYesNo);
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.Command3_Click();
  EXPECT_EQ(Column("rigsetup", "RigName"), (std::vector<std::string>{"A-rig"}));
  EXPECT_EQ(Field(w, "RigName"), "A-rig");
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.Command3_Click();  // the only row
  EXPECT_EQ(Count("rigsetup"), 0);
  EXPECT_EQ(w.ContestCombo.ListCount(), 0);
  EXPECT_EQ(Field(w, "RigName"), "");
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.Command3_Click();  // nothing left to delete: nothing happens
  EXPECT_EQ(Count("rigsetup"), 0);
}

// Copy to New Record: the source named by the list, an existing "New Record" or none.
TEST_F(CmdSetup, CopyToNewRecord) {
  struct Case {
    const char* what;
    bool newRecordExists;
    const char* listText;
    // The fixture gives a column that holds no value as the text <null>.
    const char* usbAfter;  // USB of the one "New Record" row
    const char* cap1After;
  };
  const Case cases[] = {
      {"source copied into a new row", false, "O'Neil 857", "MD2;", "VOX"},
      {"source copied over the old New Record", true, "O'Neil 857", "MD2;", "VOX"},
      {"no source: New Record keeps its values", true, "", "kept", "<null>"},
      {"no source and no New Record: an empty row", false, "", "<null>", "<null>"},
      {"New Record copied onto itself", true, "New Record", "kept", "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigsetup");
    AddRig("O'Neil 857", {{"USB", "MD2;"}, {"Cap1", "VOX"}, {"SendAsHEX", "True"}});
    if (c.newRecordExists) AddRig("New Record", {{"USB", "kept"}});
    auto& w = Open();
    // Only the text is set and no click handler runs, so the copy takes its source from the
    // combo's text at the time of the button press. An empty text means no source.
    w.ContestCombo.Text = c.listText;
    dialogs.shown.clear();
    w.Command2_Click();
    // In every case this is the source and one New Record: an existing New Record is reused, never
    // joined by a second.
    EXPECT_EQ(Count("rigsetup"), 2);
    EXPECT_EQ(Value("rigsetup", "RigName", "New Record", "USB"), c.usbAfter);
    EXPECT_EQ(Value("rigsetup", "RigName", "New Record", "Cap1"), c.cap1After);
    EXPECT_EQ(Value("rigsetup", "RigName", "O'Neil 857", "USB"), "MD2;");  // the source stays
    EXPECT_EQ(Field(w, "RigName"), "New Record");
    EXPECT_EQ(w.ContestCombo.Text(), "New Record");
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0],
              "Ready for entry. Change 'New Record' to actual name of rig. Click on update after you have entered "
              "the new information. ");
    // The next case seeds the table afresh and needs a window loaded from those rows.
    ui::Forms::Reset();
  }
}

// The cases follow the order of preference: a row already named New Record, then a row without a
// name, and only then an added row.
TEST_F(CmdSetup, NewBlankRecordReusesBeforeAdding) {
  struct Case {
    const char* what;
    Fields rows;
    // Two rows are there before the click, A-rig and the case's own, so 2 means that a row was
    // reused and 3 that one was added.
    long rowsAfter;
    const char* usbShown;
  };
  const Case cases[] = {
      {"an existing New Record keeps its content", {{"RigName", "New Record"}, {"USB", "kept"}}, 2, "kept"},
      {"a row without a name is reused", {{"RigName", ""}, {"USB", "blank"}}, 2, "blank"},
      {"otherwise a new empty row", {{"RigName", "Other"}, {"USB", "x"}}, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigsetup");
    AddRig("A-rig", {{"USB", "a"}});
    Add("rigsetup", c.rows);
    auto& w = Open();
    dialogs.shown.clear();
    w.Command5_Click();
    EXPECT_EQ(Count("rigsetup"), c.rowsAfter);
    EXPECT_EQ(Field(w, "RigName"), "New Record");
    EXPECT_EQ(Field(w, "USB"), c.usbShown);
    // The combo is left empty here, whereas the copy button puts New Record into it.
    EXPECT_EQ(w.ContestCombo.Text(), "");
    EXPECT_EQ(dialogs.prompts().back(),
              "Ready for entry. Change 'New Record' to the actual rig name. Click on update after you have entered "
              "the new information. ");
    ui::Forms::Reset();
  }
}

// The blank row is renamed in place: after the update the table lists the two rigs and no New
// Record beside them.
TEST_F(CmdSetup, NewRigFromBlankRecordThroughUpdate) {
  AddRig("A-rig");
  auto& w = Open();
  w.Command5_Click();
  Type(w, "RigName", "FT-991");
  Type(w, "RigType", "Yaesu");
  w.Command4_Click();
  EXPECT_EQ(Column("rigsetup", "RigName", "rigname"), (std::vector<std::string>{"A-rig", "FT-991"}));
  EXPECT_EQ(Value("rigsetup", "RigName", "FT-991", "RigType"), "Yaesu");
}

// The names are compared with their case, so KENWOOD gives the message while Kenwood does not, and
// an empty type is accepted. The message only advises: the text stays as typed in every case.
TEST_F(CmdSetup, RigTypeCheck) {
  struct Case {
    const char* text;
    bool message;
  };
  for (const Case& c : {Case{"Kenwood", false}, Case{"Ten-Tec", false}, Case{"Icom", false}, Case{"Yaesu", false},
                        Case{"", false}, Case{"KENWOOD", true}, Case{"Elecraft", true}}) {
    SCOPED_TRACE(c.text);
    auto& w = Open();
    dialogs.shown.clear();
    w.Text19.Text = c.text;
    w.RigType_LostFocus();
    EXPECT_EQ(dialogs.shown.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(dialogs.prompts()[0],
                  "You can enter anything in Rig Type but the valid names for receiving packets are Icom, Kenwood, "
                  "Ten-Tec, and Yeasu.");
    }
    EXPECT_EQ(w.Text19.Text(), c.text);
  }
}

// The check runs when the titles box loses the focus, so the window is shown and the focus really
// moved to another box. The titles go to the main window's SliderTitles, which is why that form is
// fetched as well.
TEST_F(CmdSetup, SliderTitlesCheck) {
  auto& m = ui::Forms::get<mainwin::RigForm>();
  auto& w = Open();
  w.Show();
  // eleven titles replace the shared list, untrimmed
  w.Text93.SetFocus();
  // Ten commas separate eleven titles. The blank before b is kept.
  w.Text93.Text = "a, b,c,d,e,f,g,h,i,j,k";
  w.Text19.SetFocus();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(m.SliderTitles, (std::vector<std::string>{"a", " b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}));
  // three titles: the message, the focus back, the list still eleven long
  w.Text93.SetFocus();
  w.Text93.Text = "x,y,z";
  w.Text19.SetFocus();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(dialogs.prompts()[0], "You need 10 commas in the title Desc Field which means you need 11 titles");
  EXPECT_EQ(w.ActiveControl(), &w.Text93);
  EXPECT_EQ(w.Text93.Text(), "x,y,z");
  ASSERT_EQ(m.SliderTitles.size(), 11u);
  // A wrong count gives the message but still replaces the list: x, y and z take places 0 to 2,
  // and empty titles fill it up to eleven.
  EXPECT_EQ(m.SliderTitles[2], "z");
  EXPECT_EQ(m.SliderTitles[3], "");
  // an empty field: nothing
  dialogs.shown.clear();
  // The focus is already back in this box after the refusal, so moving to Text19 runs the check
  // again. An empty field leaves the earlier titles in place, hence the x below.
  w.Text93.Text = "";
  w.Text19.SetFocus();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(m.SliderTitles[0], "x");
}

TEST_F(CmdSetup, HelpAndClose) {
  auto& w = Open();
  w.Command6_Click();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  const std::string help = dialogs.prompts()[0];
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // help begins.
  EXPECT_EQ(help.rfind("If the checkboxes 'Send as Hex' and 'Reverse DATA' are not checked", 0), 0u);
  EXPECT_NE(help.find("inserting {20-0} after the entry (the numbers can be any value)."), std::string::npos);
  EXPECT_NE(help.find("SH<NOTCH>{20-0}."), std::string::npos);
  EXPECT_NE(help.find("See HELP for more details on the other commands.Although the reserved words"), std::string::npos);
  EXPECT_NE(help.find("reserved word. \r\nThe get slider is user defined."), std::string::npos);
  const std::string tail = "\r\n4. 32 this is the response command that the system will look for ";
  // Compares the end of the help. The help must be at least as long as the tail, otherwise the
  // unsigned subtraction wraps round and substr throws.
  EXPECT_EQ(help.substr(help.size() - tail.size()), tail);
  w.Command1_Click();
  EXPECT_EQ(dialogs.prompts()[1], "In order for your changes to take effect\r\nyou will need to stop and start the Rig.");
  // find reports a window only if it is open, so the null pointer shows that the close button
  // unloaded it. Calling get here would load it again.
  EXPECT_EQ(ui::Forms::find<CmdSetupF>(), nullptr);
}

}  // namespace
