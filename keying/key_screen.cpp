#include "keying/key_screen.h"

#include "keying/digital_link.h"
#include "keying/edit_f.h"
#include "devices/send_state.h"
#include "keying/send_windows.h"
#include "devices/sound_out.h"
#include "station_if/window_place.h"
#include "station_if/hub.h"
#include "keying/keying.h"
#include "platform/basic/resume.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace keying {

namespace {

// The macro from its fourth character, at most 1024 characters.
std::string MacroBody(int index) {
  if (index < 0 || index > 12) return {};
  return vb::Mid(devices::MacroTexts[static_cast<size_t>(index)], 4, 1024);
}

}  // namespace

KeyScreen::KeyScreen() : ui::Form("KeyScreen") {
  Caption = "CW/ Rtty Keyer";
  Move(0, 0, 9090, 2010);
  Label2.Move(120, 60, 4000, 255);
  Label2.Caption = "Touch Enter to stop transmitting";
  CWText.Move(120, 330, 8760, 315);
  for (int i = 0; i < 12; ++i) Command2(i).Move(120 + i * 735, 750, 705, 375);
  Command3.Move(120, 1230, 1000, 315);
  Command3.Caption = "Functions";
  Label1.Move(1240, 1260, 4600, 255);
  Label1.Caption = "Right Click on function key to set the value";
  LocalCW.Move(6000, 1230, 1000, 315);
  LocalCW.Caption = "Audio";
  Command1.Move(7880, 1230, 1000, 315);
  Command1.Caption = "Close";
  Timer1.Interval = 1;
  Timer1.Enabled = true;

  CWText.KeyPress.set([this](int& k) { CWText_KeyPress(k); });
  CWText.KeyDown.set([this](int& c, int s) { CWText_KeyDown(c, s); });
  CWText.GotFocus.set([this] { CWText_GotFocus(); });
  Command2.WireEach([this](ui::CommandButton& b) {
    b.MouseDown.set([this, i = b.Index()](int button, int shift, float x, float y) {
      Command2_MouseDown(i, button, shift, x, y);
    });
  });
  Command3.Click.set([this] { Command3_Click(); });
  Command1.Click.set([this] { Command1_Click(); });
  LocalCW.Click.set([this] { LocalCW_Click(); });
  Timer1.Timer.set([this] { Timer1_Timer(); });
}

void KeyScreen::Form_Load() {
  ui::SetTopMost(*this, true);
  station::PlaceByMainWindow(*this, station::PlaceSide::Below);  // a saved place replaces it
  auto lines = files::ReadLines(PosFile);
  if (!lines || lines->empty()) return;
  const auto& l = *lines;
  // empty place lines: the window was never on the screen
  if (!vb::Trim(l[0]).empty()) {
    Left = vb::Val(l[0]);
    station::PlaceReadFromFile(*this);
  }
  if (l.size() < 2) return;
  if (!vb::Trim(l[1]).empty()) {
    Top = vb::Val(l[1]);
    station::PlaceReadFromFile(*this);
  }
  size_t next = 2;
  for (int i = 0; i < 12; ++i, ++next) {
    if (next >= l.size()) return;
    devices::MacroTexts[static_cast<size_t>(i)] = l[next];
  }
  if (next < l.size()) {
    const double v = vb::Int(vb::Val(l[next]));
    if (v >= 0 && v <= 2) LocalCW.Value = static_cast<int>(v);  // its click handler runs
  }
}

void KeyScreen::Form_Activate() {
  if (!Visible()) return;
  CWText.SetFocus();
  CWText.SelStart = static_cast<int>(CWText.Text().size());
  for (int i = 0; i < 12; ++i)
    if (!devices::MacroTexts[static_cast<size_t>(i)].empty()) Command2(i).Caption = vb::Left(devices::MacroTexts[static_cast<size_t>(i)], 3);
}

void KeyScreen::Form_Unload(int&) {
  EndKeyedTransmission();
  // macros and the Audio box are kept in every window state; the position only where the
  // window stood on the screen in the normal state
  const auto place = station::PlaceLines(*this, PosFile, {vb::PrintNumber(Left()), vb::PrintNumber(Top())});
  files::TextWriter w(PosFile);
  w.Line(place[0]);
  w.Line(place[1]);
  for (int i = 0; i < 12; ++i) w.Line(devices::MacroTexts[static_cast<size_t>(i)]);
  w.Line(vb::PrintNumber(LocalCW.Value()));
  std::string why;
  if (!w.Close(&why) && !files::SaveReport::Open()) ui::MsgBox(std::string("Cannot write ") + PosFile + ": " + why);
}

void KeyScreen::Command1_Click() { ui::Forms::Unload(*this); }

void KeyScreen::CWText_KeyPress(int& KeyAscii) {
  ui::FormRef<KeyScreen> me(this);
  if (!SendWindowKeyPress(KeyAscii, [&] { return static_cast<bool>(me); })) return;
  if (KeyAscii == 5) {
    KeyAscii = 0;
    auto& editor = ui::Forms::get<EditF>();
    editor.Show();
    editor.Text1.SetFocus();
  }
  if (KeyAscii == 13) {
    ShutIt();
    if (!me) return;
    EndKeyedTransmission();
    if (ui::Forms::Visible<EditF>()) {
      ui::Forms::get<EditF>().Text1.SetFocus();
      KeyAscii = 0;
    }
  }
}

void KeyScreen::CWText_KeyDown(int& KeyCode, int) {
  ui::FormRef<KeyScreen> me(this);
  SendWindowKeyDown(KeyCode, [&](int m) {
    CWText.SetFocus();
    CWText.Text = MacroBody(m);
    SendX(m);
    return static_cast<bool>(me);
  });
}

void KeyScreen::CWText_GotFocus() { CWText.Text = devices::MacroShowing ? MacroBody(devices::MacroIndex) : std::string(); }

void KeyScreen::Command2_MouseDown(int Index, int Button, int, float, float) {
  ui::FormRef<KeyScreen> me(this);
  if (Button == ui::vbRightButton) {
    if (EditMacro(Index) && !devices::MacroTexts[static_cast<size_t>(Index)].empty())
      Command2(Index).Caption = vb::Left(devices::MacroTexts[static_cast<size_t>(Index)], 3);
    return;
  }
  devices::StopMacro = false;
  devices::MacroShowing = true;
  devices::MacroIndex = static_cast<int16_t>(Index);
  CWText.SetFocus();
  CWText.Text = MacroBody(Index);
  CWText.SelStart = static_cast<int>(CWText.Text().size());
  SendX(Index);
  if (!me) return;
  CWText.SetFocus();
  MacroPause();
  if (!me) return;
  devices::MacroShowing = false;
}

void KeyScreen::Command3_Click() {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "F" + std::to_string(i) + " = " + devices::MacroTexts[static_cast<size_t>(i - 1)] + "\n";
  ui::MsgBox(text);
}

void KeyScreen::SendX(int index) {
  if (index < 0 || index > 12) return;
  auto& f = keying::Main();
  ui::FormRef<station::Hub> main(&f);
  // the transmit state starts with the first character that goes out: text for a keyer
  // whose port is away only waits for it
  bool started = false;
  auto start = [&] {
    if (started) return;
    started = true;
    f.SetTransmitting(true);
    clk::DoEvents();
  };
  // a digital modem without a usable output keys nothing and lights nothing: the macro
  // waits in the digital window until an output opens
  const bool held = DigitalShown() && Digital().Active() && !Digital().Begin();
  if (!main) return;
  if (DigitalShown() ? !held : f.KeyedTextGoesOut()) start();
  if (!main) return;
  bool aborted = false;
  // the macro is read afresh for each character: it may be edited meanwhile
  for (long long i = 4; i <= vb::Len(devices::MacroTexts[static_cast<size_t>(index)]); ++i) {
    const std::string c = vb::Mid(devices::MacroTexts[static_cast<size_t>(index)], i, 1);
    if (DigitalShown()) {
      const bool active = Digital().Active();
      if (active && devices::SendAbort) {
        if (f.CatPttMode == 1 && !held) f.SendData("XSETALPHA");
        aborted = true;
        break;
      }
      const bool begun = active ? Digital().Begin() : true;
      if (begun && f.CatPttMode == 1) f.SendData("XSETALPHA");
      if (!main) return;
      if (active) {
        if (begun) Digital().Transmit(true);
        Digital().SendText(c);
      }
    } else {
      if (!KeyOut(vb::Val(f.CWSpeed.Text()), vb::Asc(c), vb::Val(f.SendTone.Text()), start)) return;
      if (devices::StopMacro) break;
    }
    if (!main) return;
  }
  if (!aborted && DigitalShown() && !held) {
    // until the modem has sent everything (a modem that stops counting down is left after 10 s)
    int last = Digital().TxPending();
    double since = clk::Monotonic();
    while (last > 0 && !clk::ShuttingDown() && clk::Monotonic() - since < 10) {
      clk::DoEvents();
      if (!main) return;
      const int now = Digital().TxPending();
      if (now != last) since = clk::Monotonic();
      last = now;
    }
    clk::Wait(2.0);
    if (!main) return;
    aborted = true;
  }
  if (aborted || held) {
    ShutIt();
    if (!main) return;
  }
  if (started && !f.KeyerSending) f.SetTransmitting(false);
  f.KeyDownHeld = false;
}

void KeyScreen::ShutIt() {
  if (!DigitalShown()) return;
  auto& f = keying::Main();
  // the modem goes back to receive once what is queued is out, and the rig with it
  int commands = f.CatPttMode == 1 ? 2 : 0;
  if (Digital().Active()) {
    Digital().RxRequest(true);
    commands += 2;
  }
  for (int i = 0; i < commands; ++i) Digital().RigToReceive("XSETBRAVO");
}

void KeyScreen::LocalCW_Click() {
  if (LocalCW.Value() != 1) return;
  auto* f = keying::Loaded();
  if (!f || !f->StartedFlag) return;
  vb::ResumeNext([&] {
    if (auto old = devices::SideToneBuffer(1)) old->Stop();
  });
  const float sixth = static_cast<float>(vb::Int(f->Sliders[3].Value) / 6);
  const double rate = vb::Val(vb::Trim(vb::StrSingle(sixth))) * 326.5;
  auto tone = devices::LoadWaveBuffer("cw.wav", 1, rate);
  if (!tone) return;
  tone->SetVolume(-10000);  // silent before it starts: no blip
  tone->Play(0);
  tone->Play(1);
  tone->SetVolume(-10000);
  if (ui::Forms::alive(f)) f->SideTone = tone;
}

void KeyScreen::WakePlayer() {
  if (devices::LocalCWText.empty() || clk::ShuttingDown()) return;
  if (auto* k = ui::Forms::find<KeyScreen>()) k->Timer1.Enabled = true;
}

void KeyScreen::Timer1_Timer() {
  if (devices::LocalCWText.empty() && !devices::LocalCWPlaying) {
    // nothing to play: the timer sleeps until a filler wakes it (a 1 ms tick that only
    // looks at an empty queue costs a core's worth of wake-ups)
    Timer1.Enabled = false;
    return;
  }
  if (devices::LocalCWText.empty() || devices::LocalCWPlaying) return;
  auto* f = keying::Loaded();
  if (!f) return;
  ui::FormRef<station::Hub> main(f);
  devices::SendAbort = false;
  // the tone of text that waits for an absent keyer is not on the air
  if (f->KeyedTextGoesOut()) StartTransmitLook();
  clk::DoEvents();
  if (!main) {
    devices::LocalCWPlaying = false;
    return;
  }
  do {
    // a keyer client's bytes go first: its characters join the queue
    if (f->MSComm4.PortOpen() && f->MSComm4.InBufferCount() > 0) clk::DoEvents();
    if (!main || clk::ShuttingDown()) {
      devices::LocalCWPlaying = false;
      return;
    }
    devices::LocalCWPlaying = true;
    if (devices::SendAbort) {
      devices::LocalCWText.clear();
      break;
    }
    const std::string code = vb::Left(devices::LocalCWText, 2);
    devices::LocalCWText = vb::Mid(devices::LocalCWText, 3);
    f->sendwave(code, vb::Val(f->CWSpeed.Text()) / 2.5, 1, 0);
    if (!main) {
      devices::LocalCWPlaying = false;
      return;
    }
  } while (!devices::LocalCWText.empty());
  EndKeyedTransmission();
  devices::SendAbort = false;
  devices::LocalCWPlaying = false;
}

}  // namespace keying
