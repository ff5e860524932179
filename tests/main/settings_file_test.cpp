// rig.ini: the reading rule of InitRig, the rewrite of SaveRig and the shared rewriter.
#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "cluster/comm_form.h"
#include "cluster/set_speed.h"
#include "ports/rig_speed_f.h"
#include "rigwin/debug_form.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "settings/rig_ini.h"
#include "tests/main/main_fixture.h"
#include "tests/support/rig_rows.h"
#include "tests/support/faces.h"

namespace maintest {
namespace {

using mainwin::RigForm;

// Runs InitRig and SaveRig of the main window on rig.ini files in the test folder, then checks the
// window's fields, its labels and the bytes of the file. InitRig called with a blank reads the
// start-up keys, and called with a port number it takes that port's profile instead. SaveRig takes
// a model name, or an empty text to keep the one held, writes Rig.$$$ and renames it to rig.ini.
// Both finish with closing steps that set the caption, the ALC label and the model, so a changed
// caption shows that a call ran to its end. The other windows that write rig.ini are tested here
// too, since they share the file and its rules.
class SettingsFileTest : public MainWindowTest {};

// One row of the reading table. The port is handed to InitRig as it stands: a blank for the
// start-up reading, a digit for a port's profile. The before step may be null, the check may not.
struct ReadCase {
  const char* name;
  std::string file;                        // rig.ini as written ("" = no file)
  std::function<void(RigForm&)> before;    // state before the reading
  const char* port;
  std::function<void(RigForm&)> check;
};

// Each row gets a new window and its own file, so a value left by one row cannot satisfy the next.
TEST_F(SettingsFileTest, ReadingRuleTable) {
  const ReadCase cases[] = {
      {"lower-case key", "bodycolor=255\r\n", nullptr, " ", [](RigForm& f) { EXPECT_EQ(f.BodyColor, 255); }},
      {"values come upper-cased and trimmed", "xrig=  ic-706mkII  \r\n", nullptr, " ",
       [](RigForm& f) { EXPECT_EQ(f.RigName, "IC-706MKII"); }},
      {"the later of two XRIG= lines wins", "XRIG=IC-706\r\nBODYCOLOR=1\r\nXRIG=FT-1000MP\r\n", nullptr, " ",
       [](RigForm& f) { EXPECT_EQ(f.RigName, "FT-1000MP"); }},
      {"a key counts only at the start of a line", "ABXRIG=IC\r\n", [](RigForm& f) { f.RigName = "TS-850"; }, " ",
       [](RigForm& f) { EXPECT_EQ(f.RigName, "TS-850"); }},
      {"blanks before a key", "   XRIG=IC-706\r\n", nullptr, " ", [](RigForm& f) { EXPECT_EQ(f.RigName, "IC-706"); }},
      {"a value holding another key", "XRIG=TS-2000\r\nBANDREM04=14025 XRIG=FT-817\r\n", nullptr, " ",
       [](RigForm& f) {
         // The later of two XRIG= lines would win, but the second one here stands inside another
         // line, so it is plain text of the BANDREM04= value and the model stays TS-2000.
         EXPECT_EQ(f.RigName, "TS-2000");
         EXPECT_EQ(f.BandMemory[4].Freq, "14025 XRIG=FT-817");
       }},
      {"a key inside a longer one", "DIRECTINVERT=1\r\n", [](RigForm& f) { f.INVERT = 0; }, " ",
       [](RigForm& f) { EXPECT_EQ(f.INVERT, 0); }},
      {"CWSKIMMER reads two characters", "CWSKIMMER=123\r\n", nullptr, " ",
       [](RigForm& f) { EXPECT_EQ(f.CWSKIMMER, 12); }},
      {"RTSON3=1 on", "RTSON3=1\r\n", nullptr, " ", [](RigForm& f) { EXPECT_TRUE(f.PortRtsOn[3]); }},
      {"RTSON3=2 off", "RTSON3=2\r\n", [](RigForm& f) { f.PortRtsOn[3] = true; }, " ",
       [](RigForm& f) { EXPECT_FALSE(f.PortRtsOn[3]); }},
      {"RTSON 3= with a blank is no key", "RTSON 3=0\r\nDTRON3=1   7\r\n", [](RigForm& f) { f.PortRtsOn[3] = true; },
       " ",
       [](RigForm& f) {
         // Starts as true: had "RTSON 3=0" been taken as the key, it would now be false. In
         // "DTRON3=1   7" the text after the 1 does not matter.
         EXPECT_TRUE(f.PortRtsOn[3]);
         EXPECT_TRUE(f.PortDtrOn[3]);
       }},
      {"empty PADDLECOM skips that key only", "PADDLELPT=2\r\nPADDLECOM=\r\nXRIG=FT-1000MP\r\nPADDLELPT=1.9\r\n",
       [](RigForm& f) { f.PADDLECOM = 4; }, " ",
       [](RigForm& f) {
         // The empty value leaves the 4 set before, and the lines below it are still read.
         // PADDLELPT ends as 1: the later line replaces the 2, and 1.9 loses its fraction instead
         // of being rounded up.
         EXPECT_EQ(f.PADDLECOM, 4);
         EXPECT_EQ(f.RigName, "FT-1000MP");
         EXPECT_EQ(f.PADDLELPT, 1);
       }},
      {"SCREENMETER beyond 16 bits skipped", "SCREENMETER=70000\r\nRIGTYPE= Kenwood \r\n",
       [](RigForm& f) { f.SCREENMETER = 3; }, " ",
       [](RigForm& f) {
         // 70000 is above 32767, so the 3 set before stays. RIGTYPE on the next line shows that
         // the reading went on, and that its value is trimmed and upper-cased.
         EXPECT_EQ(f.SCREENMETER, 3);
         EXPECT_EQ(f.RigSession().RigType, "KENWOOD");
       }},
      {"start-up reading fills the rig port boxes",
       "RIGPORT=3\r\nRIGSPEED=4800\r\nRIGSTART=1\r\nRIGSTOP=2\r\nRIGNUMBER= 5 \r\n", nullptr, " ",
       [](RigForm& f) {
         EXPECT_EQ(f.RigPort(), 3);
         EXPECT_EQ(f.Rspeed.Text(), "4800");
         EXPECT_EQ(f.Rstart.Text(), "1");
         EXPECT_EQ(f.Rstop.Text(), "2");
         EXPECT_EQ(f.RIGNUMBER, "5");
         // The blanks around the 5 are trimmed before the label is chosen, otherwise no label
         // would turn red.
         EXPECT_EQ(ReadFace(f.Rig5).ForeColor(), 255);
       }},
      {"port argument takes the port's profile",
       "XRIG=IC-706\r\nRIG 3=TS-850\r\nSPEED 3=4800\r\nSTARTBIT 3=1\r\nSTOPBIT 3=2\r\nRIGPORT=7\r\nBODYCOLOR=9\r\n",
       nullptr, "3",
       [](RigForm& f) {
         // The profile of port 3 wins over XRIG=IC-706, and RIGPORT=7 is passed over because the
         // port came with the call.
         EXPECT_EQ(f.RigName, "TS-850");
         EXPECT_EQ(f.RigPort(), 3);
         EXPECT_EQ(f.Rspeed.Text(), "4800");
         EXPECT_EQ(f.Rstart.Text(), "1");
         EXPECT_EQ(f.Rstop.Text(), "2");
       }},
      {"a port key on the last line reaches the table, not the boxes", "SPEED 3=4800\r\nSPEED 3=9600\r\n", nullptr,
       "3",
       [](RigForm& f) {
         // The table takes the last line's 9600, while the box keeps the 4800 of the line before
         // it.
         EXPECT_EQ(f.PortSpeeds[3], "9600");
         EXPECT_EQ(f.Rspeed.Text(), "4800");
       }},
      {"port argument and an empty file change nothing", "",
       [](RigForm& f) {
         // An empty text in the table means that no rig.ini is written at all. The port, speed and
         // model set here must outlive a call that asks for port 3.
         f.SetRigPort(1);
         f.Rspeed.Text = "9600";
         f.RigName = "IC-706";
       },
       "3",
       [](RigForm& f) {
         EXPECT_EQ(f.RigPort(), 1);
         EXPECT_EQ(f.Rspeed.Text(), "9600");
         EXPECT_EQ(f.RigName, "IC-706");
       }},
      {"per-port and band keys", "KEYERPORT 8= com3 \r\nRIG 8=Winkey\r\nBANDREM03=7025.00\r\nBandMode03=  cw\r\n",
       nullptr, " ",
       [](RigForm& f) {
         EXPECT_EQ(f.KeyerPorts[8], "COM3");
         EXPECT_EQ(f.PortDevices[8], "WINKEY");
         EXPECT_EQ(f.BandMemory[3].Freq, "7025.00");
         // Unlike the other values, a band mode keeps its leading blanks: "  cw" becomes "  CW",
         // with both blanks in place.
         EXPECT_EQ(f.BandMemory[3].Mode, "  CW");
       }},
      {"RIGNUMBER reddens its own label only", "RIGNUMBER=5\r\n",
       [](RigForm& f) {
         // The wrong label starts red and the right one white, so the reading has to change both.
         f.Rig2.ForeColor = 255;
         f.Rig5.ForeColor = 16777215;
       },
       " ",
       [](RigForm& f) {
         EXPECT_EQ(ReadFace(f.Rig5).ForeColor(), 255);
         EXPECT_EQ(ReadFace(f.Rig2).ForeColor(), 16777215);
       }},
      {"RIGNUMBER outside 1 to 7 reddens no label", "RIGNUMBER=05\r\n",
       [](RigForm& f) { f.Rig5.ForeColor = 16777215; }, " ",
       [](RigForm& f) {
         // The number is kept and compared as text, so "05" is stored as written and does not
         // stand for label 5.
         EXPECT_EQ(f.RIGNUMBER, "05");
         EXPECT_EQ(ReadFace(f.Rig5).ForeColor(), 16777215);
       }},
      {"no SCREENCOLOR= line: the screen colour in force stays", "BODYCOLOR=1\r\nSCREENMETER=1\r\n",
       [](RigForm& f) { f.ActiveScreenColor = 65535; }, " ",
       [](RigForm& f) {
         // The closing steps still paint the screens and the meter caption, using the colour the
         // window already had.
         EXPECT_EQ(f.ActiveScreenColor, 65535);
         EXPECT_EQ(ReadFace(f.FreqDisp).BackColor(), 65535);
         EXPECT_EQ(f.MTR.Caption(), "Meter 1");
       }},
      {"the start-up keys are not read with a port argument", "RIGPORT=7\r\nRIGSPEED=1200\r\nRIGNUMBER=6\r\n",
       [](RigForm& f) { f.PortSpeeds[2] = "9600"; }, "2",
       [](RigForm& f) {
         // The file has no SPEED 2= line, so the box is filled from the port table's 9600 and not
         // from RIGSPEED=1200.
         EXPECT_EQ(f.RigPort(), 2);
         EXPECT_EQ(f.Rspeed.Text(), "9600");
         EXPECT_NE(f.RIGNUMBER, "6");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWindow();
    // Without this a row that has no file would read the rig.ini of the row before.
    files::Remove("rig.ini");
    if (!c.file.empty()) Put("rig.ini", c.file);
    if (c.before) c.before(f());
    f().InitRig(c.port);
    c.check(f());
  }
}

TEST_F(SettingsFileTest, ClosingStepsRunAlsoWithoutAFile) {
  f().RigName = "IC-706";
  // Another meter is chosen first, so that the "ALC" found below must come from the closing steps.
  f().SetMeterWord("SWR");
  f().ActiveScreenColor = 0;
  f().SCREENMETER = 2;
  f().InitRig(" ");
  EXPECT_EQ(f().Caption(), "IC-706");
  EXPECT_EQ(ReadFace(f().Label10).Caption(), "ALC");
  EXPECT_EQ(f().MTR.Caption(), "Meter 2");
  EXPECT_TRUE(ReadFace(f().Shape29).Visible());  // powered-off look: VFO A lamp shown
}

// The colour read is kept in SCREENCOLOR, but ActiveScreenColor becomes 0. The panel therefore
// takes its powered-off look, and the polling and power lamps lit here go out.
TEST_F(SettingsFileTest, ScreenColourReadDarkensTheScreens) {
  Put("rig.ini", "SCREENCOLOR=16777152\r\n");
  f().ActiveScreenColor = 65535;
  f().SetPolling(true);
  f().SetPower(panel::Power::On);
  f().InitRig(" ");
  EXPECT_EQ(f().SCREENCOLOR, 16777152);
  EXPECT_EQ(f().ActiveScreenColor, 0);
  EXPECT_FALSE(ReadFace(f().PollOn).Visible());
  EXPECT_FALSE(ReadFace(f().Shape2).Visible());
  EXPECT_EQ(ReadFace(f().FreqDisp).BackColor(), 0);
}

TEST_F(SettingsFileTest, BinaryFileLoadsWithoutHarm) {
  std::string junk;
  // 7919 is odd, so each run of 256 bytes holds every byte value once, line ends and the zero byte
  // included. The first two bytes are 13 and 252.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) & 0xFF);
  Put("RIG.INI", junk);
  f().InitRig(" ");
  // No key is found in the junk, so the window shows its default model and body colour.
  EXPECT_EQ(f().RigName, "NONE");
  EXPECT_EQ(f().BodyColor, 4210752);
  EXPECT_EQ(f().Caption(), "NONE");
}

// The closing steps load the model named by the reading (or the rewrite) and select its
// ALC meter: with the model held before, then again by the load; nothing reaches the rig
// before the first activation.
TEST_F(SettingsFileTest, ReadingAndRewriteLoadTheModelAndSelectItsAlcMeter) {
  // The two models differ in their USB text and meter command, so RM1; or RM3; in the monitor
  // tells which model was loaded when the command was sent.
  rigrows::Add("RIG-X", {{"RigType", "KENWOOD"}, {"USB", "MD9;"}, {"Meter1", "RM1;{1}"}});
  rigrows::Add("RIG-P3", {{"RigType", "KENWOOD"}, {"USB", "MD2;"}, {"Meter1", "RM3;{3}"}});
  Put("rig.ini", Crlf({"XRIG=RIG-X", "RIGPORT=3", "RIG 3=RIG-P3", "SPEED 3=4800"}));
  auto& monitor = ui::Forms::get<rig::DebugFormF>();
  monitor.Show();

  f().InitRig(" ");
  EXPECT_EQ(f().Caption(), "RIG-X");
  EXPECT_EQ(f().RigSession().RigDef.USB, "MD9;");
  EXPECT_EQ(monitor.AscSend.Text(), "");

  // From here on commands go out. The reading above ran with the flag unset and must have left the
  // monitor empty.
  f().StartedFlag = true;
  f().InitRig("3");
  EXPECT_EQ(f().RigName, "RIG-P3");
  EXPECT_EQ(f().Caption(), "RIG-P3");
  EXPECT_EQ(f().RigSession().RigDef.USB, "MD2;");
  // RM1; is sent while RIG-X is still held, RM3; after the profile of port 3 has loaded RIG-P3.
  // Loading the model before the first selection would change this text.
  EXPECT_EQ(monitor.AscSend.Text(), "RM1;RM3;");

  // Emptied so that the rewrite's commands are compared alone. They come in the opposite order, as
  // the model changes back.
  monitor.AscSend.Text = "";
  f().SaveRig("RIG-X");
  EXPECT_EQ(f().RigSession().RigDef.USB, "MD9;");
  EXPECT_EQ(f().Caption(), "RIG-X");
  EXPECT_EQ(monitor.AscSend.Text(), "RM3;RM1;");
  EXPECT_EQ(files::ReadLines("rig.ini").value().at(0), "XRIG=RIG-X");
}

// The state the rewrite goldens were made from.
void KnownState(RigForm& f) {
  f.RigName = "FT-1000MP";
  f.RigSession().RigType = "YAESU";
  f.SCREENCOLOR = 16777152;
  f.SCREENMETER = 2;
  f.BodyColor = 4210752;
  f.BandMemory[3] = {"7025.00", "  CW"};
  f.BandMemory[4] = {"14025.50", " USB"};
}

TEST_F(SettingsFileTest, RewriteGoldens) {
  for (const char* name : {"rig_ini_no_bands", "rig_ini_slot03"}) {
    SCOPED_TRACE(name);
    FreshWindow();
    Put("Rig.ini", Golden(std::string(name) + ".in"));
    KnownState(f());
    // The empty name keeps the model set by KnownState, which is also the caption expected below.
    f().SaveRig("");
    EXPECT_EQ(Get("rig.ini"), Golden(std::string(name) + ".out"));
    // The working file must be gone, or the next writer would wait for it.
    EXPECT_FALSE(files::Exists("Rig.$$$"));
    EXPECT_EQ(f().Caption(), "FT-1000MP");
    EXPECT_EQ(ReadFace(f().Label10).Caption(), "ALC");
  }
}

TEST_F(SettingsFileTest, SaveRigTakesTheGivenName) {
  Put("rig.ini", "XRIG=IC-706\r\n");
  f().SaveRig("TS-850");
  EXPECT_EQ(f().RigName, "TS-850");
  EXPECT_EQ(files::ReadLines("rig.ini").value().at(0), "XRIG=TS-850");
}

// Every key a window of the program writes into rig.ini counts as the program's own, so a
// rig.ini behind many lines of other programs never loses it (a window's new key belongs in
// the list of rigini::OwnKey).
TEST_F(SettingsFileTest, EveryKeyTheProgramWritesIsItsOwn) {
  // Starting without a file makes each line found below one that a window of the program wrote.
  std::filesystem::remove(files::Resolve("rig.ini"));
  f().SaveRig("");
  ASSERT_TRUE(ui::Forms::get<ports::RigSpeedF>().RewriteRigIni());
  for (ui::Form* w : std::initializer_list<ui::Form*>{&ui::Forms::get<accessories::AntContF>(),
                                                      &ui::Forms::get<accessories::DirectPF>(),
                                                      &ui::Forms::get<cluster::SetSpeed>()}) {
    w->Show();
    // These windows write their keys when they are unloaded, so showing and unloading them is
    // enough to get the lines.
    ASSERT_TRUE(ui::Forms::Unload(*w));
  }
  // The font button opens a dialog. The answer has to be queued before the click.
  dialogs.fontAnswers = {ui::Font{}};
  ui::Forms::get<cluster::CommForm>().fonts_Click();

  const auto lines = files::ReadLines("rig.ini").value();
  std::set<std::string> keys;
  for (const auto& line : lines) {
    const size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    // The key is stored with its "=" and in capitals, so the lookups below match whatever case the
    // writer used.
    keys.insert(vb::UCase(line.substr(0, eq + 1)));
    EXPECT_TRUE(rigini::OwnKey(line)) << line;
  }
  // each writer wrote
  for (const char* key : {"XRIG=", "BANDMODE15=", "STOPBIT 8=", "WINKEY1=", "ANT4TO=", "DIRECTTEXT=", "HOSTNAME=",
                          "FONTSIZE="})
    EXPECT_TRUE(keys.count(key)) << key;
}

// rig.ini is shared with other programs: every writer of the program replaces its own keys
// (found in any case) and writes every other line back byte for byte, so that another
// program's path keeps its letters; a byte-order mark an editor put before the first key
// hides no key from the reader.
TEST_F(SettingsFileTest, EveryWriterCopiesOtherProgramsLinesAsTheyStand) {
  // Each line would show a different kind of change: mixed case in a path, a section heading
  // without "=", blanks at both ends, and keys that only resemble the program's own.
  const std::vector<std::string> theirs = {"LOGGERPATH=/home/op/logs/MyLog.adi", "[Logger]", "Call=dl1abc",
                                           "  note: keep This  ", "Font=DejaVu Sans Mono"};
  // One writer of rig.ini with the action that makes it write. The action returns whether the
  // writing succeeded, and the key is counted in the file afterwards.
  struct Writer {
    const char* what;
    std::string key;  // a key the writer writes
    std::function<bool()> write;
  } writers[] = {
      {"the main window", "XRIG=", [&] { return f().SaveRig("TS-2000"), true; }},
      {"the port settings", "WINKEY1=", [] { return ui::Forms::get<ports::RigSpeedF>().RewriteRigIni(); }},
      {"the rotator window", "ANTPORT=",
       [] {
         auto& w = ui::Forms::get<accessories::AntContF>();
         w.Show();
         return ui::Forms::Unload(w);
       }},
      {"the direct-line window", "DIRECTTEXT=",
       [] {
         auto& w = ui::Forms::get<accessories::DirectPF>();
         w.Show();
         return ui::Forms::Unload(w);
       }},
      {"the cluster's port settings", "COMMPORT=",
       [] {
         auto& w = ui::Forms::get<cluster::SetSpeed>();
         w.Show();
         return ui::Forms::Unload(w);
       }},
      {"the cluster's font", "FONTNAME=",
       [&] {
         dialogs.fontAnswers = {ui::Font{}};
         ui::Forms::get<cluster::CommForm>().fonts_Click();
         // The click gives no result to pass on. Whether it wrote is seen from the count of
         // FONTNAME= lines.
         return true;
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    FreshWindow();
    std::vector<std::string> lines = {"xrig=ic-7300"};  // the program's key, written in small letters
    lines.insert(lines.end(), theirs.begin(), theirs.end());
    // The mark stands directly before xrig=, so a reader that kept it would not find the key at
    // the start of the line.
    Put("rig.ini", std::string("\xEF\xBB\xBF") + files::JoinLines(lines));
    f().InitRig(" ");
    EXPECT_EQ(f().RigName, "IC-7300") << "the first key, behind the byte-order mark";
    ASSERT_TRUE(w.write());
    const auto back = files::ReadLines("rig.ini").value();
    for (const std::string& line : theirs)
      EXPECT_NE(std::find(back.begin(), back.end(), line), back.end()) << line << " in\n" << Get("rig.ini");
    size_t ours = 0;
    // Counts the lines that begin with the key, in any case. For the main window a result of 2
    // would mean that the small-letter xrig= line was kept beside the new XRIG= line.
    for (const std::string& line : back) ours += vb::UCase(line).rfind(w.key, 0) == 0;
    EXPECT_EQ(ours, 1u) << w.key;
    EXPECT_EQ(Get("rig.ini").rfind("\xEF\xBB\xBF", 0), std::string::npos) << "written without the mark";
  }
}

TEST_F(SettingsFileTest, MissingFileIsCreated) {
  KnownState(f());
  f().SaveRig("");
  auto lines = files::ReadLines("rig.ini");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 35u);
  EXPECT_EQ(lines->at(0), "XRIG=FT-1000MP");
  // The blank after "=" belongs to the format: the number is written with a leading place for its
  // sign, while the texts around it are not.
  EXPECT_EQ(lines->at(4), "BODYCOLOR= 4210752");
  EXPECT_EQ(lines->at(7), "BANDREM03=7025.00");
}

// A rig.ini of 50 MB of random bytes with settings among them: the start reads the
// settings and says once that the file is damaged; the close writes it back within the
// bound, the settings kept.
TEST_F(SettingsFileTest, HugeDamagedFileStartsAndClosesWithItsSettings) {
  // The window must not exist yet, because the reading under test is the one done while f() makes
  // it.
  ui::Forms::Reset();
  // The fixed seed gives the same bytes on each run.
  std::mt19937 random(31);
  std::string text(50 << 20, '\0');
  for (char& c : text) c = static_cast<char>(random());
  const std::string settings = "\r\nXRIG=TS-2000\r\nBANDREM03=7025.00\r\n";
  // The settings overwrite bytes in the middle, so the size stays at 50 MB. Their leading line end
  // puts XRIG= at the start of a line whatever random bytes come before it.
  text.replace(text.size() / 2, settings.size(), settings);
  Put("rig.ini", text);
  dialogs.shown.clear();

  // the folder has no rig database, which is said on its own: count what is said of rig.ini
  auto said_of_rig_ini = [&] {
    std::vector<std::string> said;
    for (const std::string& p : dialogs.prompts())
      if (p.find("rig.ini") != std::string::npos) said.push_back(p);
    return said;
  };
  RigForm& w = f();
  EXPECT_EQ(w.RigName, "TS-2000");
  EXPECT_EQ(w.BandMemory[3].Freq, "7025.00");
  // Stops the test here if nothing was said, since the next line reads the first entry.
  ASSERT_EQ(said_of_rig_ini().size(), 1u);
  EXPECT_EQ(said_of_rig_ini()[0].rfind("rig.ini is damaged", 0), 0u) << said_of_rig_ini()[0];

  w.Show();
  ASSERT_TRUE(ui::Forms::Unload(w));
  const std::string back = Get("rig.ini");
  // The file written back is held to twice the kept-bytes limit plus 4096 bytes for the program's
  // own lines, far below the 50 MB read.
  EXPECT_LE(back.size(), 2 * rigini::kMaxKeptBytes + 4096);
  EXPECT_NE(back.find("\r\nXRIG=TS-2000\r\n"), std::string::npos);
  EXPECT_NE(back.find("\r\nBANDREM03=7025.00\r\n"), std::string::npos);
  EXPECT_EQ(said_of_rig_ini().size(), 1u) << "said once";
}

TEST_F(SettingsFileTest, UnreadableFileIsLeftAlone) {
  // A folder with the file's name can be found but not read as a file, which makes the rewrite
  // stop before it writes anything.
  std::filesystem::create_directory(folder.path() / "rig.ini");
  f().Caption = "before";
  f().SaveRig("TS-850");
  EXPECT_FALSE(files::Exists("Rig.$$$"));
  EXPECT_EQ(f().Caption(), "before");  // the closing steps do not run
}

TEST_F(SettingsFileTest, InterruptedRewriteLeavesACompleteFile) {
  const std::string before = Crlf({"XRIG=IC-706", "BANDREM01=1825.00"});
  Put("rig.ini", before);
  // Returning false stops the writer after Rig.$$$ is written and before it replaces rig.ini, as
  // if the program had ended there.
  files::SetBeforeRenameHook([](const std::filesystem::path&) { return false; });
  f().RigName = "TS-850";
  f().SaveRig("");
  EXPECT_EQ(Get("rig.ini"), before);
  EXPECT_TRUE(files::Exists("Rig.$$$"));  // the leftover of the interrupted writer
  // The hook is taken out again, otherwise the second rewrite would stop at the same point.
  files::SetBeforeRenameHook(nullptr);

  // the next rewrite waits for the leftover at most 6 s, then overwrites it
  double start = clock.monotonic();
  f().SaveRig("");
  double waited = clock.monotonic() - start;
  EXPECT_GE(waited, 6.0);
  // The test clock measures the wait. The extra 0.01 s leaves room for the last step of the
  // waiting loop.
  EXPECT_LE(waited, 6.01);
  EXPECT_EQ(files::ReadLines("rig.ini").value().at(0), "XRIG=TS-850");
  EXPECT_FALSE(files::Exists("Rig.$$$"));
}

TEST_F(SettingsFileTest, RewriteGoesOnWhenTheOtherWriterFinishes) {
  Put("rig.ini", "XRIG=IC-706\r\n");
  Put("rig.$$$", "half written");
  // Plays the other writer on the test clock: after 2 s it removes its working file and leaves a
  // rig.ini with one more line. SaveRig must read rig.ini after the wait, since a copy read
  // earlier would lose WINKEY1=3.
  clock.after(2.0, [] {
    files::Remove("rig.$$$");
    files::WriteAtomic("rig.ini", "XRIG=IC-706\r\nWINKEY1=3\r\n");
  });
  double start = clock.monotonic();
  f().SaveRig("");
  double waited = clock.monotonic() - start;
  EXPECT_GE(waited, 2.0);
  EXPECT_LT(waited, 2.1);
  // the other writer's line, written during the wait, is kept
  EXPECT_EQ(files::ReadLines("rig.ini").value().at(1), "WINKEY1=3");
}

}  // namespace
}  // namespace maintest
