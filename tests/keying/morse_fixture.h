#pragma once
// The main window started in a fresh folder (the rig fixture), with a recorder in place of
// the keying library, keying lines "NONE" everywhere and a keyer device that a test can
// put on a COM port (a fake keyer on a pseudo-terminal).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keying/keying.h"
#include "devices/send_state.h"
#include "ports/rig_speed_f.h"
#include "tests/rig/rig_fixture.h"
#include "tests/support/fake_keyer.h"

class MorseFixture : public RigLinkFixture {
 protected:
  void SetUp() override {
    RigLinkFixture::SetUp();
    devices::ResetSendState();
    keying::LibrarySendChar() = [this](const keying::LibraryCall& c, std::string& error) -> std::optional<int16_t> {
      calls.push_back(c);
      if (!libraryError.empty()) {
        error = libraryError;
        return std::nullopt;
      }
      return 0;
    };
    // every keying line opens unless a test says otherwise
    keying::LibraryKeyingLine() = [this](int16_t, int16_t, std::string&) { return lineOpens; };
    ui::Forms::get<ports::RigSpeedF>();  // loaded first: its load reads the keying settings
    f->KeyerPorts.fill("NONE");
    f->RigName = "TS-2000";
    f->SetRigPort(1);
    f->CWSpeed.Text = "20";
    f->Show();
  }
  void TearDown() override {
    keyer.reset();
    keying::ResetLibrarySendChar();
    devices::ResetSendState();
    RigLinkFixture::TearDown();
  }

  // The device of COM n in the port settings window ("Winkey", a rig model, "NONE" ...).
  static void Device(int com, const std::string& text) { ui::Forms::get<ports::RigSpeedF>().ComPort(com - 1).Text = text; }

  // A keyer device on COM `com`, the keying line of rig port 1.
  FakeKeyer& KeyerOn(int com = 5) {
    EXPECT_TRUE(keyerPty.ok()) << keyerPty.error();
    WriteComportsIni(com, keyerPty.slavePath());
    f->KeyerPorts[1] = "COM" + std::to_string(com);
    Device(com, "Winkey");
    keyer = std::make_unique<FakeKeyer>(keyerPty);
    return *keyer;
  }
  // Serves events for a while (the fake keyer reads and answers meanwhile).
  void Settle(double seconds = 0.2) { clock.wait(seconds); }
  // What the keyer received since the last call, as spaced hexadecimal pairs.
  std::string KeyerGot() {
    Settle();
    std::string got = KeyerHex(keyer->received());
    keyer->clear();
    return got;
  }

  std::vector<keying::LibraryCall> calls;
  std::string libraryError;  // the recorder fails with this text when set
  bool lineOpens = true;     // the keying line can be keyed
  PtyPair keyerPty;
  std::unique_ptr<FakeKeyer> keyer;
};

// The start-up exchange with the keyer page's defaults (Iambic A, no pin-5 function, no
// PTT times, no compensation) at 20 wpm, for rig port 1 that selects neither output.
inline const std::string kStartUp =
    "13 13 13 00 04 41 00 02 07 00 0B 0F 02 19 05 32 00 00 05 14 00 00 12 32 32 06 FF 07 15 "
    "02 14 0E 10 04 00 00 11 00 09 5C 05 05 32 00";
