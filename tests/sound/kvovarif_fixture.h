#pragma once
// The digital-mode window on a fake modem, beside a started main window whose rig commands
// can be read from the serial monitor ("TX;" keys the rig, "RX;" returns it to receive).
#include <memory>
#include <string>
#include <vector>

#include "keying/digital_link.h"
#include "devices/send_state.h"
#include "platform/files/files.h"
#include "rig/rig_def.h"
#include "sound/kvovarif.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/fake_modem.h"

class DigitalTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    rig::RigDefinition d = f->Definition();
    d.Alpha = "TX;";
    d.Bravo = "RX;";
    f->SetDefinition(d);
    f->CatPttMode = 1;
    devices::ResetSendState();
    keying::ResetDigital();
    sound::KVOVARIF::OutputDeviceNames = [this] { return outputs; };
    sound::KVOVARIF::InputDeviceNames = [this] { return inputs; };
    sound::SetModemFactory([this] {
      auto m = std::make_unique<FakeModem>();
      modem = m.get();
      return m;
    });
    Wire();
  }
  void TearDown() override {
    ui::Forms::Unload<sound::KVOVARIF>();
    sound::SetModemFactory({});
    sound::KVOVARIF::OutputDeviceNames = nullptr;
    sound::KVOVARIF::InputDeviceNames = nullptr;
    sound::DigitalActive = false;
    devices::ResetSendState();
    PanelTest::TearDown();
  }

  // The window loaded (hidden) on a fresh fake modem.
  sound::KVOVARIF& Load() {
    auto& w = ui::Forms::get<sound::KVOVARIF>();
    return w;
  }
  // Loaded, shown and active.
  sound::KVOVARIF& Open() {
    auto& w = Load();
    w.Show();
    return w;
  }
  // The rig commands sent since the last call, split at ";".
  std::vector<std::string> Rig() {
    std::vector<std::string> out;
    std::string s = Wire(), part;
    for (char c : s) {
      part += c;
      if (c == ';') {
        out.push_back(part);
        part.clear();
      }
    }
    return out;
  }
  static void Put(const std::string& name, const std::vector<std::string>& lines) {
    ASSERT_TRUE(files::WriteAtomic(name, files::JoinLines(lines)));
  }

  std::vector<std::string> outputs{"Speakers", "Headset"};
  std::vector<std::string> inputs{"Microphone", "Line In", "Radio Interface"};
  FakeModem* modem = nullptr;
};
