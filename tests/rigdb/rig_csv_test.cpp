// "RIGNAME.CSV": export and import of the rig definitions from the command setup window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/basic/vb.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/rig_csv.h"
#include "tests/rigdb/rigdb_fixture.h"
#include "tests/support/other_program.h"

namespace {

using rigdb::CmdSetupF;
using rigdbtest::Fields;
using rigdbtest::RigDbTest;

std::string Golden(const std::string& name) {
  return files::ReadAll(std::string(TORVIN_SOURCE_DIR) + "/tests/data/rigdb/" + name).value_or("<missing golden>");
}

// A line of 71 quoted values; values given by position.
std::string Line(std::initializer_list<std::pair<int, std::string>> values, int count = 71) {
  std::vector<std::string> v(static_cast<size_t>(count));
  for (const auto& [p, text] : values) v[static_cast<size_t>(p - 1)] = text;
  std::string line;
  for (size_t i = 0; i < v.size(); ++i) line += (i ? ",\"" : "\"") + v[i] + "\"";
  return line;
}

class RigCsv : public RigDbTest {
 protected:
  CmdSetupF& Open() { return ui::Forms::get<CmdSetupF>(); }
  void Export() {
    dialogs.msgBoxAnswers = {ui::vbYes};
    Open().ExportIt_Click();
  }
  void Import(const std::string& content) {
    Put("RIGNAME.CSV", content);
    dialogs.msgBoxAnswers = {ui::vbYes};
    Open().ImportIt_Click();
  }
  void ThreeRigs() {
    AddRig("TS-570", {{"AFGain", "AG<AFGAIN>;"}, {"ReadFreq", "FB;"}, {"USB", " MD2; "}, {"RigType", "Kenwood"},
                      {"F1Desc", "GET FREQ"}, {"US7", "AI0;"}, {"Band", std::nullopt}});
    AddRig("FT-817");
    AddRig("IC-706", {{"SendAsHEX", "True"}, {"RevData", "True"}, {"Band", "1A/1B"}, {"RigType", "Icom"},
                      {"Add1", "58"}, {"USR1", "x"}, {"USR2", "y"}, {"Function9", "FN, with comma"}});
  }
};

TEST_F(RigCsv, ExportWritesTheGoldenFile) {
  ThreeRigs();
  Put("RIGNAME.CSV", "old content that is replaced\r\n");
  Export();
  EXPECT_EQ(Get("RIGNAME.CSV"), Golden("RIGNAME.CSV"));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].prompt, "Do you want to Export RIGNAME.CSV ?");
  EXPECT_EQ(dialogs.shown[0].title, "MsgBox Demonstration");
  EXPECT_EQ(dialogs.shown[0].buttons, ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2);
  EXPECT_EQ(dialogs.shown[1].prompt, "Done");
  EXPECT_EQ(ui::Forms::find<CmdSetupF>(), nullptr);  // the window closes
  Export();  // twice: replaced, not appended
  EXPECT_EQ(Get("RIGNAME.CSV"), Golden("RIGNAME.CSV"));
}

TEST_F(RigCsv, ExportEdgeCases) {
  // an empty table leaves the earlier file, which may be the only copy of the definitions (a
  // damaged database removed, a new one made), and says so; without a file none is made
  Put("RIGNAME.CSV", "kept\r\n");
  Export();
  EXPECT_EQ(Get("RIGNAME.CSV"), "kept\r\n");
  EXPECT_EQ(dialogs.prompts().back(), "Done\r\nThe rig table holds no definitions: RIGNAME.CSV was left as it was.");
  EXPECT_EQ(ui::Forms::find<CmdSetupF>(), nullptr);
  std::filesystem::remove(files::Resolve("RIGNAME.CSV"));
  Export();
  EXPECT_FALSE(files::Exists("RIGNAME.CSV"));
  EXPECT_FALSE(files::Exists("RIGNAME.CSV.tmp~"));
  // No: nothing changes and the window stays
  Put("RIGNAME.CSV", "");
  AddRig("A");
  dialogs.msgBoxAnswers = {ui::vbNo};
  Open().ExportIt_Click();
  EXPECT_EQ(Get("RIGNAME.CSV"), "");
  EXPECT_NE(ui::Forms::find<CmdSetupF>(), nullptr);
  // two rows of the last name are both written
  AddRig("B", {{"USB", "1"}});
  AddRig("B", {{"USB", "2"}});
  Export();
  auto lines = files::SplitLines(Get("RIGNAME.CSV"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 4), "\"B\",");
  EXPECT_EQ(lines[2].substr(0, 4), "\"B\",");
}

TEST_F(RigCsv, ExportWithoutDatabaseKeepsTheOldFile) {
  Put("RIGNAME.CSV", "kept\r\n");
  std::filesystem::remove(files::Resolve(db::kRigDatabase));
  Export();
  EXPECT_EQ(Get("RIGNAME.CSV"), "kept\r\n");
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_NE(dialogs.shown[1].prompt, "Done");  // the database's error instead
  EXPECT_NE(ui::Forms::find<CmdSetupF>(), nullptr);
}

TEST_F(RigCsv, SplittingLines) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string line;
    std::optional<V> values;
  };
  const std::string v1200(1200, 'a'), v300(300, 'b');
  const Case cases[] = {
      {"plain", "\"a\",\"b\",\"c\"", V{"a", "b", "c"}},
      {"empty values", "\"\",\"\",\"\"", V{"", "", ""}},
      {"a value holding quote-comma-quote moves the rest on", "\"a\",\"x\",\"y\",\"c\"", V{"a", "x", "y", "c"}},
      {"first and last characters dropped unchecked", "xa\",\"bz", V{"a", "b"}},
      {"last value a lone quote", "\"a\",\"", std::nullopt},
      {"last value a quote pair", "\"a\",\"\"", V{"a", ""}},
      {"empty line", "", std::nullopt},
      {"one character", "\"", std::nullopt},
      {"long value cut to 1000", "\"" + v1200 + "\",\"z\"", V{std::string(1000, 'a'), "z"}},
      {"long last value cut to 254", "\"a\",\"" + v300 + "\"", V{"a", std::string(254, 'b')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rigdb::SplitRigLine(c.line), c.values);
  }
  // at most 71 values
  std::string eighty;
  for (int i = 1; i <= 80; ++i) eighty += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\"";
  auto v = rigdb::SplitRigLine(eighty);
  ASSERT_TRUE(v);
  ASSERT_EQ(v->size(), 71u);
  EXPECT_EQ(v->back(), "71");
  // a first separator beyond character 32767
  EXPECT_EQ(rigdb::SplitRigLine("\"" + std::string(32767, 'x') + "\",\"y\""), std::nullopt);
}

TEST_F(RigCsv, ImportAddsAndEditsByName) {
  AddRig("TS-570", {{"USB", "old"}, {"US7", "AI0;"}, {"MEMO3", "titles"}, {"ReadFreq", "old"}});
  const std::string content =
      Line({{1, "TS-570"}, {7, "Null"}, {12, "FB;"}, {21, "MD2;"}, {32, "True"}, {33, "False"}, {58, ""}, {59, "IF;"}}) +
      "\r\n" + Line({{1, "ic-706"}, {16, "Icom"}, {32, "False"}, {33, "False"}, {58, "1A/1B"}, {68, "m"}, {69, "n"}}) +
      "\r\n" + Line({{1, "IC-706"}, {7, "7A"}, {16, "Icom2"}, {32, "False"}, {33, "False"}}) + "\r\n";
  Import(content);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].prompt, "Do you want to Import RIGNAME.CSV ?");
  EXPECT_EQ(dialogs.shown[0].buttons, ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2);
  EXPECT_EQ(dialogs.shown[1].prompt, "DONE");
  EXPECT_EQ(ui::Forms::find<CmdSetupF>(), nullptr);

  EXPECT_EQ(Count("rigsetup"), 2);
  // an edited row keeps the columns the file does not carry
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-570", "USB"), "MD2;");
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-570", "US7"), "AI0;");
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-570", "MEMO3"), "titles");
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-570", "ReadFreq"), "FB;");   // position 12 wins
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-570", "Band"), "");          // position 58, empty text
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-570", "SendAsHEX"), "True");
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-570", "AFGain"), "");        // empty text, not Null
  // the second line added a row; the third (same name, other case) edited it
  EXPECT_EQ(Value("rigsetup", "RigName", "IC-706", "RigName"), "IC-706");
  EXPECT_EQ(Value("rigsetup", "RigName", "IC-706", "RigType"), "Icom2");
  EXPECT_EQ(Value("rigsetup", "RigName", "IC-706", "Band"), "") << "position 58 wins over 7";
  EXPECT_EQ(Value("rigsetup", "RigName", "IC-706", "USR1"), "");  // stored too, so a round trip keeps it
  EXPECT_EQ(Value("rigsetup", "RigName", "IC-706", "USR2"), "");
  EXPECT_EQ(Value("rigsetup", "RigName", "IC-706", "US7"), "<null>");  // a new row has only exchanged columns
}

// A line that holds no definition the table takes is left out and named with its reason;
// the other lines are stored. An empty line holds nothing.
TEST_F(RigCsv, AWrongLineIsLeftOutAndNamed) {
  auto good = [](const std::string& name) { return Line({{1, name}, {21, "MD2;"}, {32, "False"}, {33, "False"}}); };
  std::string seventyTwo = good("C");
  seventyTwo.insert(seventyTwo.find("\"MD2;\""), "\"x\",");  // a value holding quote-comma-quote
  struct Case {
    const char* what;
    std::string third;
    std::string why;  // "" : nothing left out
  } cases[] = {
      {"garbage", "hello world,1,2,3", "it holds 4 values; a rig definition has 71"},
      {"too few values", "\"C\",\"ag\",\"X1\",\"X2\"", "it holds 4 values; a rig definition has 71"},
      {"too many values", seventyTwo, "it holds 72 values; a rig definition has 71"},
      {"a line ending in a separator", "\"C\",\"", "a value in double quotes is not closed"},
      {"no rig name", good(""), "it names no rig"},
      {"a value too long", Line({{1, "C"}, {21, std::string(51, 'x')}, {32, "False"}, {33, "False"}}),
       "CHECK constraint failed: USB: at most 50 characters"},
      {"a flag that is no flag", Line({{1, "C"}, {32, "maybe"}, {33, "False"}}),
       "Data type conversion error: 'maybe' is not a Boolean value for field 'SendAsHEX'."},
      {"a blank line", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigsetup");
    AddRig("C", {{"USB", "before"}});
    Import(good("A") + "\r\n" + good("B") + "\r\n" + c.third + "\r\n" + good("D") + "\r\n");
    const std::string why = c.why.empty() || c.why.back() == '.' ? c.why : c.why + ".";
    EXPECT_EQ(dialogs.prompts().back(),
              why.empty() ? "DONE" : "DONE\r\nLeft out: 1 line:\r\nRIGNAME.CSV, line 3: " + why);
    EXPECT_EQ(Column("rigsetup", "RigName", "rigname"), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(Value("rigsetup", "RigName", "C", "USB"), "before");
    EXPECT_EQ(ui::Forms::find<CmdSetupF>(), nullptr);
    dialogs.shown.clear();
  }
}

// A file cut short in its last line (a copy that stopped): that line is named and left out,
// the lines before it stored; a whole last line without its line end is a line.
TEST_F(RigCsv, ALastLineCutShortIsLeftOut) {
  auto good = [](const std::string& name) { return Line({{1, name}, {21, "MD2;"}, {32, "False"}, {33, "False"}}); };
  const std::string b = good("B");
  struct Case {
    const char* what;
    std::string last;
    std::string said;
  } cases[] = {
      {"cut inside a value", b.substr(0, b.find("MD2;") + 2),
       "DONE\r\nLeft out: 1 line:\r\nRIGNAME.CSV, line 2: a value in double quotes is not closed (the file ends "
       "inside it)."},
      {"cut after a value", b.substr(0, b.find("\"MD2;\"") + 6),
       "DONE\r\nLeft out: 1 line:\r\nRIGNAME.CSV, line 2: it holds 21 values; a rig definition has 71 (the file "
       "ends inside it)."},
      {"whole", b, "DONE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigsetup");
    AddRig("C", {{"USB", "before"}});
    Import(good("A") + "\r\n" + c.last);
    EXPECT_EQ(dialogs.prompts().back(), c.said);
    EXPECT_EQ(Column("rigsetup", "RigName", "rigname"),
              c.said == "DONE" ? (std::vector<std::string>{"A", "B", "C"}) : (std::vector<std::string>{"A", "C"}));
    dialogs.shown.clear();
  }
}

TEST_F(RigCsv, ImportCaptionAndMissingFile) {
  auto& w = Open();
  EXPECT_EQ(w.ImportIt.Caption(), "Import");
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.ImportIt_Click();
  EXPECT_EQ(dialogs.prompts().back(), "RIGNAME.CSV not found");
  EXPECT_NE(ui::Forms::find<CmdSetupF>(), nullptr);  // stays open
  // found whatever the case of its name; the caption is "Import" again afterwards
  struct CaptionLog : ui::Observer {
    std::vector<std::string> seen;
    void changed(ui::Control& c, std::string_view property) override {
      if (property == "Caption") seen.push_back(static_cast<ui::CommandButton&>(c).Caption());
    }
    void removed(ui::Control&) override {}
  } log;
  w.ImportIt.setObserver(&log);
  Put("rigname.csv", Line({{1, "A"}, {32, "False"}, {33, "False"}}) + "\r\n");
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.ImportIt_Click();
  EXPECT_EQ(dialogs.prompts().back(), "DONE");
  EXPECT_EQ(Count("rigsetup"), 1);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"WAIT", "Import"}));
  w.ImportIt.setObserver(nullptr);
}

// A long import serves events while it runs: the window answers, shows how far the import
// is on its bar, and takes no other work meanwhile (its buttons, list and fields are off, and
// another import asked for is passed over).
TEST_F(RigCsv, LongImportAnswersAndShowsItsProgress) {
  constexpr int kLines = 3000;
  std::string content;
  for (int k = 0; k < kLines; ++k)
    content += Line({{1, "RIG-" + std::to_string(k)}, {21, "MD2;"}, {32, "False"}, {33, "False"}}) + "\r\n";
  clock.yieldStep = 0.05;
  auto& w = Open();
  struct Seen {
    bool bar = false, buttons = true, fields = true, list = true;
    std::string caption;
    int barValue = -1;
  } seen;
  bool served = false;
  // due while the lines are read and stored (to about 0.75 s)
  clock.after(0.5, [&] {
    served = true;
    seen.bar = w.ImportProgress.Visible();
    seen.barValue = w.ImportProgress.Value();
    seen.caption = w.ImportIt.Caption();
    seen.buttons = w.ExportIt.Enabled() || w.ImportIt.Enabled() || w.Command4.Enabled();
    seen.list = w.ContestCombo.Enabled();
    seen.fields = w.SendAsHEX.Enabled() || w.FieldOf("USB")->Enabled();
    w.ImportIt_Click();  // another import asked for: passed over
  });
  Put("RIGNAME.CSV", content);
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.ImportIt.InputClick();
  EXPECT_TRUE(served) << "events were served while the import ran";
  EXPECT_TRUE(seen.bar) << "the progress bar shows";
  EXPECT_GT(seen.barValue, 500);  // two thirds of the file
  EXPECT_LT(seen.barValue, 1000);
  EXPECT_EQ(seen.caption, "WAIT");
  EXPECT_FALSE(seen.buttons);
  EXPECT_FALSE(seen.list);
  EXPECT_FALSE(seen.fields);
  EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"Do you want to Import RIGNAME.CSV ?", "DONE"}));
  EXPECT_EQ(Count("rigsetup"), kLines);
  EXPECT_EQ(ui::Forms::find<CmdSetupF>(), nullptr);
}

// An import stopped half-way, by the window's close or by the end of the program (while the
// file is checked or while it is stored), stores nothing.
TEST_F(RigCsv, AnImportStoppedHalfWayStoresNothing) {
  constexpr int kLines = 3000;
  std::string content;
  for (int k = 0; k < kLines; ++k)
    content += Line({{1, "RIG-" + std::to_string(k)}, {21, "MD2;"}, {32, "False"}, {33, "False"}}) + "\r\n";
  struct Case {
    const char* what;
    double after;  // clock time into the import (the lines are read and stored to about 0.75 s)
    bool programEnds;
    std::vector<std::string> said;
  } cases[] = {
      {"the window closes early", 0.1, false,
       {"The import of RIGNAME.CSV was stopped when its window closed. Nothing was imported."}},
      {"the window closes late", 0.6, false,
       {"The import of RIGNAME.CSV was stopped when its window closed. Nothing was imported."}},
      {"the program ends", 0.4, true, {}},
  };
  clock.yieldStep = 0.05;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigsetup");
    AddRig("RIG-7", {{"USB", "before"}});
    auto& w = Open();
    Put("RIGNAME.CSV", content);
    dialogs.shown.clear();
    dialogs.msgBoxAnswers = {ui::vbYes};
    clock.after(c.after, [&] {
      if (c.programEnds) clk::SetShuttingDown(true);
      else ui::Forms::Unload(w);
    });
    w.ImportIt.InputClick();
    clk::SetShuttingDown(false);
    std::vector<std::string> said = {"Do you want to Import RIGNAME.CSV ?"};
    said.insert(said.end(), c.said.begin(), c.said.end());
    EXPECT_EQ(dialogs.prompts(), said);
    EXPECT_EQ(Column("rigsetup", "RigName"), (std::vector<std::string>{"RIG-7"}));
    EXPECT_EQ(Value("rigsetup", "RigName", "RIG-7", "USB"), "before");
    if (auto* open = ui::Forms::find<CmdSetupF>()) ui::Forms::Unload(*open);
  }
}

// Opening the window over a long table and its export serve events while they run: the
// window answers and takes no other work meanwhile (its buttons but Close, its list and
// fields are off); the export shows how far it is on the bar and the row it is at. Closed
// half-way, the export leaves the file as it was and says so.
TEST_F(RigCsv, OpenAndExportOfALongTableAnswer) {
  constexpr int kRigs = 3000;
  AddMany("rigsetup", kRigs, [](int k) {
    char name[16];
    std::snprintf(name, sizeof name, "RIG-%04d", k);
    return std::vector<std::pair<std::string, std::string>>{{"RigName", name}, {"USB", "MD2;"}};
  });
  clock.yieldStep = 0.05;
  struct Seen {
    bool served = false, bar = false, buttons = true, close = false, list = true, fields = true;
    std::string shown;
  };
  auto look = [](CmdSetupF& w, Seen& seen) {
    seen.served = true;
    seen.bar = w.ImportProgress.Visible();
    seen.buttons = w.ExportIt.Enabled() || w.ImportIt.Enabled() || w.Command2.Enabled() || w.Command4.Enabled();
    seen.close = w.Command1.Enabled();
    seen.list = w.ContestCombo.Enabled();
    seen.fields = w.SendAsHEX.Enabled() || w.FieldOf("USB")->Enabled();
    seen.shown = w.FieldOf("RigName")->Text();
  };
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed half-way" : "to its end");
    Seen opening;
    clock.after(0.2, [&] { look(*ui::Forms::find<CmdSetupF>(), opening); });
    auto& w = Open();
    EXPECT_TRUE(opening.served) << "events were served while the window opened";
    EXPECT_FALSE(opening.buttons || opening.list || opening.fields);
    EXPECT_TRUE(opening.close);
    EXPECT_EQ(w.ContestCombo.ListCount(), kRigs);
    EXPECT_EQ(w.ContestCombo.Text(), "RIG-0000");
    EXPECT_TRUE(w.ExportIt.Enabled() && w.FieldOf("USB")->Enabled());

    Put("RIGNAME.CSV", "old\r\n");
    Seen exporting;
    clock.after(0.4, [&] {
      look(w, exporting);
      if (closed) w.Command1.InputClick();
    });
    dialogs.shown.clear();
    dialogs.msgBoxAnswers = {ui::vbYes};
    w.ExportIt.InputClick();
    EXPECT_TRUE(exporting.served) << "events were served while the export ran";
    EXPECT_TRUE(exporting.bar);
    EXPECT_FALSE(exporting.buttons || exporting.list || exporting.fields);
    EXPECT_TRUE(exporting.close);
    EXPECT_GT(exporting.shown, "RIG-0000") << "the fields show the row the export is at";
    if (closed) {
      EXPECT_EQ(dialogs.prompts(),
                (std::vector<std::string>{
                    "Do you want to Export RIGNAME.CSV ?",
                    "In order for your changes to take effect\r\nyou will need to stop and start the Rig.",
                    "The export of RIGNAME.CSV was stopped when its window closed. The file was not changed."}));
      EXPECT_EQ(Get("RIGNAME.CSV"), "old\r\n");
    } else {
      EXPECT_EQ(dialogs.prompts().back(), "Done");
      EXPECT_EQ(files::SplitLines(Get("RIGNAME.CSV")).size(), static_cast<size_t>(kRigs));
    }
    EXPECT_EQ(ui::Forms::find<CmdSetupF>(), nullptr);
    EXPECT_FALSE(files::Exists("RIGNAME.CSV.tmp~"));
  }
}

TEST_F(RigCsv, RoundTripKeepsTheExchangedColumns) {
  ThreeRigs();
  Export();
  std::string first = Get("RIGNAME.CSV");
  Clear("rigsetup");
  Import(first);
  EXPECT_EQ(Count("rigsetup"), 3);
  Export();
  // Band came back as an empty text: "" at position 7 where the export had "Null"
  std::string second = Get("RIGNAME.CSV");
  std::string expected = first;
  for (size_t at = expected.find("\"Null\""); at != std::string::npos; at = expected.find("\"Null\"")) expected.replace(at, 6, "\"\"");
  EXPECT_EQ(second, expected);
}

// A file an editor saved with a byte-order mark: its first definition reads as it stands.
TEST_F(RigCsv, AFileSavedWithAByteOrderMarkReadsAsItStands) {
  Clear("rigsetup");
  Import("\xEF\xBB\xBF" + Line({{1, "TS-2000"}, {21, "MD2;"}, {32, "False"}, {33, "False"}}) + "\r\n" +
         Line({{1, "IC-706"}, {32, "False"}, {33, "False"}}) + "\r\n");
  EXPECT_EQ(dialogs.prompts().back(), "DONE");
  EXPECT_EQ(Column("rigsetup", "RigName", "rigname"), (std::vector<std::string>{"IC-706", "TS-2000"}));
  EXPECT_EQ(Value("rigsetup", "RigName", "TS-2000", "USB"), "MD2;");
}

// Values holding quotes, commas and blanks, as an operator types them into a description or
// a spreadsheet saves them: a quote inside a value is written doubled, and every value comes
// back as it was. The file saved again by an editor with a byte-order mark reads the same; a
// file of an older export, whose quotes were not doubled, still reads.
TEST_F(RigCsv, QuotesAndCommasComeBackAsTheyWere) {
  const Fields values = {{"F1Desc", "Antenna \"A\", beam north"}, {"USB", "x\",\"y"},  {"F2Desc", "\""},
                         {"RigType", "say \"\"twice\"\""},        {"Function1", "a\", b"}, {"ADesc", "\",\"\","}};
  AddRig("TS \"2000\", mine", values);
  Export();
  const std::string file = Get("RIGNAME.CSV");
  EXPECT_EQ(file.rfind("\"TS \"\"2000\"\", mine\",", 0), 0u) << file;
  EXPECT_NE(file.find(",\"Antenna \"\"A\"\", beam north\","), std::string::npos) << file;
  const std::string marked = std::string("\xEF\xBB\xBF") + file;
  for (const std::string& content : {file, marked}) {
    SCOPED_TRACE(content == file ? "as exported" : "with a byte-order mark");
    Clear("rigsetup");
    Import(content);
    EXPECT_EQ(dialogs.prompts().back(), "DONE");
    EXPECT_EQ(Column("rigsetup", "RigName"), (std::vector<std::string>{"TS \"2000\", mine"}));
    for (const auto& [column, value] : values) EXPECT_EQ(Value("rigsetup", "RigType", *values[3].second, column), *value);
  }
  // an older export: quotes as they stand, one before a separator too
  Clear("rigsetup");
  Import(Line({{1, "OLD"}, {34, "5\" dish"}, {35, "say \"hi\" now"}, {36, "6\""}, {32, "False"}, {33, "False"}}) + "\r\n");
  EXPECT_EQ(dialogs.prompts().back(), "DONE");
  EXPECT_EQ(Value("rigsetup", "RigName", "OLD", "F1Desc"), "5\" dish");
  EXPECT_EQ(Value("rigsetup", "RigName", "OLD", "F2Desc"), "say \"hi\" now");
  EXPECT_EQ(Value("rigsetup", "RigName", "OLD", "F3Desc"), "6\"");
}

// What the export writes, the import reads back as it was, over generated definitions whose
// values hold quotes, commas, blanks and 8-bit characters anywhere: the table gets the values
// as the export wrote them (without outer blanks), and a second export writes the same file.
TEST_F(RigCsv, GeneratedDefinitionsComeBackAsExported) {
  std::mt19937 random(64);
  const std::string alphabet = "\"\"\",,,  ab\xE9\xFF;<>{}[]1'\\=";
  auto text = [&](size_t most) {
    std::string t(random() % (most + 1), ' ');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return t;
  };
  std::vector<std::string> columns;
  {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigsetup");
    for (int p = 2; p <= rigdb::kRigCsvValues; ++p) {
      const std::string c(rigdb::RigCsvColumn(p));
      if (!c.empty() && rs.FieldIndex(c) && std::find(columns.begin(), columns.end(), c) == columns.end())
        columns.push_back(c);
    }
  }
  constexpr int kRigs = 80;
  std::vector<std::vector<std::pair<std::string, std::string>>> rigs;
  for (int k = 0; k < kRigs; ++k) {
    std::vector<std::pair<std::string, std::string>> row = {{"RigName", "R" + std::to_string(k) + "#" + text(12)}};
    for (const std::string& c : columns)
      row.emplace_back(c, c == "SendAsHEX" || c == "RevData" ? (random() % 2 ? "True" : "False") : text(24));
    rigs.push_back(std::move(row));
  }
  AddMany("rigsetup", kRigs, [&](int k) { return rigs[static_cast<size_t>(k)]; });
  Export();
  const std::string first = Get("RIGNAME.CSV");
  ASSERT_EQ(files::SplitLines(first).size(), static_cast<size_t>(kRigs));
  Clear("rigsetup");
  Import(first);
  ASSERT_EQ(dialogs.prompts().back(), "DONE");
  ASSERT_EQ(Count("rigsetup"), kRigs);
  for (const auto& row : rigs) {
    const std::string name = vb::Trim(row[0].second);
    for (const auto& [column, value] : row)
      ASSERT_EQ(Value("rigsetup", "RigName", name, column), vb::Trim(value)) << name << " " << column;
  }
  Export();
  EXPECT_EQ(Get("RIGNAME.CSV"), first);
}

// A definition that a line of the file cannot carry (a line break in a value, put there by
// another program), or a row that cannot be read because another program deleted it while
// the export ran: no file is written, the earlier one stays, and the export says why.
TEST_F(RigCsv, AnExportThatCannotWriteARowWritesNoFile) {
  AddRig("TS-2000", {{"F1Desc", "two\r\nlines"}});
  Put("RIGNAME.CSV", "old\r\n");
  Export();
  EXPECT_EQ(Get("RIGNAME.CSV"), "old\r\n");
  EXPECT_EQ(dialogs.prompts().back(),
            "RIGNAME.CSV was not written: row 1 of the rig table (TS-2000) holds a line break in F1Desc, which a "
            "line of the file cannot carry. The file was not changed.");

  Clear("rigsetup");
  constexpr int kRigs = 3000;
  AddMany("rigsetup", kRigs, [](int k) {
    char name[16];
    std::snprintf(name, sizeof name, "RIG-%04d", k);
    return std::vector<std::pair<std::string, std::string>>{{"RigName", name}, {"USB", "MD2;"}};
  });
  clock.yieldStep = 0.05;
  auto& w = Open();
  // due while the first rows are written (the export runs to about 0.75 s)
  clock.after(0.3, [&] {
    otherprogram::Sqlite(folder.path() / db::kRigDatabase, "DELETE FROM rigsetup WHERE RigName = 'RIG-2990';");
  });
  dialogs.shown.clear();
  dialogs.msgBoxAnswers = {ui::vbYes};
  w.ExportIt.InputClick();
  EXPECT_EQ(Get("RIGNAME.CSV"), "old\r\n");
  EXPECT_EQ(dialogs.prompts().back(),
            "RIGNAME.CSV was not written: row 2991 of the rig table cannot be read (Record is deleted.). Another "
            "program may be changing the rig database; export again when it is done. The file was not changed.");
  EXPECT_FALSE(files::Exists("RIGNAME.CSV.tmp~"));
}

}  // namespace
