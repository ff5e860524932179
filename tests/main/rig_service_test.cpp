// The rig service "HRD_RADIO_000"/"HRD_CAT" of the main window, met from outside: clients
// in this process (dde::Client) and the torvin-dde tool as a child process ask for the
// station's frequency, mode and rig name, follow the operator's tuning, set mode and
// frequency on a fake rig, and bring the window up. Also the answer tables, the mode
// setters, the strict reading of commands, a second program instance, the socket's
// permissions and the poke to a digital-mode program.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "main/rig_service.h"
#include "platform/dde/client.h"
#include "platform/dde/dde.h"
#include "rig/frequency.h"
#include "rig/origin.h"
#include "rig/toggles.h"
#include "tests/main/core_fixture.h"
#include "tests/support/faces.h"

namespace coretest {
namespace {

namespace fs = std::filesystem;
namespace rs = mainwin::rigservice;
using mainwin::RigForm;
using std::nullopt;
using std::optional;
using std::string;

constexpr const char* kService = "HRD_RADIO_000";
constexpr const char* kTopic = "HRD_CAT";

// ---- the answer tables -----------------------------------------------------------------

TEST(RigServiceTables, HertzIsEightDigitsTruncatedToTenHertzWithinTheRange) {
  struct Case {
    const char* display;
    optional<string> hertz;
  } cases[] = {
      {"14025.00", "14025000"},  {"7025.50", "07025500"},   {"14025.5", "14025500"},
      {"14025.123", "14025120"}, {"1825", "01825000"},      {"999.99", nullopt},
      {"1000.00", "01000000"},   {"98999.99", "98999990"},  {"99000", nullopt},
      {"99000.00", nullopt},     {"07050.00", "07050000"},  {" 14025.00 ", "14025000"},
      {"14025.129999", "14025120"}, {"14025.00abc", "14025000"}, {"1.4025E4", "14025000"},
      {"", nullopt},             {"abc", nullopt},          {"-14025", nullopt},
      {"144100.00", nullopt},    {"0999.999", nullopt},
  };
  // the display's text as the operator types it, read once into the value the answer reads
  for (const Case& c : cases)
    EXPECT_EQ(rs::HertzAnswer(rig::FrequencyValue::Read(c.display).Hz()), c.hertz) << '"' << c.display << '"';
}

TEST(RigServiceTables, ModeIsTheTrimmedCaptionRttyAsFskFmNotAnswered) {
  struct Case {
    const char* caption;
    optional<string> mode;
  } cases[] = {
      {" USB", "USB"}, {"USB", "USB"}, {" LSB", "LSB"}, {"  CW", "CW"},  {"  AM", "AM"},
      {"RTTY", "FSK"}, {"  FM", nullopt}, {"", nullopt}, {"usb", nullopt}, {"CW-R", nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rs::ModeAnswer(c.caption), c.mode) << '"' << c.caption << '"';
}

TEST(RigServiceTables, CommandModeLaterTestsOverrideEarlierOnes) {
  struct Case {
    const char* command;  // as the service sees it: upper-cased
    const char* mode;
  } cases[] = {
      {"MODE USB", "USB"},        {"MODE LSB", "LSB"},   {"MODE CW", "CW"},       {"MODE FM", "FM"},
      {"MODE AM", "AM"},          {"MODE RTTY", "RTTY"}, {"MODE FSK", "RTTY"},    {"MODE CW-R", "CW"},
      {"MODE SAM", "AM"},         {"MODE CWUSB", "CW"},  {"MODE USB FSK", "RTTY"}, {"MODE LSB-D", "LSB"},
      {"MODE USB FREQ 14025000", "USB"}, {"FREQ 14025000 MODE AM", "AM"},
      {"MODE", ""},               {"MODE PKT", ""},      {"FREQ 14025000", ""},
      {"MODEUSB", ""},  // the character after MODE is skipped, whatever it is
      {"XMODE=CW", "CW"},
  };
  for (const Case& c : cases) EXPECT_EQ(rs::CommandMode(c.command), c.mode) << c.command;
}

TEST(RigServiceTables, CommandFrequencyIsAStrictWholeNumberOfHertz) {
  struct Case {
    string command;
    optional<string> display;
  } cases[] = {
      {"FREQ 14025000", "14025.00"},
      {"FREQ 7025500", "7025.50"},
      {"FREQ 07025500", "7025.50"},
      {"FREQ 14025009", "14025.00"},  // truncated to 10 Hz
      {"FREQ=14025000", "14025.00"},
      {"FREQ   14025000  ", "14025.00"},
      {"MODE USB FREQ 14025000", "14025.00"},
      {"FREQ 14025000 MODE USB", "14025.00"},
      {"FREQ 144174000", "144174.00"},
      {"FREQ 1000", "1.00"},
      {"FREQ 9999999999", "9999999.99"},
      {"FREQ 0000000000014025000", "14025.00"},
      {"FREQ", nullopt},
      {"FREQ ", nullopt},
      {"FREQ ABC", nullopt},
      {"FREQ -14025000", nullopt},
      {"FREQ +14025000", nullopt},
      {"FREQ 14025.5", nullopt},
      {"FREQ 1.4E7", nullopt},
      {"FREQ 0X1000", nullopt},
      {"FREQ 14O25000", nullopt},
      {"FREQ 14025000;DROP", nullopt},
      {"FREQ 999", nullopt},
      {"FREQ 0", nullopt},
      {"FREQ 10000000000", nullopt},
      {"FREQ 99999999999999999999999999", nullopt},
      {"FREQ " + string(300, '0') + "14025000", nullopt},
      {"FREQ " + string(60000, '9'), nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rs::CommandFrequency(c.command), c.display) << c.command.substr(0, 40);
    EXPECT_TRUE(rs::HasFreqPart(c.command));
  }
  EXPECT_FALSE(rs::HasFreqPart("MODE USB"));
}

// ---- the station: a main window with its rig on a pseudo-terminal ----------------------

// The program started in a fresh folder with a Kenwood-style rig on port 1 (rig.ini and
// comports.ini), the window shown (which starts the service) and the rig port opened by
// InitComm; the fake rig records what reaches it.
class RigServiceTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    AddRig("TEST-KW", {{"RigType", "KENWOOD"},
                       {"USB", "MD2;"},
                       {"LSB", "MD1;"},
                       {"CWw", "MD3;"},
                       {"CWn", "MD7;"},
                       {"AM", "MD5;"},
                       {"FMw", "MD4;"},
                       {"RTTY", "MD6;"},
                       {"SetFreq", "FA<FREQ11>;"}});
    Put("rig.ini", Crlf({"RIGPORT=1", "XRIG=TEST-KW", "RIG 1=TEST-KW", "SPEED 1=9600", "STOPBIT 1=1"}));
    KenwoodOnPort(1);
  }
  void TearDown() override {
    dde::testing::SetAcceptedUid(-1);
    CoreTest::TearDown();
  }

  RigForm& Start() {
    RigForm& w = f();
    w.Show();
    w.InitComm();
    EXPECT_TRUE(w.MSComm1.PortOpen()) << w.MSComm1.LastError();
    EXPECT_TRUE(w.DdeReady);
    Display("14025.00");
    w.Mode.Caption = "  CW";
    rig->clearRecord();
    return w;
  }
  // The display as the rig's frequency reply writes it: no change handling.
  void Display(const string& khz) {
    rig::OriginScope fromRig(f().Changes(), rig::Value::Frequency, rig::Origin::Rig);
    ReadFace(f().FreqDisp).Text = khz;
  }
  // What reached the rig, once the line has settled.
  string RigGot() {
    clock.wait(0.2);
    return rig->received();
  }
  // Waits serving events, with real time passing (for child processes).
  bool WaitReal(const std::function<bool()>& cond, double seconds = bounds::kEvent) {
    QElapsedTimer t;
    t.start();
    clock.realMicrosPerYield = 500;
    while (!cond()) {
      if (t.elapsed() > seconds * 1000) return cond();
      clk::DoEvents();
    }
    return true;
  }
};

// ---- clients in this process -----------------------------------------------------------

TEST_F(RigServiceTest, ClientReadsFrequencyModeAndRigName) {
  RigForm& w = Start();
  EXPECT_EQ(w.Caption(), "TEST-KW");
  dde::Client c;
  ASSERT_TRUE(c.connect(kService, kTopic)) << c.lastError();
  EXPECT_EQ(c.request("HRD_HERTZ"), "14025000");
  EXPECT_EQ(c.request("HRD_MODE"), "CW");
  EXPECT_EQ(c.request("HRD_RADIO"), "TEST-KW");
  EXPECT_EQ(c.request("hrd_radio_000_hrd_radio"), "TEST-KW");  // any case, a part of the item
  EXPECT_EQ(c.request("NOTHING"), nullopt);
  Display("999.99");
  EXPECT_EQ(c.request("HRD_HERTZ"), nullopt);
  w.Mode.Caption = "  FM";
  EXPECT_EQ(c.request("HRD_MODE"), nullopt);
  w.Mode.Caption = "RTTY";
  EXPECT_EQ(c.request("HRD_MODE"), "FSK");
  EXPECT_EQ(RigGot(), "");  // asking changes nothing
}

// Every transaction type, straight through the callback; the flags are clear afterwards.
TEST_F(RigServiceTest, CallbackAnswersEachTransactionType) {
  RigForm& w = f();
  w.Caption = "  TS-2000 ";
  Display("14025.123");
  w.Mode.Caption = "  CW";
  struct Case {
    dde::Xtyp type;
    const char* item;
    unsigned value;
    optional<string> data;
    bool advising;
  } cases[] = {
      {dde::Xtyp::Connect, "", 1, nullopt, false},
      {dde::Xtyp::WildConnect, "", 0, nullopt, false},
      {dde::Xtyp::Request, "hrd_radio_000 hrd_radio", 1, "TS-2000", false},
      {dde::Xtyp::Request, "HRD_HERTZ", 1, "14025120", false},
      {dde::Xtyp::AdvReq, "hrd_mode", 1, "CW", false},
      {dde::Xtyp::Request, "HRD_RADIO_HRD_HERTZ", 1, "TS-2000", false},  // the first match counts
      {dde::Xtyp::Request, "FREQ", 0, nullopt, false},
      {dde::Xtyp::AdvStart, "HRD_RADIO", 0, nullopt, false},
      {dde::Xtyp::AdvStart, "NOTHING", 0, nullopt, false},
      {dde::Xtyp::AdvStart, "my_hrd_mode", 1, nullopt, true},
      {dde::Xtyp::Poke, "FREQ", 0, nullopt, true},
      {dde::Xtyp::Poke, "poke", dde::DDE_FACK, nullopt, true},
      {dde::Xtyp::AdvData, "HRD_HERTZ", dde::DDE_FACK, nullopt, true},
      {dde::Xtyp::AdvStop, "HRD_HERTZ", 0, nullopt, true},
      {dde::Xtyp::Disconnect, "", 0, nullopt, true},
  };
  for (const Case& c : cases) {
    dde::Transaction t;
    t.type = c.type;
    t.service = kService;
    t.topic = "ANY TOPIC";
    t.item = c.item;
    dde::Result r = w.HandleDDECallback(t);
    EXPECT_EQ(r.value, c.value) << static_cast<unsigned>(c.type) << " " << c.item;
    EXPECT_EQ(r.data, c.data) << static_cast<unsigned>(c.type) << " " << c.item;
    EXPECT_EQ(w.DdeAdviseActive, c.advising) << c.item;
    EXPECT_TRUE(w.Changes().Settled());
  }
}

// The operator tunes: every advising client hears the new frequency (and its mode item);
// a client's own command is not told back to the clients.
TEST_F(RigServiceTest, AdviseClientsHearTheOperatorsTuning) {
  RigForm& w = Start();
  dde::Client a, b;
  ASSERT_TRUE(a.connect(kService, kTopic));
  ASSERT_TRUE(b.connect(kService, kTopic));
  std::vector<string> heard;
  ASSERT_TRUE(a.advise("HRD_HERTZ", [&](const string& item, const string& data) { heard.push_back(item + "=" + data); }));
  ASSERT_TRUE(a.advise("HRD_MODE", [&](const string& item, const string& data) { heard.push_back(item + "=" + data); }));
  EXPECT_FALSE(a.advise("HRD_RADIO", [](const string&, const string&) {}));
  EXPECT_TRUE(w.DdeAdviseActive);

  w.FreqDisp.InputText("14030.05", 8);  // typed by the operator
  ASSERT_TRUE(clk::WaitUntil([&] { return heard.size() == 2; }, bounds::kEvent));
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<string>{"HRD_HERTZ=14030050", "HRD_MODE=CW"}));
  EXPECT_EQ(RigGot(), "FA00014030050;");

  // the rig's own frequency reply is no operator change: nothing is told
  heard.clear();
  Display("14031.00");
  // a client's command: the display and the rig follow, nobody is told
  ASSERT_TRUE(b.execute("FREQ 7025500"));
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "7025.50");
  clk::DoEvents(50);
  EXPECT_TRUE(heard.empty());

  w.FreqDisp.InputText("7025.55", 7);
  ASSERT_TRUE(clk::WaitUntil([&] { return heard.size() == 2; }, bounds::kEvent));
  EXPECT_TRUE(w.Changes().Settled());
}

// A client's frequency and mode reach the rig once each, and neither that client nor any
// other advising one is told its own change back; the next operator change is told again.
TEST_F(RigServiceTest, AClientsSettingReachesTheRigOnceAndIsNotToldBack) {
  RigForm& w = Start();
  std::vector<string> heard;
  auto hear = [&](const string& item, const string& data) { heard.push_back(item + "=" + data); };
  dde::Client clients[2];
  for (dde::Client& c : clients) ASSERT_TRUE(c.connect(kService, kTopic) && c.advise("HRD_HERTZ", hear));
  ASSERT_TRUE(clients[0].execute("MODE USB FREQ 7025500"));
  clk::DoEvents(50);
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "7025.50");
  EXPECT_EQ(RigGot(), "MD2;FA00007025500;");
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(w.Changes().Settled());
  // the operator's next change is told to both again
  rig->clearRecord();
  w.FreqDisp.InputText("7025.55", 7);
  ASSERT_TRUE(clk::WaitUntil([&] { return heard.size() == 2; }, bounds::kEvent));
  EXPECT_EQ(heard, (std::vector<string>{"HRD_HERTZ=07025550", "HRD_HERTZ=07025550"}));
  EXPECT_EQ(RigGot(), "FA00007025550;");
}

TEST_F(RigServiceTest, ExecuteSetsModeThenFrequencyOnTheRig) {
  RigForm& w = Start();
  dde::Client client;
  ASSERT_TRUE(client.connect(kService, kTopic));
  struct Case {
    const char* command;
    const char* display;
    const char* mode;
    const char* wire;
  } cases[] = {
      // the display showed it already: the rig is told all the same (its dial may have moved)
      {"MODE USB FREQ 14025000", "14025.00", "USB", "MD2;FA00014025000;"},
      {"mode lsb freq 7025500", "7025.50", "LSB", "MD1;FA00007025500;"},
      {"MODE FSK", "7025.50", "RTTY", "MD6;"},
      {"MODE CW-R", "7025.50", "  CW", "MD3;"},
      {"MODE AM FREQ 3650000", "3650.00", "  AM", "MD5;FA00003650000;"},
      {"FREQ 14070150 MODE FM", "14070.15", "  FM", "MD4;FA00014070150;"},
  };
  for (const Case& c : cases) {
    rig->clearRecord();
    EXPECT_TRUE(client.execute(c.command)) << c.command;
    EXPECT_EQ(ReadFace(w.FreqDisp).Text(), c.display) << c.command;
    EXPECT_EQ(w.Mode.Caption(), c.mode) << c.command;
    EXPECT_EQ(RigGot(), c.wire) << c.command;
    EXPECT_TRUE(w.Changes().Settled());
  }
}

// A frequency that is not a whole number of hertz in range, a MODE part that names no mode,
// a command with neither, or a line far too long, is refused and changes nothing (no mode and no
// frequency either); the service goes on answering.
TEST_F(RigServiceTest, BadCommandsAreRefusedAndChangeNothing) {
  RigForm& w = Start();
  dde::Client bad, good;
  ASSERT_TRUE(bad.connect(kService, kTopic));
  ASSERT_TRUE(good.connect(kService, kTopic));
  const string commands[] = {
      "FREQ abc",
      "FREQ -14025000",
      "FREQ 14025.000",
      "FREQ 1e7",
      "FREQ 99999999999999999999",
      "FREQ 0",
      "MODE USB FREQ 7025x00",
      "FREQ",
      "MODE",
      "MODE ",
      "MODE PKT",
      "MODE PKT FREQ 7025500",
      "FREQ 7025500 MODE",
      "FREQ 14025000\r\nEXECUTE FREQ 1",  // a second line smuggled in
      "FREQ 29999",                          // below every set-frequency command
      "MODE USB FREQ 25000",
      "FREQ " + string(60000, '7'),
      "EXECUTE",  // neither mode nor frequency: nothing to carry out, not acknowledged
      "HELLO",
      "",
  };
  for (const string& command : commands) {
    EXPECT_FALSE(bad.execute(command)) << command.substr(0, 40);
    EXPECT_EQ(bad.lastStatus(), dde::Client::Status::Refused) << command.substr(0, 40);
    EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "14025.00") << command.substr(0, 40);
    EXPECT_EQ(w.Mode.Caption(), "  CW") << command.substr(0, 40);
  }
  EXPECT_EQ(RigGot(), "");
  EXPECT_EQ(good.request("HRD_HERTZ"), "14025000");

  // a line of 1 MB: the transport refuses it and drops that client only
  EXPECT_FALSE(bad.execute("MODE USB FREQ " + string(1 << 20, '1')));
  EXPECT_NE(bad.lastStatus(), dde::Client::Status::Ok);
  clk::DoEvents(20);
  EXPECT_FALSE(bad.connected());
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "14025.00");
  EXPECT_EQ(w.Mode.Caption(), "  CW");
  EXPECT_EQ(RigGot(), "");
  EXPECT_EQ(good.request("HRD_HERTZ"), "14025000");
  dde::Client late;
  ASSERT_TRUE(late.connect(kService, kTopic));
  EXPECT_TRUE(late.execute("FREQ 7025500"));
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "7025.50");
  EXPECT_TRUE(w.Changes().Settled());
}

// What a client is told "done" for is done: with RIT or XIT on (the display's change sends
// nothing then) the client's frequency reaches the rig, after its mode.
TEST_F(RigServiceTest, AClientsFrequencyIsCarriedOutWithRitOrXitOn) {
  RigForm& w = Start();
  dde::Client client;
  ASSERT_TRUE(client.connect(kService, kTopic));
  for (rig::Toggle t : {rig::Toggle::Rit, rig::Toggle::Xit}) {
    w.SetToggle(t, true);
    rig->clearRecord();
    EXPECT_TRUE(client.execute("MODE LSB FREQ 7030000"));
    EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "7030.00");
    EXPECT_EQ(RigGot(), "MD1;FA00007030000;");
    rig->clearRecord();
    EXPECT_TRUE(client.execute("FREQ 7030000"));  // the same again: told again
    EXPECT_EQ(RigGot(), "FA00007030000;");
    w.SetToggle(t, false);
    Display("14025.00");
  }
  EXPECT_TRUE(w.Changes().Settled());
}

TEST_F(RigServiceTest, PokeRestoresTheMinimisedWindow) {
  RigForm& w = Start();
  w.WindowState = ui::vbMinimized;
  dde::Client c;
  ASSERT_TRUE(c.connect(kService, kTopic));
  EXPECT_FALSE(c.poke("FREQ", "14000000"));  // not processed
  EXPECT_EQ(w.WindowState(), ui::vbMinimized);
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "14025.00");
  EXPECT_TRUE(c.poke("POKE", "anything"));
  EXPECT_EQ(w.WindowState(), ui::vbNormal);
  EXPECT_EQ(RigGot(), "");
}

// ---- the torvin-dde tool as a child process ---------------------------------------------

QString ToolPath() {
  QByteArray env = qgetenv("TORVIN_DDE_TOOL");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QCoreApplication::applicationDirPath() + "/../app/torvin-dde/torvin-dde";
}

TEST_F(RigServiceTest, ToolRequestsExecutesAdvisesAndPokes) {
  ASSERT_TRUE(QFileInfo::exists(ToolPath())) << "build the torvin-dde target: " << ToolPath().toStdString();
  RigForm& w = Start();
  auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(ToolPath(), args);
    EXPECT_TRUE(p.waitForStarted(bounds::Ms(bounds::kProcessStart)));
    EXPECT_TRUE(WaitReal([&] { return p.state() == QProcess::NotRunning; }, bounds::kProcessEnd))
        << args.join(' ').toStdString();
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
    return std::make_pair(p.exitCode(), p.readAllStandardOutput().toStdString());
  };
  using R = std::pair<int, string>;
  EXPECT_EQ(run({"request", kService, kTopic, "HRD_HERTZ"}), (R{0, "14025000\n"}));
  EXPECT_EQ(run({"request", kService, kTopic, "HRD_MODE"}), (R{0, "CW\n"}));
  EXPECT_EQ(run({"request", kService, kTopic, "hrd_radio"}), (R{0, "TEST-KW\n"}));
  EXPECT_EQ(run({"execute", kService, kTopic, "MODE USB FREQ 7025500"}), (R{0, ""}));
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "7025.50");
  EXPECT_EQ(w.Mode.Caption(), "USB");
  EXPECT_EQ(RigGot(), "MD2;FA00007025500;");
  EXPECT_EQ(run({"execute", kService, kTopic, "FREQ -7025500"}), (R{1, ""}));
  w.WindowState = ui::vbMinimized;
  EXPECT_EQ(run({"poke", kService, kTopic, "POKE"}), (R{0, ""}));
  EXPECT_EQ(w.WindowState(), ui::vbNormal);

  // advise: one line per tuning step, until the program stops the service
  rig->clearRecord();
  QProcess p;
  p.start(ToolPath(), {"advise", kService, kTopic, "HRD_HERTZ"});
  ASSERT_TRUE(p.waitForStarted(bounds::Ms(bounds::kProcessStart)));
  ASSERT_TRUE(WaitReal([&] { return w.DdeAdviseActive; }));
  QByteArray out;
  int lines = 0;
  for (const char* khz : {"7025.60", "7025.70"}) {
    w.FreqDisp.InputText(khz, 7);
    ++lines;
    ASSERT_TRUE(WaitReal([&] {
      out += p.readAllStandardOutput();
      return out.count('\n') == lines;
    }));
  }
  EXPECT_EQ(out, "07025600\n07025700\n");
  EXPECT_EQ(RigGot(), "FA00007025600;FA00007025700;");
  w.DDEUnload();
  ASSERT_TRUE(WaitReal([&] { return p.state() == QProcess::NotRunning; }, bounds::kProcessEnd));
  EXPECT_EQ(p.exitCode(), 3);  // the service closed
}

// ---- start, second instance, permissions -------------------------------------------------

// A service folder open to others, or a link in its place: the service does not start, and
// the one message says why.
TEST_F(RigServiceTest, UnusableServiceFolderSaysDdeDidNotInitialize) {
  const fs::path dir = folder.path() / "torvin-dde";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms(0755));
  RigForm& w = f();
  w.Show();
  EXPECT_EQ(dialogs.prompts(), (std::vector<string>{"DDE Did not Initialize\r\nThe rig service for other programs is off: " +
                                                    dir.string() + " is open to other users (mode must be 0700)."}));
  EXPECT_FALSE(w.DdeReady);
  EXPECT_FALSE(fs::exists(dir / kService)) << "no socket in a folder others can enter";
  // the window works on without the service
  w.InitComm();
  rig->clearRecord();
  w.FreqDisp.InputText("14030.00", 8);
  w.SendDDEx("");
  EXPECT_EQ(RigGot(), "FA00014030000;");
  w.DDEUnload();

  // a link to a good folder is no folder of ours
  fs::remove(dir);
  fs::create_directory(folder.path() / "elsewhere");
  fs::permissions(folder.path() / "elsewhere", fs::perms(0700));
  fs::create_directory_symlink(folder.path() / "elsewhere", dir);
  dialogs.shown.clear();
  w.INITDDE();
  EXPECT_EQ(dialogs.prompts(), (std::vector<string>{"DDE Did not Initialize\r\nThe rig service for other programs is off: " +
                                                    dir.string() + " is a symbolic link, not a folder."}));
  EXPECT_FALSE(w.DdeReady);
  EXPECT_FALSE(fs::exists(folder.path() / "elsewhere" / kService));
}

// Another server already offers the names: the program leaves the service to it, says
// nothing, and its unload leaves that server's name alone.
TEST_F(RigServiceTest, AnotherServerKeepsTheService) {
  dde::Instance other;
  ASSERT_TRUE(other.Initialize([](const dde::Transaction& t) {
    if (t.type == dde::Xtyp::Connect) return dde::Result::Value(1);
    if (t.type == dde::Xtyp::Request) return dde::Result::Data("OTHER");
    return dde::Result::NoData();
  }));
  ASSERT_TRUE(other.NameService(kService, dde::Dns::Register));
  RigForm& w = Start();
  EXPECT_TRUE(w.DdeReady);
  EXPECT_TRUE(dialogs.shown.empty());
  dde::Client c;
  ASSERT_TRUE(c.connect(kService, kTopic));
  EXPECT_EQ(c.request("HRD_RADIO"), "OTHER");
  w.FreqDisp.InputText("14030.00", 8);  // no service of its own to advise
  ASSERT_TRUE(ui::Forms::Unload(w));
  EXPECT_EQ(c.request("HRD_HERTZ"), "OTHER");
  dde::Client d;
  ASSERT_TRUE(d.connect(kService, kTopic));
}

// The program started a second time (this test program as a child process, in its own
// folder, on the same runtime folder): it finds the first one serving, takes nothing over,
// and when it ends the first one still serves.
TEST_F(RigServiceTest, SecondProgramInstanceLeavesTheRunningService) {
  RigForm& w = Start();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TORVIN_FIRST_INSTANCE_RUNTIME", QString::fromStdString(folder.path().string()));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=RigServiceChild.DISABLED_SecondInstance", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(child.waitForStarted(bounds::Ms(bounds::kProcessStart)));
  ASSERT_TRUE(WaitReal([&] { return child.state() == QProcess::NotRunning; }, bounds::kProcessEnd));
  const string out = child.readAllStandardOutput().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out << child.readAllStandardError().toStdString();
  EXPECT_NE(out.find("second: ready=1 messages=0 radio=TEST-KW unloaded"), string::npos) << out;

  dde::Client c;
  ASSERT_TRUE(c.connect(kService, kTopic));
  EXPECT_EQ(c.request("HRD_HERTZ"), "14025000");
  EXPECT_EQ(c.request("HRD_RADIO"), "TEST-KW");
  EXPECT_TRUE(w.DdeReady);
}

class RigServiceChild : public CoreTest {};

// Run only by the test above, as the second program instance.
TEST_F(RigServiceChild, DISABLED_SecondInstance) {
  const char* runtime = std::getenv("TORVIN_FIRST_INSTANCE_RUNTIME");
  if (!runtime) GTEST_SKIP() << "run by SecondProgramInstanceLeavesTheRunningService";
  ::setenv("XDG_RUNTIME_DIR", runtime, 1);
  clock.realMicrosPerYield = 1000;  // the first instance answers in real time
  RigForm& w = f();
  w.Caption = "SECOND";
  w.Show();
  const bool ready = w.DdeReady;
  dde::Client c;
  string radio = c.connect(kService, kTopic) ? c.request("HRD_RADIO").value_or("<none>") : "<no service>";
  c.disconnect();
  const bool unloaded = ui::Forms::Unload(w);
  std::printf("second: ready=%d messages=%zu radio=%s %s\n", ready ? 1 : 0, dialogs.shown.size(), radio.c_str(),
              unloaded ? "unloaded" : "still loaded");
  std::fflush(stdout);
}

// Only the owner can reach the service: the folder is 0700, the socket 0600, both the
// user's, and a peer of another user is dropped while the others are served.
TEST_F(RigServiceTest, OnlyTheOwnerReachesTheSocket) {
  Start();
  const string path = dde::SocketPath(kService);
  ASSERT_FALSE(path.empty());
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_EQ(::lstat(fs::path(path).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());

  dde::Client mine;
  ASSERT_TRUE(mine.connect(kService, kTopic));
  dde::testing::SetAcceptedUid(static_cast<long>(::geteuid()) + 1);  // as if we were someone else
  dde::Client stranger(0.5);
  EXPECT_FALSE(stranger.connect(kService, kTopic));
  EXPECT_FALSE(stranger.execute("FREQ 7025500"));
  EXPECT_EQ(ReadFace(f().FreqDisp).Text(), "14025.00");
  dde::testing::SetAcceptedUid(-1);
  EXPECT_EQ(mine.request("HRD_HERTZ"), "14025000");
}

// ---- the mode setters --------------------------------------------------------------------

TEST_F(RigServiceTest, ModeSettersShowTheModeSetTheFlagsAndSendTheCommand) {
  RigForm& w = Start();
  using Setter = void (station::Hub::*)();  // the mode setters every window calls
  struct Case {
    const char* name;
    Setter setter;
    int narrowBefore;
    const char* caption;
    bool carrier, lower, upper;
    int narrowAfter;
    const char* wire;
  } cases[] = {
      {"SetUpper", &station::Hub::SetUpper, 1, "USB", false, false, true, 0, "MD2;"},
      {"SetLower", &station::Hub::SetLower, 1, "LSB", false, true, false, 0, "MD1;"},
      {"SetCW wide", &station::Hub::SetCW, 0, "  CW", true, false, false, 0, "MD3;"},
      {"SetCW narrow", &station::Hub::SetCW, 1, "  CW", true, false, false, 1, "MD7;"},
      {"SetFM", &station::Hub::SetFM, 1, "  FM", true, false, false, 0, "MD4;"},
      {"SetAM", &station::Hub::SetAM, 1, "  AM", true, false, false, 0, "MD5;"},
      {"SetRTTY", &station::Hub::SetRTTY, 1, "RTTY", true, false, false, 0, "MD6;"},
  };
  for (const Case& c : cases) {
    w.Mode.Caption = "?";
    w.CarrierMode = !c.carrier;
    w.LowerSideband = !c.lower;
    w.UpperSideband = !c.upper;
    w.Xnarrow.Value = c.narrowBefore;
    w.Nar1.Visible = c.narrowBefore == 1;
    rig->clearRecord();
    (static_cast<station::Hub&>(w).*c.setter)();
    EXPECT_EQ(w.Mode.Caption(), c.caption) << c.name;
    EXPECT_EQ(w.CarrierMode, c.carrier) << c.name;
    EXPECT_EQ(w.LowerSideband, c.lower) << c.name;
    EXPECT_EQ(w.UpperSideband, c.upper) << c.name;
    EXPECT_EQ(w.Xnarrow.Value(), c.narrowAfter) << c.name;
    EXPECT_EQ(ReadFace(w.Nar1).Visible(), c.narrowAfter == 1) << c.name;
    EXPECT_EQ(RigGot(), c.wire) << c.name;
    EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "14025.00") << c.name;
  }
}

// ---- the poke to a digital-mode program -------------------------------------------------

// A stand-in for the digital-mode program: it serves "HamScope", topic "LogData", and
// records the pokes it gets.
struct DigitalProgram {
  dde::Instance dde;
  std::vector<dde::Transaction> pokes;
  bool start() {
    return dde.Initialize([this](const dde::Transaction& t) {
      if (t.type == dde::Xtyp::Connect) return dde::Result::Value(t.topic == "LogData");
      if (t.type == dde::Xtyp::Poke) {
        pokes.push_back(t);
        return dde::Result::Value(dde::DDE_FACK);
      }
      return dde::Result::NoData();
    }) && dde.NameService("HamScope", dde::Dns::Register);
  }
};

TEST_F(RigServiceTest, FreqBoxIsPokedToTheDigitalProgramWhenOneListens) {
  RigForm& w = Start();
  w.Freq.Text = "14070.15";
  w.SendRTTYFun();  // nobody listens: nothing happens, nothing is shown
  EXPECT_TRUE(dialogs.shown.empty());

  DigitalProgram program;
  ASSERT_TRUE(program.start());
  w.SendRTTYFun();
  ASSERT_EQ(program.pokes.size(), 1u);
  EXPECT_EQ(program.pokes[0].topic, "LogData");
  EXPECT_EQ(program.pokes[0].item, "radio");
  EXPECT_EQ(program.pokes[0].data, "14070.15");
  w.SendRTTY("other");
  ASSERT_EQ(program.pokes.size(), 2u);
  EXPECT_EQ(program.pokes[1].item, "other");
  w.SendPacket();
  EXPECT_EQ(program.pokes.size(), 2u);
  EXPECT_TRUE(dialogs.shown.empty());
}

// With the digital poke on, each frequency change the operator makes goes to the digital
// program first (display plus offset, in MHz), then to the rig; with nobody listening only to the rig.
TEST_F(RigServiceTest, OperatorsTuningIsPokedWhileTheDigitalPokeIsOn) {
  RigForm& w = Start();
  DigitalProgram program;
  ASSERT_TRUE(program.start());
  w.FreqDisp.InputText("14070.00", 8);
  EXPECT_TRUE(program.pokes.empty());  // the poke is off
  EXPECT_EQ(RigGot(), "FA00014070000;");

  w.DigitalPokeOn = true;
  w.DigitalPokeOffset = "1.5";
  rig->clearRecord();
  w.FreqDisp.InputText("14080.00", 8);
  ASSERT_EQ(program.pokes.size(), 1u);
  EXPECT_EQ(program.pokes[0].item, "radio");
  EXPECT_EQ(program.pokes[0].data, " 14.0815");
  EXPECT_EQ(w.Freq.Text(), " 14.0815");
  EXPECT_EQ(RigGot(), "FA00014080000;");

  program.dde.Uninitialize();  // the program ends
  rig->clearRecord();
  w.FreqDisp.InputText("14090.00", 8);
  EXPECT_EQ(w.Freq.Text(), " 14.0915");
  EXPECT_EQ(RigGot(), "FA00014090000;");
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace coretest
