// "RigFunctions.CSV": export and import of the function records, full and short form.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "rigdb/fn_csv.h"
#include "rigdb/imp_exp.h"
#include "tests/rigdb/fn_fixture.h"
#include "tests/support/other_program.h"

namespace {

using rigdb::FnCsvForm;
using rigdbtest::FnFormTest;
using V = std::vector<std::string>;

std::string Golden(const std::string& name) {
  return files::ReadAll(std::string(TORVIN_SOURCE_DIR) + "/tests/data/rigdb/" + name).value_or("<missing golden>");
}

class FnCsv : public FnFormTest {
 protected:
  void ThreeRecords() {
    Add("rigfn", {{"RigName", "TS-570"}, {"Freq", "14060.00"}, {"FNT1", "0600"}, {"FNP1", "True"}, {"Mode", "CW"},
                  {"Scan", "Y"}, {"Desc", "a note, with comma"}});
    Add("rigfn", {{"RigName", "IC-706"}, {"Freq", "7030.00"}, {"Mode", "LSB"}, {"FNT9", " 74.4 "}});
    Add("rigfn", {{"RigName", "FT-817"}, {"Freq", "3560.00"}});
  }
  void Export(FnCsvForm form) {
    dialogs.msgBoxAnswers = {ui::vbYes};
    if (form == FnCsvForm::Full)
      Open().Command8_Click();
    else
      ui::Forms::get<rigdb::ImpExp>().Command1_Click();
  }
  void Import(FnCsvForm form) {
    dialogs.msgBoxAnswers = {ui::vbYes};
    if (form == FnCsvForm::Full)
      Open().Command9_Click();
    else
      ui::Forms::get<rigdb::ImpExp>().Command2_Click();
  }
  // The rows with nulls as empty texts, as the file carries them.
  static V WithoutNulls(V rows) {
    for (auto& r : rows)
      for (size_t at = r.find("<null>"); at != std::string::npos; at = r.find("<null>")) r.replace(at, 6, "");
    return rows;
  }
  // Every column of every row, for comparing tables.
  static V Rows() {
    V out;
    for (const char* c : {"RigName", "Freq", "FNT1", "FNT9", "FNP1", "FNP2", "Mode", "Scan", "Desc"}) {
      auto col = Column("rigfn", c);
      for (size_t i = 0; i < col.size(); ++i) {
        if (out.size() <= i) out.emplace_back();
        out[i] += col[i] + "|";
      }
    }
    return out;
  }
};

TEST_F(FnCsv, ExportWritesBothForms) {
  ThreeRecords();
  Put("RigFunctions.CSV", "older and longer content\r\n\r\n\r\n");
  Export(FnCsvForm::Full);
  EXPECT_EQ(Get("RigFunctions.CSV"), Golden("RigFunctions-23.CSV"));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].prompt, "Do you want to export RigFunctions.csv");
  EXPECT_EQ(dialogs.shown[0].buttons, ui::vbYesNo);  // Yes the default, no icon
  EXPECT_EQ(dialogs.shown[0].title, "");
  EXPECT_EQ(dialogs.shown[1].prompt, "DONE. ");
  Export(FnCsvForm::Short);
  EXPECT_EQ(Get("RigFunctions.CSV"), Golden("RigFunctions-20.CSV"));
}

TEST_F(FnCsv, ExportEdgeCases) {
  Put("RigFunctions.CSV", "kept\r\n");
  dialogs.msgBoxAnswers = {ui::vbNo};
  Open().Command8_Click();
  EXPECT_EQ(Get("RigFunctions.CSV"), "kept\r\n");
  // an empty table leaves the earlier file, which may be the only copy of the records (a
  // damaged database removed, a new one made), in either form, and says so
  for (FnCsvForm form : {FnCsvForm::Full, FnCsvForm::Short}) {
    Export(form);
    EXPECT_EQ(Get("RigFunctions.CSV"), "kept\r\n");
    EXPECT_EQ(dialogs.prompts().back(),
              "DONE. \r\nThe function table holds no records: RigFunctions.CSV was left as it was.");
  }
  // without the file: none is made
  std::filesystem::remove(files::Resolve("RigFunctions.CSV"));
  Export(FnCsvForm::Full);
  EXPECT_FALSE(files::Exists("RigFunctions.CSV"));
  // without the database the old file stays and the error is shown, not "DONE. "
  Put("RigFunctions.CSV", "kept\r\n");
  std::filesystem::remove(files::Resolve(db::kRigDatabase));
  Export(FnCsvForm::Short);
  EXPECT_EQ(Get("RigFunctions.CSV"), "kept\r\n");
  EXPECT_NE(dialogs.prompts().back(), "DONE. ");
}

TEST_F(FnCsv, ReadingValues) {
  struct Case {
    const char* what;
    std::string line;
    std::optional<V> values;
  };
  const Case cases[] = {
      {"quoted values keep commas and blanks", "\"a, b\",\" c \"", V{"a, b", " c "}},
      {"unquoted values lose outer blanks", "  x y  , z", V{"x y", "z"}},
      {"two commas give an empty value", "a,,b,", V{"a", "", "b", ""}},
      {"blanks before a quoted value", "a,  \"b\"  ,c", V{"a", "b", "c"}},
      {"a quote inside a value", "\"say \"hi\" now\",\"x\"", V{"say \"hi\" now", "x"}},
      {"doubled quotes inside a value", "\"Antenna \"\"A\"\", beam north\",\"\"\"\"", V{"Antenna \"A\", beam north", "\""}},
      {"an empty value in quotes", "\"\",\"\"", V{"", ""}},
      {"a quoted value not closed", "\"a\",\"bc", std::nullopt},
      {"an empty line", "", V{""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rigdb::ReadFnValues(c.line), c.values);
  }
}

TEST_F(FnCsv, RoundTripAddsNothingTheSecondTime) {
  ThreeRecords();
  Add("rigfn", {{"RigName", "FT-DX101D-EXTENDED-2"}, {"Freq", " 50125.00"}, {"FNT1", "x"}});  // 20 characters
  Add("rigfn", {{"FNT1", ""}});  // a blank row left in the grid
  for (FnCsvForm form : {FnCsvForm::Full, FnCsvForm::Short}) {
    SCOPED_TRACE(static_cast<int>(form));
    // exported and imported over the same table: no row added, the values the same
    const V table = WithoutNulls(Rows());
    Export(form);
    Import(form);
    EXPECT_EQ(dialogs.shown.back().prompt, "DONE");
    EXPECT_EQ(WithoutNulls(Rows()), table);
  }
  // into an empty table: every row with a key comes back with its values
  Export(FnCsvForm::Full);
  V before = Rows();
  Clear("rigfn");
  Import(FnCsvForm::Full);
  V after = Rows();
  ASSERT_EQ(after.size(), 4u);  // the blank row stays out
  // nulls written as empty texts come back as empty texts
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i], WithoutNulls(before)[i]);
  // a new row's key has no outer blanks and is cut to 15 characters
  EXPECT_EQ(after[3].substr(0, 26), "FT-DX101D-EXTEN|50125.00|x");
  // imported again, the record finds the row stored from it
  Import(FnCsvForm::Full);
  EXPECT_EQ(Count("rigfn"), 4);
  EXPECT_EQ(Rows(), after);
}

// A new row's RigName and Freq lose their outer blanks and are cut to 15 characters, in both
// forms; a record finds the row as the table holds it, else the row stored from it before.
TEST_F(FnCsv, ANewRowsKeyIsTrimmedAndCutTo15Characters) {
  const std::string flags = ",False,False,False,False,False,False,False,False,False,";
  for (FnCsvForm form : {FnCsvForm::Full, FnCsvForm::Short}) {
    SCOPED_TRACE(static_cast<int>(form));
    Clear("rigfn");
    Put("RigFunctions.CSV", "\"a\",,,,,,,," + flags + "\"  TWENTY-CHARACTERS-X \",\" 14060.00-ABCDEFGHIJ\"\r\n" +
                                "\"b\",,,,,,,," + flags + "\"SHORT\",\"7030.00\"\r\n");
    Import(form);
    EXPECT_EQ(Column("rigfn", "RigName"), (V{"TWENTY-CHARACTE", "SHORT"}));
    EXPECT_EQ(Column("rigfn", "Freq"), (V{"14060.00-ABCDEF", "7030.00"}));
    Import(form);
    EXPECT_EQ(Count("rigfn"), 2);
    // the row the function keys stored with the whole name is found as it stands
    Clear("rigfn");
    Add("rigfn", {{"RigName", "  TWENTY-CHARACTERS-X "}, {"Freq", " 14060.00-ABCDEFGHIJ"}});
    Import(form);
    EXPECT_EQ(Count("rigfn"), 2);
    EXPECT_EQ(Value("rigfn", "RigName", "  TWENTY-CHARACTERS-X ", "FNT1"), "a");
  }
}

// A file that ends inside its last record (a copy cut short): that record is left out and
// said, the records before it stored; a last line without its end that holds a whole record
// is one. A file of the short form read by the full import holds whole records of 20 values.
TEST_F(FnCsv, ARecordTheFileEndsInsideIsLeftOut) {
  auto line = [](const std::string& rig, int values) {
    std::string l;
    for (int k = 1; k <= values; ++k) {
      const std::string v = k == 19 ? rig : k == 20 ? "14060.00" : k == 21 ? "USB" : k == 22 ? "Y" : k == 23 ? "note"
                          : (k >= 10 && k <= 18) ? "False" : "F" + std::to_string(k);
      l += (k > 1 ? ",\"" : "\"") + v + "\"";
    }
    return l;
  };
  struct Case {
    const char* what;
    FnCsvForm form;
    std::string file;
    V rigs;            // stored
    std::string said;  // "" : "DONE"
  } cases[] = {
      {"full, ends after value 21", FnCsvForm::Full, line("A", 23) + "\r\n" + line("B", 21), {"A"},
       "line 2: the file ends inside its record (21 of 23 values)."},
      {"full, ends after value 22", FnCsvForm::Full, line("A", 23) + "\r\n" + line("B", 22), {"A"},
       "line 2: the file ends inside its record (22 of 23 values)."},
      {"full, ends after value 20", FnCsvForm::Full, line("A", 23) + "\r\n" + line("B", 20), {"A"},
       "line 2: the file ends inside its record (20 of 23 values)."},
      {"full, ends inside a value", FnCsvForm::Full, line("A", 23) + "\r\n" + line("B", 23).substr(0, 130), {"A"},
       "line 2: the file ends inside its record."},
      {"full, a whole last record without its end", FnCsvForm::Full, line("A", 23) + "\r\n" + line("B", 23),
       {"A", "B"}, ""},
      {"full reading the short form", FnCsvForm::Full, line("A", 20) + "\r\n" + line("B", 20), {"A", "B"}, ""},
      {"short, ends after value 19", FnCsvForm::Short, line("A", 20) + "\r\n" + line("B", 19), {"A"},
       "line 2: the file ends inside its record (19 of 20 values)."},
      {"short reading the full form cut after value 21", FnCsvForm::Short, line("A", 23) + "\r\n" + line("B", 21),
       {"A", "B"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigfn");
    Put("RigFunctions.CSV", c.file);
    Import(c.form);
    EXPECT_EQ(Column("rigfn", "RigName"), c.rigs);
    EXPECT_EQ(dialogs.prompts().back(),
              c.said.empty() ? "DONE" : "DONE\r\nLeft out: 1 line:\r\nRigFunctions.csv, " + c.said);
    if (c.form == FnCsvForm::Full && c.rigs.size() == 2 && c.file.find("\"note\"") != std::string::npos) {
      EXPECT_EQ(Value("rigfn", "RigName", "B", "Desc"), "note");
    }
  }
}

TEST_F(FnCsv, ShortFormLeavesModeScanAndNote) {
  ThreeRecords();
  Export(FnCsvForm::Short);
  // an edited row keeps its mode, scan mark and note; its function values are replaced
  Clear("rigfn");
  Add("rigfn", {{"RigName", "TS-570"}, {"Freq", "14060.00"}, {"FNT1", "9999"}, {"Mode", "USB"}, {"Scan", "y"},
                {"Desc", "mine"}});
  Import(FnCsvForm::Short);
  EXPECT_EQ(Count("rigfn"), 3);
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "FNT1"), "0600");
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "FNP1"), "True");
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "Mode"), "USB");
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "Desc"), "mine");
  EXPECT_EQ(Value("rigfn", "Freq", "7030.00", "Mode"), "<null>");  // a new row: the table's default
  // a full-form file read by the short form: its first 20 values
  Clear("rigfn");
  ThreeRecords();
  Export(FnCsvForm::Full);
  Clear("rigfn");
  Import(FnCsvForm::Short);
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "Mode"), "<null>");
  EXPECT_EQ(Value("rigfn", "Freq", "14060.00", "FNT1"), "0600");
}

TEST_F(FnCsv, ImportQuestionsAndFailures) {
  // No: nothing read
  Put("RigFunctions.csv", "\"1\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"True\",\"False\",\"False\",\"False\",\"False\","
                          "\"False\",\"False\",\"False\",\"False\",\"A\",\"1.0\"\r\n");
  dialogs.msgBoxAnswers = {ui::vbNo};
  Open().Command9_Click();
  EXPECT_EQ(Count("rigfn"), 0);
  EXPECT_EQ(dialogs.shown[0].prompt, "Do you want to Import RigFunctions.csv ?");
  EXPECT_EQ(dialogs.shown[0].title, "MsgBox Demonstration");
  EXPECT_EQ(dialogs.shown[0].buttons, ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2);
  // records that cannot be stored are left out, and said; a last record cut short too
  const std::string good = "\"1\",,,,,,,,,\"True\",False,0,-1,1,False,False,False,False,B,14000.00";
  const std::string badFlag = "\"1\",,,,,,,,,\"maybe\",,,,,,,,,C,14000.00";
  const std::string tooFew = "\"1\",,,D,7000";
  const std::string cut = "\"1\",,,,,,,,,\"True\",False,0,-1,1,False,False,False,False,\"E,\"140";
  Put("RigFunctions.CSV", good + "\r\n" + badFlag + "\r\n" + tooFew + "\r\n\r\n" + cut);
  Import(FnCsvForm::Full);
  EXPECT_EQ(dialogs.prompts().back(),
            "DONE\r\nLeft out: 3 lines:\r\n"
            "RigFunctions.csv, line 2: Data type conversion error: 'maybe' is not a Boolean value for field 'FNP1'.\r\n"
            "RigFunctions.csv, line 3: it holds 5 values; a function record has 23, or 20 in the short form.\r\n"
            "RigFunctions.csv, line 5: the file ends inside its record.");
  EXPECT_EQ(Column("rigfn", "RigName"), (V{"B"}));
  EXPECT_EQ(Value("rigfn", "RigName", "B", "FNP1"), "True");
  EXPECT_EQ(Value("rigfn", "RigName", "B", "FNP3"), "False");
  EXPECT_EQ(Value("rigfn", "RigName", "B", "FNP4"), "True");
  EXPECT_EQ(Value("rigfn", "RigName", "B", "Freq"), "14000.00");  // an unquoted number is text
  // no file
  std::filesystem::remove(files::Resolve("RigFunctions.csv"));
  Import(FnCsvForm::Short);
  EXPECT_EQ(dialogs.prompts().back(), "RigFunctions.csv not found");
}

// A line of more values than a record has (a value holding a quote and a comma in a file of
// an older export, or a line a spreadsheet lengthened) is left out and named, never stored
// with its values in the wrong columns; a record of the other form is a record.
TEST_F(FnCsv, ALineOfAnotherLengthIsLeftOut) {
  auto line = [](int values) {
    std::string l;
    for (int k = 1; k <= values; ++k)
      l += std::string(k > 1 ? "," : "") + "\"" +
           (k == 19 ? "RIG" : k == 20 ? "14060.00" : k >= 10 && k <= 18 ? "False" : "v" + std::to_string(k)) + "\"";
    return l;
  };
  struct Case {
    int values;
    FnCsvForm form;
    bool stored;
  } cases[] = {{23, FnCsvForm::Full, true},  {20, FnCsvForm::Full, true},  {24, FnCsvForm::Full, false},
               {21, FnCsvForm::Full, false}, {22, FnCsvForm::Short, false}, {23, FnCsvForm::Short, true},
               {19, FnCsvForm::Short, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.values) + " values, form " + std::to_string(static_cast<int>(c.form)));
    Clear("rigfn");
    Put("RigFunctions.CSV", line(c.values) + "\r\n");
    Import(c.form);
    EXPECT_EQ(Count("rigfn"), c.stored ? 1 : 0);
    EXPECT_EQ(dialogs.prompts().back(),
              c.stored ? std::string("DONE")
                       : "DONE\r\nLeft out: 1 line:\r\nRigFunctions.csv, line 1: it holds " + std::to_string(c.values) +
                             " values; a function record has 23, or 20 in the short form.");
  }
}

// A file a spreadsheet saved as UTF-8 with a byte-order mark: the mark is no part of the
// first value, which is stored as it stands (a comma in it too), and every other value stays
// in its column.
TEST_F(FnCsv, AFileSavedWithAByteOrderMarkReadsAsItStands) {
  for (const std::string first : {"0600", "06,00"}) {
    SCOPED_TRACE(first);
    Clear("rigfn");
    std::string line = "\"" + first + "\"";
    for (int k = 2; k <= 23; ++k)
      line += ",\"" + std::string(k == 10 ? "True" : k >= 11 && k <= 18 ? "False" : k == 19 ? "TS-570"
                                  : k == 20 ? "14060.00" : k == 21 ? "CW" : k == 22 ? "Y" : k == 23 ? "a note" : "") + "\"";
    Put("RigFunctions.CSV", "\xEF\xBB\xBF" + line + "\r\n");
    Import(FnCsvForm::Full);
    EXPECT_EQ(dialogs.prompts().back(), "DONE");
    EXPECT_EQ(Column("rigfn", "RigName"), (V{"TS-570"}));
    EXPECT_EQ(Value("rigfn", "RigName", "TS-570", "FNT1"), first);
    EXPECT_EQ(Value("rigfn", "RigName", "TS-570", "FNP1"), "True");
    EXPECT_EQ(Value("rigfn", "RigName", "TS-570", "Desc"), "a note");
  }
}

// Values holding quotes and commas come back as they were (a quote inside a value is written
// doubled), over generated records of either form; the file saved again with a byte-order
// mark reads the same, its first value without the mark.
TEST_F(FnCsv, GeneratedRecordsComeBackAsExported) {
  std::mt19937 random(5);
  const std::string alphabet = "\"\"\",,,  a0\xE9;'\\=";
  auto text = [&](size_t most) {
    std::string t(random() % (most + 1), ' ');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return t;
  };
  for (FnCsvForm form : {FnCsvForm::Full, FnCsvForm::Short}) {
    for (const bool marked : {false, true}) {
      SCOPED_TRACE(std::string(form == FnCsvForm::Full ? "full" : "short") + (marked ? ", with a mark" : ""));
      Clear("rigfn");
      constexpr int kRecords = 60;
      AddMany("rigfn", kRecords, [&](int k) {
        // a key without outer blanks, of at most 15 characters: a new row stores it as it stands
        std::vector<std::pair<std::string, std::string>> row = {
            {"RigName", "R" + std::to_string(k) + "#" + text(6) + "#"}, {"Freq", "1" + text(8) + "0"}};
        for (int n = 1; n <= 9; ++n) {
          row.emplace_back("FNT" + std::to_string(n), text(16));
          row.emplace_back("FNP" + std::to_string(n), random() % 2 ? "True" : "False");
        }
        for (const char* c : {"Mode", "Scan", "Desc"}) row.emplace_back(c, text(20));
        return row;
      });
      const V before = Rows();
      Export(form);
      const std::string file = Get("RigFunctions.CSV");
      Clear("rigfn");
      if (marked) Put("RigFunctions.CSV", std::string("\xEF\xBB\xBF") + file);
      Import(form);
      ASSERT_EQ(dialogs.prompts().back(), "DONE");
      V want = before;
      if (form == FnCsvForm::Short)  // the short form carries no mode, scan mark or note: new rows' defaults
        for (auto& r : want) {
          size_t at = 0;
          for (int k = 0; k < 6; ++k) at = r.find('|', at) + 1;
          r = r.substr(0, at) + "<null>|<null>|<null>|";
        }
      EXPECT_EQ(Rows(), want);
      Export(form);
      EXPECT_EQ(Get("RigFunctions.CSV"), file);
    }
  }
}

// A record that a line of the file cannot carry, or a row another program deleted while the
// export ran: no file is written, the earlier one stays, and the export says why.
TEST_F(FnCsv, AnExportThatCannotWriteARowWritesNoFile) {
  Record("TS-570", "14060.00", "", "", {{"Desc", "two\nlines"}});
  Put("RigFunctions.CSV", "old\r\n");
  Export(FnCsvForm::Full);
  EXPECT_EQ(Get("RigFunctions.CSV"), "old\r\n");
  EXPECT_EQ(dialogs.prompts().back(),
            "RigFunctions.CSV was not written: row 1 of the function table (TS-570 14060.00) holds a line break in "
            "Desc, which a line of the file cannot carry. The file was not changed.");

  Clear("rigfn");
  AddMany("rigfn", 3000, [](int k) {
    return std::vector<std::pair<std::string, std::string>>{{"RigName", "RIG"}, {"Freq", std::to_string(1800 + k) + ".00"}};
  });
  clock.yieldStep = 0.05;
  clock.after(0.3, [&] {
    otherprogram::Sqlite(folder.path() / db::kRigDatabase, "DELETE FROM rigfn WHERE Freq = '4790.00';");
  });
  Export(FnCsvForm::Full);
  EXPECT_EQ(Get("RigFunctions.CSV"), "old\r\n");
  EXPECT_EQ(dialogs.prompts().back(),
            "RigFunctions.CSV was not written: row 2991 of the function table cannot be read (Record is deleted.). "
            "Another program may be changing the rig database; export again when it is done. The file was not "
            "changed.");
}

TEST_F(FnCsv, FullImportReloadsTheGrid) {
  ThreeRecords();
  Export(FnCsvForm::Full);
  Clear("rigfn");
  auto& w = Open();
  w.Data1.Refresh();
  EXPECT_EQ(w.DBGrid1.Cell(0, 1).Text(), "");
  Import(FnCsvForm::Full);
  EXPECT_EQ(w.DBGrid1.Cell(0, 1).Text(), "TS-570");
  EXPECT_EQ(w.DBGrid1.Cell(2, 1).Text(), "FT-817");
}

// A long import of function records serves events while it runs and shows its progress on
// the window's bar; closed half-way, or ended with the program, it stores nothing.
TEST_F(FnCsv, LongImportAnswersAndStopsWithItsWindow) {
  constexpr int kLines = 3000;
  std::string content;
  for (int k = 0; k < kLines; ++k)
    content += "\"F" + std::to_string(k) + "\",,,,,,,,,True,False,False,False,False,False,False,False,False,\"RIG-" +
               std::to_string(k % 7) + "\",\"" + std::to_string(1800 + k) + ".00\"\r\n";
  Put("RigFunctions.CSV", content);
  clock.yieldStep = 0.05;
  struct Case {
    const char* what;
    double after;  // into the import, which serves events every 200 lines (read and stored to about 0.75 s)
    enum { Look, Close, End } action;
    std::vector<std::string> said;
    long rows;
  } cases[] = {
      {"the window closes early", 0.45, Case::Close,
       {"The import of RigFunctions.csv was stopped when its window closed. Nothing was imported."}, 1},
      {"the window closes late", 0.6, Case::Close,
       {"The import of RigFunctions.csv was stopped when its window closed. Nothing was imported."}, 1},
      {"the program ends", 0.6, Case::End, {}, 1},
      {"watched", 0.6, Case::Look, {"DONE"}, kLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigfn");
    Record("RIG-1", "1801.00", "CW", "", {{"FNT1", "kept"}});
    auto& w = ui::Forms::get<rigdb::ImpExp>();
    w.Show();
    bool bar = false, buttons = true;
    clock.after(c.after, [&] {
      bar = w.ImportProgress.Visible();
      buttons = w.Command1.Enabled() || w.Command2.Enabled();
      if (c.action == Case::Close) w.Command3.InputClick();
      if (c.action == Case::End) clk::SetShuttingDown(true);
    });
    dialogs.shown.clear();
    dialogs.msgBoxAnswers = {ui::vbYes};
    w.Command2.InputClick();
    clk::SetShuttingDown(false);
    EXPECT_TRUE(bar) << "the progress bar shows";
    EXPECT_FALSE(buttons);
    std::vector<std::string> said = {"Do you want to Import RigFunctions.csv ?"};
    said.insert(said.end(), c.said.begin(), c.said.end());
    EXPECT_EQ(dialogs.prompts(), said);
    EXPECT_EQ(Count("rigfn"), c.rows);
    EXPECT_EQ(Value("rigfn", "Freq", "1801.00", "FNT1"), c.action == Case::Look ? "F1" : "kept");
    if (auto* open = ui::Forms::find<rigdb::ImpExp>()) {
      EXPECT_FALSE(open->ImportProgress.Visible());
      EXPECT_TRUE(open->Command2.Enabled());
      ui::Forms::Unload(*open);
    }
  }
}

// Lines that hold no record the table takes are left out, and the end says how many and
// which, each with its reason, as the rig import names a wrong line; an empty line, or a
// blank row of the grid, holds nothing and is not counted. At most ten are named one by one.
TEST_F(FnCsv, AnImportSaysWhichLinesItLeftOut) {
  const std::string good = ",,,,,,,,,True,False,False,False,False,False,False,False,False,";
  const std::string left =
      "RigFunctions.csv, line 2: it holds 12 values; a function record has 23, or 20 in the short form.\r\n"
      "RigFunctions.csv, line 3: a value in double quotes is not closed.\r\n"
      "RigFunctions.csv, line 4: it names no rig and no frequency.\r\n"
      "RigFunctions.csv, line 7: Data type conversion error: 'maybe' is not a Boolean value for field 'FNP1'.";
  struct Case {
    const char* what;
    std::string file;
    std::string said;
    long rows;
  } cases[] = {
      {"four lines left out",
       "\"A\"" + good + "\"RIG-1\",\"1800.00\"\r\n"
       "\"B\",,,,,,,,,True,False,False\r\n"
       "\"C\"" + good + "\"RIG-1\",\"1802.00\r\n"
       "\"D\"" + good + "\"\",\"\"\r\n"
       "\r\n"
       "\"\",,,,,,,,,False,False,False,False,False,False,False,False,False,,\r\n"
       "\"E\",,,,,,,,,maybe,False,False,False,False,False,False,False,False,\"RIG-1\",\"1805.00\"\r\n"
       "\"F\"" + good + "\"RIG-1\",\"1806.00\"\r\n",
       "DONE\r\nLeft out: 4 lines:\r\n" + left, 2},
      {"nothing left out", "\"A\"" + good + "\"RIG-1\",\"1800.00\"\r\n\r\n", "DONE", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear("rigfn");
    Put("RigFunctions.CSV", c.file);
    dialogs.shown.clear();
    Import(FnCsvForm::Short);
    EXPECT_EQ(dialogs.prompts().back(), c.said);
    EXPECT_EQ(Count("rigfn"), c.rows);
  }
  // many: ten named, the rest counted
  std::string many;
  for (int k = 0; k < 13; ++k) many += "\"only\",\"three\",\"values\"\r\n";
  Put("RigFunctions.CSV", many);
  Import(FnCsvForm::Full);
  const std::string said = dialogs.prompts().back();
  EXPECT_EQ(said.substr(0, said.find("\r\n", 6)), "DONE\r\nLeft out: 13 lines:");
  EXPECT_NE(said.find("RigFunctions.csv, line 10: it holds 3 values; a function record has 23, or 20 in the short "
                      "form."),
            std::string::npos);
  EXPECT_EQ(said.find("line 11:"), std::string::npos);
  EXPECT_EQ(said.substr(said.rfind("\r\n") + 2), "(and 3 more)");
}

// While one exchange runs, no other can start in either window: their Export and Import
// buttons are off; while an import stores rows, the rows cannot be edited or deleted.
TEST_F(FnCsv, WhileAnExchangeRunsTheOtherButtonsAreOff) {
  std::string content;
  for (int k = 0; k < 2000; ++k)
    content += "\"F\",,,,,,,,,True,False,False,False,False,False,False,False,False,\"RIG\",\"" +
               std::to_string(1800 + k) + ".00\"\r\n";
  AddMany("rigfn", 2000, [](int k) {
    return std::vector<std::pair<std::string, std::string>>{{"RigName", "RIG"},
                                                            {"Freq", std::to_string(1800 + k) + ".00"}};
  });
  Put("RigFunctions.CSV", content);
  auto& fn = Open();
  fn.Show();
  auto& small = ui::Forms::get<rigdb::ImpExp>();
  small.Show();
  struct Case {
    const char* what;
    std::function<void()> click;
    bool rowsEditable;
  } cases[] = {
      {"the small window's import", [&] { small.Command2.InputClick(); }, false},
      {"the small window's export", [&] { small.Command1.InputClick(); }, true},
      {"the function window's import", [&] { fn.Command9.InputClick(); }, false},
      {"the function window's export", [&] { fn.Command8.InputClick(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    struct {
      bool served = false, exchange = true, rows = false;
    } seen;
    clock.after(0.3, [&] {
      seen.served = true;
      seen.exchange =
          fn.Command8.Enabled() || fn.Command9.Enabled() || small.Command1.Enabled() || small.Command2.Enabled();
      seen.rows = fn.Command2.Enabled() && fn.DBGrid1.Cell(0, 1).Enabled();
    });
    clock.yieldStep = 0.05;
    dialogs.msgBoxAnswers = {ui::vbYes};
    c.click();
    EXPECT_TRUE(seen.served);
    EXPECT_FALSE(seen.exchange);
    EXPECT_EQ(seen.rows, c.rowsEditable);
    EXPECT_TRUE(fn.Command8.Enabled() && fn.Command9.Enabled() && small.Command1.Enabled() && small.Command2.Enabled());
    EXPECT_TRUE(fn.Command2.Enabled() && fn.DBGrid1.Cell(0, 1).Enabled());
  }
}

TEST_F(FnCsv, SmallWindow) {
  auto& w = ui::Forms::get<rigdb::ImpExp>();
  EXPECT_EQ(w.Caption(), "Import or Export Rig Functions");
  EXPECT_EQ(w.Command1.Caption(), "Export");
  EXPECT_EQ(w.Command2.Caption(), "Import");
  EXPECT_EQ(w.Command3.Caption(), "Close");
  EXPECT_LT(w.Command1.Left(), w.Command2.Left());
  EXPECT_FALSE(w.TopMost());
  w.Command3.InputClick();
  EXPECT_EQ(ui::Forms::find<rigdb::ImpExp>(), nullptr);
}

}  // namespace
