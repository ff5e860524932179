// The function-record window: grid, recall, delete, sound source and its state file.
#include <gtest/gtest.h>

#include <algorithm>

#include "accessories/set_scan_f.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "sound/meter_input.h"
#include "rigdb/imp_exp.h"
#include "rigwin/debug_form.h"
#include "tests/rigdb/fn_fixture.h"
#include "tests/support/other_program.h"
#include "tests/support/faces.h"

namespace {

using rigdb::FNForm;
using rigdbtest::FnFormTest;
using V = std::vector<std::string>;

class FnForm : public FnFormTest {
 protected:
  // The station on, a TS-570 on port 1 whose definition knows USB and LSB only.
  void StationOnAsTs570() {
    main->StartedFlag = true;
    main->SetRigPort(1);
    main->RigName = "TS-570";
    main->RigSession().RigDef = {};
    main->RigSession().RigDef.USB = "MD2;";
    main->RigSession().RigDef.LSB = "MD1;";
  }
};

TEST_F(FnForm, GridShowsTheRecordsInTableOrder) {
  Record("TS-570", "14060.00", "CW", "Y", {{"Desc", "qrp"}, {"FNT1", "0600"}, {"FNP1", "True"}});
  Record("IC-706", "7030.00", "LSB");
  auto& w = Open();
  EXPECT_EQ(w.Caption(), "Function Definitions");
  EXPECT_EQ(w.Label1.Caption(), "Double Click on entry to retrieve");
  ASSERT_EQ(w.DBGrid1.Cols(), 23);
  EXPECT_EQ(w.DBGrid1.Head(0).Caption(), "Scan");
  EXPECT_EQ(w.DBGrid1.Head(3).Caption(), "Description");
  EXPECT_EQ(w.DBGrid1.Head(4).Caption(), "FN1");
  EXPECT_EQ(w.DBGrid1.Head(13).Caption(), "1");
  EXPECT_EQ(w.DBGrid1.Head(22).Caption(), "Mode");
  EXPECT_EQ(w.DBGrid1.Cell(0, 1).Text(), "TS-570");
  EXPECT_EQ(w.DBGrid1.Cell(0, 0).Text(), "Y");
  EXPECT_EQ(w.DBGrid1.Cell(0, 3).Text(), "qrp");
  EXPECT_EQ(w.DBGrid1.Cell(0, 4).Text(), "0600");
  EXPECT_EQ(w.DBGrid1.Cell(0, 13).Text(), "True");
  EXPECT_EQ(w.DBGrid1.Cell(1, 2).Text(), "7030.00");
  EXPECT_EQ(w.DBGrid1.Selector(0).Caption(), ">");
  EXPECT_EQ(w.DBGrid1.Selector(2).Caption(), "*");  // the row for additions
  EXPECT_FALSE(w.DBGrid1.Cell(3, 0).Visible());
}

TEST_F(FnForm, GridEditsAddsAndRefuses) {
  Record("TS-570", "14060.00");
  auto& w = Open();
  w.Show();
  // a changed cell is stored when it loses the focus
  auto& scan = w.DBGrid1.Cell(0, 0);
  scan.SetFocus();
  scan.Text = "y";
  w.ScanStartF.SetFocus();
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "Scan"), "y");
  // text typed into the empty row adds a row
  auto& freq = w.DBGrid1.Cell(1, 2);
  freq.SetFocus();
  freq.Text = "3560.00";
  w.ScanStartF.SetFocus();
  EXPECT_EQ(Column("rigfn", "Freq"), (V{"14060.00", "3560.00"}));
  EXPECT_EQ(w.DBGrid1.Selector(1).Caption(), ">");
  EXPECT_EQ(w.DBGrid1.Selector(2).Caption(), "*");
  // a value the table refuses: the database's message, the cell shows the stored value
  auto& flag = w.DBGrid1.Cell(0, 13);
  flag.SetFocus();
  flag.Text = "perhaps";
  w.ScanStartF.SetFocus();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(flag.Text(), "False");
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "FNP1"), "False");
}

TEST_F(FnForm, ReloadShowsRowsStoredElsewhere) {
  auto& w = Open();
  EXPECT_EQ(w.DBGrid1.Cell(0, 1).Text(), "");
  Record("TS-570", "14060.00");
  w.Data1.Refresh();  // as the main window does after storing a record
  EXPECT_EQ(w.DBGrid1.Cell(0, 1).Text(), "TS-570");
}

TEST_F(FnForm, AWindowLoadedHiddenShowsTheTableAsItIsWhenShown) {
  auto& w = Open();  // loaded hidden at start, as the main window's timer does
  Record("TS-570", "14060.00");
  Record("IC-706", "7030.00");
  EXPECT_EQ(w.DBGrid1.Cell(0, 1).Text(), "");
  w.Show();
  EXPECT_EQ(w.DBGrid1.Cell(0, 1).Text(), "TS-570");
  EXPECT_EQ(w.DBGrid1.Cell(1, 1).Text(), "IC-706");
  // the current record stays current across a reload, also when rows before it go
  Select(w, 1);
  w.Hide();
  Remove("rigfn", "RigName", "TS-570");
  Record("FT-817", "3560.00");
  w.Show();
  EXPECT_EQ(w.DBGrid1.Row(), 0);
  EXPECT_EQ(w.DBGrid1.ColumnText(1), "IC-706");
  EXPECT_EQ(w.DBGrid1.Cell(1, 1).Text(), "FT-817");
  // the small exchange window's import reaches the loaded window too
  Put("RigFunctions.csv", "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"False\",\"False\",\"False\","
                          "\"False\",\"False\",\"False\",\"False\",\"False\",\"False\",\"K2\",\"28060.00\"\r\n");
  dialogs.msgBoxAnswers = {ui::vbYes};
  ui::Forms::get<rigdb::ImpExp>().Command2_Click();
  EXPECT_EQ(w.DBGrid1.Cell(2, 1).Text(), "K2");
}

TEST_F(FnForm, DeleteKeyRemovesTheHighlightedRow) {
  Record("TS-570", "14060.00");
  Add("rigfn", {{"FNT1", "x"}});  // a blank row the Delete button cannot remove
  Record("IC-706", "7030.00");
  auto& w = Open();
  w.Show();
  auto deleteKey = [&](int row) { return w.DBGrid1.Cell(row, 3).InputKeyDown(46, 0); };
  // Delete in a cell of a row that is not highlighted is the cell's own
  w.DBGrid1.Cell(1, 3).SetFocus();
  EXPECT_EQ(deleteKey(1), 46);
  EXPECT_TRUE(dialogs.shown.empty());

  w.DBGrid1.Selector(1).InputClick();
  EXPECT_EQ(w.DBGrid1.SelectedRow(), 1);
  EXPECT_EQ(w.DBGrid1.Cell(1, 0).BackColor(), static_cast<vb::Colour>(static_cast<int32_t>(0x8000000Du)));
  dialogs.msgBoxAnswers = {ui::vbNo};
  EXPECT_EQ(deleteKey(1), 0);
  EXPECT_EQ(dialogs.prompts().back(), "Are you sure you want to delete record  ?");
  EXPECT_EQ(Count("rigfn"), 3);
  dialogs.msgBoxAnswers = {ui::vbYes};
  deleteKey(1);
  EXPECT_EQ(Column("rigfn", "RigName"), (V{"TS-570", "IC-706"}));
  EXPECT_EQ(w.DBGrid1.Cell(1, 1).Text(), "IC-706");
  EXPECT_EQ(w.DBGrid1.SelectedRow(), -1);

  // a click into another row ends the highlight; so does typing
  w.DBGrid1.Selector(0).InputClick();
  w.DBGrid1.Cell(1, 3).SetFocus();
  EXPECT_EQ(w.DBGrid1.SelectedRow(), -1);
  w.DBGrid1.Selector(0).InputClick();
  w.DBGrid1.Cell(0, 3).InputKeyPress('a');
  EXPECT_EQ(w.DBGrid1.SelectedRow(), -1);
  // the row for additions cannot be highlighted
  w.DBGrid1.Selector(2).InputClick();
  EXPECT_EQ(w.DBGrid1.SelectedRow(), -1);
  EXPECT_EQ(Count("rigfn"), 2);
}

// Coming back to the window gives the focus back to the cell that held it: nothing was
// clicked, so the highlighted row and the current row stay, also where the grid was scrolled
// meanwhile and that cell now shows another row.
TEST_F(FnForm, ComingBackKeepsTheHighlightAndTheCurrentRow) {
  for (int k = 0; k < 30; ++k) Record("RIG-" + std::to_string(k), std::to_string(7000 + k) + ".00");
  auto& w = Open();
  main->Show();
  w.Show();
  w.DBGrid1.Selector(1).InputClick();
  ASSERT_EQ(w.DBGrid1.SelectedRow(), 1);
  const long current = w.DBGrid1.Row();
  w.DBGrid1.Scroll.Value = 5;
  main->InputActivate();
  w.InputActivate();
  EXPECT_EQ(w.DBGrid1.SelectedRow(), 1);
  EXPECT_EQ(w.DBGrid1.Row(), current);
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.DBGrid1.Scroll.Value = 0;
  w.DBGrid1.Cell(1, 3).InputKeyDown(46, 0);
  EXPECT_EQ(Count("rigfn"), 29) << "Delete still takes the row highlighted";
}

TEST_F(FnForm, RecallSendsTheFrequencyAndSetsTheMode) {
  struct Case {
    const char* mode;
    V modes;
  };
  const Case cases[] = {{"CW", {"mode CW"}},          {"CW-R", {"mode CW"}},   {"cw", {}},
                        {"USBAM", {"mode AM", "mode USB"}}, {"LSB", {"mode LSB"}}, {"USB", {"mode USB"}},
                        {"RTTYFM", {"mode FM", "mode RTTY"}}, {"", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Clear("rigfn");
    Record("OTHER-RIG", "14060.00", c.mode);
    auto& w = Open();
    w.Data1.Refresh();
    ReadFace(main->FreqDisp).Text = "7000.00";
    ResetLog();
    w.DBGrid1.Cell(0, 1).InputDblClick();
    V expected = {"send 14060.00 locked"};  // written and sent once, the lock held
    expected.insert(expected.end(), c.modes.begin(), c.modes.end());
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ReadFace(main->FreqDisp).Text(), "14060.00");
    EXPECT_FALSE(main->Changes().FromRig(rig::Value::Frequency));
    EXPECT_EQ(ui::Forms::ActiveForm(), main);
  }
}

// With the station on, the frequency's commit loads the record (GetFN) and switches to its
// mode: the mode goes out once, not a second time from the recall.
TEST_F(FnForm, RecallWithTheStationOnSetsTheModeOnce) {
  StationOnAsTs570();
  auto& monitor = ui::Forms::get<rig::DebugFormF>();
  monitor.Show();
  for (const char* mode : {"USB", "CW-R"}) {
    SCOPED_TRACE(mode);
    Clear("rigfn");
    Record("TS-570", "14060.00", mode);
    auto& w = Open();
    w.Data1.Refresh();
    ReadFace(main->FreqDisp).Text = "7000.00";
    main->SetLower();
    ResetLog();
    monitor.AscSend.Text = "";
    w.DBGrid1.Cell(0, 1).InputDblClick();
    V modes;
    for (const std::string& l : log)
      if (l.rfind("mode ", 0) == 0) modes.push_back(l);
    EXPECT_EQ(std::count(log.begin(), log.end(), "send 14060.00 locked"), 1);
    // "CW-R" is no mode GetFN knows: the recall finds CW in it
    EXPECT_EQ(modes, std::string(mode) == "USB" ? V{"mode USB"} : V{"mode CW"});
    const std::string sent = monitor.AscSend.Text();
    EXPECT_EQ(sent.find("MD2;"), sent.rfind("MD2;")) << sent;
  }

  // the rig reported the record's frequency, and its own dial has moved since: the recall
  // tells the rig all the same
  main->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  {
    rig::OriginScope fromRig(main->Changes(), rig::Value::Frequency, rig::Origin::Rig);
    ReadFace(main->FreqDisp).Text = "14060.00";
  }
  main->Changes().Reported(rig::Value::Frequency);
  monitor.AscSend.Text = "";
  Open().DBGrid1.Cell(0, 1).InputDblClick();
  EXPECT_NE(monitor.AscSend.Text().find("FA00014060000;"), std::string::npos) << monitor.AscSend.Text();
}

// A row of another rig model, or another row of this rig at the same frequency: the commit
// loads the present rig's record there (its function keys and its mode), and the recall ends
// in the row's mode, sent once when the record's mode is the row's already. The scan's
// recall ends the same way.
TEST_F(FnForm, RecallEndsInTheRowsModeWhateverThePresentRigsRecordHolds) {
  StationOnAsTs570();
  main->RigSession().RigDef.CWw = "MD3;";
  auto& monitor = ui::Forms::get<rig::DebugFormF>();
  monitor.Show();
  struct Case {
    const char* what;
    const char* recordMode;  // of the present rig's record at the row's frequency (none: no record)
    const char* rowRig;
    const char* rowMode;
    V modes;          // switched to, in order
    const char* last;  // the last mode command sent
  } cases[] = {
      {"another rig's row, another mode", "CW", "OTHER", "LSB", {"mode CW", "mode LSB"}, "MD1;"},
      {"another rig's row, the same mode", "USB", "OTHER", "USB", {"mode USB"}, "MD2;"},
      {"another rig's row, CW-R over CW", "CW", "OTHER", "CW-R", {"mode CW"}, "MD3;"},
      {"another rig's row, no record of this rig", nullptr, "OTHER", "LSB", {"mode LSB"}, "MD1;"},
      {"another rig's row without a mode", "CW", "OTHER", "", {"mode CW"}, "MD3;"},
      {"this rig's second row", "USB", "TS-570", "LSB", {"mode USB", "mode LSB"}, "MD1;"},
  };
  for (const auto& c : cases) {
    for (const bool scan : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (scan ? ", scan" : ", grid"));
      Clear("rigfn");
      if (c.recordMode) Record("TS-570", "14060.00", c.recordMode, "", {{"FNT1", "0600"}});
      Record(c.rowRig, "14060.00", c.rowMode, "Y", {{"FNT1", "row's"}});
      auto& w = Open();
      w.Data1.Refresh();
      ReadFace(main->FreqDisp).Text = "7000.00";
      if (scan) {
        // every second from the first row at the frequency to the marked row
        w.Text1.Text = "0";
        w.ScanStartF.Text = "14060.00";
        w.ScanEndF.Text = "14060.00";
        w.Command4_Click();
      } else {
        Select(w, c.recordMode ? 1 : 0);
      }
      main->SetRTTY();
      ResetLog();
      monitor.AscSend.Text = "";
      if (scan) {
        w.Timer1_Timer();
        w.Command7_Click();
      } else {
        w.DBGrid1_DblClick();
      }
      V modes;
      for (const std::string& l : log)
        if (l.rfind("mode ", 0) == 0) modes.push_back(l);
      EXPECT_EQ(modes, c.modes);
      const std::string sent = monitor.AscSend.Text();
      EXPECT_EQ(sent.substr(sent.rfind("MD")), c.last) << sent;
      // the function keys are the present rig's at that frequency
      EXPECT_EQ(main->Text5(0).Text(), c.recordMode ? "0600" : "");
    }
  }
}

TEST_F(FnForm, RecallEdgeCases) {
  Record("TS-570", "14060.00", "CW");
  Record("TS-570", std::string(), "USB");
  auto& w = Open();
  // the main window hidden: nothing
  main->Hide();
  ReadFace(main->FreqDisp).Text = "7000.00";
  ResetLog();
  w.DBGrid1_DblClick();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ReadFace(main->FreqDisp).Text(), "7000.00");
  EXPECT_FALSE(main->Changes().FromRig(rig::Value::Frequency));
  // a lock held by someone else stays held
  main->Show();
  {
    rig::OriginScope other(main->Changes(), rig::Value::Frequency, rig::Origin::Rig);
    w.DBGrid1_DblClick();
    EXPECT_TRUE(main->Changes().FromRig(rig::Value::Frequency));
  }
  // an empty frequency: the box keeps its text, which is sent again
  Select(w, 1);
  ReadFace(main->FreqDisp).Text = "7000.00";
  ResetLog();
  w.DBGrid1_DblClick();
  EXPECT_EQ(log, (V{"send 7000.00 locked", "mode USB"}));
}

TEST_F(FnForm, DeleteAsksForTheNamedRow) {
  Record("TS-570", "14060.00");
  Record("IC-706", "7030.00");
  Record("FT-817", "abc");
  Add("rigfn", {{"RigName", "K2"}, {"Freq", std::nullopt}});
  auto& w = Open();
  Select(w, 1);
  dialogs.msgBoxAnswers = {ui::vbNo};
  w.Command2_Click();
  EXPECT_EQ(dialogs.prompts().back(), "Are you sure you want to delete record IC-706 7030.00?");
  EXPECT_EQ(dialogs.shown.back().buttons, ui::vbYesNo);
  EXPECT_EQ(Count("rigfn"), 4);
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.Command2_Click();
  EXPECT_EQ(Column("rigfn", "RigName"), (V{"TS-570", "FT-817", "K2"}));
  EXPECT_EQ(w.DBGrid1.Row(), 0);  // the first row is current again
  // a frequency that is no number is deleted all the same; one without value stays
  Select(w, 1);
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.DelRec();
  Select(w, 1);
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.DelRec();
  EXPECT_EQ(dialogs.prompts().back(), "Are you sure you want to delete record K2 ?");
  EXPECT_EQ(Column("rigfn", "RigName"), (V{"TS-570", "K2"}));
}

// Another program (the sqlite3 tool) deletes the record shown and adds another, which takes
// its row id: neither delete removes the other program's record; each says the record changed.
TEST_F(FnForm, ARecordReplacedByAnotherProgramIsNotDeleted) {
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "the grid's row delete" : "the Delete button");
    Clear("rigfn");
    Record("TS-570", "14060.00");
    Record("IC-706", "7030.00");
    auto& w = Open();
    w.Data1.Refresh();
    Select(w, 1);
    otherprogram::Sqlite(folder.path() / "rigsetup.mdb",
                         "DELETE FROM rigfn WHERE RigName = 'IC-706';"
                         "INSERT INTO rigfn (RigName, Freq) VALUES ('FT-817', '7030.00');");
    dialogs.msgBoxAnswers = {ui::vbYes};
    if (grid)
      w.DBGrid1_RowDelete();
    else
      w.DelRec();
    EXPECT_EQ(dialogs.prompts().back(),
              "The record was changed by another program: it is no longer the record that was read.");
    EXPECT_EQ(Column("rigfn", "RigName"), (V{"TS-570", "FT-817"}));
    ui::Forms::Unload(w);
  }
}

TEST_F(FnForm, SoundSourceMenu) {
  sound::SetCaptureDeviceNames({"Line In", "USB Codec", "Mic"});
  auto& w = Open();
  sound::SetCaptureDeviceNames({});
  EXPECT_EQ(w.SND.Caption(), "Sound Source");
  EXPECT_EQ(ReadFace(w.DF).Caption(), "Microsoft Sound Mapper");
  EXPECT_EQ(ReadFace(w.S0).Caption(), "Line In");
  EXPECT_EQ(ReadFace(w.S2).Caption(), "Mic");
  EXPECT_EQ(ReadFace(w.S3).Caption(), "");
  EXPECT_FALSE(w.S3.Visible());
  EXPECT_TRUE(w.S2.Visible());
  EXPECT_EQ(ReadFace(w.S8).Caption(), "");
  struct Step {
    ui::StateMenu* item;
    int device;
    const char* ticked;  // DF, S0..S8 as 0/1
  };
  const Step steps[] = {{&w.DF, -1, "1000000000"}, {&w.S2, 2, "0001000000"}, {&w.S2, -1, "0000000000"},
                        {&w.S8, 8, "0000000001"}, {&w.DF, -1, "1000000000"}, {&w.DF, -1, "0000000000"}};
  for (const auto& s : steps) {
    s.item->InputClick();
    std::string ticks;
    for (auto* m : w.SoundItems()) ticks += ReadFace(*m).Checked() ? '1' : '0';
    EXPECT_EQ(ticks, s.ticked);
    EXPECT_EQ(sound::CaptureDevice, s.device);
  }
}

TEST_F(FnForm, StateFileRoundTrip) {
  auto& w = Open();
  EXPECT_EQ(w.Text1.Text(), "3");
  EXPECT_EQ(w.Slider1.Value(), 90);
  w.ScanStartF.Text = "14060.00";
  w.ScanEndF.Text = "14070.00";
  w.Text1.Text = "5";
  w.Slider2.Value = 7;
  w.Slider1.Value = 40;
  w.S3.InputClick();
  w.SetLevelStop(true);
  w.Command1_Click();  // Close
  EXPECT_FALSE(accessories::ScanSettings().RecordVuStop);
  EXPECT_EQ(Get("FNFORM.TXT"), "14060.00\r\n14070.00\r\n5\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nTrue\r\nFalse\r\n"
                               "False\r\nFalse\r\nFalse\r\nFalse\r\n7\r\n");
  sound::CaptureDevice = -1;
  auto& again = Open();
  EXPECT_EQ(again.ScanStartF.Text(), "14060.00");
  EXPECT_EQ(again.ScanEndF.Text(), "14070.00");
  EXPECT_EQ(again.Text1.Text(), "5");
  EXPECT_EQ(again.Slider2.Value(), 7);
  EXPECT_EQ(again.Slider1.Value(), 90);  // back at 90
  EXPECT_TRUE(ReadFace(again.S3).Checked());
  EXPECT_EQ(sound::CaptureDevice, 3);
  EXPECT_EQ(ReadFace(again.Command11).Caption(), "Start VU");
}

TEST_F(FnForm, StateFileReading) {
  struct Case {
    const char* what;
    std::string content;
    int slider2;
    const char* ticked;
    int device;
  };
  const Case cases[] = {
      {"several ticks: the last counts, and it alone is ticked",
       "a\r\nb\r\n3\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\nFalse\r\nFalse\r\nTrue\r\n", 0, "0000001000", 5},
      {"any letter case, not 1", "\r\n\r\n\r\ntRuE\r\n1\r\n", 0, "1000000000", -1},
      {"the gain rounded", "\r\n\r\n\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\n 7.6 \r\n", 8, "0000000000", -1},
      {"a gain out of range leaves the slider", std::string(13, '\n') + "15\n", 0, "0000000000", -1},
      {"a gain without a number", std::string(13, '\n') + "x\n", 0, "0000000000", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("FNFORM.TXT", c.content);
    sound::CaptureDevice = 4;
    auto& w = Open();
    EXPECT_EQ(w.Slider2.Value(), c.slider2);
    std::string ticks;
    for (auto* m : w.SoundItems()) ticks += ReadFace(*m).Checked() ? '1' : '0';
    EXPECT_EQ(ticks, c.ticked);
    EXPECT_EQ(sound::CaptureDevice, c.device);
    ui::Forms::Reset();
  }
  // no file: defaults, and the capture device keeps its value
  std::filesystem::remove(files::Resolve("FNFORM.TXT"));
  sound::CaptureDevice = 4;
  auto& w = Open();
  EXPECT_EQ(w.ScanStartF.Text(), "");
  EXPECT_EQ(w.Text1.Text(), "3");
  EXPECT_EQ(w.Slider2.Value(), 0);
  EXPECT_EQ(sound::CaptureDevice, 4);
  EXPECT_EQ(sound::CaptureBytes, 800);
  sound::CaptureDevice = -1;
}

TEST_F(FnForm, Help) {
  Open().Command3_Click();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  const std::string t = dialogs.prompts()[0];
  EXPECT_EQ(t.rfind("Columns FN1 thru FN9 contain the value that is stored in the funtion.", 0), 0u);
  EXPECT_NE(t.find("so that it is highlited then click the delete key. In order to scan frequenices"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 22), "than the slider arrow.");
}

}  // namespace
