// The cluster terminal typed into through the real widgets as the window system delivers
// keys: capitals with their Shift in one millisecond, keys that overlap, Enter pressed
// before the last key is up. The line the TNC receives is the line
// typed, whether typed into the send box or built from the keys of the receive box.
#include <gtest/gtest.h>

#include <QWidget>
#include <random>
#include <string>

#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/cluster/cluster_fixture.h"
#include "tests/support/key_strokes.h"

namespace clustertest {
namespace {

using cluster::CommForm;
using keystrokes::Stroke;

class TerminalKeys : public ClusterTest {
 protected:
  void SetUp() override {
    ClusterTest::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script
  }
  void TearDown() override {
    ui::Forms::Reset();
    ui::qt::RemoveView();
    ClusterTest::TearDown();
  }
  CommForm& WithTnc() {
    tnc = &Pty(3);
    Put("rig.ini", Crlf({"COMMPORT=3", "COMMSPEED=9600"}));
    auto& t = T();
    EXPECT_TRUE(t.MSComm1.PortOpen());
    t.Show();
    return t;
  }
  // The strokes of the text, then Enter: pressed before the last key is up, with Shift when
  // Shift is still down.
  static std::vector<Stroke> WithEnter(const QString& text, bool hold) {
    std::vector<Stroke> s = keystrokes::StrokesOf(text, hold);
    size_t lastPress = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i].press && s[i].key != Qt::Key_Shift) lastPress = i;
    const Qt::KeyboardModifiers m = s[lastPress].modifiers;
    s.insert(s.begin() + static_cast<long>(lastPress) + 1, Stroke{true, Qt::Key_Return, m, "\r"});
    s.push_back({false, Qt::Key_Return, {}, "\r"});
    return s;
  }
  PtyPair* tnc = nullptr;
};

// Random lines of small and capital letters, digits, blanks and signs typed into the send
// box, strokes sharing milliseconds, Enter overlapping the last key: the TNC receives each
// line as typed.
TEST_F(TerminalKeys, LinesTypedIntoTheSendBoxGoOutAsTyped) {
  auto& t = WithTnc();
  QWidget* box = ui::qt::WidgetOf(t.Packetxmt);
  ASSERT_NE(box, nullptr);
  std::mt19937 rng(4801);
  for (int round = 0; round < 25; ++round) {
    const QString line = keystrokes::RandomText(rng, keystrokes::kTypingAlphabet, 1, 16);
    const bool hold = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    keystrokes::Send(box, keystrokes::Rollover(WithEnter(line, hold), rng), keystrokes::RandomStamps(rng));
    const std::string want = line.toStdString() + "\r\n";
    ASSERT_EQ(Received(*tnc, want.size()), want) << "typed \"" << line.toStdString() << "\"";
    ASSERT_EQ(t.Packetxmt.Text(), "");
  }
}

// Keys typed into the receive box build the send line from their key codes (capitals for
// letters, "/" for the slash key, the digit for a shifted digit): with Shift in the
// millisecond of its key every key counts, and Enter sends the line.
TEST_F(TerminalKeys, KeysOfTheReceiveBoxBuildTheLine) {
  auto& t = WithTnc();
  QWidget* box = ui::qt::WidgetOf(t.PacketRCV);
  ASSERT_NE(box, nullptr);
  std::mt19937 rng(4802);
  const QString alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789  /?!";
  for (int round = 0; round < 25; ++round) {
    const QString line = keystrokes::RandomText(rng, alphabet, 1, 16);
    std::string want;
    for (QChar c : line) want += c == '?' ? '/' : c == '!' ? '1' : static_cast<char>(c.toUpper().unicode());
    want += "\r\n";
    const bool hold = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    keystrokes::Send(box, keystrokes::Rollover(WithEnter(line, hold), rng), keystrokes::RandomStamps(rng));
    ASSERT_EQ(Received(*tnc, want.size()), want) << "typed \"" << line.toStdString() << "\"";
  }
}

}  // namespace
}  // namespace clustertest
