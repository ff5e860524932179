// The keyer-input link: a logger's keyer traffic on MSComm4 passed on to the keyer device,
// heard on the local side tone and its speed commands copied into the speed box.
#include <gtest/gtest.h>

#include <stdexcept>

#include "keying/digital_link.h"
#include "keying/key_screen.h"
#include "tests/keying/morse_fixture.h"

namespace {

using keying::Keying;

class KeyerInput : public MorseFixture {
 protected:
  void SetUp() override {
    MorseFixture::SetUp();
    ASSERT_TRUE(logger.ok());
    WriteComportsIni(12, logger.slavePath());
    f->WinkeyInPort = 12;
  }
  void TearDown() override {
    keying::ResetDigital();
    MorseFixture::TearDown();
  }
  // The keyer started on COM5 and the link open, its button lit as given.
  void Link(bool lit) {
    Started();
    f->InitComm3();
    ASSERT_TRUE(f->MSComm4.PortOpen()) << f->MSComm4.LastError();
    f->SetKeyerLink(lit);
  }
  FakeKeyer& Started() {
    FakeKeyer& k = KeyerOn(5);
    f->OpenPort(5);
    Settle();
    k.clear();
    return k;
  }
  // The logger sends one batch; the events run.
  void Logger(std::string_view bytes) {
    logger.writeMaster(bytes);
    Settle(0.1);
  }
  PtyPair logger;
};

TEST_F(KeyerInput, HexToLong) {
  struct Row {
    const char* text;
    int32_t value;
  } rows[] = {{"1G", 16}, {"14", 20}, {"0A", 10}, {"", 0}, {"ff", 255}, {"7FFFFFFF", 2147483647}, {"Z", 0}};
  for (const Row& r : rows) EXPECT_EQ(Keying::HexToLong(r.text), r.value) << r.text;
  EXPECT_THROW(Keying::HexToLong("80000000"), std::overflow_error);
}

// One batch from the logger: what reaches the keyer, the side-tone queue, the speed box and
// the stop flag. A speed from the logger's keyer is the CW speed level: the speed box shows
// it as the speed slider does, and the keyer device hears it again only when it changed.
TEST_F(KeyerInput, BatchTable) {
  struct Row {
    std::string bytes;
    bool lit, local;
    const char* keyer;    // hexadecimal pairs the keyer receives
    const char* queued;   // LocalCWText afterwards
    const char* speed;    // the speed box afterwards
    bool abort;
  } rows[] = {
      {"CQ", true, false, "43 51", "", "20", false},
      {"CQ", true, true, "43 51", "6781", "20", false},
      {"cq", true, true, "63 71", "6781", "20", false},
      {"{", true, true, "7B", "91", "20", false},
      {std::string("\x02\x14", 2), true, true, "02 14", "", "20", false},
      {std::string("\x02\x19", 2), true, true, "02 19 02 19", "", "25", false},
      {std::string("\x02\x05", 2), true, true, "02 05", "", "20", false},
      {std::string("\x02\x23", 2), true, true, "02 23", "35", "20", false},
      {std::string("\x0A\x02\x14", 3), true, true, "0A 02 14", "", "20", true},
      {std::string("\x02\x0A", 2), true, true, "02 0A 02 0A", "", "10", true},
      {std::string("\x02\x14", 2), true, false, "02 14", "", "20", false},
      {"CQ\x0A", false, true, "", "", "20", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(KeyerHex(r.bytes) + (r.lit ? " lit" : " unlit") + (r.local ? " local" : ""));
    Link(r.lit);
    ui::Forms::get<keying::KeyScreen>().LocalCW.Value = r.local ? 1 : 0;
    f->CWSpeed.Text = "20";
    Settle();
    keyer->clear();
    devices::LocalCWText.clear();
    devices::SendAbort = false;
    Logger(r.bytes);
    EXPECT_EQ(KeyerGot(), r.keyer);
    EXPECT_EQ(devices::LocalCWText, r.queued);
    EXPECT_EQ(f->CWSpeed.Text(), r.speed);
    EXPECT_EQ(devices::SendAbort, r.abort);
  }
}

TEST_F(KeyerInput, NothingQueuedWhileTheDigitalWindowIsShown) {
  Link(true);
  ui::Forms::get<keying::KeyScreen>().LocalCW.Value = 1;
  keying::Digital().Shown = [] { return true; };
  Logger("CQ");
  EXPECT_EQ(KeyerGot(), "43 51");
  EXPECT_EQ(devices::LocalCWText, "");
}

TEST_F(KeyerInput, KeyerClosedStillQueuesAndCopiesTheSpeed) {
  Link(true);
  f->MSComm2.PortOpen(false);
  auto& player = ui::Forms::get<keying::KeyScreen>();
  player.LocalCW.Value = 1;
  player.Timer1.Enabled = false;  // asleep over an empty queue
  Logger(std::string("E\x02\x1E", 3));
  EXPECT_EQ(KeyerGot(), "");
  EXPECT_EQ(devices::LocalCWText, "69");
  EXPECT_TRUE(player.Timer1.Running()) << "the queued character wakes the player";
  EXPECT_EQ(f->CWSpeed.Text(), "30");
  EXPECT_EQ(f->Sliders[1].Value, 30) << "the CW speed level, shown on its slider and kept";
}

// The keyer's answers reach the logger only while the button is lit.
TEST_F(KeyerInput, KeyerAnswersReachTheLogger) {
  Link(true);
  Logger(std::string("\x00\x04Z", 3));  // the logger's echo test, passed to the keyer
  EXPECT_EQ(logger.readMaster(1), "Z");
  f->SetKeyerLink(false);
  Logger(std::string("\x00\x04Y", 3));
  EXPECT_EQ(logger.readMaster(1, 0.2), "");
}

TEST_F(KeyerInput, InitComm3) {
  f->InitComm3();
  EXPECT_TRUE(f->MSComm4.PortOpen());
  EXPECT_EQ(f->MSComm4.Settings(), "19200,N,8,1");
  EXPECT_TRUE(f->MSComm4.RTSEnable());
  EXPECT_FALSE(f->MSComm4.DTREnable());
  struct Row {
    int port;
    const char* rig;
    bool visible;
  } nothing[] = {{0, "TS-2000", true}, {8, "TS-2000", true}, {12, "none", true}, {12, "TS-2000", false}};
  for (const Row& r : nothing) {
    f->MSComm4.PortOpen(false);
    f->WinkeyInPort = static_cast<int16_t>(r.port);
    f->RigName = r.rig;
    f->Visible = r.visible;
    f->InitComm3();
    EXPECT_FALSE(f->MSComm4.PortOpen()) << r.port << " " << r.rig;
  }
  // a port that cannot open is said once, with why, until it opens again
  f->Visible = true;
  f->RigName = "TS-2000";
  f->WinkeyInPort = 13;
  WriteComportsIni(13, (folder.path() / "missing").string());
  f->InitComm3();
  f->InitComm3();
  auto shown = dialogs.prompts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Unable to open WINKEY INPUT port 13. Possible Conflict.", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("missing"), std::string::npos) << shown[0];
}

TEST_F(KeyerInput, LostPortIsSaid) {
  Link(true);
  logger.closeMaster();
  Settle();
  EXPECT_FALSE(f->MSComm4.PortOpen());
  EXPECT_EQ(f->MsgArea.Text(), "Keyer input port COM" + std::to_string(f->MSComm4.CommPortNumber()) + " lost");
  EXPECT_LE(ui::MeasureText(f->MsgArea.Font(), f->MsgArea.Text()).width, f->MsgArea.Width())
      << "the notice reads whole in the message area";
}

}  // namespace
