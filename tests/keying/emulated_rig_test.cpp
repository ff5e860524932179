// The emulated Kenwood rig on MSComm3: a peer on a pseudo-terminal asks for and sets the
// frequency and switches the transmitter; a fake rig on the rig port hears what the
// program makes of it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "cluster/comm_form.h"
#include "rig/frequency.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/reply_fields.h"
#include "tests/keying/morse_fixture.h"
#include "tests/support/faces.h"

namespace {

using keying::Keying;

class EmulatedRig : public MorseFixture {
 protected:
  void SetUp() override {
    MorseFixture::SetUp();
    ASSERT_TRUE(peer.ok());
    // the real rig: a Kenwood text rig on COM1, silent on set commands
    rig::RigDefinition& d = TextRig();
    d.SetFreq = "FA<FREQ11>;";
    d.Alpha = "TX;";
    d.Bravo = "RX;";
    WriteComportsIni(1, pty.slavePath());
    OpenRigPort();
    rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, pty);
    // the link on COM9, its button lit
    WriteComportsIni(9, peer.slavePath());
    f->CWSKIMMER = 9;
    f->InitComm2();
    ASSERT_TRUE(f->MSComm3.PortOpen()) << f->MSComm3.LastError();
    f->SetRigLink(true);
    f->Mode.Caption = " USB";
    Display("14025");
    dialogs.shown.clear();
  }
  // The peer sends one request text; returns what it is answered.
  std::string Ask(std::string_view request, double seconds = 0.3) {
    peer.writeMaster(request);
    Settle(seconds);
    return peer.readMaster(1 << 16, 0.01);
  }
  // What the rig received since the last call.
  std::string RigGot() {
    Settle(0.05);
    std::string got = rig->received();
    rig->clearRecord();
    return got;
  }
  PtyPair peer;
};

TEST_F(EmulatedRig, FrequencyDigits) {
  struct Row {
    int64_t hz;
    const char* digits;
  } rows[] = {{14'025'000, "00014025000"},   {7'025'500, "00007025500"},      {475'000, "00000475000"},
              {144'300'000, "00144300000"},  {1'296'000'123, "01296000123"},  {99'999'999'999, "99999999999"},
              {100'000'000'000, "99999999999"}, {0, "00000000000"},          {-5'000, "00000000000"}};
  for (const Row& r : rows) EXPECT_EQ(Keying::FrequencyDigits(r.hz), r.digits) << r.hz;
  // the TS-2000's 38 characters: the mode at position 30, VFO A at 31, no split at 33
  const std::string info = Keying::AnswerFor("IF", 14'025'000, '2');
  EXPECT_EQ(info, "IF000140250000001+0000000000020000000;");
  ASSERT_EQ(info.size(), 38u);
  EXPECT_EQ(info.substr(2, 11), "00014025000");
  EXPECT_EQ(info[29], '2');
  EXPECT_EQ(info[30], '0');
  EXPECT_EQ(info[32], '0');
  EXPECT_EQ(Keying::AnswerFor("AI", 14'025'000, '2'), "");
  EXPECT_EQ(Keying::HiByte(0x12345678), 0x56);
  EXPECT_EQ(Keying::LoByte(0x12345678), 0x78);
}

// Requests one per event, with 14025 displayed in USB: each query answered as a TS-2000
// answers it, nothing for a setting the station carries out, "?;" for anything else, so
// that a peer never takes one answer for another.
TEST_F(EmulatedRig, RequestTable) {
  const std::string info = Keying::AnswerFor("IF", 14'025'000, '2');
  struct Row {
    std::string request;
    std::string answer;
  } rows[] = {
      {"FA;", "FA00014025000;"},
      {"FB;", "FB00014025000;"},
      {"IF;", info},
      {"ID;", "ID019;"},
      {"PS;", "PS1;"},
      {"AI;", "AI1;"},  // changes are pushed until the peer says otherwise
      {"MD;", "MD2;"},
      // settings carried out: no answer
      {"PS1;", ""},
      {"AI0;", ""},
      {"AI;", "AI0;"},
      {"AI2;", ""},
      {"AI;", "AI2;"},
      // what the link does not take, answered as a Kenwood answers it
      {"PS0;", "?;"},    // the station is not switched off by a peer
      {"MD1;", "?;"},    // nor its mode set
      {"SA;", "?;"},     // a TS-2000 query the link does not know
      {"FR;", "?;"},
      {"SM0;", "?;"},
      {"ID019;", "?;"},  // an answer's form from the peer
      {"IF00014025000     +0000000000020000000;", "?;"},
      {"fa;", "?;"},
      {";", "?;"},
      {"AI12;", "?;"},
      {"AI7;", "?;"},  // a digit a Kenwood's auto information does not take
      {"FA0001402500;", "?;"},  // ten digits
      {"FA00001700000;", "?;"},  // 1700 kHz and below are not taken
      {"FA05760000000;", "?;"},  // beyond every range a TS-2000 tunes
      {"FB00100000000;", "?;"},
      {"FA00060000001;", "?;"},
      {"FB00000029999;", "?;"},
      {"FA+0014025000;", "?;"},
      // several in one event, each answered in its turn
      {"FA;FA;", "FA00014025000;FA00014025000;"},
      {"ID;PS;AI;FA;MD;IF;", "ID019;PS1;AI2;FA00014025000;MD2;" + info},
      {"XY;FA;", "?;FA00014025000;"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Ask(r.request), r.answer) << r.request;
    EXPECT_EQ(f->LinkBuffer, "") << r.request;
  }
  EXPECT_EQ(RigGot(), "") << "queries are answered from the display";
  EXPECT_EQ(f->RigSession().RcvBuffer, "") << "nothing of the peer's lands among the rig's replies";

  // a request in pieces is answered once it is whole
  EXPECT_EQ(Ask("F"), "");
  EXPECT_EQ(f->LinkBuffer, "F");
  EXPECT_EQ(Ask("A;I"), "FA00014025000;");
  EXPECT_EQ(Ask("D;"), "ID019;");

  // the station's mode, in MD and IF
  struct Mode {
    const char* caption;
    char digit;
  } modes[] = {{" LSB", '1'}, {"LSB", '1'}, {" USB", '2'}, {"USB", '2'}, {"  CW", '3'},
               {"  FM", '4'}, {"  AM", '5'}, {"RTTY", '6'}, {"", '0'}};
  for (const Mode& m : modes) {
    f->Mode.Caption = m.caption;
    EXPECT_EQ(Ask("MD;IF;"), std::string("MD") + m.digit + ";" + Keying::AnswerFor("IF", 14'025'000, m.digit))
        << "'" << m.caption << "'";
  }
  // other displayed frequencies
  for (auto [shown, digits] : {std::pair{"144300", "00144300000"}, {"475", "00000475000"}, {"7025.5", "00007025500"}}) {
    Display(shown);
    EXPECT_EQ(Ask("FA;"), std::string("FA") + digits + ";");
  }
}

// A frequency set by the peer is shown and reaches the rig, whether or not the display had
// the focus and also when the display shows it already (the rig's own dial may have moved
// since); the rig's new frequency is pushed back to the peer while it has
// auto-information on.
TEST_F(EmulatedRig, FrequencySettings) {
  struct Row {
    const char* request;
    const char* display;  // afterwards ("" unchanged: refused)
  } rows[] = {
      {"FA00007025500;", "7025.5"},
      {"FA00014025000;", "14025"},  // shown already
      {"FA00144300000;", "144300"},
      {"FA00001700000;", ""},  // 1700 kHz and below are not taken
      {"FA00000000000;", ""},
      {"FB00007025000;", "07025.000"},
      {"FB00001700000;", "01700.000"},
      {"FB00144300000;", "144300"},  // nine characters cannot hold it
      {"FB00000000000;", ""},
  };
  for (bool focus : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.request) + (focus ? " focus" : ""));
      Display("14025");
      if (focus) f->FreqDisp.SetFocus();
      RigGot();
      const std::string answer = Ask(r.request);
      if (*r.display) {
        EXPECT_EQ(ReadFace(f->FreqDisp).Text(), r.display);
        const std::string hz = Keying::FrequencyDigits(f->Frequency.Hz());
        EXPECT_EQ(RigGot(), "FA" + hz + ";") << "the rig is tuned";
        EXPECT_EQ(answer, "FA" + hz + ";") << "and the peer hears of it";
      } else {
        EXPECT_EQ(answer, "?;");
        EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025");
        EXPECT_EQ(RigGot(), "");
      }
    }
  }
}

// The peer reads the value the operator typed and sets the value the display then draws:
// over 0, 1 Hz, band edges, 9 to 11 digit values and what a peer may send beyond every band,
// the answers carry the value's digits and a setting becomes the value, with the digits the
// link writes (FA as the number, FB in nine characters below 100 MHz).
TEST_F(EmulatedRig, ThePeerReadsAndSetsTheStationsValue) {
  std::vector<int64_t> hz = {0,           1,           29'999,        30'000,        1'700'000,     1'700'001,
                             1'800'000,   7'025'500,   14'350'000,    29'700'000,    60'000'000,    60'000'001,
                             99'999'999,  100'000'000, 141'999'999,   142'000'000,   144'300'000,   152'000'000,
                             152'000'001, 420'000'000, 450'000'000,   999'999'999,   1'240'000'000, 1'296'000'123,
                             1'300'000'000, 1'300'000'001, 5'760'000'000, 9'999'999'999, 10'000'000'000,
                             99'999'999'999};
  std::mt19937_64 rng(50);
  for (int i = 0; i < 12; ++i) hz.push_back(static_cast<int64_t>(rng() % 100'000'000'000));
  for (const int64_t h : hz) {
    SCOPED_TRACE(h);
    const std::string digits = Keying::FrequencyDigits(h);
    // typed by the operator: the peer's answers carry the value
    f->FreqDisp.SetFocus();
    ReadFace(f->FreqDisp).Text = rig::FrequencyValue::Blank(h).Text();
    f->Text4.SetFocus();
    Settle();
    peer.readMaster(1 << 16, 0.01);  // the push of the operator's change
    EXPECT_EQ(Ask("FA;FB;"), "FA" + digits + ";FB" + digits + ";");
    EXPECT_EQ(Ask("IF;").substr(0, 13), "IF" + digits);
    RigGot();
    // set by the peer: the display draws the value it sent, or it is refused
    const rig::FrequencyValue before = f->Frequency.Value();
    // the ranges a TS-2000's VFO tunes; FA takes none at 1700 kHz or below
    const bool inRange = (h >= 30'000 && h <= 60'000'000) || (h >= 142'000'000 && h <= 152'000'000) ||
                         (h >= 420'000'000 && h <= 450'000'000) || (h >= 1'240'000'000 && h <= 1'300'000'000);
    const bool taken = h > 1'700'000 && inRange;
    EXPECT_EQ(Ask("AI0;FA" + digits + ";"), taken ? "" : "?;");
    EXPECT_EQ(f->Frequency.Hz(), taken ? h : before.Hz());
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), taken ? rig::FrequencyValue::Number(h).Text() : before.Text());
    EXPECT_EQ(Ask("FA;"), "FA" + Keying::FrequencyDigits(f->Frequency.Hz()) + ";");
    const bool fbTaken = inRange;
    EXPECT_EQ(Ask("FB" + digits + ";"), fbTaken ? "" : "?;");
    if (fbTaken) {
      EXPECT_EQ(f->Frequency.Hz(), h);
      EXPECT_EQ(ReadFace(f->FreqDisp).Text(),
                (h < 100'000'000 ? rig::FrequencyValue::Fixed(h, 3, 5) : rig::FrequencyValue::Number(h)).Text());
    }
    Ask("AI1;");
    RigGot();
  }
}

// A peer that switches auto-information off (hamlib does at open) reads each answer right
// after its request: the setting is not followed by a push. On again, changes are pushed;
// a new session starts with them on.
TEST_F(EmulatedRig, AutoInformation) {
  EXPECT_EQ(Ask("AI0;FA00007025500;ID;"), "ID019;");
  EXPECT_EQ(RigGot(), "FA00007025500;") << "the rig is tuned all the same";
  f->FreqDisp.SetFocus();
  ReadFace(f->FreqDisp).Text = "7030";
  f->Text4.SetFocus();
  Settle();
  EXPECT_EQ(peer.readMaster(1, 0.05), "") << "nor is the operator's tuning pushed";
  EXPECT_NE(RigGot().find("FA00007030000;"), std::string::npos);
  EXPECT_EQ(Ask("AI1;FA00007031000;ID;"), "FA00007031000;ID019;");
  EXPECT_EQ(Ask("AI0;"), "");
  f->InitComm2();
  ASSERT_TRUE(f->MSComm3.PortOpen());
  EXPECT_EQ(Ask("AI;"), "AI1;");
}

// "TX;" and "RX;" act once each and in their turn, the rig hearing each change once; in CW
// they are refused.
TEST_F(EmulatedRig, TransmitAndReceive) {
  EXPECT_EQ(Ask("TX;"), "");
  EXPECT_EQ(RigGot(), "TX;");
  EXPECT_EQ(Ask("RX;"), "");
  EXPECT_EQ(RigGot(), "RX;") << "the earlier TX; does not act again";
  Ask("TX;");
  Ask("RX;");
  Ask("TX;");
  EXPECT_EQ(RigGot(), "TX;RX;TX;") << "ends in transmit";
  EXPECT_EQ(Ask("TX;"), "");
  EXPECT_EQ(RigGot(), "") << "a rig in transmit is not keyed again";
  EXPECT_EQ(Ask("RX;FA;"), "FA00014025000;");
  EXPECT_EQ(RigGot(), "RX;") << "a request before a query is obeyed too";
  EXPECT_EQ(Ask("RX;"), "");
  RigGot();
  f->Mode.Caption = "  CW";
  EXPECT_EQ(Ask("TX;"), "?;");
  EXPECT_EQ(Ask("RX;"), "?;");
  EXPECT_EQ(RigGot(), "");
  EXPECT_EQ(f->LinkBuffer, "");
}

// With both link buttons dark the link is a rig that is off: nothing is answered, and what
// was asked meanwhile is not answered later either.
TEST_F(EmulatedRig, ButtonsOffLeaveRequestsUnanswered) {
  f->SetRigLink(false);
  for (int i = 0; i < 100; ++i) peer.writeMaster("FA;");
  peer.writeMaster("F");
  Settle(1.0);
  EXPECT_EQ(peer.readMaster(1, 0.05), "");
  EXPECT_EQ(f->LinkBuffer, "F") << "only a request not yet whole is kept";
  // the keyer-input link's button lets the link answer too
  f->SetKeyerLink(true);
  EXPECT_EQ(Ask("A;"), "FA00014025000;") << "one answer, for the request asked now";
  // and a frequency change is pushed only while a button is lit
  f->SetKeyerLink(false);
  f->FreqDisp.SetFocus();
  ReadFace(f->FreqDisp).Text = "7030";
  f->Text4.SetFocus();
  Settle();
  EXPECT_EQ(peer.readMaster(1, 0.05), "");
  EXPECT_NE(RigGot().find("FA00007030000;"), std::string::npos) << "the rig is tuned all the same";
}

// A request that repeats a value template's command part with a value sets that level as
// the operator would: shown, sent to the rig, kept. The bare query is refused (the link does
// not answer levels), and so is a level the station has no command for.
TEST_F(EmulatedRig, ValueTemplates) {
  rig::RigDefinition& d = f->RigSession().RigDef;
  d.GetAF = "AG0;";
  d.AFGain = "AG0<AFGAIN>;";
  d.GetRF = "RG;";
  d.RFGain = "RG<RFGAIN>;";
  d.USR1 = "VG;";
  d.USER4 = "VG<MISC>;";
  d.User1 = "PC;";  // no power command
  for (int r : {4, 5, 6, 7}) Slider(r, 0, 255, 0);
  f->VOX.Min = 255;
  f->VOX.Max = 0;
  RigGot();
  EXPECT_EQ(Ask("AG0120;"), "");
  EXPECT_EQ(f->Sliders[5].Value, 120);
  EXPECT_EQ(f->AFGainValueText, "120");
  EXPECT_EQ(RigGot(), "AG0120;");
  EXPECT_EQ(Ask("RG;"), "?;");
  EXPECT_EQ(Ask("AG0;"), "?;");
  // only the TS-2000's own form is a setting: its letters, then exactly its digits
  for (const char* refused : {"AG0X12;", "AG012.5;", "AG0+100;", "AG0-10;", "AG00100;", "AG010;", "AG0 100;",
                              "RG7;", "RG0007;", "RG+07;", "VG42;", "VG0042;"})
    EXPECT_EQ(Ask(refused), "?;") << refused;
  EXPECT_EQ(f->Sliders[5].Value, 120) << "neither a query nor a refused form is a setting";
  EXPECT_EQ(RigGot(), "");
  EXPECT_EQ(Ask("RG007;"), "");
  EXPECT_EQ(f->Sliders[6].Value, 7);
  EXPECT_EQ(f->RFGainValueText, "007");
  EXPECT_EQ(Ask("VG042;"), "");
  EXPECT_EQ(f->VOX.Value(), 42);
  EXPECT_EQ(f->Sliders[4].Value, 42);
  EXPECT_EQ(RigGot(), "RG007;VG042;");
  EXPECT_EQ(Ask("PC050;"), "?;") << "the station cannot set the power";
  EXPECT_EQ(f->Sliders[7].Value, 0);
  EXPECT_EQ(RigGot(), "");
}

// The peer's level in a shown bar: the bar, its text and the level take it, and the rig is
// sent it; the operator's next move of the bar is his again.
TEST_F(EmulatedRig, APeersLevelIsShownAndSent) {
  rig::RigDefinition& d = f->RigSession().RigDef;
  d.USR1 = "VG;";
  d.USER4 = "VG<MISC>;";
  f->SliderSet = 1;
  f->selslidert();
  Slider(4, 10, 255, 0);
  f->VOX.Min = 255;
  f->VOX.Max = 0;
  f->VOX.Value = 10;
  ASSERT_TRUE(f->VOX.Visible());
  RigGot();
  Ask("VG042;");
  EXPECT_EQ(f->VOX.Value(), 42);
  EXPECT_EQ(f->SliderValueText[4], "   42");
  EXPECT_EQ(f->Sliders[4].Value, 42);
  EXPECT_EQ(RigGot(), "VG042;");
  EXPECT_TRUE(f->Changes().Settled());
  f->VOX.Value = 50;
  EXPECT_EQ(f->Sliders[4].Value, 50);
  EXPECT_EQ(RigGot(), "VG050;");
}

// The cluster terminal shows the peer's traffic when asked to; the link answers only what
// the peer sent.
TEST_F(EmulatedRig, ClusterEcho) {
  auto& cluster = ui::Forms::get<cluster::CommForm>();
  cluster.Show();
  cluster.UseRig.Value = 1;
  EXPECT_EQ(Ask("FA;"), "FA00014025000;");
  EXPECT_EQ(f->LinkBuffer, "");
}

// Garbage from the peer: no crash, the buffer stays small, the display holds a frequency
// and the rig hears nothing.
TEST_F(EmulatedRig, BadInput) {
  std::mt19937 random(17);
  std::string noise(10000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  std::string endless(20000, 'F');
  for (size_t i = 1; i < endless.size(); i += 2) endless[i] = 'A';
  const std::string big = "FA" + std::string(100000, '1') + ";";
  const std::string cases[] = {noise,
                               endless,
                               big,
                               "FA000ABC25000;",
                               "FA00014O25000;",
                               std::string("FA\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00;", 14),
                               "FA\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF;",
                               "FB99999999999;FA99999999999;",
                               "IF-0001402500;",
                               "FA00000000000;FB00000000000;IF00000000000;"};
  for (const std::string& c : cases) {
    SCOPED_TRACE(KeyerHex(c.substr(0, 16)));
    Display("14025");
    f->LinkBuffer.clear();
    RigGot();
    // in pieces the program reads as they come: a pseudo-terminal holds only a few kB
    for (std::string_view rest = c; !rest.empty(); Settle(0.01)) {
      const std::string_view piece = rest.substr(0, 1024);
      ASSERT_TRUE(peer.writeMaster(piece));
      rest.remove_prefix(piece.size());
    }
    for (int i = 0; i < 20 && f->MSComm3.InBufferCount() > 0; ++i) Settle(0.2);
    Settle(0.3);
    peer.readMaster(1 << 20, 0.01);
    EXPECT_LE(f->LinkBuffer.size(), 255u);
    EXPECT_TRUE(rig::replies::FrequencyDigits(ReadFace(f->FreqDisp).Text())) << ReadFace(f->FreqDisp).Text();
    const int64_t hz = f->Frequency.Hz();
    EXPECT_TRUE(Keying::PeerFrequency(hz)) << hz;
    const std::string got = RigGot();
    if (!got.empty()) {
      EXPECT_EQ(got, "FA" + Keying::FrequencyDigits(hz) + ";") << "only a valid setting";
    }
  }
  EXPECT_TRUE(dialogs.shown.empty()) << "no box per event";
}

TEST_F(EmulatedRig, OpeningAndLosingThePort) {
  f->MSComm3.PortOpen(false);
  for (int port : {0, 19}) {
    f->CWSKIMMER = static_cast<int16_t>(port);
    f->InitComm2();
    EXPECT_FALSE(f->MSComm3.PortOpen());
  }
  f->CWSKIMMER = 11;
  WriteComportsIni(11, (folder.path() / "missing").string());
  f->InitComm2();
  f->InitComm2();
  auto shown = dialogs.prompts();
  ASSERT_EQ(shown.size(), 1u) << "said once, not at every try of the watch";
  EXPECT_EQ(shown[0].rfind("Unable to open N1MM/CWSkimmer port 11. Possible Conflict.\n", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("missing"), std::string::npos) << "and why";
  f->CWSKIMMER = 9;
  f->InitComm2();
  ASSERT_TRUE(f->MSComm3.PortOpen());
  EXPECT_EQ(f->MSComm3.Settings(), "19200,N,8,1");
  EXPECT_TRUE(f->MSComm3.RTSEnable());
  EXPECT_FALSE(f->MSComm3.DTREnable());
  peer.closeMaster();
  Settle();
  EXPECT_FALSE(f->MSComm3.PortOpen());
  EXPECT_EQ(f->MsgArea.Text(), "Emulated rig port COM" + std::to_string(f->MSComm3.CommPortNumber()) + " lost");
  EXPECT_LE(ui::MeasureText(f->MsgArea.Font(), f->MsgArea.Text()).width, f->MsgArea.Width())
      << "the notice reads whole in the message area";
}

// ---------------------------------------------------------------- a real Kenwood client

// Joins two pseudo-terminals' masters into a null-modem cable.
struct Cable {
  PtyPair& a;
  PtyPair& b;
  void Pump() {
    char buf[4096];
    for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      ssize_t n;
      while ((n = ::read(from->master(), buf, sizeof buf)) > 0) to->writeMaster(std::string_view(buf, n), 1.0);
    }
  }
};

std::string Which(const char* program) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/" + program;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// hamlib's rigctl as a TS-2000 opens the link (ID, PS, AI ...), reads the displayed
// frequency and the mode and sets a new frequency; the rig on the rig port is tuned to it.
TEST_F(EmulatedRig, HamlibClientReadsAndSets) {
  const std::string rigctl = Which("rigctl");
  if (rigctl.empty()) GTEST_SKIP() << "rigctl (Debian package libhamlib-utils) is not installed";
  PtyPair client;  // the client's end of the cable
  ASSERT_TRUE(client.ok());
  Cable cable{peer, client};
  const std::string out = (folder.path() / "rigctl.out").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen(out.c_str(), "w", stdout)) ::_exit(126);
    std::freopen("/dev/null", "w", stderr);
    ::execl(rigctl.c_str(), "rigctl", "-m", "2014", "-r", client.slavePath().c_str(), "-s", "19200", "-C",
            "timeout=1000,retry=1", "f", "m", "F", "7025500", "f", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  clock.realMicrosPerYield = 1000;  // the client's time-outs are real time
  int status = 0;
  bool done = false;
  for (int i = 0; i < 6000 && !done; ++i) {  // at most a minute
    cable.Pump();
    clock.wait(0.01);
    done = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!done) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(done) << "rigctl did not finish";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "14025000") << "the displayed frequency in Hz";
  EXPECT_EQ(lines[1], "USB") << "the station's mode";
  EXPECT_EQ(lines[3], "7025500") << "read back after the setting";
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7025.5");
  EXPECT_NE(rig->received().find("FA00007025500;"), std::string::npos) << rig->received();
}

}  // namespace
