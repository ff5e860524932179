// SendChar1, the one way Morse leaves the program, and the Key Transmitter button: which
// output takes a character, what the keying library is called with, and the reports.
#include <gtest/gtest.h>

#include "devices/kvo32.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/keying/kvo32_world.h"
#include "sound/spec_display.h"
#include "tests/keying/morse_fixture.h"
#include "tests/support/faces.h"

namespace {

using keying::Keying;
using keying::LibraryCall;

class MorseEntry : public MorseFixture {};

TEST_F(MorseEntry, KeyingPortCodes) {
  struct Row {
    const char* line;
    int code;
  } rows[] = {{"LPT1", 1}, {"LPT2", 2}, {"COM1", 3}, {"COM2", 4}, {"COM3", 5}, {"COM4", 26}, {"COM5", 7},
              {"COM6", 8}, {"COM7", 9}, {"COM8", 10}, {"NONE", 0}, {"com1", 0}, {"", 0},   {"COM9", 0}};
  for (const Row& r : rows) EXPECT_EQ(Keying::KeyingPortCode(r.line), r.code) << r.line;
}

// Keying line of the rig port x the device of that COM port: the keyer device takes the
// character only on a COM line whose device is the keyer; everything else is the library's.
TEST_F(MorseEntry, RoutingTable) {
  struct Row {
    const char* line;
    const char* device;  // of COM1 .. COM8 where the line names one, else of COM1
    int portCode;        // -1: the keyer device path
  } rows[] = {
      {"COM3", "TS-2000", 5}, {"COM3", "NONE", 5},  {"LPT1", "Winkey", 1}, {"LPT2", "Winkey", 2},
      {"COM4", "PADDLE", 26}, {"COM3", "Winkey", -1}, {"COM3", "WINKEY", -1}, {"COM3", "winkey", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.line) + " / " + r.device);
    calls.clear();
    f->KeyerPorts[1] = r.line;
    const std::string line = r.line;
    Device(line.rfind("COM", 0) == 0 ? line[3] - '0' : 1, r.device);
    f->SendChar1(20, 'E', 700, 0, 0, 0);
    if (r.portCode < 0) {
      EXPECT_TRUE(calls.empty()) << "the keyer device keys it";
      EXPECT_EQ(f->MSComm2.CommPortNumber(), 3) << "its port was opened for it";
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].portCode, r.portCode);
    }
  }
}

TEST_F(MorseEntry, LibraryCallArguments) {
  f->KeyerPorts[1] = "COM2";
  f->PDOFFSET = "5";
  f->PADDLECOM = 4;
  f->SendChar1(20, 'A', 700, 0, 1, 0);
  ASSERT_EQ(calls.size(), 1u);
  LibraryCall want;
  want.tone = 700, want.speed = 20, want.code = 'A', want.portCode = 4, want.output = 0, want.scale = 7000,
  want.mode = 1, want.dtrSense = 0, want.paddlePort = 4, want.paddleMode = 0;
  EXPECT_EQ(calls[0], want);
  EXPECT_EQ(f->PDOFFSET, " 7000") << "a scale below 10 becomes the usual one, once";

  // a parallel paddle port takes over the serial one and keeps it
  f->PADDLELPT = 2;
  f->SendChar1(20, 'A', 700, 0, 0, 0);
  EXPECT_EQ(calls.back().paddlePort, 2);
  EXPECT_EQ(f->PADDLECOM, 2);

  // a PDOFFSET of 10 or more is used as it stands; the caller's default fills a small one
  f->PDOFFSET = "9000";
  f->SendChar1(20, 'A', 700, 0, 0, 0);
  EXPECT_EQ(calls.back().scale, 9000);
  f->PDOFFSET = "";
  f->SendChar1(20, 'A', 700, 0, 0, 5000);
  EXPECT_EQ(calls.back().scale, 5000);
}

// Every argument is rounded to 16 bits with halves to even; beyond 16 bits is reported.
TEST_F(MorseEntry, RoundingAndOverflow) {
  f->KeyerPorts[1] = "LPT1";
  f->SendChar1(20.5, 'E', 700.5, 0, 0, 0);
  f->SendChar1(21.5, 'E', 699.5, 0, 0, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].speed, 20);
  EXPECT_EQ(calls[0].tone, 700);
  EXPECT_EQ(calls[1].speed, 22);
  EXPECT_EQ(calls[1].tone, 700);
  f->SendChar1(20, 'E', 40000, 0, 0, 0);
  EXPECT_EQ(calls.size(), 2u) << "nothing reaches the library";
  EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"Overflow"}));
}

TEST_F(MorseEntry, WhatNeverReachesTheLibrary) {
  f->KeyerPorts[1] = "COM1";
  f->SendChar1(20, 60, 700, 0, 0, 0);  // "<" is swallowed
  f->SendChar1(0, 'E', 700, 0, 0, 0);  // a speed of 0 would divide by zero
  f->SendChar1(0.4, 'E', 700, 0, 0, 0);
  EXPECT_TRUE(calls.empty());
  f->SendChar1(0, 255, 0, 3, 0, 0);  // code 255 takes the speed as its units
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, 255);
  // without a keying line the library has nothing to key on a keying output
  calls.clear();
  f->KeyerPorts[1] = "NONE";
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  EXPECT_TRUE(calls.empty());
  f->SendChar1(20, 'E', 700, 1, 0, 0);  // the PC speaker still sounds
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(dialogs.shown.empty());
}

// A rig port outside 0..8 indexes no table: it has no keying line and no keyer.
TEST_F(MorseEntry, RigPortOutsideTheTable) {
  f->KeyerPorts.fill("COM3");
  Device(3, "Winkey");
  for (const char* rport : {"9", "-1", "300000"}) {  // as rig.ini may hold it
    SCOPED_TRACE(rport);
    calls.clear();
    f->SetRigPort(mainwin::PortSelector::RigPortOfText(rport));
    EXPECT_FALSE(f->KeyerDeviceOnKeyingPort());
    f->SendChar1(20, 'E', 700, 1, 0, 0);
    ASSERT_EQ(calls.size(), 1u) << "the library, with no keying line";
    EXPECT_EQ(calls[0].portCode, 0);
    EXPECT_FALSE(f->MSComm2.PortOpen());
  }
  f->Mode.Caption = "  CW";
  f->SetRigPort(12);
  f->TuneIt.InputClick();
  EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"Please select a keyer port in the config setup."}));
}

// Code 253 on a serial line flips the DTR sense so the key stays down; on a parallel line
// it is a plain dit.
TEST_F(MorseEntry, DtrSense) {
  struct Row {
    const char* line;
    int invert, code, sense;
  } rows[] = {{"COM2", 0, 'E', 0}, {"COM2", 0, 253, 1}, {"COM2", 1, 'E', 1},
              {"COM2", 1, 253, 0}, {"LPT1", 0, 253, 0}, {"LPT1", 1, 253, 1}};
  for (const Row& r : rows) {
    calls.clear();
    f->KeyerPorts[1] = r.line;
    f->INVERT = static_cast<int16_t>(r.invert);
    f->SendChar1(20, r.code, 700, 0, 0, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dtrSense, r.sense) << r.line << " invert " << r.invert << " code " << r.code;
  }
}

// A library that cannot be used is reported with the file it looked for and what keying
// needs on this system; the character is lost.
TEST_F(MorseEntry, LibraryFailureReport) {
  f->KeyerPorts[1] = "COM1";
  libraryError = "The keying library KVO32 (libKVO32.so) cannot be found or loaded: libKVO32.so: cannot open";
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  auto shown = dialogs.prompts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], libraryError);
  EXPECT_NE(shown[1].find("libKVO32.so"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("dialout"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("lp"), std::string::npos) << shown[1];
  // another failure is reported alone
  dialogs.shown.clear();
  libraryError = "something else";
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"something else"}));
  // the same failure as the operator types on: no box to take the next keys
  dialogs.shown.clear();
  f->SendChar1(20, 'F', 700, 0, 0, 0);
  EXPECT_TRUE(dialogs.prompts().empty());
  EXPECT_EQ(f->MsgArea.Text(), "Morse keying failed");
  EXPECT_LE(ui::MeasureText(f->MsgArea.Font(), f->MsgArea.Text()).width, f->MsgArea.Width());
  // once a character goes, a failure is a new one
  libraryError.clear();
  f->SendChar1(20, 'G', 700, 0, 0, 0);
  libraryError = "something else";
  f->SendChar1(20, 'H', 700, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"something else"}));
}

// The keyer device path: the held key, the character after it, the start-up code.
TEST_F(MorseEntry, KeyerDevicePath) {
  FakeKeyer& k = KeyerOn(5);
  f->SendChar1(0, 255, 0, 3, 0, 0);  // as at start-up
  EXPECT_EQ(KeyerGot(), kStartUp + " FF") << "the keyer is started, then gets its byte";
  EXPECT_TRUE(k.hostOpen());
  f->SendChar1(20, 253, 700, 0, 0, 0);
  EXPECT_EQ(KeyerGot(), "0B 01");
  EXPECT_TRUE(f->KeyDownHeld);
  EXPECT_TRUE(k.keyDown());
  f->SendChar1(20, 'A', 700, 0, 0, 0);
  EXPECT_EQ(KeyerGot(), "0B 00") << "the key comes up; the A is not sent";
  EXPECT_FALSE(k.keyDown());
  f->SendChar1(20, 'A', 700, 0, 0, 0);
  f->SendChar1(20, 60, 700, 0, 0, 0);
  EXPECT_EQ(KeyerGot(), "41");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(f->KeyerSending) << "the spectrum window is not shown";

  // with the spectrum window shown the keyer's status is asked for until it is idle
  ui::Forms::get<sound::SpecDisplay>().Show();
  f->SendChar1(20, 'B', 700, 0, 0, 0);
  EXPECT_TRUE(f->KeyerSending);
  EXPECT_TRUE(ReadFace(f->XmitDot1).Visible());
}

// "E" through the real library (a dry run): one key-down of the library's dit (2400/wpm
// units at the usual scale, 1200/wpm ms within the unit arithmetic) and the key comes up.
TEST_F(MorseEntry, LetterThroughTheLibraryDryRun) {
  keying::W();
  if (keying::kBuilt.empty()) GTEST_SKIP() << "the keying library is not part of this build";
  devices::Kvo32 lib(devices::Kvo32::kFileName, {keying::kBuilt}, false);
  keying::LibrarySendChar() = [&](const LibraryCall& c, std::string& error) -> std::optional<int16_t> {
    auto r = lib.SendChar(c.tone, c.speed, c.code, c.portCode, c.output, c.scale, c.mode, c.dtrSense, c.paddlePort,
                          c.paddleMode, c.handle);
    if (!r) error = lib.Error();
    return r;
  };
  // the library's serial port names come from the working folder's comports.ini
  WriteComportsIni(1, (keying::W().folder / "dev1").string());
  f->KeyerPorts[1] = "COM1";
  for (int wpm : {20, 40}) {
    SCOPED_TRACE(wpm);
    const size_t before = keying::W().Lines().size();
    f->SendChar1(wpm, 'E', 700, 0, 0, 0);
    std::vector<double> at;
    std::vector<std::string> what;
    const auto lines = keying::W().Lines();
    for (size_t i = before; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l.find(" dtr COM1 ") == std::string::npos) continue;
      at.push_back(std::stod(l.substr(2)));
      what.push_back(l.substr(l.size() - 1));
    }
    ASSERT_EQ(what, (std::vector<std::string>{"1", "0", "0"})) << "down, up, and up after the gap";
    const double expected = static_cast<int>(2400 / wpm * 0.00007 * 7000);
    EXPECT_NEAR(at[1] - at[0], expected, 1.0);
    EXPECT_NEAR(at[1] - at[0], 1200.0 / wpm, 1200.0 / wpm * 0.02 + 1) << "the nominal dit";
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---------------------------------------------------------------- Key Transmitter button

class KeyTransmitter : public MorseFixture {
 protected:
  void SetUp() override {
    MorseFixture::SetUp();
    // a rig port that is open: what the rig is sent keys it
    ASSERT_NO_FATAL_FAILURE(LoadOnPty("TS-2000"));
    ASSERT_NO_FATAL_FAILURE(OpenRigPort());
    TextRig().Alpha = "TX;";
    f->RigSession().RigDef.Bravo = "RX;";
  }
  std::string Click() {
    monitor->AscSend.Text = "";
    f->TuneIt.InputClick();
    return monitor->AscSend.Text();
  }
};

TEST_F(KeyTransmitter, ModeByKeyingLine) {
  struct Row {
    const char* mode;
    const char* line;
    const char* first;   // sent to the rig by the first click
    int libraryCode;     // first click's code to the library (0: none)
    bool lit;            // after the first click
    const char* second;  // sent by the second click
    int secondCode;
  } rows[] = {
      {" USB", "NONE", "TX;", 0, true, "RX;", 0}, {" LSB", "COM2", "TX;", 0, true, "RX;", 0},
      {"  CW", "COM2", "", 253, true, "", 'E'},  {"CW-R", "LPT1", "", 253, true, "", 'E'},
      {"  CW", "NONE", "", 0, false, "", 0},      {"  CW", "", "", 0, false, "", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " / " + r.line);
    calls.clear();
    dialogs.shown.clear();
    f->SetTransmitting(false);
    f->Light(f->TuneIt, false);
    f->Mode.Caption = r.mode;
    f->KeyerPorts[1] = r.line;
    EXPECT_EQ(Click(), r.first);
    EXPECT_EQ(ReadFace(f->XmitDot1).Visible(), r.lit);
    EXPECT_EQ(UpColour(f->TuneIt), r.lit ? f->LitColor : f->UnlitColor);
    if (r.libraryCode) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].code, r.libraryCode);
      EXPECT_EQ(calls[0].speed, 20);
      EXPECT_EQ(calls[0].tone, 700);
    } else {
      EXPECT_TRUE(calls.empty());
    }
    if (!r.lit) {
      EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"Please select a keyer port in the config setup."}));
      continue;
    }
    EXPECT_EQ(Click(), r.second);
    EXPECT_FALSE(ReadFace(f->XmitDot1).Visible());
    EXPECT_EQ(UpColour(f->TuneIt), f->UnlitColor);
    if (r.secondCode) {
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_EQ(calls[1].code, r.secondCode);
    }
  }
}

TEST_F(KeyTransmitter, HoldsTheKeyerDevicesKey) {
  FakeKeyer& k = KeyerOn(5);
  f->Mode.Caption = "  CW";
  Click();
  Settle();
  EXPECT_TRUE(k.keyDown());
  keyer->clear();
  Click();
  EXPECT_EQ(KeyerGot(), "0B 00");
  EXPECT_FALSE(k.keyDown());
  f->TuneIt.InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(f->TuneIt.ToolTipText(), "Key CW");
}

}  // namespace
