// Function keys F1..F9 and the function records of table rigfn: reload on a new
// frequency (mode, values, auto-press 0.05 s apart), store with Enter or a note, delete
// with "Clear", the key list and the right press.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <map>

#include "platform/ui/qt/view.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rigdb/fn_form.h"
#include "rigdb/imp_exp.h"
#include "tests/panel/panel_fixture.h"

namespace {

using Row = std::map<std::string, std::string>;

class FunctionKeys : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(db::EnsureRigDatabase());
    Display("14070.00");
  }
  // A row of table rigfn; flags given as "True".
  static void AddRecord(const Row& fields) {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    ASSERT_TRUE(rs.AddNew()) << rs.Error();
    for (const auto& [column, value] : fields) ASSERT_TRUE(rs.SetField(column, value)) << column << rs.Error();
    ASSERT_TRUE(rs.Update()) << rs.Error();
  }
  // Every row of table rigfn in the table's order, each field as text ("" for none).
  static std::vector<Row> Records() {
    std::vector<Row> out;
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    for (bool ok = rs.MoveFirst(); ok && !rs.Eof(); ok = rs.MoveNext()) {
      Row row;
      for (const auto& c : rs.Columns()) row[c.name] = rs.Text(c.name);
      out.push_back(row);
    }
    return out;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (int i = 0; i <= 8; ++i) out.push_back(f->Text5(i).Text());
    return out;
  }
  void FillBoxes(const std::string& text) {
    for (int i = 0; i <= 8; ++i) f->Text5(i).Text = text + std::to_string(i);
  }
};

TEST_F(FunctionKeys, GetFNLoadsModeValuesAndPressesFlaggedKeysApart) {
  AddRecord({{"RigName", "TS-X"}, {"Freq", "14070.00"}, {"Mode", "LSB"}, {"FNT2", "12"}, {"FNP2", "True"},
             {"FNP5", "True"}});
  FillBoxes("old");
  f->Mode.Caption = "USB";
  Wire();
  const double start = clk::Monotonic();
  f->GetFN();
  EXPECT_EQ(f->Mode.Caption(), "LSB");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"", "12", "", "", "", "", "", "", ""}));
  ASSERT_EQ(times.size(), 3u) << Wire();
  EXPECT_EQ(times[0].second, "MD1;") << "the mode first";
  EXPECT_EQ(times[1].second, "F2;");
  EXPECT_EQ(times[2].second, "F5;");
  EXPECT_GE(times[1].first - start, 0.05);
  EXPECT_GE(times[2].first - times[1].first, 0.05);
  EXPECT_LT(times[2].first - start, 0.2);
}

TEST_F(FunctionKeys, GetFNWithoutRecordEmptiesTheBoxesAndWithNoneChangesNothing) {
  FillBoxes("v");
  f->Text5(3).Visible = true;
  f->Mode.Caption = "USB";
  Wire();
  f->GetFN();
  EXPECT_EQ(Boxes(), std::vector<std::string>(9, ""));
  EXPECT_TRUE(f->Text5(3).Visible()) << "visibility stays";
  EXPECT_EQ(f->Mode.Caption(), "USB");
  EXPECT_EQ(Wire(), "");

  FillBoxes("v");
  f->RigName = "NONE";
  f->GetFN();
  EXPECT_EQ(f->Text5(0).Text(), "v0");
}

TEST_F(FunctionKeys, OnlyTheSixModesSpeltExactlySwitchTheMode) {
  struct Case {
    const char* stored;
    const char* caption;  // afterwards, from "USB"
  } cases[] = {{"USB", "USB"}, {"LSB", "LSB"}, {"CW", "  CW"}, {"FM", "  FM"}, {"AM", "  AM"},
               {"RTTY", "RTTY"}, {"lsb", "USB"}, {"SSB", "USB"}, {"", "USB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Display("7000.00");
    {
      db::Database base(db::kRigDatabase);
      auto rs = base.OpenTable("rigfn");
      while (rs.MoveFirst() && !rs.Eof()) rs.Delete();
    }
    AddRecord({{"RigName", "TS-X"}, {"Freq", "7000.00"}, {"Mode", c.stored}});
    f->Mode.Caption = "USB";
    f->GetFN();
    EXPECT_EQ(f->Mode.Caption(), c.caption);
  }
}

TEST_F(FunctionKeys, EnterStoresTheNineBoxesTheModeAndThePendingNote) {
  f->Mode.Caption = "  CW";
  FillBoxes("x");
  f->Text5(4).Text = "";
  f->Text5(2).Visible = true;
  f->Text5(2).InputKeyDown(13, ui::vbShiftMask);
  EXPECT_FALSE(f->Text5(2).Visible());
  EXPECT_EQ(f->Text5(2).Text(), "x2") << "the box keeps its text";
  auto rows = Records();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["RigName"], "TS-X");
  EXPECT_EQ(rows[0]["Freq"], "14070.00");
  EXPECT_EQ(rows[0]["FNT1"], "x0");
  EXPECT_EQ(rows[0]["FNT5"], "");
  EXPECT_EQ(rows[0]["FNT9"], "x8");
  EXPECT_EQ(rows[0]["Mode"], "CW");
  EXPECT_EQ(rows[0]["Desc"], "");
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(rows[0]["FNP" + std::to_string(n)], "False") << n;

  // another key leaves the box and stores nothing
  int other = 65;
  f->Text5(2).Visible = true;
  f->Text5(2).Text = "changed";
  f->Text5_KeyDown(2, other, 0);
  EXPECT_TRUE(f->Text5(2).Visible());
  EXPECT_EQ(Records()[0]["FNT3"], "x2");
}

TEST_F(FunctionKeys, ANoteIsStoredAndADigitNoteFlagsItsKey) {
  dialogs.inputAnswers = {{"7", false}, {"hello", false}};
  f->Command45_Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].prompt, "Enter a note for this memory location.");
  auto rows = Records();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["Desc"], "7");
  EXPECT_EQ(rows[0]["FNP7"], "True");
  EXPECT_EQ(f->PendingNote, "");

  f->Command45_Click();
  rows = Records();
  ASSERT_EQ(rows.size(), 1u) << "the same record";
  EXPECT_EQ(rows[0]["Desc"], "hello");
  EXPECT_EQ(rows[0]["FNP7"], "True") << "no flag is ever cleared";

  // Enter after a note: the note goes
  int enter = 13;
  f->Text5_KeyDown(0, enter, 0);
  EXPECT_EQ(Records()[0]["Desc"], "");

  // a cancelled box stores nothing
  dialogs.inputAnswers = {{"", true}};
  f->Command45_Click();
  EXPECT_EQ(Records().size(), 1u);
}

// The main window on screen: the memory-note button "M" clicked with the mouse, its box
// confirmed with Enter. The box takes the key's press; its release comes back to the
// focused "M", as the window system delivers it, and must not open a second box.
class FunctionKeysOnScreen : public FunctionKeys {
 protected:
  void SetUp() override {
    FunctionKeys::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script, the rest is real
    f->Show();
    button = ui::qt::WidgetOf(f->Command45);
    ASSERT_TRUE(button);
  }
  void TearDown() override {
    ui::qt::RemoveView();
    FunctionKeys::TearDown();
  }
  void Send(QEvent::Type type, Qt::Key key) {
    QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Return ? QString("\r") : QString());
    e.setTimestamp(++stamp);
    QApplication::sendEvent(button, &e);
  }
  void Click() {
    const QPointF at(5, 5), global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    press.setTimestamp(++stamp);
    release.setTimestamp(++stamp);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
  }
  QWidget* button = nullptr;
  ulong stamp = 5000;
};

TEST_F(FunctionKeysOnScreen, EnterThatConfirmsTheNoteDoesNotAskAgain) {
  dialogs.inputAnswers = {{"first", false}, {"second", false}};
  Click();
  Send(QEvent::KeyRelease, Qt::Key_Return);  // the release of the Enter that confirmed the box
  EXPECT_EQ(dialogs.prompts("InputBox").size(), 1u);
  auto rows = Records();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["Desc"], "first");

  // Enter pressed and released on the focused button asks once
  Send(QEvent::KeyPress, Qt::Key_Return);
  Send(QEvent::KeyRelease, Qt::Key_Return);
  EXPECT_EQ(dialogs.prompts("InputBox").size(), 2u);
  EXPECT_EQ(Records()[0]["Desc"], "second");
}

TEST_F(FunctionKeys, WithNoneNothingIsStoredAndTheNoteWaits) {
  f->RigName = "NONE";
  dialogs.inputAnswers = {{"later", false}};
  f->Command45_Click();
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(f->PendingNote, "later");
  f->RigName = "TS-X";
  f->UpdateRig("");
  EXPECT_EQ(Records()[0]["Desc"], "later");
}

TEST_F(FunctionKeys, FirstOfTwoRowsIsUsedAndClearDeletesIt) {
  AddRecord({{"RigName", "TS-X"}, {"Freq", "14070.00"}, {"FNT1", "first"}});
  AddRecord({{"RigName", "ts-x"}, {"Freq", "14070.00"}, {"FNT1", "second"}});
  AddRecord({{"RigName", "TS-X"}, {"Freq", "14070.0"}, {"FNT1", "other frequency"}});
  f->GetFN();
  EXPECT_EQ(f->Text5(0).Text(), "first");

  f->Text5(1).Visible = true;
  f->Command30_MouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(Records().size(), 3u) << "right press: nothing";
  f->Command30_MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"All Functions have been deleted for this frequency"});
  EXPECT_EQ(Boxes(), std::vector<std::string>(9, ""));
  EXPECT_FALSE(f->Text5(1).Visible());
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_EQ(Records()[0]["FNT1"], "second");
  f->GetFN();
  EXPECT_EQ(f->Text5(0).Text(), "second") << "letter case of the rig name does not matter";

  // nothing for the frequency: no message
  dialogs.shown.clear();
  Display("3500.00");
  f->DelFN();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Records().size(), 2u);
}

// The function-record window, shown or hidden (as while it scans), works on what the keys
// stored or deleted from the moment they did it.
TEST_F(FunctionKeys, TheRecordWindowFollowsAStoreAndADeleteAtOnce) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    auto& w = ui::Forms::get<rigdb::FNForm>();
    if (shown) w.Show();
    ASSERT_EQ(w.Data1.Recordset().RecordCount(), 0);
    FillBoxes("v");
    int enter = 13;
    f->Text5_KeyDown(0, enter, 0);
    ASSERT_EQ(w.Data1.Recordset().RecordCount(), 1);
    EXPECT_EQ(w.Data1.Recordset().Text("FNT1"), "v0");
    f->Text5(0).Text = "changed";
    f->Text5_KeyDown(0, enter, 0);
    EXPECT_EQ(w.Data1.Recordset().Text("FNT1"), "changed");
    f->DelFN();
    EXPECT_EQ(w.Data1.Recordset().RecordCount(), 0);
    ui::Forms::Unload(w);
  }
}

// A quote typed into the frequency display is no frequency: not taken, so the keys and the
// records stay those of the frequency in use, and no text of it reaches a query.
TEST_F(FunctionKeys, AQuoteInTheFrequencyFindsNothingAndBreaksNothing) {
  AddRecord({{"RigName", "TS-X"}, {"Freq", "14070.00"}, {"FNT1", "a"}});
  Display("7000.00");
  Display("14070.00' OR '1'='1");
  EXPECT_EQ(f->Frequency.Text(), "7000.00");
  f->Text5(0).Text = "keep";
  f->GetFN();
  EXPECT_EQ(f->Text5(0).Text(), "");
  f->DelFN();
  EXPECT_EQ(Records().size(), 1u);
  f->Text5(0).Text = "v";
  f->UpdateRig("");
  auto rows = Records();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]["Freq"], "7000.00") << "the frequency in use is stored, no letter of the text typed";
  EXPECT_EQ(rows[0]["FNT1"], "a");
}

// A frequency change while the keys of one record are being pressed: the newer record
// takes over and the older record's remaining keys are not pressed with the new values.
TEST_F(FunctionKeys, ANewerGetFNStopsTheOlderOnesPresses) {
  AddRecord({{"RigName", "TS-X"}, {"Freq", "14070.00"}, {"FNP1", "True"}, {"FNP9", "True"}});
  AddRecord({{"RigName", "TS-X"}, {"Freq", "7000.00"}, {"FNP2", "True"}});
  bool once = false;
  monitor->AscSend.Change.connect([&] {
    if (once || monitor->AscSend.Text().find("F1;") == std::string::npos) return;
    once = true;
    clock.after(0.01, [&] {
      Display("7000.00");
      f->GetFN();
    });
  });
  Wire();
  f->GetFN();
  EXPECT_EQ(Wire(), "F1;F2;");
}

TEST_F(FunctionKeys, KeysSendRightPressOpensTheBoxHoverShowsTheDescription) {
  widgets::CandyButton* keys[] = {&f->Command2, &f->Command3, &f->Command4,  &f->Command5, &f->Command6,
                                  &f->Command7, &f->Command19, &f->Command20, &f->Command21};
  f->Show();
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    f->Text5(n - 1).Text = "v";
    Wire();
    keys[n - 1]->InputClick();
    EXPECT_EQ(Wire(), "F" + std::to_string(n) + ";");
    f->RigSession().RigDef.Fdesc[static_cast<size_t>(n)] = "desc " + std::to_string(n);
    keys[n - 1]->InputMouseMove(0, 0, 10, 10);
    EXPECT_EQ(keys[n - 1]->ToolTipText(), "desc " + std::to_string(n));

    ui::TextBox& box = f->Text5(n - 1);
    box.Visible = false;
    const long long before = box.ZOrderSequence();
    keys[n - 1]->InputMouseDown(ui::vbLeftButton, 0, 10, 10);
    EXPECT_FALSE(box.Visible()) << "left press: nothing";
    keys[n - 1]->InputMouseDown(ui::vbRightButton, 0, 10, 10);
    EXPECT_TRUE(box.Visible());
    EXPECT_EQ(f->ActiveControl(), &box);
    EXPECT_EQ(box.ZOrderSequence() != before, n != 6) << "F6's box is not raised";
  }
}

TEST_F(FunctionKeys, KeyListAndExchangeWindow) {
  f->RigSession().RigDef.Fdesc = {};
  EXPECT_EQ(f->FunctionKeyList(), "1 = \r\n2 = .\r\n3 = .\r\n4 = .\r\n5 = .\r\n6 = .\r\n7 = .\r\n8 = .\r\n9 = .\r\n");
  f->Command2.Caption = "Tuner";
  f->RigSession().RigDef.Fdesc[1] = "Start the tuner";
  f->RigSession().RigDef.Fdesc[2] = "Split";
  f->Command25_MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Tuner = Start the tuner\r\n2 = Split.\r\n3 = .\r\n4 = .\r\n"
                                                       "5 = .\r\n6 = .\r\n7 = .\r\n8 = .\r\n9 = .\r\n"});
  EXPECT_FALSE(ui::Forms::Visible<rigdb::ImpExp>());
  f->Command25_MouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_TRUE(ui::Forms::Visible<rigdb::ImpExp>());
}

}  // namespace
