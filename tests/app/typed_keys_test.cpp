// The real program on an X server, typed into by xdotool as software typing, a remote
// desktop or an on-screen keyboard types: a capital's Shift and its letter mostly reach the
// program in one millisecond. The keyboard send window sends every character to the keyer
// device (a fake keyer on a pseudo-terminal).
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <memory>
#include <string>

#include "tests/app/program_fixture.h"
#include "tests/app/x_server.h"
#include "tests/support/fake_keyer.h"

namespace apptest {
namespace {

class TypedIntoTheProgram : public ProgramTest {
 public:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    ProgramTest::SetUp();
    ASSERT_TRUE(keyerPty.ok()) << keyerPty.error();
    ASSERT_TRUE(files::WriteAtomic("comports.ini",
                                   "COM3=" + pty.slavePath() + "\r\nCOM4=" + keyerPty.slavePath() + "\r\n"));
    ASSERT_TRUE(files::WriteAtomic("rig.ini", settingsBefore + "KEYERPORT 3=COM4\r\nRIG 4=Winkey\r\n"));
    keyer = std::make_unique<FakeKeyer>(keyerPty);
  }
  void TearDown() override {
    ProgramTest::TearDown();
    keyer.reset();
  }

  XServer x;
  PtyPair keyerPty;
  std::unique_ptr<FakeKeyer> keyer;
};

TEST_F(TypedIntoTheProgram, XdotoolTypingReachesTheKeyer) {
  ASSERT_TRUE(x.Start());
  ASSERT_TRUE(Launch([&](QProcessEnvironment& env) {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", x.Display());
    env.insert("TORVIN_AUDIO_OUT", "null");
  }));
  ASSERT_EQ(Reply("ready", bounds::kStartUp), "ready");
  Send("menu SSS");  // the keyboard send window
  const QString title = "CW/ Rtty Keyer";
  ASSERT_TRUE(ServeUntil([&] { return x.Tool("xdotool", {"getwindowfocus", "getwindowname"}).trimmed() == title; },
                         bounds::Ms(bounds::kEvent)));
  Send("sync");
  ASSERT_EQ(Reply("synced "), "synced KeyScreen");

  // without a pause between keys, as an on-screen keyboard or a remote desktop sends them:
  // most capitals share their Shift's millisecond
  const std::string typed = "XYZ abc CQ TEST DE T0RVN K";
  x.Tool("xdotool", {"type", "--delay", "0", QString::fromStdString(typed)});
  // the characters keyed, without the keyer's start-up (code 255 at the program's start)
  auto keyed = [&] {
    std::string out;
    for (char c : keyer->keyed())
      if (c >= 0x20 && c < 0x7F) out += c;
    return out;
  };
  ServeUntil([&] { return keyed().size() >= typed.size(); }, bounds::Ms(bounds::kEvent));
  EXPECT_EQ(keyed(), "XYZ ABC CQ TEST DE T0RVN K");
  ExpectNoSanitizerReport();
}

}  // namespace
}  // namespace apptest
