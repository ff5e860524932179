#pragma once
// The started main window of the panel tests (every command readable from the serial
// monitor), shown so that its controls take the focus, with a recording stand-in for the
// digital-mode window's modem.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "rig/rig_def.h"
#include "setups/digital_link.h"
#include "setups/directory.h"
#include "setups/line_reader.h"
#include "sound/kvovarif.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/fake_modem.h"

// The modem: text handed over drains at `rate` characters a second of clock time (not at
// all while stuck); every call is logged, and so is every command the rig receives.
struct FakeDigital : setups::DigitalLink {
  std::vector<std::string> log;
  double rate = 20;
  bool stuck = false;
  bool abort = false;
  bool available = true;
  bool failSend = false;
  int setSound = 0;
  std::vector<double> sendTimes;  // clock time of each SendText
  double pending = 0;
  double last = 0;

  void Begin() override { log.push_back("Begin"); }
  void Transmit(bool on) override { log.push_back(on ? "Transmit True" : "Transmit False"); }
  void SendText(const std::string& t) override {
    Drain();
    log.push_back("SendText " + t);
    sendTimes.push_back(clk::Monotonic());
    if (failSend) throw setups::ActionError("Object required");
    pending += static_cast<double>(t.size());
  }
  int TxPending() override {
    Drain();
    return static_cast<int>(std::ceil(pending));
  }
  void RxRequest(bool on) override { log.push_back(on ? "RxRequest True" : "RxRequest False"); }
  void SetSound() override { ++setSound; }
  bool SendAbort() override { return abort; }
  bool Available() override { return available; }
  void Drain() {
    const double now = clk::Monotonic();
    if (!stuck && last > 0) pending = std::max(0.0, pending - (now - last) * rate);
    last = now;
  }
  // The texts handed to the modem.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind("SendText ", 0) == 0) out.push_back(l.substr(9));
    return out;
  }
};

class SetupsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    rig::RigDefinition d = f->Definition();
    d.Alpha = "TX;";
    d.Bravo = "RX;";
    f->SetDefinition(d);
    f->Show();
    f->CatPttMode = 1;
    setups::SetDigitalLink(&modem);
    sound::SetModemFactory([] { return std::make_unique<FakeModem>(); });
    // the rig's commands go into the modem's log too, so that their order shows
    monitor->AscSend.Change.connect([this] {
      const std::string& t = monitor->AscSend.Text();
      if (t.size() < logged) logged = 0;
      if (!t.empty() && t.back() == ';') {
        modem.log.push_back("rig " + t.substr(logged));
        logged = t.size();
      }
    });
    Wire();
    modem.log.clear();
    dialogs.shown.clear();
  }
  void TearDown() override {
    setups::SetDigitalLink(nullptr);
    setups::FileRequester.clear();
    ui::Forms::Unload<sound::KVOVARIF>();
    sound::SetModemFactory({});
    PanelTest::TearDown();
  }

  static std::string Lines(const std::vector<std::string>& lines) { return files::JoinLines(lines); }
  static void Put(const std::string& name, const std::string& content) {
    ASSERT_TRUE(files::WriteAtomic(name, content)) << name;
  }
  std::string Path(const std::string& name) const { return (folder.path() / name).string(); }
  // The rig commands logged, in order.
  std::vector<std::string> RigLog() const {
    std::vector<std::string> out;
    for (const auto& l : modem.log)
      if (l.rfind("rig ", 0) == 0) out.push_back(l.substr(4));
    return out;
  }

  FakeDigital modem;
  size_t logged = 0;
};
