// The digital-mode window on the sound-card modem, its sound through "file:" devices: what
// is typed in one window's transmit window shows in the receive window of the next one
// (a second modem instance) reading the first one's sound; and the window as drawn, with
// the sub channel shown and the waterfall of that sound.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/modem/dsp.h"
#include "platform/ui/qt/view.h"
#include "tests/sound/kvovarif_fixture.h"
#include "tests/support/modem_channel.h"

namespace {

using sound::KVOVARIF;

class DigitalOnAir : public DigitalTest {
 protected:
  void SetUp() override {
    DigitalTest::SetUp();
    sound::SetModemFactory({});  // the sound-card modem
    KVOVARIF::OutputDeviceNames = nullptr;
    KVOVARIF::InputDeviceNames = nullptr;
    air = (folder.path() / "air.wav").string();
    setenv("TORVIN_AUDIO_OUT", ("file:" + air).c_str(), 1);
    setenv("TORVIN_AUDIO_IN", ("file:" + air).c_str(), 1);
  }
  void TearDown() override {
    DigitalTest::TearDown();
    unsetenv("TORVIN_AUDIO_OUT");
    unsetenv("TORVIN_AUDIO_IN");
  }

  // Serves the modem's events until cond() holds; false after a minute of real time (a
  // hang, not a measure of speed).
  bool RunUntil(const std::function<bool()>& cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      clk::DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Types the text into the transmit window of a window sending to the file, then asks
  // for receive and waits until the sound is written.
  void Transmit(const std::string& text) {
    auto& w = Open();
    w.TXS0.InputClick();  // "Sound TX": the file
    ASSERT_EQ(w.DeviceString(), ",0");
    w.TxWindow.SetFocus();
    for (char c : text) w.TxWindow.InputKeyPress(c);
    ASSERT_TRUE(RunUntil([&] { return w.TxSentCount == static_cast<int32_t>(text.size()); }));
    w.BtnTX.InputClick();  // back to receive once the text is out
    ASSERT_TRUE(RunUntil([&] { return w.BtnTX.Pressed() == 0 && std::filesystem::exists(air); }));
    EXPECT_EQ(Rig(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
    w.ex.InputClick();  // unloads: the modem goes, its file is complete
  }

  std::string air;
};

// An operator who types slower than the modem sends and pauses: every key reaches the air.
// Keys 80 ms apart and a 2 s pause in real time (the modem's "file:" sound runs on its own
// clock, 32 times real time, so each gap is seconds of idle on the air); the file is read by
// minimodem for RTTY and, there being no PSK31 decoder apart from ours here, by this modem's
// own receiver for BPSK.
TEST_F(DigitalOnAir, TypingWithPausesIsSentWhole) {
  const std::string first = "CQ CQ DE TEST", second = " TEST K";
  struct Case {
    int mode, speed;  // list entries of CBMode(0) and CBSpeed(0)
  } cases[] = {{1, 2}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode == 1 ? "RTTY" : "BPSK");
    if (c.mode == 1 && !modemtest::HaveMinimodem()) {
      std::cout << "minimodem is not installed (Debian package minimodem): RTTY left out\n";
      continue;
    }
    std::filesystem::remove(air);
    auto& w = Open();
    w.CBMode(0).InputSelect(c.mode);
    w.CBSpeed(0).InputSelect(c.speed);
    w.TXS0.InputClick();
    w.TxWindow.SetFocus();
    auto pause = [&](double seconds) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < end) {
        clk::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    for (char k : first) {
      w.TxWindow.InputKeyPress(k);
      pause(0.08);
    }
    pause(2.0);
    for (char k : second) {
      w.TxWindow.InputKeyPress(k);
      pause(0.08);
    }
    const auto typed = static_cast<int32_t>((first + second).size());
    ASSERT_TRUE(RunUntil([&] { return w.TxSentCount == typed; })) << "handed over: " << w.TxSentCount;
    w.BtnTX.InputClick();
    ASSERT_TRUE(RunUntil([&] { return w.BtnTX.Pressed() == 0 && std::filesystem::exists(air); }));
    w.ex.InputClick();

    std::string heard;
    if (c.mode == 1) {
      heard = modemtest::MinimodemRx(air);
    } else {
      const auto wave = audio::ReadWave(air);
      ASSERT_TRUE(wave);
      sndmodem::Receiver rx;
      rx.Configure(sndmodem::Mode::Bpsk, 31.25, 1);
      rx.SetCarrier(1500);
      rx.Process(wave->samples.data(), wave->samples.size(), heard);
    }
    EXPECT_NE(heard.find(first + second), std::string::npos) << heard;
  }
}

TEST_F(DigitalOnAir, TypedTextReachesTheNextWindowsReceiveWindow) {
  const std::string text = "CQ CQ de T0RVN pse k";
  Transmit(text);

  auto& w = Open();  // a new window, a new modem
  EXPECT_TRUE(w.TXS0.Checked()) << "the settings file keeps the sound devices";
  w.S0.InputClick();  // "Sound RX": the file
  ASSERT_EQ(w.DeviceString(), "0,0");
  EXPECT_TRUE(RunUntil([&] { return w.RxWindow(0).Text().find(text) != std::string::npos; }))
      << w.RxWindow(0).Text();
}

// The window through the Qt view (offscreen) while it receives the file: sub channel on,
// waterfall view; the picture is saved as torvin-digital-window.png in the temporary folder.
TEST_F(DigitalOnAir, DrawnWithTheSubChannelAndTheWaterfall) {
  const std::string text = "RYRYRY the quick brown fox jumps over the lazy dog 0123456789";
  Transmit(text);
  ui::qt::InstallView();
  auto& w = Open();
  // the sub channel and the waterfall, clicked as the window system reports it
  for (ui::Control* button : {static_cast<ui::Control*>(&w.Dual), static_cast<ui::Control*>(&w.BtnFFT(1))}) {
    QWidget* widget = ui::qt::WidgetOf(*button);
    ASSERT_NE(widget, nullptr);
    const QPoint at(5, 5);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &e);
    }
  }
  EXPECT_EQ(w.Dual.Pressed(), 1);
  w.MMVARI().RxCarrier(1, 1490);  // the sub channel a little off the signal, its frequency control on
  w.S0.InputClick();
  EXPECT_TRUE(RunUntil([&] {
    return w.RxWindow(0).Text().find(text) != std::string::npos && w.RxWindow(1).Text().find(text) != std::string::npos;
  })) << w.RxWindow(0).Text() << "|" << w.RxWindow(1).Text();
  EXPECT_TRUE(w.RxWindow(1).Visible());
  EXPECT_EQ(w.GetViewIndex(), 1);
  const QString png = QDir::temp().filePath("torvin-digital-window.png");
  EXPECT_TRUE(ui::qt::RenderToPng(w, png));
  ui::Forms::Unload(w);
  ui::qt::RemoveView();
  QCoreApplication::processEvents();
}

}  // namespace
