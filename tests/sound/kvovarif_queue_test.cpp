// The digital-mode window's send queue on a fake modem: the air order against a plain model
// over generated sequences of keys, pastes, Delete and Backspace at any caret, macros,
// the keyboard window, clicks, the focus and the modem's requests; the rig commands of a
// transmission against a report of its end that comes late; a sound output that cannot be
// used; the settings a reopened window hands its modem.
#include <random>

#include "keying/key_screen.h"
#include "keying/send_windows.h"
#include "sound/send_queue.h"
#include "tests/sound/kvovarif_fixture.h"
#include "tests/support/faces.h"

namespace {

using sound::KVOVARIF;
using Lines = std::vector<std::string>;

constexpr int kKeyDelete = 46, kKeyInsert = 45, kKeyV = 86;
constexpr int kShift = 1, kCtrl = 2;

// What must go on the air and what the window must show, from the operator's steps alone:
// what the modem has stays, an edit takes out only what waits, anything typed or pasted
// joins the end; the modem asks for a character when its queue runs dry.
struct AirModel {
  std::string air;      // handed to the modem, in order
  std::string queued;   // of it, not on the air yet
  std::string sent;     // the window's part the modem has
  std::string waiting;  // the window's rest, in air order
  bool on = false, rxAsked = false;

  std::string Text() const { return sent + waiting; }
  void Give(const std::string& t) {
    air += t;
    queued += t;
  }
  void HandOver() {
    Give(waiting);
    sent += waiting;
    waiting.clear();
  }
  // The waiting characters of [p, p + n) go.
  void TakeOut(int p, int n) {
    const int mark = static_cast<int>(sent.size());
    const int lo = std::max(p, mark), hi = p + n;
    if (hi > lo) waiting.erase(static_cast<size_t>(lo - mark), static_cast<size_t>(hi - lo));
  }
  // A key in receive starts a transmission, the window's sent part gone.
  void KeyStarts() {
    if (on) return;
    sent.clear();
    on = true;
    rxAsked = false;
  }
  // A caret inside sent text goes to the end for a key.
  void KeyCaret(int& p, int& l) const {
    if (on && p < static_cast<int>(sent.size())) {
      p = static_cast<int>(Text().size());
      l = 0;
    }
  }
  void AfterEdit() {
    if (on && rxAsked) HandOver();  // on its way back to receive the modem asks no more
  }
  void Ask() {
    if (!on || rxAsked || waiting.empty()) return;
    const std::string c = waiting.substr(0, 1);
    waiting.erase(0, 1);
    sent += c;
    Give(c);
  }
  void Tick() {
    if (!on) return;
    if (!queued.empty()) {
      queued.erase(0, 1);
      if (queued.empty()) Ask();
    } else if (rxAsked) {
      on = rxAsked = false;
      sent.clear();
      if (!waiting.empty()) on = true;  // typed as it ended: a new transmission
    } else {
      Ask();
    }
  }
};

class SendQueueTest : public DigitalTest {
 protected:
  static bool InsideLineEnd(const std::string& t, int p) {
    return p > 0 && p < static_cast<int>(t.size()) && t[static_cast<size_t>(p) - 1] == '\r' && t[static_cast<size_t>(p)] == '\n';
  }
  static int LineEndBefore(const std::string& t, int p) {
    return p >= 2 && t[static_cast<size_t>(p) - 2] == '\r' && t[static_cast<size_t>(p) - 1] == '\n' ? 2 : 1;
  }
};

// Random sequences of the operator's steps and the modem's requests: after each step the
// window shows the model's sent and waiting parts, the modem holds what the model handed
// over; at the end everything is on the air in the model's order.
TEST_F(SendQueueTest, AirOrderIsTheOrderTypedAndPasted) {
  devices::MacroTexts[0] = "M1 TNX FER CALL";
  devices::MacroTexts[1] = "M2 73 ";
  devices::MacroTexts[2] = "AB";
  f->CWSpeed.Text = "";
  clock.yieldStep = 0.1;  // the macro's waits in few steps
  const std::string keys = "ABCDE XYZ0123";
  const Lines pastes{"PSE K ", "QSL?", "DE T0RVN\r\nK ", "X"};
  auto& w = Open();
  w.TxWindow.SetFocus();
  std::mt19937 rng(4711);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int run = 0; run < 150; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    AirModel m;
    modem->sent.clear();
    modem->queue.clear();
    std::string steps;
    for (int step = 0; step < 40; ++step) {
      const std::string text = w.TxWindow.Text();
      const int len = static_cast<int>(text.size());
      int p = pick(len + 1);
      if (InsideLineEnd(text, p)) ++p;
      int l = pick(3) == 0 ? pick(len - p + 1) : 0;
      if (InsideLineEnd(text, p + l)) ++l;
      const int what = pick(13);
      steps += std::to_string(what) + "@" + std::to_string(p) + "+" + std::to_string(l) + " ";
      switch (what) {
        case 0: case 1: {  // a key, Enter now and then
          const int k = pick(8) == 0 ? 13 : keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
          w.TxWindow.InputSelection(p, l);
          m.KeyStarts();
          m.KeyCaret(p, l);
          const std::string typed = k == 13 ? "\r\n" : std::string(1, static_cast<char>(k));
          m.TakeOut(p, l);
          m.waiting += typed;
          w.TxWindow.InputKeyPress(k);
          m.AfterEdit();
          break;
        }
        case 2: {  // Backspace
          w.TxWindow.InputSelection(p, l);
          m.KeyStarts();
          m.KeyCaret(p, l);
          const int mark = static_cast<int>(m.sent.size());
          if (l > 0) {
            m.TakeOut(p, l);
          } else if (mark > 0 && p == mark) {
            m.Give("\b");  // taken back on the air
            m.sent.erase(static_cast<size_t>(p - LineEndBefore(m.Text(), p)));
          } else if (p > mark) {
            const int back = LineEndBefore(m.Text(), p);
            m.TakeOut(p - back, back);
          }
          w.TxWindow.InputKeyPress(8);
          m.AfterEdit();
          break;
        }
        case 3: {  // Delete
          const int n = l > 0 ? l : p >= len ? 0 : text.compare(static_cast<size_t>(p), 2, "\r\n") == 0 ? 2 : 1;
          w.TxWindow.InputSelection(p, l);
          w.TxWindow.InputKeyDown(kKeyDelete, 0);
          std::string edited = text;
          edited.erase(static_cast<size_t>(p), static_cast<size_t>(n));
          w.TxWindow.InputText(edited, p);
          w.TxWindow.InputKeyUp(kKeyDelete, 0);
          m.TakeOut(p, n);
          if (n > 0) m.AfterEdit();
          break;
        }
        case 4: case 5: {  // a paste: Shift+Insert where the caret is, or Ctrl+V (a key)
          const std::string& paste = pastes[static_cast<size_t>(pick(static_cast<int>(pastes.size())))];
          const bool ctrl = what == 5;
          w.TxWindow.InputSelection(p, l);
          w.TxWindow.InputKeyDown(ctrl ? kKeyV : kKeyInsert, ctrl ? kCtrl : kShift);
          if (ctrl) {
            m.KeyStarts();
            m.KeyCaret(p, l);
            w.TxWindow.InputKeyPress(22, false);  // the editor pastes where the caret went
          }
          const std::string now = w.TxWindow.Text();
          const int at = w.TxWindow.SelStart(), sel = w.TxWindow.SelLength();
          ASSERT_EQ(at, p);
          const std::string edited = now.substr(0, static_cast<size_t>(at)) + paste + now.substr(static_cast<size_t>(at + sel));
          if (edited == now) break;  // the editor changes nothing
          m.TakeOut(p, l);
          m.waiting += paste;
          w.TxWindow.InputText(edited, at + static_cast<int>(paste.size()));
          w.TxWindow.InputKeyUp(ctrl ? kKeyV : kKeyInsert, ctrl ? kCtrl : kShift);
          m.AfterEdit();
          break;
        }
        case 6: {  // a key in the keyboard window
          const char k = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
          if (!m.on) m.on = true, m.rxAsked = false;
          m.HandOver();
          m.Give(std::string(1, k));
          keying::SendTypedCharacter(k);
          break;
        }
        case 7: {  // Enter in the keyboard window
          if (m.on) {
            m.HandOver();
            m.rxAsked = true;
          }
          ui::Forms::get<keying::KeyScreen>().ShutIt();
          break;
        }
        case 8: {  // the transmit button
          if (m.on) {
            m.HandOver();
            m.rxAsked = true;
          } else {
            m.sent.clear();
            m.on = true;
          }
          w.BtnTX.InputClick(false);
          break;
        }
        case 9: {  // the focus away and back
          m.sent.clear();
          w.RxWindow(0).SetFocus();
          w.TxWindow.SetFocus();
          break;
        }
        case 10: case 11: {  // the modem's character times and requests
          for (int i = pick(6); i >= 0; --i) {
            m.Tick();
            modem->Tick();
          }
          break;
        }
        case 12: {  // a macro button of this window
          const int i = pick(3);
          const std::string body = vb::Mid(devices::MacroTexts[static_cast<size_t>(i)], 4, 1024);
          m.HandOver();
          m.sent = body;
          if (!body.empty()) m.on = true;
          m.Give(body);
          if (m.on) m.rxAsked = true;
          w.Command2(i).InputMouseDown(ui::vbLeftButton, 0, 1, 1);
          break;
        }
      }
      ASSERT_EQ(w.TxWindow.Text(), m.Text()) << steps;
      ASSERT_EQ(w.TxSentCount, static_cast<int32_t>(m.sent.size())) << steps;
      ASSERT_EQ(modem->sent + modem->queue, m.air) << steps;
      ASSERT_EQ(modem->Transmit(), m.on) << steps;
    }
    // everything goes out
    if (!modem->Transmit() && (!w.TxWindow.Text().empty() || !modem->queue.empty())) {
      m.sent.clear();
      m.on = true;
      w.BtnTX.InputClick(false);
    }
    if (modem->Transmit() && !modem->RxRequested()) {
      m.HandOver();
      w.BtnTX.InputClick(false);
    }
    modem->RunOut();
    EXPECT_EQ(modem->sent, m.air) << steps;
    EXPECT_EQ(w.TxWindow.Text(), "");
    w.TxWindow.SetFocus();
  }
}

// The edit rule on its own: where an edit lands does not decide where its text goes.
TEST(RequeueTest, EditsKeepTheAirOrder) {
  struct Case {
    const char* what;
    std::string before;
    size_t sent;
    std::string after;
    int caret;
    std::optional<sound::TextSpan> replaced;
    std::string kept;
  } cases[] = {
      {"typed at the end", "CQ DE", 3, "CQ DEX", 6, {}, "CQ DEX"},
      {"typed inside what waits", "CQ DE X", 3, "CQ DKE X", 5, {}, "CQ DE XK"},
      {"typed inside sent text", "CQ DE X", 5, "CQK DE X", 3, {}, "CQ DE XK"},
      {"pasted at the sent mark", "CQ DE X", 3, "CQ PSE DE X", 7, {}, "CQ DE XPSE "},
      {"pasted where its letters repeat", "ABCD", 2, "ABCDCD", 4, {}, "ABCDCD"},
      {"pasted over a selection across the mark", "CQ DE XYZ", 4, "CQ 12XYZ", 5, sound::TextSpan{3, 3},
       "CQ DXYZ12"},
      {"pasted over a selection that starts alike", "CQ DE XY", 3, "CQ DE XZ", 8, sound::TextSpan{6, 2}, "CQ DE XZ"},
      {"the same, across the sent mark", "CQ DE XY", 7, "CQ DE XZ", 8, sound::TextSpan{6, 2}, "CQ DE XXZ"},
      {"Delete inside sent text", "CQ DE X", 5, "C DE X", 1, {}, "CQ DE X"},
      {"Delete inside what waits", "CQ DE X", 3, "CQ E X", 3, {}, "CQ E X"},
      {"Delete of a sent letter that repeats", "ABB", 2, "AB", 1, {}, "ABB"},
      {"cut across the sent mark", "CQ DE XYZ", 4, "CQ XYZ", 3, sound::TextSpan{3, 3}, "CQ DXYZ"},
      {"everything removed", "CQ DE XYZ", 4, "", 0, sound::TextSpan{0, 9}, "CQ D"},
      {"a line end typed inside what waits", "CQ DE X", 2, "CQ\r\n DE X", 4, {}, "CQ DE X\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sound::Requeue(c.before, c.sent, c.after, c.caret, c.replaced).text, c.kept);
  }
}

// The modem's report that it is back in receive reaches the window through the event loop.
// A key typed before it arrives starts a new transmission: the ended one's rig commands go
// first, and the late report takes nothing off the air.
TEST_F(SendQueueTest, RigCommandsBelongToTheTransmissionTheyEnd) {
  struct Case {
    const char* what;
    std::function<void(KVOVARIF&)> inTheGap;
    std::string air;
  } cases[] = {
      {"a key in the transmit window", [](KVOVARIF& w) { w.TxWindow.InputKeyPress('C'); }, "ABC"},
      {"a key in the keyboard window", [](KVOVARIF&) { keying::SendTypedCharacter('C'); }, "ABC"},
      {"the transmit button", [](KVOVARIF& w) { w.BtnTX.InputClick(false); }, "AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& w = Open();
    w.TxWindow.SetFocus();
    w.TxWindow.InputKeyPress('A');
    w.TxWindow.InputKeyPress('B');
    modem->Pump();
    w.BtnTX.InputClick(false);  // back to receive once AB is out: two XSETBRAVO held for then
    while (!modem->queue.empty()) modem->Tick();
    Wire();
    modem->Step();  // the modem is back in receive; its report waits in the event loop
    ASSERT_FALSE(modem->Transmit());
    c.inTheGap(w);
    modem->Pump();  // the report arrives
    EXPECT_EQ(Rig(), (Lines{"RX;", "RX;", "TX;"})) << "the ended one's commands, then the new one's";
    EXPECT_TRUE(modem->Transmit()) << "the new transmission goes on";
    for (int i = 0; i < 5; ++i) modem->Tick();
    EXPECT_TRUE(Rig().empty()) << "nothing takes the rig off the air while it sends";
    w.BtnTX.InputClick(false);
    modem->RunOut();
    EXPECT_EQ(Rig(), (Lines{"RX;", "RX;"}));
    EXPECT_EQ(modem->sent, c.air);
    ui::Forms::Unload(w);
  }
}

// A Sound TX that cannot be used (a USB card absent, or gone while sending) starts nothing:
// no transmit face, no lamp, no rig command; every sender's text waits in the transmit
// window, and the window says so once. When an output opens, what waited goes out in one
// transmission, back to receive after it where that was asked.
TEST_F(SendQueueTest, NoUsableSoundOutputKeysNothingAndKeepsTheText) {
  devices::MacroTexts[0] = "M1 TNX FER CALL";
  f->CWSpeed.Text = "";
  struct Case {
    const char* what;
    std::function<void(KVOVARIF&)> send;
    std::string waits;
    bool receiveAfter;  // the sender asked for receive once it is out
  } cases[] = {
      {"keys in the transmit window", [](KVOVARIF& w) { for (char c : std::string("CQ K")) w.TxWindow.InputKeyPress(c); },
       "CQ K", false},
      {"the transmit button", [](KVOVARIF& w) { w.BtnTX.InputClick(false); }, "", false},
      {"a macro of this window", [](KVOVARIF& w) { w.Command2(0).InputMouseDown(ui::vbLeftButton, 0, 1, 1); },
       "TNX FER CALL", true},
      {"the keyboard window: keys and Enter",
       [](KVOVARIF&) {
         for (char c : std::string("QRZ")) keying::SendTypedCharacter(c);
         ui::Forms::get<keying::KeyScreen>().ShutIt();
       },
       "QRZ", true},
      {"a macro of the keyboard window", [](KVOVARIF&) { ui::Forms::get<keying::KeyScreen>().SendX(0); },
       "TNX FER CALL", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& w = Open();
    w.TxWindow.SetFocus();
    modem->txProblem = "Sound TX plughw:1,0: No such device";
    Wire();
    c.send(w);
    modem->Pump();
    EXPECT_FALSE(modem->Transmit());
    EXPECT_TRUE(Rig().empty()) << "nothing keyed";
    EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 0) << "no transmit face";
    EXPECT_FALSE(ReadFace(f->XmitDot1).Visible()) << "no transmit lamp";
    EXPECT_EQ(w.TxWindow.Text(), c.waits) << "the text waits";
    EXPECT_TRUE(modem->queue.empty());
    EXPECT_NE(w.RxWindow(0).Text().find("Sound TX plughw:1,0: No such device: nothing is sent"), std::string::npos)
        << w.RxWindow(0).Text();
    w.TxWindow.InputKeyPress('!');
    EXPECT_EQ(std::count(w.RxWindow(0).Text().begin(), w.RxWindow(0).Text().end(), '<'), 1) << "said once";

    modem->RestoreOutput();
    modem->Pump();
    EXPECT_TRUE(modem->Transmit()) << "what waited goes";
    EXPECT_EQ(Rig(), Lines{"TX;"});
    modem->RunOut(300);
    EXPECT_EQ(modem->sent, c.waits + "!");
    EXPECT_EQ(modem->Transmit(), !c.receiveAfter) << "back to receive where it was asked";
    EXPECT_EQ(Rig(), c.receiveAfter ? Lines(4, "RX;") : Lines{}) << "the commands held for that end";
    w.BtnTXOFF.InputClick(false);
    ui::Forms::Unload(w);
  }
}

// The output goes while the window sends: the transmission ends at once, the rig leaves the
// air, what was not sent waits and goes when an output opens, ending as it was asked.
TEST_F(SendQueueTest, OutputLostWhileSendingKeepsTheRestForTheNext) {
  auto& w = Open();
  w.TxWindow.SetFocus();
  for (char c : std::string("CQ CQ DE T0RVN")) w.TxWindow.InputKeyPress(c);
  for (int i = 0; i < 4; ++i) modem->Tick();
  w.BtnTX.InputClick(false);  // receive once it is out
  ASSERT_FALSE(modem->queue.empty());
  Wire();
  const std::string out = modem->sent, left = modem->queue;
  modem->LoseOutput("Sound TX plughw:1,0: No such device");
  modem->Pump();
  EXPECT_FALSE(modem->Transmit());
  EXPECT_EQ(Rig(), (Lines{"RX;", "RX;"})) << "the rig leaves the air with the modem";
  EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 0);
  EXPECT_NE(w.RxWindow(0).Text().find("nothing is sent"), std::string::npos);
  EXPECT_EQ(modem->queue, left) << "kept";
  modem->RestoreOutput();
  modem->Pump();
  EXPECT_EQ(Rig(), Lines{"TX;"});
  modem->RunOut();
  EXPECT_EQ(out + modem->sent.substr(out.size()), "CQ CQ DE T0RVN");
  EXPECT_FALSE(modem->Transmit()) << "back to receive, as asked before the output went";
  EXPECT_EQ(Rig(), (Lines{"RX;", "RX;"}));
}

// A reopened window (or a restart) hands its modem the mode, the buttons and the sound
// devices its settings file holds, before the modem starts, and shows the mode it uses.
TEST_F(SendQueueTest, ReopenedWindowUsesItsSavedModeAndDevices) {
  auto& w = Open();
  w.CBMode(0).InputSelect(1);  // RTTY
  w.S1.InputClick();
  w.TXS0.InputClick();
  w.BtnAFC(0).InputClick();  // off
  ui::Forms::Unload(w);

  auto& again = Open();
  const Lines log = modem->log;
  const auto at = [&](const std::string& call) { return std::find(log.begin(), log.end(), call) - log.begin(); };
  const auto start = at("StartOption True");
  EXPECT_LT(at("ChannelMode 0 RTTY"), start) << "the mode before the modem starts";
  EXPECT_LT(at("DeviceString 1,0"), start) << "the devices before the modem opens any";
  EXPECT_LT(at("AfcOn 0 False"), start);
  EXPECT_EQ(modem->ChannelMode(0), "RTTY");
  EXPECT_EQ(again.CBMode(0).Text(), "RTTY");
  EXPECT_TRUE(ReadFace(again.S1).Checked());
  EXPECT_EQ(modem->devices, "1,0");
  ui::Forms::Unload(again);

  // a family without a tick keeps the modem's default device
  Put("MMVARI.POS", {" 0 ", " 0 ", " 0 ", " 0 ", "BPSK", " 0 ", "True", "False", "True", "False", "False", "False",
                     "False", "False", "False", "False", "True", "False", "False"});
  Open();
  EXPECT_EQ(modem->devices, "2,-1");
}

}  // namespace
