// The digital window typed into through the real widgets as the window system delivers
// keys: capitals with their Shift in one millisecond, keys that overlap, strokes sharing a
// millisecond or not. What the modem sends is what was typed, and typing in receive keys
// the rig whatever the first key is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <random>
#include <string>
#include <vector>

#include "devices/send_state.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/sound/kvovarif_fixture.h"
#include "tests/support/key_strokes.h"

namespace {

using sound::KVOVARIF;
using Lines = std::vector<std::string>;

class DigitalKeys : public DigitalTest {
 protected:
  void SetUp() override {
    DigitalTest::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script
  }
  void TearDown() override {
    DigitalTest::TearDown();
    ui::qt::RemoveView();
  }
};

// Random texts, some of capitals and shifted signs only, typed in receive: the rig is keyed
// once, the modem sends the text as typed, and the rig goes back to receive after it.
TEST_F(DigitalKeys, TypedTextGoesOutAsTyped) {
  std::mt19937 rng(4812);
  const QString shiftedOnly = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#?";
  for (int round = 0; round < 20; ++round) {
    auto& w = Open();
    QWidget* box = ui::qt::WidgetOf(w.TxWindow);
    ASSERT_NE(box, nullptr);
    w.TxWindow.SetFocus();
    Wire();
    const QString typed =
        keystrokes::RandomText(rng, round % 2 == 0 ? shiftedOnly : keystrokes::kTypingAlphabet, 1, 12);
    const bool hold = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    keystrokes::Send(box, keystrokes::Rollover(keystrokes::StrokesOf(typed, hold), rng),
                     keystrokes::RandomStamps(rng));
    modem->Pump();
    ASSERT_EQ(Rig(), Lines{"TX;"}) << "typed \"" << typed.toStdString() << "\"";
    w.BtnTX.InputClick();  // back to receive once the text is out
    modem->RunOut();
    ASSERT_EQ(modem->sent, typed.toStdString());
    ASSERT_EQ(Rig(), (Lines{"RX;", "RX;"}));
    ui::Forms::Unload<KVOVARIF>();
  }
}

// Esc with Shift held, in one millisecond, in a receive window stops the senders.
TEST_F(DigitalKeys, ShiftEscapeInTheReceiveWindowStops) {
  auto& w = Open();
  devices::SendAbort = false;
  QWidget* box = ui::qt::WidgetOf(w.RxWindow(0));
  ASSERT_NE(box, nullptr);
  keystrokes::Send(box, keystrokes::Chord({Qt::Key_Shift}, Qt::Key_Escape, QString(QChar(27))),
                   [](size_t) { return quint64{1234}; });
  EXPECT_TRUE(devices::SendAbort);
}

// The receive carrier typed into its box through the real widget and confirmed with Enter
// is the carrier the modem takes; a text that is no number goes back to the carrier in use.
TEST_F(DigitalKeys, ACarrierTypedAndEnteredIsTaken) {
  auto& w = Open();
  auto* combo = qobject_cast<QComboBox*>(ui::qt::WidgetOf(w.CBRX));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->lineEdit(), nullptr);
  const struct {
    const char* typed;
    const char* shown;
    const char* sent;
  } cases[] = {{"1234", "1234", "RxCarrier 0 1234"}, {"12x4", "1234", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    modem->log.clear();
    combo->lineEdit()->selectAll();
    keystrokes::Send(combo->lineEdit(), keystrokes::StrokesOf(QString::fromUtf8(c.typed)),
                     [](size_t i) { return quint64{1000 + i}; });
    keystrokes::Send(combo->lineEdit(), {{true, Qt::Key_Return, {}, "\r"}, {false, Qt::Key_Return, {}, "\r"}},
                     [](size_t) { return quint64{2000}; });
    modem->Pump();
    EXPECT_EQ(modem->Calls("RxCarrier"), c.sent[0] ? Lines{c.sent} : Lines{});
    EXPECT_EQ(w.CBRX.Text(), c.shown);
    EXPECT_EQ(combo->lineEdit()->text().toStdString(), c.shown);
  }
}

}  // namespace
