// The real program started with a keyer configured on a port where nothing answers and the
// parallel-line window reopened on LPT2 (rig.ini chooses it), which this machine (a test
// machine has none) lacks: no box stops the start; each is said once, in the main window's
// message area, naming the port the operator chose, with the reason in the area's tip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/app/program_fixture.h"

namespace {

using apptest::ServeUntil;

class StartUpBoxes : public apptest::ProgramTest {
 protected:
  // The hook's lines up to and with `last` (empty when the program stopped answering).
  std::vector<std::string> Ask(const std::string& command, const std::string& last) {
    Send(command);
    std::vector<std::string> lines;
    ServeUntil(
        [&] {
          while (program.canReadLine()) {
            lines.push_back(program.readLine().trimmed().toStdString());
            if (lines.back().rfind(last, 0) == 0) return true;
          }
          return program.state() == QProcess::NotRunning;
        },
        bounds::Ms(bounds::kEvent));
    return lines;
  }
};

TEST_F(StartUpBoxes, SaidInTheMessageAreaNotInBoxes) {
  PtyPair keyer;  // a keyer port with nothing behind it
  ASSERT_TRUE(keyer.ok()) << keyer.error();
  ASSERT_TRUE(files::WriteAtomic("comports.ini", "COM3=" + pty.slavePath() + "\r\nCOM4=" + keyer.slavePath() + "\r\n"));
  ASSERT_TRUE(files::WriteAtomic(
      "rig.ini", settingsBefore + "KEYERPORT 3=COM4\r\nRIG 4=Winkey\r\nDIRECTOPT1=FALSE\r\nDIRECTOPT2=TRUE\r\n"));
  // RIGform.Pos: the parallel-line window was open at the last shutdown (line 210)
  std::string pos = " 300 \r\n 300 \r\n";
  for (int line = 3; line <= 202; ++line) pos += "0000\r\n";
  for (int line = 203; line <= 209; ++line) pos += " 0 \r\n";
  pos += " 7 \r\n";
  ASSERT_TRUE(files::WriteAtomic("RIGform.Pos", pos));
  bool lptHere = false;
  if (int fd = ::open("/dev/parport1", O_RDWR); fd >= 0) {
    ::close(fd);
    lptHere = true;  // this machine has the port: only the keyer is said
  }

  ASSERT_TRUE(Launch());
  // every box that comes up while the program starts, and a while after
  std::vector<std::string> boxes;
  bool ready = false;
  ServeUntil(
      [&] {
        Send("modal");
        ServeUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 2000);
        while (program.canReadLine()) {
          const std::string line = program.readLine().trimmed().toStdString();
          if (line == "ready") ready = true;
          if (line.rfind("modal over ", 0) == 0) {
            boxes.push_back(line.substr(11));
            Send("answer");
          }
        }
        return ready || program.state() == QProcess::NotRunning;
      },
      bounds::Ms(bounds::kStartUp));
  ASSERT_TRUE(ready);
  EXPECT_TRUE(Answers("settled", bounds::Ms(bounds::kEvent)));
  const std::vector<std::string> after = Ask("modal", "modal");
  if (!after.empty() && after.back() != "modal none") boxes.push_back(after.back());
  EXPECT_TRUE(boxes.empty()) << "a box stopped the start: " << testing::PrintToString(boxes);

  const std::vector<std::string> said = Ask("notices", "notices end");
  ASSERT_FALSE(said.empty());
  bool keyerSaid = false, lptSaid = false;
  std::string area;
  for (const std::string& l : said) {
    if (l.rfind("message area ", 0) == 0) area = l.substr(13);
    if (l.rfind("notice ", 0) != 0) continue;
    EXPECT_EQ(l.find("LPT1"), std::string::npos) << "a port the operator did not choose: " << l;
    EXPECT_EQ(l.find("parport0"), std::string::npos) << l;
    if (l.rfind("notice Keyer COM4 silent | ", 0) == 0) keyerSaid = true;
    if (l.rfind("notice LPT2 not available | ", 0) == 0) {
      EXPECT_FALSE(lptSaid) << "said twice";
      lptSaid = true;
      EXPECT_NE(l.find("/dev/parport1"), std::string::npos) << l;
    }
  }
  EXPECT_TRUE(keyerSaid) << testing::PrintToString(said);
  EXPECT_EQ(lptSaid, !lptHere) << testing::PrintToString(said);
  EXPECT_TRUE(area == "Keyer COM4 silent" || area == "LPT2 not available") << area;

  // the keyer heard its start-up without a speed of 0 (which hands it to its speed pot), and
  // then the speed the main window's box shows
  const std::string heard = keyer.readMaster(4096, 2);
  const std::string startUpEnd = std::string("\x07\x15", 2);
  const size_t end = heard.find(startUpEnd);
  ASSERT_NE(end, std::string::npos) << "no start-up";
  EXPECT_EQ(heard.find(std::string("\x02\x00", 2), end), std::string::npos) << "speed 0";
  EXPECT_NE(heard.find(std::string("\x02\x18", 2), end), std::string::npos) << "no speed 24";

  Terminate();
  const int code = EndsWithin(bounds::Ms(bounds::kProcessEnd));
  const std::string errors = ExpectNoSanitizerReport();
  EXPECT_EQ(code, 0) << errors;
}

}  // namespace
