// The real program started with a keyer configured on a port where nothing answers and the
// parallel-line window reopened on LPT1, which this machine (a test machine has none) lacks: both are said
// in a message box, over the main window once it is up, never before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/program_fixture.h"

namespace {

using apptest::ServeUntil;

class StartUpBoxes : public apptest::ProgramTest {};

TEST_F(StartUpBoxes, SaidOverTheMainWindow) {
  PtyPair keyer;  // a keyer port with nothing behind it
  ASSERT_TRUE(keyer.ok()) << keyer.error();
  ASSERT_TRUE(files::WriteAtomic("comports.ini", "COM3=" + pty.slavePath() + "\r\nCOM4=" + keyer.slavePath() + "\r\n"));
  ASSERT_TRUE(files::WriteAtomic("rig.ini", settingsBefore + "KEYERPORT 3=COM4\r\nRIG 4=Winkey\r\nDIRECTOPT1=TRUE\r\n"));
  // RIGform.Pos: the parallel-line window was open at the last shutdown (line 210)
  std::string pos = " 300 \r\n 300 \r\n";
  for (int line = 3; line <= 202; ++line) pos += "0000\r\n";
  for (int line = 203; line <= 209; ++line) pos += " 0 \r\n";
  pos += " 7 \r\n";
  ASSERT_TRUE(files::WriteAtomic("RIGform.Pos", pos));

  ASSERT_TRUE(Launch());
  // each box as it comes up: what it stands over and what it says; then it is answered
  std::vector<std::string> boxes;
  bool ready = false;
  auto saidBoth = [&] {
    bool keyerSaid = false, portSaid = false;
    for (const auto& b : boxes) {
      keyerSaid = keyerSaid || b.find("COM4") != std::string::npos;
      portSaid = portSaid || b.find("arallel port") != std::string::npos;
    }
    return keyerSaid && portSaid;
  };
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
        return (ready && saidBoth()) || program.state() == QProcess::NotRunning;
      },
      bounds::Ms(bounds::kStartUp));
  EXPECT_TRUE(ready);
  EXPECT_TRUE(saidBoth()) << testing::PrintToString(boxes);
  for (const auto& b : boxes) EXPECT_EQ(b.rfind("the main window: ", 0), 0u) << b;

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
