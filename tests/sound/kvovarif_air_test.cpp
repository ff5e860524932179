// The digital-mode window on the sound-card modem, its sound through "file:" devices: what
// is typed in one window's transmit window shows in the receive window of the next one
// (a second modem instance) reading the first one's sound; and the window as drawn, with
// the sub channel shown and the waterfall of that sound.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "platform/audio/audio.h"
#include "platform/modem/dsp.h"
#include "platform/ui/qt/view.h"
#include "tests/sound/kvovarif_fixture.h"
#include "tests/support/modem_channel.h"
#include "tests/support/faces.h"
#include "tests/support/test_card.h"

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
    ASSERT_TRUE(RunUntil([&] { return ReadFace(w.BtnTX).Pressed() == 0 && std::filesystem::exists(air); }));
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
    ASSERT_TRUE(RunUntil([&] { return ReadFace(w.BtnTX).Pressed() == 0 && std::filesystem::exists(air); }));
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

// The window as the operator works it: keys and clicks go in through its Qt widgets
// (offscreen), its sound goes to the file, and minimodem, an RTTY modem written apart from
// this one, reads it. There being no PSK31 decoder apart from ours here, BPSK is read by
// this modem's own receiver.
class DigitalByHand : public DigitalOnAir {
 protected:
  void SetUp() override {
    DigitalOnAir::SetUp();
    if (!modemtest::HaveMinimodem()) GTEST_SKIP() << "minimodem is not installed (Debian package minimodem)";
    ui::qt::InstallView();
  }
  void TearDown() override {
    ui::Forms::Unload<KVOVARIF>();
    ui::qt::RemoveView();
    QCoreApplication::processEvents();
    DigitalOnAir::TearDown();
  }

  // The window shown and active, sending to the file in the mode (0 BPSK, 1 RTTY).
  KVOVARIF& Start(int mode) {
    std::filesystem::remove(air);
    auto& w = Open();
    QWidget* window = ui::qt::WindowOf(w);
    EXPECT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    w.TXS0.InputClick();  // "Sound TX": the file
    Pick(w, mode);
    Click(w.TxWindow);
    return w;
  }
  static QWidget* W(ui::Control& c) { return ui::qt::WidgetOf(c); }
  // A click where the mouse lands on the control (a text box's page, not its frame).
  static void Click(ui::Control& c) {
    QWidget* x = W(c);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(x)) x = area->viewport();
    QTest::mouseClick(x, Qt::LeftButton, {}, x->rect().center());
  }
  static void Type(KVOVARIF& w, const std::string& keys) { QTest::keyClicks(W(w.TxWindow), QString::fromStdString(keys)); }
  // The caret put at `from` in the transmit window (with the text up to `to` selected), as
  // the arrow keys or the mouse put it.
  static void Caret(KVOVARIF& w, int from, int to = -1) {
    auto* editor = static_cast<QPlainTextEdit*>(W(w.TxWindow));
    QTextCursor c = editor->textCursor();
    c.setPosition(from);
    if (to >= 0) c.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
  }
  static void Paste(KVOVARIF& w, const std::string& text, bool ctrlV) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    if (ctrlV)
      QTest::keyClick(W(w.TxWindow), Qt::Key_V, Qt::ControlModifier);
    else
      QTest::keyClick(W(w.TxWindow), Qt::Key_Insert, Qt::ShiftModifier);
  }
  // The mode box clicked (its list drops and is closed) and the mode picked with the arrows.
  static void Pick(KVOVARIF& w, int mode) {
    auto* combo = static_cast<QComboBox*>(W(w.CBMode(0)));
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    combo->hidePopup();
    for (int i = 0; i < 4 && combo->currentIndex() != mode; ++i)
      QTest::keyClick(combo, combo->currentIndex() < mode ? Qt::Key_Down : Qt::Key_Up);
  }
  // Everything typed is on the air.
  bool OnAir(KVOVARIF& w) {
    return RunUntil([&] {
      return w.TxSentCount == static_cast<int32_t>(w.TxWindow.Text().size()) && w.MMVARI().TxPending() == 0;
    });
  }
  // The transmit button released (back to receive once the text is out), the window closed:
  // the file is complete.
  void End(KVOVARIF& w) {
    ASSERT_TRUE(OnAir(w)) << "handed over " << w.TxSentCount << " of " << w.TxWindow.Text();
    QTest::mouseClick(W(ReadFace(w.BtnTX)), Qt::LeftButton, {}, W(ReadFace(w.BtnTX))->rect().center());
    ASSERT_TRUE(RunUntil([&] { return ReadFace(w.BtnTX).Pressed() == 0 && std::filesystem::exists(air); }));
    ui::Forms::Unload(w);
  }
  static std::string Lines(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    return s;
  }
  std::string Rtty() { return Lines(modemtest::MinimodemRx(air)); }

  // A transmission that changed its mode, read a part at a time: the file cut where its
  // sound turns from the one mode to the other (the power near the carrier, where BPSK
  // lies, against the power at the RTTY tones 85 Hz either side, in blocks of 32 ms), the
  // BPSK part read by this modem's receiver, the RTTY part by minimodem.
  struct Parts {
    std::string bpsk, rtty;
  };
  Parts ReadParts(bool rttyFirst) {
    const auto wave = audio::ReadWave(air);
    if (!wave) return {"(unreadable)", "(unreadable)"};
    const std::vector<float>& x = wave->samples;
    constexpr size_t kBlock = 256;
    auto power = [&](size_t at, double hz) {  // Goertzel over one block
      const double k = 2 * std::cos(2 * M_PI * hz / sndmodem::kRate);
      double a = 0, b = 0;
      for (size_t i = at; i < at + kBlock; ++i) {
        const double c = x[i] + k * a - b;
        b = a;
        a = c;
      }
      return a * a + b * b - k * a * b;
    };
    std::vector<int> psk;  // a block each: 1 where BPSK's band holds more
    for (size_t at = 0; at + kBlock <= x.size(); at += kBlock)
      psk.push_back(power(at, 1484.375) + power(at, 1500) + power(at, 1515.625) > power(at, 1415) + power(at, 1585) ? 1 : 0);
    const int first = rttyFirst ? 0 : 1;
    size_t cut = 0;
    long best = -1;
    for (size_t c = 0; c <= psk.size(); ++c) {
      long agree = 0;
      for (size_t i = 0; i < psk.size(); ++i) agree += (i < c) == (psk[i] == first);
      if (agree > best) {
        best = agree;
        cut = c;
      }
    }
    const std::vector<float> a(x.begin(), x.begin() + static_cast<long>(cut * kBlock)), b(x.begin() + static_cast<long>(cut * kBlock), x.end());
    const std::vector<float>& pskPart = rttyFirst ? b : a;
    const std::vector<float>& rttyPart = rttyFirst ? a : b;
    std::vector<int16_t> pcm(rttyPart.size());
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(std::clamp(rttyPart[i], -1.0f, 1.0f) * 32767));
    const std::string part = (folder.path() / "rtty-part.wav").string();
    std::ofstream(part, std::ios::binary) << audio::MakeWave(pcm, sndmodem::kRate);
    return {modemtest::Receive(sndmodem::Mode::Bpsk, 31.25, pskPart, 1500), Lines(modemtest::MinimodemRx(part))};
  }
};

// Keys typed into the transmit window while it sends, the focus taken away by a click and
// given back by one, more keys: every key goes on the air once, in order (the window empties
// when it takes the focus, the count of what the modem has of it with it).
TEST_F(DigitalByHand, EveryKeyGoesOutOnceWhateverTheFocusDoes) {
  struct Case {
    const char* name;
    std::string before;
    bool sentFirst;  // the keys before are on the air when the focus goes
    std::function<void(KVOVARIF&)> away;
    std::string after;
  } cases[] = {
      {"to the receive window and back", "AAAA BBBB ", true, [](KVOVARIF& w) { Click(w.RxWindow(0)); },
       "CCCC DDDD EEEE FFFF "},
      {"away mid-word, keys still waiting", "AAAA BBBB CC", false, [](KVOVARIF& w) { Click(w.RxWindow(0)); },
       "CC DDDD "},
      {"away and back twice", "AAAA ", true,
       [](KVOVARIF& w) {
         Click(w.RxWindow(0));
         Click(w.TxWindow);
         Click(w.CBRX);
       },
       "BBBB CCCC "},
      {"to the mode box, the mode kept", "RYRY ", true, [](KVOVARIF& w) { Pick(w, 1); }, "CQ CQ DE T0RVN K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& w = Start(1);
    Type(w, c.before);
    if (c.sentFirst) {
      ASSERT_TRUE(OnAir(w));
    }
    c.away(w);
    Click(w.TxWindow);
    Type(w, c.after);
    End(w);
    EXPECT_EQ(Rtty(), c.before + c.after);
  }
}

// The mode changed while the window sends: the box shows the new mode and the air takes it
// at the next character (the character in progress ends the old mode's transmission, the
// new one begins with its preamble); nothing typed is lost or sent twice, before, across or
// after the change.
TEST_F(DigitalByHand, ModeChangedWhileSendingGoesOnTheAirAtTheNextCharacter) {
  {
    SCOPED_TRACE("RTTY, then BPSK");
    auto& w = Start(1);
    Type(w, "RYRY DE T0RVN ");
    ASSERT_TRUE(OnAir(w));
    Pick(w, 0);
    EXPECT_EQ(w.CBMode(0).Text(), "BPSK");
    Click(w.TxWindow);
    Type(w, "now in bpsk");
    End(w);
    const Parts got = ReadParts(true);
    EXPECT_EQ(got.rtty, "RYRY DE T0RVN ");
    EXPECT_EQ(got.bpsk, "now in bpsk");
  }
  {
    SCOPED_TRACE("BPSK, then RTTY with keys still waiting");
    auto& w = Start(0);
    const std::string typed = "cq cq de t0rvn t0rvn k";
    Type(w, typed);
    RunUntil([&] { return w.TxSentCount >= 3; });
    Pick(w, 1);
    EXPECT_EQ(w.CBMode(0).Text(), "RTTY");
    Click(w.TxWindow);
    End(w);
    // where the change fell depends on the typing: the two parts make up the text (RTTY
    // has no small letters); the characters on the air when the mode changed went in BPSK
    // (with three handed over, the third still waited for its turn)
    const Parts got = ReadParts(false);
    std::string whole = got.bpsk + got.rtty, upper = typed;
    for (std::string* t : {&whole, &upper})
      std::transform(t->begin(), t->end(), t->begin(), [](unsigned char ch) { return std::toupper(ch); });
    EXPECT_EQ(whole, upper) << "BPSK: " << got.bpsk << " | RTTY: " << got.rtty;
    EXPECT_GE(got.bpsk.size(), 2u);
  }
}

// Typed text still waiting for the modem when something else comes (at 45 baud a typist is
// always ahead of it): a macro clicked in this window, the keyboard window or the editor,
// keys and Enter in the keyboard window, more keys after receive was asked for. Every typed
// character goes out once, in order, and what came after it follows it.
TEST_F(DigitalByHand, TypedTextThatWaitsGoesOutBeforeWhatComesAfterIt) {
  devices::MacroTexts[0] = "M1 TNX FER CALL";
  const std::string typed = "CQ CQ CQ DE T0RVN T0RVN T0RVN PSE K ";
  auto keyboard = [] { return &ui::Forms::get<keying::KeyScreen>(); };
  auto editor = [] { return &ui::Forms::get<keying::EditF>(); };
  struct Case {
    const char* name;
    std::function<ui::Form*()> beside;  // a send window shown beside (before) the digital one
    std::function<void(KVOVARIF&)> then;
    std::string after;  // on the air after the typed text
  } cases[] = {
      {"macro button of the digital window", {}, [](KVOVARIF& w) { Click(w.Command2(0)); }, "TNX FER CALL"},
      {"macro button of the keyboard window", keyboard,
       [&](KVOVARIF&) { Click(keyboard()->Command2(0)); }, "TNX FER CALL"},
      {"macro button of the editor", editor, [&](KVOVARIF&) { Click(editor()->Command2(0)); }, "TNX FER CALL"},
      {"keys and Enter in the keyboard window", keyboard,
       [&](KVOVARIF&) {
         QTest::keyClicks(W(keyboard()->CWText), "qrz? ");
         QTest::keyClick(W(keyboard()->CWText), Qt::Key_Return);
       },
       "QRZ? "},
      {"more keys after receive was asked for", {},
       [](KVOVARIF& w) {
         Click(ReadFace(w.BtnTX));
         Type(w, "AND MORE");
       },
       "AND MORE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.beside) c.beside()->Show();
    auto& w = Start(1);
    Type(w, typed);
    ASSERT_LT(w.TxSentCount, static_cast<int32_t>(typed.size()) - 5) << "the typed text waits";
    c.then(w);
    ASSERT_TRUE(RunUntil([&] { return ReadFace(w.BtnTX).Pressed() == 0 && !w.MMVARI().Transmit() && std::filesystem::exists(air); }));
    EXPECT_EQ(w.TxWindow.Text(), "") << "back in receive, nothing waits";
    ui::Forms::Unload(w);
    ui::Forms::Unload<keying::KeyScreen>();
    ui::Forms::Unload<keying::EditF>();
    EXPECT_EQ(Rtty(), typed + c.after);
  }
}

// Edits that reach into text the modem already has, where no key moves the caret to the end
// first: a paste with the caret inside it (Shift+Insert), Delete there. What went stays as it
// went; what is put in goes out after the rest, once.
TEST_F(DigitalByHand, EditsInsideSentTextLoseNothing) {
  const std::string typed = "RYRY DE T0RVN ";
  struct Case {
    const char* name;
    std::function<void(KVOVARIF&)> edit;
    std::string after;
  } cases[] = {
      {"paste", [](KVOVARIF& w) {
         QApplication::clipboard()->setText("PSE QSL");
         QTest::keyClick(W(w.TxWindow), Qt::Key_Insert, Qt::ShiftModifier);
       }, "PSE QSL"},
      {"Delete", [](KVOVARIF& w) { QTest::keyClick(W(w.TxWindow), Qt::Key_Delete); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& w = Start(1);
    Type(w, typed);
    ASSERT_TRUE(OnAir(w));
    // the caret at the start of the box: a click there while it has the focus
    auto* box = static_cast<QAbstractScrollArea*>(W(w.TxWindow))->viewport();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 4));
    ASSERT_EQ(w.TxWindow.SelStart(), 0);
    c.edit(w);
    Type(w, " K");
    End(w);
    EXPECT_EQ(Rtty(), typed + c.after + " K");
  }
}

// Edits made while typed text still waits for the modem (the keys below reach the window
// between two of the modem's requests, as a typist ahead of 45 baud does): Delete and
// pastes with the caret inside the waiting text, at the end of what went, inside it, and
// over a selection across both. Keys and pastes go out in the order they came, after
// everything typed before them; what is deleted from the waiting text never goes.
TEST_F(DigitalByHand, EditsWhileTextWaitsKeepTheOrderTyped) {
  const std::string first = "JUST ", waits = "SO LONG ";
  struct Case {
    const char* name;
    std::function<void(KVOVARIF&)> edit;
    std::string air;
  } cases[] = {
      {"Delete inside the waiting text, then keys",
       [](KVOVARIF& w) {
         Caret(w, 6);
         QTest::keyClick(W(w.TxWindow), Qt::Key_Delete);
         Type(w, "TAIL ");
       },
       "JUST S LONG TAIL "},
      {"Delete inside the sent text, then keys",
       [](KVOVARIF& w) {
         Caret(w, 2);
         QTest::keyClick(W(w.TxWindow), Qt::Key_Delete);
         Type(w, "TAIL ");
       },
       "JUST SO LONG TAIL "},
      {"Shift+Insert right after the sent text",
       [](KVOVARIF& w) {
         Caret(w, 5);
         Paste(w, "PSE K ", false);
       },
       "JUST SO LONG PSE K "},
      {"Ctrl+V inside the waiting text, then keys",
       [](KVOVARIF& w) {
         Caret(w, 8);
         Paste(w, "QSL ", true);
         Type(w, "TU");
       },
       "JUST SO LONG QSL TU"},
      {"a paste over a selection across the sent mark",
       [](KVOVARIF& w) {
         Caret(w, 3, 8);
         Paste(w, "73 ", false);
       },
       "JUST LONG 73 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& w = Start(1);
    Type(w, first);
    ASSERT_TRUE(OnAir(w));
    Type(w, waits);
    ASSERT_EQ(w.TxSentCount, static_cast<int32_t>(first.size())) << "the rest waits";
    c.edit(w);
    End(w);
    EXPECT_EQ(Rtty(), c.air);
  }
}

// Enter in the transmit window goes on the air as one line end, CR LF, in RTTY (read by
// minimodem) as in BPSK: no receiver prints a blank line.
TEST_F(DigitalByHand, EnterGoesOutAsOneLineEnd) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "RTTY" : "BPSK");
    auto& w = Start(mode);
    Type(w, "CQ");
    QTest::keyClick(W(w.TxWindow), Qt::Key_Return);
    Type(w, "DE");
    End(w);
    std::string heard;
    if (mode == 1) {
      heard = modemtest::MinimodemRx(air);
    } else {
      const auto wave = audio::ReadWave(air);
      ASSERT_TRUE(wave);
      sndmodem::Receiver rx;
      rx.Configure(sndmodem::Mode::Bpsk, 31.25, 1);
      rx.SetCarrier(1500);
      rx.Process(wave->samples.data(), wave->samples.size(), heard);
    }
    EXPECT_EQ(heard, "CQ\r\nDE");
  }
}

// Sound TX set to a card that is not there (the first output here, an ALSA device that
// cannot be opened): keys and a macro start no transmission: no transmit face, no lamp,
// nothing to the rig; the text waits in the transmit window and the window says so. Once
// an output is chosen that opens (the file), the text goes out, the macro's return to
// receive after it.
TEST_F(DigitalByHand, SoundTxThatCannotBeOpenedKeysNothingAndKeepsTheText) {
  setenv("TORVIN_AUDIO_OUT", ("hw:77,0;file:" + air).c_str(), 1);
  devices::MacroTexts[0] = "M1 TNX FER CALL";
  std::filesystem::remove(air);
  auto& w = Open();
  QWidget* window = ui::qt::WindowOf(w);
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  w.TXS0.InputClick();  // the card that is not there
  ASSERT_TRUE(RunUntil([&] { return w.RxWindow(0).Text().find("Sound TX hw:77,0") != std::string::npos; }));
  Pick(w, 1);
  Click(w.TxWindow);
  Rig();
  Type(w, "CQ CQ DE T0RVN ");
  Click(w.Command2(0));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) clk::DoEvents();
  EXPECT_FALSE(w.MMVARI().Transmit());
  EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 0) << "no transmit face";
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible()) << "no transmit lamp";
  EXPECT_TRUE(Rig().empty()) << "nothing keyed";
  EXPECT_EQ(w.TxWindow.Text(), "CQ CQ DE T0RVN TNX FER CALL") << "the text waits";
  EXPECT_NE(w.RxWindow(0).Text().find("nothing is sent"), std::string::npos) << w.RxWindow(0).Text();

  w.TXS1.InputClick();  // the file
  ASSERT_TRUE(RunUntil([&] { return !w.MMVARI().Transmit() && w.TxWindow.Text().empty() && std::filesystem::exists(air); }));
  EXPECT_EQ(Rig(), (std::vector<std::string>{"TX;", "RX;", "RX;", "RX;", "RX;"}));
  ui::Forms::Unload(w);
  EXPECT_EQ(Rtty(), "CQ CQ DE T0RVN TNX FER CALL");
}

// Sound TX on a sound card unplugged while the window sends: the window says so once, and
// that the text waits; the transmission ends (the transmit face down, the
// rig back to receive), and nothing typed is lost: an output chosen that opens (the file)
// sends the rest, from the character cut off.
TEST_F(DigitalByHand, SoundTxCardUnpluggedWhileSendingKeepsTheText) {
  TestCard card;
  setenv("TORVIN_AUDIO_OUT", (std::string(TestCard::kDevice) + ";file:" + air).c_str(), 1);
  const std::string text = "CQ CQ DE T0RVN T0RVN T0RVN PSE K", said = std::string("Sound TX ") + TestCard::kDevice + ": ";
  auto count = [](const std::string& t, const std::string& part) {
    size_t n = 0;
    for (size_t at = t.find(part); at != std::string::npos; at = t.find(part, at + 1)) ++n;
    return n;
  };
  std::filesystem::remove(air);
  auto& w = Open();
  QWidget* window = ui::qt::WindowOf(w);
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  w.TXS0.InputClick();  // the card
  Pick(w, 1);
  Click(w.TxWindow);
  Rig();
  Type(w, text);
  ASSERT_TRUE(RunUntil([&] { return w.TxSentCount >= 8; }));
  card.Say("unplugged");
  ASSERT_TRUE(RunUntil([&] { return count(w.RxWindow(0).Text(), said) > 0 && !w.MMVARI().Transmit(); }))
      << w.RxWindow(0).Text();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < until) clk::DoEvents();
  EXPECT_EQ(count(w.RxWindow(0).Text(), "<" + said + "No such device>"), 1u) << w.RxWindow(0).Text();
  EXPECT_EQ(count(w.RxWindow(0).Text(), said + "No such device: nothing is sent"), 1u) << w.RxWindow(0).Text();
  EXPECT_FALSE(w.MMVARI().Transmit());
  EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 0) << "no transmit face";
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible()) << "no transmit lamp";
  const std::vector<std::string> rig = Rig();
  EXPECT_TRUE(!rig.empty() && rig.back() == "RX;") << "the rig back to receive";
  const size_t onCard = card.Played().size();

  w.TXS1.InputClick();  // the file
  ASSERT_TRUE(RunUntil([&] { return w.MMVARI().Transmit() || w.TxWindow.Text().empty(); }));
  if (w.MMVARI().Transmit()) {
    ASSERT_TRUE(RunUntil([&] {
      return w.TxSentCount == static_cast<int32_t>(w.TxWindow.Text().size()) && w.MMVARI().TxPending() == 0;
    }));
    w.BtnTX.InputClick();  // back to receive once the text is out
  }
  ASSERT_TRUE(RunUntil([&] { return !w.MMVARI().Transmit() && std::filesystem::exists(air); }));
  ui::Forms::Unload(w);
  EXPECT_EQ(card.Played().size(), onCard) << "nothing more on the card";
  std::vector<int16_t> played = card.Played();
  const std::string cardWav = (folder.path() / "card.wav").string();
  std::ofstream(cardWav, std::ios::binary) << audio::MakeWave(played, 48000);
  const std::string first = Lines(modemtest::MinimodemRx(cardWav)), rest = Rtty();
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest, text.substr(text.size() - std::min(rest.size(), text.size()))) << "the rest, from the character cut off";
  EXPECT_LE(modemtest::EditDistance(text, first + rest), 1u) << first << " | " << rest;
}

// Closed in RTTY on a chosen input and opened again: the window listens there in RTTY
// from the start, and shows that mode (it read a recording minimodem made).
TEST_F(DigitalOnAir, ReopenedWindowListensInItsSavedModeOnItsSavedInput) {
  if (!modemtest::HaveMinimodem()) GTEST_SKIP() << "minimodem is not installed (Debian package minimodem)";
  const std::string recording = (folder.path() / "heard.wav").string(), text = "RYRYRY CQ CQ DE T0RVN T0RVN K ";
  ASSERT_TRUE(modemtest::MinimodemTx(text + text, recording, 8000));
  setenv("TORVIN_AUDIO_IN", ("file:" + recording).c_str(), 1);
  auto& w = Open();
  w.CBMode(0).InputSelect(1);
  w.S0.InputClick();
  ui::Forms::Unload(w);

  auto& again = Open();
  EXPECT_EQ(again.CBMode(0).Text(), "RTTY");
  EXPECT_TRUE(RunUntil([&] { return again.RxWindow(0).Text().find("CQ CQ DE T0RVN") != std::string::npos; }))
      << again.RxWindow(0).Text();
  EXPECT_EQ(again.CBSpeed(0).Text(), "45.45");
  EXPECT_EQ(again.RxWindow(0).Text().find("Sound RX default"), std::string::npos) << "the default is never opened";
}

// Sound RX on a sound card that will not start, or that is unplugged while the window
// listens: the receive window says so once, in the words of a device that does not open.
TEST_F(DigitalOnAir, SoundRxCardFailingIsSaidOnceInTheReceiveWindow) {
  TestCard card;
  setenv("TORVIN_AUDIO_IN", TestCard::kDevice, 1);
  const std::string device = std::string("Sound RX ") + TestCard::kDevice + ": ";
  struct Case {
    const char* word;
    bool running;
    std::string said;
  } cases[] = {
      {"start-fails", false, device + "Input/output error"},
      {"unplugged", true, device + "No such device"},
  };
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  auto run = [&](const Case& c) {
    // (an overrun it comes back from first: the card is being read)
    card.Say(c.running ? "overrun" : c.word);
    auto& w = Open();
    w.S0.InputClick();  // "Sound RX": the card
    if (c.running) {
      ASSERT_TRUE(RunUntil([&] { return card.Heard(); }));
      card.Say(c.word);
    }
    ASSERT_TRUE(RunUntil([&] { return count(w.RxWindow(0).Text(), c.said) > 0; })) << w.RxWindow(0).Text();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) clk::DoEvents();
    EXPECT_EQ(count(w.RxWindow(0).Text(), c.said), 1u) << w.RxWindow(0).Text();
    EXPECT_EQ(count(w.RxWindow(0).Text(), "Sound RX"), 1u) << w.RxWindow(0).Text();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.running ? " while listening" : " at the start"));
    run(c);
    ui::Forms::Unload<KVOVARIF>();
  }
}

TEST_F(DigitalOnAir, TypedTextReachesTheNextWindowsReceiveWindow) {
  const std::string text = "CQ CQ de T0RVN pse k";
  Transmit(text);

  auto& w = Open();  // a new window, a new modem
  EXPECT_TRUE(ReadFace(w.TXS0).Checked()) << "the settings file keeps the sound devices";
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
