// The real program ended, or cut off from what it keys through, while it transmits: each
// way an operator, the desktop or the machine does it. Whatever the program keyed it lets go
// before it lets go of the port: the rig (a TS-2000 answering as the model does, recording
// every byte) gets its receive command once after its one transmit command, the keyer
// device lets its key up, the keying line goes back to rest; and the state files are
// written, the process ends with exit code 0, no crash and no sanitizer report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QStandardPaths>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/app/x_server.h"
#include "tests/support/fake_keyer.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The rig's transmit and receive commands among the bytes it received, in order.
Strings Switches(const std::string& received) {
  Strings out;
  std::string command;
  for (char c : received) {
    command += c;
    if (c != ';') continue;
    if (command == "TX;" || command == "RX;") out.push_back(command);
    command.clear();
  }
  return out;
}

// The digital window's settings: shown on the main window, its mode, Sound RX on the first
// extra input ("null") and Sound TX on the second extra output (the WAV file).
std::string DigitalSettings(const std::string& mode) {
  Strings lines = {"3000", "600", "4000", "9000", mode, "1500", "True", "False", "False", "False", "False",
                   "False", "False"};
  for (int i = 0; i <= 4; ++i) lines.push_back(i == 1 ? "True" : "False");  // DF, S0-S3
  for (int i = 0; i <= 4; ++i) lines.push_back(i == 2 ? "True" : "False");  // TXDF, TXS0-TXS3
  for (int i = 0; i < 10; ++i) lines.push_back("False");                    // S4-S8, TXS4-TXS8
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

class WayOut : public ProgramTest {
 public:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(files::WriteAtomic("MMVARI.POS", DigitalSettings("BPSK")));
  }

  // The same folder for the next start: the settings as at first, no window reopened.
  void Again(const std::string& settings) {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
    for (const char* name : {"RIGform.Pos", "RIGMEM.MEM"}) fs::remove(folder.path() / name);
    ASSERT_TRUE(files::WriteAtomic("rig.ini", settings));
    rig->clearRecord();
  }

  // The program on the offscreen display (or the X server given), its side tone silent and
  // the digital window's output a WAV file (tx.wav in the folder unless told); the station
  // switched on.
  bool StartOn(const XServer* x = nullptr, std::string out = {}) {
    if (out.empty()) out = (folder.path() / "tx.wav").string();
    if (!Launch([&](QProcessEnvironment& env) {
          env.insert("TORVIN_AUDIO_OUT", QString::fromStdString("null;file:" + out));
          env.insert("TORVIN_AUDIO_IN", "null");
          if (x) {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", x->Display());
          }
        }))
      return false;
    if (Reply("ready", bounds::kStartUp) != "ready") return false;
    Send("click Command1");
    // switched on once its sequence has asked for the meter (the power button takes no
    // press before)
    return ServeUntil([&] { return Holds(program.processId(), pty.slavePath()); }, bounds::Ms(bounds::kEvent)) &&
           ServeUntil([&] { return rig->received().find("RM") != std::string::npos; }, bounds::Ms(bounds::kStartUp));
  }

  // Typed into the digital window's transmit box: the rig is keyed for the transmission,
  // which goes on (idling) until it is told to end.
  bool TransmitDigital() {
    Send("menu Digit");
    Send("type KVOVARIF.TxWindow EXIT TEST ");
    return ServeUntil([&] { return Switches(rig->received()) == Strings{"TX;"}; }, bounds::Ms(bounds::kEvent));
  }

  // Waits for the end: the exit code (-1 still running), the files written, no report.
  void ExpectCleanEnd(int code) {
    const std::string errors = ExpectNoSanitizerReport();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_TRUE(files::Exists("RIGform.Pos")) << errors;
    EXPECT_TRUE(files::Exists("RIGMEM.MEM")) << errors;
    EXPECT_TRUE(files::Exists("MMVARI.POS")) << errors;
    EXPECT_NE(files::ReadAll("rig.ini").value_or(""), settingsBefore) << "rig.ini not written: " << errors;
  }
  int Ends() { return EndsWithin(bounds::Ms(bounds::kProcessEnd)); }
};

// ---- every way the program ends, transmitting in the digital window

struct End {
  const char* name;
  std::function<void(WayOut&)> end;
};

void PrintTo(const End& e, std::ostream* os) { *os << e.name; }

class EveryWayOut : public WayOut, public ::testing::WithParamInterface<End> {};

TEST_P(EveryWayOut, LetsTheRigGoOnceAndWritesTheFiles) {
  ASSERT_TRUE(StartOn()) << program.readAllStandardError().toStdString();
  ASSERT_TRUE(TransmitDigital()) << rig->received();
  GetParam().end(*this);
  const int code = Ends();
  EXPECT_EQ(Switches(rig->received()), (Strings{"TX;", "RX;"})) << rig->received();
  ExpectCleanEnd(code);
}

void Signal(WayOut& t, int sig) { ::kill(static_cast<pid_t>(t.program.processId()), sig); }

INSTANTIATE_TEST_SUITE_P(
    Transmitting, EveryWayOut,
    ::testing::Values(End{"Exit", [](WayOut& t) { t.Send("menu exit"); }},
                      End{"CloseBox", [](WayOut& t) { t.Send("close"); }},
                      End{"Sigterm", [](WayOut& t) { Signal(t, SIGTERM); }},
                      End{"Sighup", [](WayOut& t) { Signal(t, SIGHUP); }},
                      End{"Sigint", [](WayOut& t) { Signal(t, SIGINT); }}),
    [](const ::testing::TestParamInfo<End>& info) { return std::string(info.param.name); });

// ---- the ordinary overs beside: one transmit and one receive command each

TEST_F(WayOut, AnOverEndedByItsButtonOrByClosingTheWindowReturnsTheRigOnce) {
  struct Case {
    const char* name;
    const char* end;
  };
  for (const Case& c : {Case{"TX button", "click KVOVARIF.BtnTX"}, Case{"window closed", "menu Digit"}}) {
    SCOPED_TRACE(c.name);
    Again(settingsBefore);
    ASSERT_TRUE(StartOn()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(TransmitDigital()) << rig->received();
    const double asked = clk::Monotonic();
    Send(c.end);
    ASSERT_TRUE(ServeUntil([&] { return Switches(rig->received()).size() >= 2; }, bounds::Ms(bounds::kEvent)))
        << rig->received();
    RecordProperty(std::string(c.name) + " ms to the receive command",
                   static_cast<int>((clk::Monotonic() - asked) * 1000));
    ServeUntil([] { return false; }, 1000);  // nothing more comes
    EXPECT_EQ(Switches(rig->received()), (Strings{"TX;", "RX;"})) << rig->received();
    Send("menu exit");
    ExpectCleanEnd(Ends());
  }
}

// ---- an output that cannot be written keys nothing

// The digital window's WAV file output in a folder that does not exist, or a FIFO nobody
// reads in its place: no usable output, known when it is chosen, so typing keys nothing
// and the text waits; the program ends as usual.
TEST_F(WayOut, AnOutputFileThatCannotBeWrittenKeysNothing) {
  const std::string fifo = (folder.path() / "fifo.wav").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string out;
  };
  for (const Case& c : {Case{"missing folder", (folder.path() / "gone" / "tx.wav").string()},
                        Case{"FIFO without reader", fifo}}) {
    SCOPED_TRACE(c.name);
    Again(settingsBefore);
    ASSERT_TRUE(StartOn(nullptr, c.out)) << program.readAllStandardError().toStdString();
    Send("menu Digit");
    Send("type KVOVARIF.TxWindow EXIT TEST ");
    EXPECT_TRUE(Answers("alive", bounds::Ms(bounds::kEvent)));
    ServeUntil([] { return false; }, 1000);  // nothing keys it later either
    EXPECT_EQ(Switches(rig->received()), Strings{}) << rig->received();
    Send("menu exit");
    ExpectCleanEnd(Ends());
    EXPECT_EQ(Switches(rig->received()), Strings{}) << rig->received();
    EXPECT_FALSE(fs::exists(folder.path() / "gone")) << "nothing made in its place";
  }
}

// ---- the station let go of while the program goes on

TEST_F(WayOut, PowerOffAndAnotherRigPortLetTheRigGoFirst) {
  struct Case {
    const char* name;
    const char* click;
  };
  for (const Case& c : {Case{"Power off", "Command1"}, Case{"Comm Port 4", "xRig4"}}) {
    SCOPED_TRACE(c.name);
    Again(settingsBefore);
    ASSERT_TRUE(StartOn()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(TransmitDigital()) << rig->received();
    Send(std::string("click ") + c.click);
    EXPECT_TRUE(ServeUntil([&] { return Switches(rig->received()).size() == 2; }, bounds::Ms(bounds::kEvent)));
    // the transmission is over: nothing keys the rig again while the program goes on
    ServeUntil([] { return false; }, 1000);
    EXPECT_EQ(Switches(rig->received()), (Strings{"TX;", "RX;"})) << rig->received();
    Send("menu exit");
    ExpectCleanEnd(Ends());
    EXPECT_EQ(Switches(rig->received()), (Strings{"TX;", "RX;"})) << rig->received();
  }
}

// The rig's port goes away in a transmission: the rig cannot be told, so the program says it
// may still transmit, keys nothing more and ends as usual.
TEST_F(WayOut, ARigPortLostInATransmissionIsSaidAndTheProgramGoesOn) {
  ASSERT_TRUE(StartOn()) << program.readAllStandardError().toStdString();
  ASSERT_TRUE(TransmitDigital()) << rig->received();
  rig->closeNow();
  std::string detail;
  ServeUntil(
      [&] {
        Send("notices");
        for (std::string line; !(line = Reply("notice")).empty() && line != "notices end";)
          if (line.find("Rig port lost") != std::string::npos) detail = line;
        return !detail.empty();
      },
      bounds::Ms(bounds::kEvent));
  EXPECT_NE(detail.find("may still be"), std::string::npos) << detail;
  EXPECT_TRUE(Answers("alive", bounds::Ms(bounds::kEvent)));
  Send("menu exit");
  ExpectCleanEnd(Ends());
}

// ---- every way the program keys, ended by the desktop's log-off (SIGTERM)

TEST_F(WayOut, RttyAndTheTransmitButtonAreLetGoAtTheEnd) {
  struct Case {
    const char* name;
    const char* mode;
    const char* key;  // what keys the rig
  };
  const Case cases[] = {
      {"RTTY typed", "RTTY", "type KVOVARIF.TxWindow RY RY "},
      {"TX button", "BPSK", "click KVOVARIF.BtnTX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Again(settingsBefore);
    ASSERT_TRUE(files::WriteAtomic("MMVARI.POS", DigitalSettings(c.mode)));
    ASSERT_TRUE(StartOn()) << program.readAllStandardError().toStdString();
    Send("menu Digit");
    Send(c.key);
    ASSERT_TRUE(ServeUntil([&] { return Switches(rig->received()) == Strings{"TX;"}; }, bounds::Ms(bounds::kEvent)))
        << rig->received();
    Signal(*this, SIGTERM);
    const int code = Ends();
    EXPECT_EQ(Switches(rig->received()), (Strings{"TX;", "RX;"})) << rig->received();
    ExpectCleanEnd(code);
  }
}

// The main window's Key Transmitter button outside CW keys the rig by its command.
TEST_F(WayOut, TheTransmitKeyOfTheMainWindowIsLetGoAtTheEnd) {
  ASSERT_TRUE(StartOn()) << program.readAllStandardError().toStdString();
  Send("click USB");
  Send("click TuneIt");
  ASSERT_TRUE(ServeUntil([&] { return Switches(rig->received()) == Strings{"TX;"}; }, bounds::Ms(bounds::kEvent)))
      << rig->received();
  Signal(*this, SIGTERM);
  const int code = Ends();
  EXPECT_EQ(Switches(rig->received()), (Strings{"TX;", "RX;"})) << rig->received();
  ExpectCleanEnd(code);
}

// Morse: the key held down by the Key Transmitter button in CW, on the keyer device (its
// key let up before its host mode is closed) and on the keying line (the keying library as
// a dry run: the line back at rest and left so when its port closes).
TEST_F(WayOut, AKeyHeldDownInCwIsLetUpAtTheEnd) {
  PtyPair keyerPty;
  ASSERT_TRUE(keyerPty.ok()) << keyerPty.error();
  FakeKeyer keyer(keyerPty);
  WriteComportsIni(4, keyerPty.slavePath());
  // the dry run takes a keying port that exists as open
  ASSERT_TRUE(files::WriteAtomic("com5", ""));
  WriteComportsIni(5, (folder.path() / "com5").string());
  const std::string log = "kvo32.log";
  struct Case {
    const char* name;
    const char* keyingLine;
  };
  for (const Case& c : {Case{"keyer device", "COM4"}, Case{"keying line", "COM5"}}) {
    SCOPED_TRACE(c.name);
    Again(settingsBefore + "KEYERPORT 3=" + c.keyingLine + "\r\nRIG 4=Winkey\r\n");
    keyer.clear();
    ASSERT_TRUE(Launch([&](QProcessEnvironment& env) {
      env.insert("TORVIN_AUDIO_OUT", "null");
      env.insert("KVO32_RECORD", QString::fromStdString((folder.path() / log).string()));
    }));
    ASSERT_EQ(Reply("ready", bounds::kStartUp), "ready");
    Send("click Command1");
    ASSERT_TRUE(ServeUntil([&] { return Holds(program.processId(), pty.slavePath()); }, bounds::Ms(bounds::kEvent)));
    Send("click CW");
    Send("click TuneIt");
    if (std::string(c.keyingLine) == "COM4") {
      ASSERT_TRUE(ServeUntil([&] { return keyer.keyDown(); }, bounds::Ms(bounds::kEvent))) << KeyerHex(keyer.received());
    } else {
      ASSERT_TRUE(ServeUntil([&] { return files::ReadAll(log).value_or("").find("dtr COM5 1") != std::string::npos; },
                             bounds::Ms(bounds::kEvent)))
          << files::ReadAll(log).value_or("");
    }
    Signal(*this, SIGTERM);
    const int code = Ends();
    ExpectCleanEnd(code);
    if (std::string(c.keyingLine) == "COM4") {
      const Strings& commands = keyer.commands();
      Strings seen;
      for (const std::string& k : commands)
        if (k == std::string("\x0B\x01", 2) || k == std::string("\x0B\x00", 2) || k == std::string("\x00\x03", 2))
          seen.push_back(KeyerHex(k));
      EXPECT_EQ(seen, (Strings{"0B 01", "0B 00", "00 03"})) << KeyerHex(keyer.received());
    } else {
      // the last word on the line: at rest (DTR clear), and dropped when its port closes
      std::string dtr, hupcl;
      for (const std::string& line : files::ReadLines(log).value_or(Strings{})) {
        const std::string e = line.substr(line.find(' ') + 1);  // without its time
        if (e.rfind("dtr COM5 ", 0) == 0) dtr = e;
        if (e.rfind("hupcl COM5 ", 0) == 0) hupcl = e;
      }
      EXPECT_EQ(dtr, "dtr COM5 0") << files::ReadAll(log).value_or("");
      EXPECT_EQ(hupcl, "hupcl COM5 1") << files::ReadAll(log).value_or("");
    }
    fs::remove(folder.path() / log);
  }
}

// ---- the display going away under the program

TEST_F(WayOut, TheDisplayGoingAwayIsAWayOutLikeTheOthers) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  XServer x;
  ASSERT_TRUE(x.Start());
  ASSERT_TRUE(StartOn(&x)) << program.readAllStandardError().toStdString();
  ASSERT_TRUE(TransmitDigital()) << rig->received();
  x.Kill();
  const int code = Ends();
  EXPECT_EQ(Switches(rig->received()), (Strings{"TX;", "RX;"})) << rig->received();
  ExpectCleanEnd(code);
}

}  // namespace
}  // namespace apptest
