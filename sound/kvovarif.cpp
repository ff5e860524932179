#include "sound/kvovarif.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "devices/send_state.h"
#include "station_if/window_place.h"
#include "settings/number_forms.h"
#include "station_if/station.h"
#include "station_if/tool_links.h"
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"

namespace sound {

namespace {

constexpr double kHidden = 4800;     // window height without the sub channel
constexpr double kSubShown = 5535;   // ... with it, before the 800 added
constexpr double kSpacer = 1935;     // height of the hidden spacer Command3
constexpr int kMinCarrier = 250, kMaxCarrier = 2750;  // ends of the carrier search
constexpr int kSearchStop = 15;      // dB: a search stops above this

const char* const kSpeeds[] = {"15.625", "31.25", "45.45", "62.5", "75.0", "125.0", "250.0"};
const char* const kCarriers[] = {"1200", "1500", "1750", "2000"};
const char* const kFftCaptions[] = {"FFT", "W.F.", "SYN", "WAV"};

std::string Flag(bool on) { return on ? "True" : "False"; }

// The fields of a settings file as the original reads them: a comma or a line end ends a
// field; blanks around it are dropped.
std::vector<std::string> Fields(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    size_t start = 0;
    while (true) {
      const size_t comma = line.find(',', start);
      out.push_back(vb::Trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

// A Boolean read as the original converts text: "True"/"False" in any case or a number.
bool TrueText(const std::string& t) {
  if (vb::UCase(t) == "TRUE") return true;
  if (auto v = vb::ToDouble(t)) return *v != 0;
  return false;
}

std::vector<std::string> OutputNames() {
  if (KVOVARIF::OutputDeviceNames) return KVOVARIF::OutputDeviceNames();
  std::vector<std::string> out;
  for (const auto& d : audio::OutputDevices()) out.push_back(d.description.empty() ? d.name : d.description);
  return out;
}

std::vector<std::string> InputNames() {
  if (KVOVARIF::InputDeviceNames) return KVOVARIF::InputDeviceNames();
  std::vector<std::string> out;
  for (const auto& d : audio::CaptureDevices()) out.push_back(d.name);
  return out;
}

}  // namespace

KVOVARIF::KVOVARIF() : ui::Form("KVOVARIF"), modem_(CreateModem()) {
  Caption = "KVO Digital Interface";
  Layout();
  Wire();
}

KVOVARIF::~KVOVARIF() = default;

// ---------------------------------------------------------------- design

void KVOVARIF::Layout() {
  Move(1200, 1200, 9600, kHidden);
  BorderStyle = 2;
  // first row: main channel mode and speed, figures
  CBMode(0).Move(120, 60, 1380, 315);
  CBMode(0).Style = 2;
  CBSpeed(0).Move(1560, 60, 900, 315);
  for (const char* s : kSpeeds) CBSpeed(0).AddItem(s);
  LSN(0).Move(2520, 90, 1140, 255);
  // second row: AFC, NET, carriers, timing
  BtnAFC(0).Move(120, 420, 600, 300);
  BtnNET.Move(780, 420, 600, 300);
  CBRX.Move(1440, 420, 780, 315);
  CBTX.Move(2280, 420, 780, 315);
  for (const char* c : kCarriers) {
    CBRX.AddItem(c);
    CBTX.AddItem(c);
  }
  CBRX.Text = "1500";
  CBTX.Text = "1500";
  LTiming(0).Move(3120, 450, 540, 255);
  // third row: views and search; fourth: filters and transmit
  for (int i = 0; i < 4; ++i) {
    BtnFFT(i).Move(120 + i * 600, 780, 570, 300);
    BtnFFT(i).Caption = kFftCaptions[i];
    BtnBPF(i).Move(120 + i * 600, 1140, 570, 300);
    BtnBPF(i).Caption = "BPF" + std::to_string(i + 1);
  }
  Command4.Move(2580, 780, 510, 300);
  Command4.Caption = "<";
  Command5.Move(3120, 780, 510, 300);
  Command5.Caption = ">";
  BtnTX.Move(2580, 1140, 510, 300);
  BtnTX.Caption = "TX";
  BtnTXOFF.Move(3120, 1140, 510, 300);
  BtnTXOFF.Caption = "TXOFF";
  BtnAFC(0).Caption = BtnAFC(1).Caption = "AFC";
  BtnNET.Caption = "NET";
  Dual.Caption = "Dual";
  // level bar, main view with its width bar, AFC indicator
  XMMVLvl(0).Move(3690, 60, 150, 1380);
  XMMVView.Move(3900, 60, 9600 - 4100, 1080);
  HSW.Move(3900, 1170, 9600 - 4100 - 900, 240);
  HSW.Min = 3000;
  HSW.Max = 1000;
  HSW.SmallChange = 1000;
  HSW.LargeChange = 1000;
  HSW.Value = 3000;
  AFCLvl.Move(9600 - 1100, 1170, 900, 240);
  // macro row, sub-channel switch, language
  for (int i = 0; i < 12; ++i) {
    Command2(i).Move(120 + i * 600, 1500, 570, 300);
    Command2(i).ToolTipText = "Right clck on button to enter the text to be sent";
  }
  Dual.Move(7380, 1500, 600, 300);
  LLang.Move(8040, 1530, 1400, 255);
  Command3.Move(9300, 1500, 100, kSpacer);
  Command3.Visible = false;
  // receive and transmit text
  for (int ch = 0; ch < 2; ++ch) {
    RxWindow(ch).MultiLine = true;
    RxWindow(ch).ScrollBars = 2;
    RxWindow(ch).Locked = true;
    RxWindow(ch).Move(60, 1860, 9400, 1600);
  }
  TxWindow.MultiLine = true;
  TxWindow.ScrollBars = 2;
  TxWindow.Move(60, kHidden - 1200, 9400, 420);
  // sub-channel row
  CBMode(1).Style = 2;
  CBMode(1).Move(120, 2520, 1380, 315);
  CBSpeed(1).Move(1560, 2520, 900, 315);
  BtnAFC(1).Move(2520, 2520, 600, 300);
  LFQ.Move(3180, 2550, 900, 255);
  LSN(1).Move(4140, 2550, 1140, 255);
  LTiming(1).Move(5340, 2550, 900, 255);
  XMMVLvl(1).Move(6300, 2520, 900, 300);
  XMMVView1.Move(7260, 2520, 2200, 315);
  for (ui::Control* c : SubChannel()) c->Visible = false;
  // menus
  FL.Caption = "File";
  ex.Caption = "Exit";
  SF.Caption = "Send File";
  SS.Caption = "Sound RX";
  STX.Caption = "Sound TX";
  mnuPopup.Caption = "mnuPopup";
  mnuPopup.Visible = false;
  mnuSetNotch.Caption = "&Set notch on here";
  mnuDelAllNotches.Caption = "&Delete all notches";
  mnuSep.Caption = "-";
  mnuTxCarrier.Caption = "Set &TX Carrier on here";
  // designed button states: AFC on for both channels
  BtnAFC(0).Pressed = 1;
  BtnAFC(1).Pressed = 1;
}

void KVOVARIF::Wire() {
  Modem& m = *modem_;
  for (ModemView* v : {&XMMVView, &XMMVView1, &AFCLvl}) v->Attach(&m);
  for (int ch = 0; ch < 2; ++ch) XMMVLvl(ch).Attach(&m);

  ex.Click.set([this] { ex_Click(); });
  SF.Click.set([this] { SF_Click(); });
  for (ui::StateMenu* item : RxItems()) item->Click.set([this, item] { SoundItem_Click(*item); });
  for (ui::StateMenu* item : TxItems()) item->Click.set([this, item] { SoundItem_Click(*item); });
  mnuSetNotch.Click.set([this] { mnuSetNotch_Click(); });
  mnuDelAllNotches.Click.set([this] { mnuDelAllNotches_Click(); });
  mnuTxCarrier.Click.set([this] { mnuTxCarrier_Click(); });

  Dual.Click.set([this] { Dual_Click(); });
  Command4.Click.set([this] { MoveLft(); });
  Command5.Click.set([this] { MoveRgt(); });
  for (int i = 0; i < 2; ++i) {
    CBMode(i).Click.set([this, i] { CBMode_Click(i); });
    CBSpeed(i).Click.set([this, i] { CBSpeed_Click(i); });
    BtnAFC(i).Click.set([this, i] { BtnAFC_Click(i); });
    RxWindow(i).KeyPress.set([this, i](int& k) { RxWindow_KeyPress(i, k); });
  }
  CBRX.Click.set([this] { CBRX_Click(); });
  CBTX.Click.set([this] { CBTX_Click(); });
  for (ui::ComboBox* box : {&CBRX, &CBTX, &CBSpeed(0), &CBSpeed(1)})
    box->KeyPress.set([this, box](int& k) { CarrierBox_KeyPress(*box, k); });
  BtnNET.Click.set([this] { BtnNET_Click(); });
  for (int i = 0; i < 4; ++i) {
    BtnBPF(i).Click.set([this, i] { BtnBPF_Click(i); });
    BtnFFT(i).Click.set([this, i] { BtnFFT_Click(i); });
  }
  HSW.Change.set([this] { HSW_Change(); });
  XMMVView.FreqClick.set([this](int16_t f) { XMMVView_FreqClick(f); });

  BtnTX.Click.set([this] { BtnTX_Click(); });
  BtnTX.AltClick.set([this] { BtnTX_AltClick(); });
  BtnTXOFF.Click.set([this] { BtnTXOFF_Click(); });
  TxWindow.GotFocus.set([this] { TxWindow_GotFocus(); });
  TxWindow.KeyPress.set([this](int& k) { TxWindow_KeyPress(k); });
  TxWindow.KeyDown.set([this](int& k, int shift) { TxWindow_KeyDown(k, shift); });
  TxWindow.KeyUp.set([this](int&, int) { keySpan_.reset(); });
  TxWindow.MouseDown.set([this](int, int, float, float) { keySpan_.reset(); });
  TxWindow.Change.set([this] { TxWindow_Change(); });
  for (int i = 0; i < 12; ++i)
    Command2(i).MouseDown.set([this, i](int b, int s, float x, float y) { Command2_MouseDown(i, b, s, x, y); });

  m.Draw.set([this] { MMVARI_Draw(); });
  m.Level.set([this] { MMVARI_Level(); });
  m.TxNext.set([this] { MMVARI_TxNext(); });
  m.TxSwitch.set([this](int16_t s) { MMVARI_TxSwitch(s); });
  m.TxState.set([this](int16_t s) { MMVARI_TxState(s); });
  m.SpeedChange.set([this](int16_t ch, double v) { MMVARI_SpeedChange(ch, v); });
  m.Timing.set([this](int16_t ch, int32_t v, bool ms) { MMVARI_Timing(ch, v, ms); });
  m.TxCarrierChange.set([this](int16_t f) { MMVARI_TxCarrierChange(f); });
  m.RxCarrierChange.set([this](int16_t ch, int16_t f) { MMVARI_RxCarrierChange(ch, f); });
  m.NetChange.set([this](int16_t s) { MMVARI_NetChange(s); });
  m.ModeChange.set([this](int16_t ch, int16_t i, std::string t) { MMVARI_ModeChange(ch, i, t); });
  m.RxChar.set([this](int16_t ch, std::string c, int32_t v) { MMVARI_RxChar(ch, c, v); });
  m.Failure.set([this](std::string why) { AppendMark(why); });
  m.OutputReady.set([this] { MMVARI_OutputReady(); });
}

std::vector<ui::Control*> KVOVARIF::SubChannel() {
  return {&CBMode(1), &CBSpeed(1), &BtnAFC(1), &LFQ, &LSN(1), &LTiming(1), &XMMVLvl(1), &XMMVView1, &RxWindow(1)};
}

// ---------------------------------------------------------------- life cycle

void KVOVARIF::Form_Load() {
  // the macros live in the keyboard window's file: its load reads them (this window may be
  // reopened at start-up before anything else has loaded the keyboard window)
  station::LoadKeyScreen();
  for (int i = 0; i < 12; ++i) {
    const std::string& macro = devices::MacroTexts[static_cast<size_t>(i)];
    if (!macro.empty()) Command2(i).Caption = vb::Left(macro, 3);
  }
  devices::SendAbort = false;
  FillDeviceMenus();
  Modem& m = *modem_;
  ModemHandle = m.ModemHandle();
  Caption = "KVO Digital Interface";
  const int16_t charSet = m.DefaultCharSet();  // the text windows show bytes as Latin-1
  XMMVView.ViewWidth = static_cast<int16_t>(HSW.Value());
  for (int ch = 0; ch < 2; ++ch) CBMode(ch).Clear();
  for (int16_t i = 0; i < m.ModeCount(); ++i)
    for (int ch = 0; ch < 2; ++ch) CBMode(ch).AddItem(m.ModeName(i));
  for (int16_t ch = 0; ch < 2; ++ch) m.ChannelCharSet(ch, charSet);
  SyncViewButtons();
  m.NetOn(BtnNET.Pressed() != 0);
  for (int16_t ch = 0; ch < 2; ++ch) m.AfcOn(ch, BtnAFC(ch).Pressed() != 0);
  station::PlaceByMainWindow(*this, station::PlaceSide::Below);  // the settings file's place replaces it
  // what the settings file restores is what the modem uses, from its start: the mode, the
  // NET and AFC buttons and the sound devices (a family without a tick: the modem's own,
  // the default); the modem then opens those devices only
  if (ReadPos()) {
    if (CBMode(0).ListIndex() >= 0) CBMode_Click(0);
    m.NetOn(BtnNET.Pressed() != 0);
    m.AfcOn(0, BtnAFC(0).Pressed() != 0);
    const std::string rx = DevicePart(RxSound()), tx = DevicePart(TxSound());
    if (!rx.empty() || !tx.empty()) m.DeviceString((rx.empty() ? "-1" : rx) + "," + (tx.empty() ? "-1" : tx));
  }
  m.StartOption(true);
  m.ChannelOption(1, true);
}

bool KVOVARIF::ReadPos() {
  auto lines = files::ReadLines(PosFile);
  if (!lines) return false;
  const std::vector<std::string> fields = Fields(*lines);
  Modem& m = *modem_;
  auto number = [](const std::string& t) { return vb::Val(t); };
  auto pressed = [](ModemButton& b, const std::string& t) { b.Pressed = t == "False" ? 0 : 1; };
  for (size_t i = 0; i < fields.size() && i < 33; ++i) {
    const std::string& t = fields[i];
    const int line = static_cast<int>(i) + 1;
    switch (line) {
      case 1:
      case 2:
        if (number(t) > 0) {
          (line == 1 ? Top : Left) = number(t);
          station::PlaceReadFromFile(*this);
        }
        break;
      case 3: if (number(t) >= 2900) Height = number(t); break;
      case 4: if (number(t) >= 3000) Width = number(t); break;
      case 5:
        for (int k = 0; k < CBMode(0).ListCount(); ++k)
          if (CBMode(0).List(k) == t) CBMode(0).Text = t;
        break;
      case 6:
        if (number(t) > 0)
          if (auto hz = vb::CInt(number(t))) m.RxCarrier(0, *hz);
        break;
      case 7: pressed(BtnAFC(0), t); break;
      case 8: pressed(BtnNET, t); break;
      case 9: case 10: case 11: case 12: pressed(BtnFFT(line - 9), t); break;
      case 13:
        if (t != "False") {
          Dual.Pressed = 1;
          DullIt(1);
          Dual.Latched = true;
        }
        break;
      case 19:
        if (TrueText(t)) ChooseSound(true, 0);
        break;
      default: {
        // 14 DF, 15-18 S0-S3, 20-23 TXS0-TXS3, 24-28 S4-S8, 29-33 TXS4-TXS8: the last one
        // ticked in a family is its device
        if (t != "True") break;
        if (line <= 18) ChooseSound(false, line - 14);
        else if (line <= 23) ChooseSound(true, line - 19);
        else if (line <= 28) ChooseSound(false, line - 24 + 5);
        else ChooseSound(true, line - 29 + 5);
      }
    }
    if (line == 12) ApplyView();
  }
  SyncViewButtons();
  return true;
}

void KVOVARIF::WritePos() {
  const auto place = station::PlaceLines(
      *this, PosFile, {rigini::PrintWhole(std::llround(Top())), rigini::PrintWhole(std::llround(Left()))});
  files::TextWriter w(PosFile);
  w.Line(place[0]);
  w.Line(place[1]);
  w.Line(rigini::PrintWhole(std::llround(Height())));
  w.Line(rigini::PrintWhole(std::llround(Width())));
  w.Line(CBMode(0).Text());
  w.Line(rigini::PrintWhole(modem_->RxCarrier(0)));
  w.Line(Flag(BtnAFC(0).Pressed() != 0));
  w.Line(Flag(BtnNET.Pressed() != 0));
  for (int i = 0; i < 4; ++i) w.Line(Flag(BtnFFT(i).Pressed() != 0));
  w.Line(Flag(Dual.Pressed() != 0));
  for (int i = 0; i <= 4; ++i) w.Line(Flag(RxSound() == i));  // DF, S0-S3
  for (int i = 0; i <= 4; ++i) w.Line(Flag(TxSound() == i));  // TXDF, TXS0-TXS3
  for (int i = 5; i <= 9; ++i) w.Line(Flag(RxSound() == i));  // S4-S8
  for (int i = 5; i <= 9; ++i) w.Line(Flag(TxSound() == i));  // TXS4-TXS8
  w.Close();  // a settings file that cannot be written keeps the old one
}

void KVOVARIF::Form_Activate() { DigitalActive = true; }

void KVOVARIF::Form_Unload(int& Cancel) {
  DigitalActive = false;
  ++search_;  // a carrier search still running stops
  // a transmission in progress ends with the window: modem and rig back to receive (by the
  // commands held for its end, or by one); text held for want of an output goes with it
  const bool transmitting = modem_->Transmit() || txOn_;
  if (modem_->Transmit()) modem_->Transmit(false);
  txOn_ = holding_ = false;
  heldRig_.clear();
  std::vector<std::string> commands;
  commands.swap(rigOnReceive_);
  if (commands.empty() && transmitting && PttByCommand()) commands.push_back("XSETBRAVO");
  SendRigCommands(std::move(commands));
  WritePos();
}

void KVOVARIF::ex_Click() { ui::Forms::Unload(*this); }

void KVOVARIF::Form_Resize() {
  if (resizing_ || WindowState() != ui::vbNormal) return;
  resizing_ = true;
  double H = Height();
  const double W = Width();
  if (H < 2900) H = 2900;
  if (H < 4600 && CBMode(1).Visible()) H = 4600;
  if (H != Height()) Height = H;
  resizing_ = false;
  TxWindow.Top = H - 1200;
  RxWindow(0).Width = W - 200;
  TxWindow.Width = W - 200;
  if (W - 4100 > 0) {
    XMMVView.Width = W - 4100;
    HSW.Width = std::max(300.0, W - 5000);
    AFCLvl.Left = W - 1100;
  }
  if (RxWindow(0).Height() < 100) {
    RxWindow(0).Height = 100;
    return;
  }
  if (RxWindow(1).Visible() && RxWindow(1).Height() < 100) {
    RxWindow(1).Height = 100;
    return;
  }
  const double row = H / 1.9;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&CBMode(1), &CBSpeed(1), &BtnAFC(1), &LFQ, &LSN(1),
                                                            &LTiming(1), &XMMVLvl(1), &XMMVView1})
    c->Top = row;
  if (CBMode(1).Visible())
    RxWindow(0).Height = H - CBMode(1).Top() - kSpacer + 250;
  else if (H - 3200 > 100)
    RxWindow(0).Height = H - 3200;
  RxWindow(1).Top = CBMode(1).Top() + 400;
  RxWindow(1).Height = RxWindow(0).Height();
  RxWindow(1).Width = RxWindow(0).Width();
}

// ---------------------------------------------------------------- sound-device menus

std::vector<ui::StateMenu*> KVOVARIF::RxItems() { return {&DF, &S0, &S1, &S2, &S3, &S4, &S5, &S6, &S7, &S8, &S9}; }

std::vector<ui::StateMenu*> KVOVARIF::TxItems() {
  return {&TXDF, &TXS0, &TXS1, &TXS2, &TXS3, &TXS4, &TXS5, &TXS6, &TXS7, &TXS8, &TXS9};
}

void KVOVARIF::FillDeviceMenus() {
  // every item is drawn from the list: an item without a device is empty and not offered
  auto fill = [](const std::vector<ui::StateMenu*>& items, const std::vector<std::string>& names) {
    items[0]->Caption = SoundMapper;
    for (size_t n = 1; n < items.size(); ++n) {
      const bool device = n - 1 < names.size();
      items[n]->Caption = device ? vb::Left(names[n - 1], 31) : std::string();
      items[n]->Visible = device;
    }
  };
  fill(TxItems(), OutputNames());
  fill(RxItems(), InputNames());
}

void KVOVARIF::SoundItem_Click(ui::StateMenu& item) {
  for (bool transmit : {false, true}) {
    const auto items = transmit ? TxItems() : RxItems();
    const auto at = std::find(items.begin(), items.end(), &item);
    if (at != items.end()) ChooseSound(transmit, static_cast<int>(at - items.begin()));
  }
  SetSound();
}

void KVOVARIF::ChooseSound(bool transmit, int entry) {
  (transmit ? txSound_ : rxSound_) = entry;
  const auto items = transmit ? TxItems() : RxItems();
  for (size_t i = 0; i < items.size(); ++i) items[i]->Checked = static_cast<int>(i) == entry;
}

std::string KVOVARIF::DevicePart(int entry) {
  if (entry < 0) return {};
  return entry == 0 ? "-1" : std::to_string(entry - 1);
}

std::string KVOVARIF::DeviceString() { return DevicePart(RxSound()) + "," + DevicePart(TxSound()); }

void KVOVARIF::SetSound() { modem_->DeviceString(DeviceString()); }

// ---------------------------------------------------------------- tuning and displays

void KVOVARIF::DullIt(int x) {
  if (x == 1) {
    for (ui::Control* c : SubChannel()) c->Visible = true;
    Height = kSubShown;
    Height = Height() + 800;
  } else {
    for (ui::Control* c : SubChannel()) c->Visible = false;
    Height = kHidden;
  }
  Height = Height() + 1;
  Height = Height() - 1;
}

void KVOVARIF::Dual_Click() {
  if (Dual.Latched()) {
    Dual.Latched = false;
    Dual.Pressed = 0;
    DullIt(2);
  } else {
    Dual.Pressed = 1;
    Dual.Latched = true;
    DullIt(1);
  }
}

void KVOVARIF::MoveLft() { Search(-1); }
void KVOVARIF::MoveRgt() { Search(+1); }

void KVOVARIF::SetCarrierBox(int value) {
  CBRX.Text = std::to_string(value);
  modem_->RxCarrier(0, static_cast<int16_t>(value));
}

// Moves the main carrier away from the present signal, then 1 Hz a step until a signal
// stronger than 15 dB or the end of the band.
void KVOVARIF::Search(int direction) {
  ui::FormRef<KVOVARIF> me(this);
  const int serial = ++search_;
  auto going = [&] { return me && serial == search_ && !clk::ShuttingDown(); };
  clk::DoEvents();
  if (!going()) return;
  auto value = [this] { return static_cast<int>(std::clamp(vb::Val(CBRX.Text()), -32768.0, 32767.0)); };
  auto inside = [&](int v) { return direction < 0 ? v > kMinCarrier : v < kMaxCarrier; };
  int v = value();
  if (direction < 0 ? v > kMinCarrier + 20 : v < kMaxCarrier) SetCarrierBox(std::clamp(v + 20 * direction, 0, 32767));
  while (inside(value())) {
    clk::Wait(0.004);
    if (!going()) return;
    clk::DoEvents();
    if (!going()) return;
    SetCarrierBox(std::clamp(value() + direction, 0, 32767));
    if (modem_->SignalToNoise(0) > kSearchStop) break;
  }
}

int16_t KVOVARIF::GetViewIndex() {
  if (XMMVView.ViewType() < 2) return XMMVView.ViewType();
  return static_cast<int16_t>(modem_->ScopeMode() + 1);
}

void KVOVARIF::SyncViewButtons() {
  const int16_t view = GetViewIndex();
  for (int i = 0; i < 4; ++i) BtnFFT(i).Pressed = i == view ? 1 : 0;
  const int16_t bpf = modem_->BpfLevel();
  for (int i = 0; i < 4; ++i) BtnBPF(i).Pressed = i == bpf ? 1 : 0;
}

// The view the pressed view buttons ask for (the settings file's rule).
void KVOVARIF::ApplyView() {
  if (BtnFFT(2).Pressed()) {
    XMMVView.ViewType = 2;
    modem_->ScopeMode(1);
  } else if (BtnFFT(3).Pressed()) {
    XMMVView.ViewType = 2;
    modem_->ScopeMode(2);
  } else {
    XMMVView.ViewType = BtnFFT(1).Pressed() ? 1 : 0;
    modem_->ScopeMode(0);
  }
}

void KVOVARIF::CBMode_Click(int i) { modem_->ChannelMode(static_cast<int16_t>(i), CBMode(i).Text()); }

std::optional<double> KVOVARIF::TypedNumber(ui::ComboBox& box, bool whole, const std::string& inUse,
                                            const char* what) {
  const std::string typed = box.Text();
  std::optional<double> v = vb::ToDouble(typed);
  if (v && whole && !vb::CInt(*v)) v.reset();
  if (v && !(*v > 0)) v.reset();
  if (v) return v;
  box.Text = inUse;
  AppendMark("\"" + typed + "\" is not a " + what);
  return std::nullopt;
}

void KVOVARIF::CBSpeed_Click(int i) {
  const double speed = modem_->ChannelSpeed(static_cast<int16_t>(i));
  const std::string inUse = speed > 0 ? vb::CStr(speed) : std::string();
  if (auto baud = TypedNumber(CBSpeed(i), false, inUse, "speed in baud"))
    modem_->ChannelSpeed(static_cast<int16_t>(i), *baud);
}

void KVOVARIF::CBRX_Click() {
  if (auto hz = TypedNumber(CBRX, true, std::to_string(modem_->RxCarrier(0)), "carrier in Hz"))
    modem_->RxCarrier(0, *vb::CInt(*hz));
}

void KVOVARIF::CBTX_Click() {
  if (auto hz = TypedNumber(CBTX, true, std::to_string(modem_->TxCarrier()), "carrier in Hz"))
    modem_->TxCarrier(*vb::CInt(*hz));
}

// Enter confirms what was typed into a carrier or speed box, as a pick from its list does.
void KVOVARIF::CarrierBox_KeyPress(ui::ComboBox& box, int& KeyAscii) {
  if (KeyAscii != 13) return;
  KeyAscii = 0;
  if (&box == &CBRX)
    CBRX_Click();
  else if (&box == &CBTX)
    CBTX_Click();
  else
    CBSpeed_Click(&box == &CBSpeed(1) ? 1 : 0);
}

void KVOVARIF::BtnNET_Click() { modem_->NetOn(BtnNET.Pressed() != 0); }

void KVOVARIF::BtnAFC_Click(int i) { modem_->AfcOn(static_cast<int16_t>(i), BtnAFC(i).Pressed() != 0); }

void KVOVARIF::BtnBPF_Click(int i) {
  modem_->BpfLevel(static_cast<int16_t>(i));
  SyncViewButtons();
}

void KVOVARIF::BtnFFT_Click(int i) {
  static const int16_t types[] = {0, 1, 2, 2}, scopes[] = {0, 0, 1, 2};
  if (i < 0 || i > 3) return;
  XMMVView.ViewType = types[i];
  modem_->ScopeMode(scopes[i]);
  SyncViewButtons();
}

void KVOVARIF::HSW_Change() { XMMVView.ViewWidth = static_cast<int16_t>(HSW.Value()); }

void KVOVARIF::XMMVView_FreqClick(int16_t f) {
  if (XMMVView.NotchHit() != 0) {
    modem_->DeleteNotch(static_cast<int16_t>(XMMVView.NotchHit() - 1));
    return;
  }
  ui::FormRef<KVOVARIF> me(this);
  ViewClickFreq = f;
  XMMVView.MarkerFreq = f;
  mnuPopup_Click();
  PopupMenu(mnuPopup);
  if (me) XMMVView.MarkerFreq = 0;
}

void KVOVARIF::mnuPopup_Click() { mnuDelAllNotches.Enabled = modem_->NotchCount() != 0; }
void KVOVARIF::mnuSetNotch_Click() { modem_->SetNotch(ViewClickFreq); }
void KVOVARIF::mnuDelAllNotches_Click() { modem_->DeleteNotch(-1); }
void KVOVARIF::mnuTxCarrier_Click() { modem_->TxCarrier(ViewClickFreq); }

void KVOVARIF::MMVARI_Draw() { XMMVView.DrawMainAlt(ModemHandle); }

void KVOVARIF::MMVARI_Level() {
  Modem& m = *modem_;
  XMMVView.DrawMain(ModemHandle);
  XMMVLvl(0).DrawLevel(ModemHandle, 0);
  XMMVLvl(1).DrawLevel(ModemHandle, 1);
  AFCLvl.DrawAfc(ModemHandle, 0);
  for (int16_t ch = 0; ch < 2; ++ch) LSN(ch).Caption = "S/N=" + std::to_string(m.SignalToNoise(ch)) + "dB";
  XMMVView1.DrawSub(ModemHandle, 1);
}

void KVOVARIF::MMVARI_SpeedChange(int16_t ch, double speed) {
  if (ch == 0 || ch == 1) CBSpeed(ch).Text = vb::CStr(speed);
}

void KVOVARIF::MMVARI_Timing(int16_t ch, int32_t v, bool ms) {
  if (ch != 0 && ch != 1) return;
  LTiming(ch).Caption = ms ? vb::Str(v * 0.01) + "ms" : vb::Str(v) + "ppm";
}

void KVOVARIF::MMVARI_TxCarrierChange(int16_t f) { CBTX.Text = std::to_string(f); }

void KVOVARIF::MMVARI_RxCarrierChange(int16_t ch, int16_t f) {
  if (ch == 0)
    CBRX.Text = std::to_string(f);
  else
    LFQ.Caption = vb::Str(f) + "Hz";
}

void KVOVARIF::MMVARI_NetChange(int16_t s) { BtnNET.Pressed = s; }

void KVOVARIF::MMVARI_ModeChange(int16_t ch, int16_t m, const std::string&) {
  if (ch != 0 && ch != 1) return;
  CBMode(ch).ListIndex = m;  // its click hands the mode to the modem
  LLang.Caption = modem_->LangName(ch);
}

// ---------------------------------------------------------------- transmit and receive

void KVOVARIF::SendRig(const char* command) {
  if (PttByCommand()) station::SendData(command);
}

bool KVOVARIF::PttByCommand() {
  return station::PttByCommand();
}

// The send queue. The transmit window's text from TxSentCount on waits and goes to the
// modem as it asks (TxNext); text queued from anywhere else, and the return to receive, come
// after it, the waiting text handed over first. The sent part leaves the window when it
// takes the focus or the modem is back in receive; what waits stays and goes out. An edit
// keeps the air order (send_queue.h). So every character typed or pasted goes out once and
// in the order it came, whatever a macro, a click, an edit or the focus does.
//
// Transmissions: the window counts one as on from its start (StartModem) until it has seen
// its end (TransmissionEnded), and holds the rig commands for that end. The modem's report
// of its return to receive comes through the event loop: a start in between (a key typed
// then) takes the ended transmission's end first, and the late report is then ignored, so
// that its rig commands never take the rig off the air during the next one.

size_t KVOVARIF::SentMark() {
  return static_cast<size_t>(std::clamp<int32_t>(TxSentCount, 0, static_cast<int32_t>(TxWindow.Text().size())));
}

std::string KVOVARIF::Waiting() { return TxWindow.Text().substr(SentMark()); }

void KVOVARIF::ShowTx(const std::string& text, int caret) {
  const bool was = writing_;
  writing_ = true;
  TxWindow.Text = text;
  writing_ = was;
  TxWindow.SelStart = caret;
}

void KVOVARIF::HandOverWaiting() {
  const size_t sent = SentMark();
  if (sent >= TxWindow.Text().size()) return;
  const std::string waiting = TxWindow.Text().substr(sent);
  TxSentCount = static_cast<int32_t>(TxWindow.Text().size());
  modem_->SendText(waiting);
}

void KVOVARIF::DropSentText() {
  const size_t sent = SentMark();
  TxSentCount = 0;
  if (sent == 0) return;
  const int caret = TxWindow.SelStart();
  ShowTx(TxWindow.Text().substr(sent), std::max(0, caret - static_cast<int>(sent)));
}

std::string KVOVARIF::TxProblem() {
  if (modem_->Transmit()) return {};
  if (txOn_) {
    ui::FormRef<KVOVARIF> me(this);
    TransmissionEnded();
    if (!me) return "the digital window closed";
  }
  return modem_->TxProblem();
}

bool KVOVARIF::Begin() {
  const std::string why = TxProblem();
  if (why.empty()) return true;
  Hold(why);
  return false;
}

void KVOVARIF::Hold(const std::string& why) {
  holding_ = true;
  if (heldSaid_) return;
  heldSaid_ = true;
  AppendMark(why + ": nothing is sent; the text waits for an output chosen in Sound TX");
}

void KVOVARIF::StartModem() {
  if (modem_->Transmit()) return;
  if (txOn_) {
    ui::FormRef<KVOVARIF> me(this);
    TransmissionEnded();
    if (!me) return;
  }
  modem_->Transmit(true);
  if (!modem_->Transmit()) {
    if (const std::string why = modem_->TxProblem(); !why.empty()) Hold(why);
    return;
  }
  txOn_ = true;
  receiveAsked_ = false;
  if (!holding_) return;
  // what waited for an output goes now, and back to receive after it when that was asked
  holding_ = heldSaid_ = false;
  std::vector<std::string> commands;
  commands.swap(heldRig_);
  if (heldReceive_) {
    heldReceive_ = false;
    ReceiveWhenSent();
    for (auto& c : commands) rigOnReceive_.push_back(std::move(c));
  }
}

void KVOVARIF::QueueText(const std::string& text) {
  if (!modem_->Transmit()) {
    // no transmission (its output cannot be used): the text waits in the window
    std::string t = TxWindow.Text() + text;
    ShowTx(t, static_cast<int>(t.size()));
    return;
  }
  HandOverWaiting();
  modem_->SendText(text);
}

void KVOVARIF::ReceiveWhenSent() {
  if (modem_->Transmit()) {
    HandOverWaiting();
    receiveAsked_ = true;
  } else if (holding_) {
    heldReceive_ = true;
  }
  modem_->RxRequest(true);
}

void KVOVARIF::RigToReceive(const std::string& command) {
  if (modem_->Transmit())
    rigOnReceive_.push_back(command);
  else if (holding_)
    heldRig_.push_back(command);
  else
    station::SendData(command);
}

void KVOVARIF::SendRigCommands(std::vector<std::string> commands) {
  ui::FormRef<KVOVARIF> me(this);
  for (const std::string& command : commands) {
    if (!station::Window()) return;
    station::SendData(command);
    if (!me) return;
  }
}

void KVOVARIF::TransmissionEnded() {
  txOn_ = false;
  DropSentText();
  TxWindow.SelStart = static_cast<int>(TxWindow.Text().size());
  DrawTxButton(0);
  std::vector<std::string> commands;
  commands.swap(rigOnReceive_);
  const std::string why = modem_->TxProblem();
  if (!why.empty() && (modem_->TxPending() > 0 || !TxWindow.Text().empty())) {
    // ended for want of an output: what it had not sent waits for one, the rig leaves the
    // air now and the return to receive that was asked is kept for then
    heldReceive_ = heldReceive_ || receiveAsked_;
    for (const auto& c : commands) heldRig_.push_back(c);
    if (commands.empty() && PttByCommand()) commands = {"XSETBRAVO", "XSETBRAVO"};
    ui::FormRef<KVOVARIF> me(this);
    Hold(why);
    if (!me) return;
  }
  receiveAsked_ = false;
  SendRigCommands(std::move(commands));
}

// An output opened: text that waited for one goes out.
void KVOVARIF::MMVARI_OutputReady() {
  if (!holding_ || modem_->Transmit()) return;
  if (modem_->TxPending() < 1 && TxWindow.Text().empty()) {
    holding_ = heldSaid_ = heldReceive_ = false;
    heldRig_.clear();
    return;
  }
  ui::FormRef<KVOVARIF> me(this);
  if (!Begin()) return;
  SendRig("XSETALPHA");
  if (me) StartModem();
}

// An edit, wherever it landed, keeps the air order: what the modem has stays as it went,
// what the edit took out of the waiting text goes, and what it put in joins the end.
void KVOVARIF::TxWindow_Change() {
  const std::optional<TextSpan> span = keySpan_;
  keySpan_.reset();
  if (!writing_ && ui::DispatchScope::depth() > 0) {
    const size_t sent = std::min(static_cast<size_t>(std::max<int32_t>(TxSentCount, 0)), shownTx_.size());
    const RequeuedText kept = Requeue(shownTx_, sent, TxWindow.Text(), TxWindow.SelStart(), span);
    if (kept.text != TxWindow.Text()) ShowTx(kept.text, kept.caret);
  }
  shownTx_ = TxWindow.Text();
  // while the modem goes back to receive it asks for nothing more: keys typed then go now
  if (modem_->RxRequested()) HandOverWaiting();
}

// A key's edit (Delete, a paste) replaces the selection it finds.
void KVOVARIF::TxWindow_KeyDown(int&, int) { keySpan_ = TextSpan{TxWindow.SelStart(), TxWindow.SelLength()}; }

void KVOVARIF::BtnTX_Click() {
  devices::SendAbort = false;
  // the click turns the modem's state over, whatever the button showed of it (the modem
  // tells its state a moment later)
  const bool start = !modem_->Transmit();
  ui::FormRef<KVOVARIF> me(this);
  if (start && !Begin()) {
    if (me) BtnTX.Pressed = 0;  // nothing keyed: no transmit face
    return;
  }
  if (!me) return;
  BtnTX.Pressed = start ? 1 : 0;
  if (start) {
    DropSentText();
    StartModem();
    SendRig("XSETALPHA");
  } else {
    ReceiveWhenSent();
    if (PttByCommand()) {
      RigToReceive("XSETBRAVO");
      RigToReceive("XSETBRAVO");
    }
  }
}

void KVOVARIF::BtnTX_AltClick() { modem_->TxCommand(4); }

bool KVOVARIF::Transmitting() { return modem_->Transmit() || txOn_; }

void KVOVARIF::StopTransmission() {
  TxSentCount = static_cast<int32_t>(TxWindow.Text().size());
  rigOnReceive_.clear();
  holding_ = heldSaid_ = heldReceive_ = receiveAsked_ = false;
  heldRig_.clear();
  if (!modem_->Transmit() && !txOn_) DropSentText();  // no report of an end is to come
  modem_->Transmit(false);
}

void KVOVARIF::BtnTXOFF_Click() {
  ui::FormRef<KVOVARIF> me(this);
  // stopped at once: what waits goes with the transmission (and text held for want of an
  // output), and the rig returns now
  StopTransmission();
  SendRig("XSETBRAVO");
  if (me) SendRig("XSETBRAVO");
}

// The window empties when it takes the focus: what the modem has of it goes, what waits
// stays and goes out next.
void KVOVARIF::TxWindow_GotFocus() {
  DropSentText();
  TxWindow.SelStart = static_cast<int>(TxWindow.Text().size());
}

void KVOVARIF::TxWindow_KeyPress(int& KeyAscii) {
  devices::SendAbort = false;
  if (KeyAscii == 27) {
    // Esc stops the senders and keys nothing
    devices::SendAbort = true;
    KeyAscii = 0;
    return;
  }
  ui::FormRef<KVOVARIF> me(this);
  // typed in receive: the rig is keyed (when the window's transmission starts, not on every
  // key) and the modem transmits; without a usable output the key only waits in the window
  if (!modem_->Transmit() && Begin()) {
    if (!me) return;
    SendRig("XSETALPHA");
    if (!me) return;
    DropSentText();
    StartModem();
  }
  if (!me) return;
  const int caret = TxWindow.SelStart();
  if (modem_->Transmit() && caret < TxSentCount) TxWindow.SelStart = static_cast<int>(TxWindow.Text().size());
  // a backspace right behind the last character sent takes it back on the air
  const int at = TxWindow.SelStart();
  if (KeyAscii == 8 && modem_->Transmit() && TxSentCount > 0 && at == TxSentCount && TxWindow.SelLength() == 0) {
    modem_->SendText(std::string(1, '\b'));
    const std::string& t = TxWindow.Text();
    const int back = at >= 2 && t[static_cast<size_t>(at) - 2] == '\r' && t[static_cast<size_t>(at) - 1] == '\n' ? 2 : 1;
    TxSentCount = at - back;
  }
  keySpan_ = TextSpan{TxWindow.SelStart(), TxWindow.SelLength()};
  // a key typed over a selection of itself changes nothing the editor sees: it still joins
  // the end
  const std::string typed = KeyAscii == 13 ? std::string("\r\n") : std::string(1, static_cast<char>(KeyAscii));
  if ((KeyAscii >= 32 || KeyAscii == 13) && TxWindow.SelLength() > 0 && TxWindow.SelText() == typed) {
    const RequeuedText kept = Requeue(TxWindow.Text(), SentMark(), TxWindow.Text(), TxWindow.SelStart(), keySpan_);
    keySpan_.reset();
    KeyAscii = 0;
    ShowTx(kept.text, kept.caret);
  }
}

void KVOVARIF::MMVARI_TxNext() {
  const int caret = TxWindow.SelStart();
  TxWindow.SelStart = TxSentCount;
  TxWindow.SelLength = 1;
  const std::string c = TxWindow.SelText();
  if (!c.empty()) {
    modem_->SendText(c);
    ++TxSentCount;
  }
  TxWindow.SelStart = caret;
  TxWindow.SelLength = 0;
}

void KVOVARIF::DrawTxButton(int16_t s) {
  BtnTX.Caption = s == 0 ? "TX" : s == 1 ? "RX" : s == 2 ? "ReqRX" : s == 3 ? "Wait" : "Tone";
  BtnTX.Pressed = s;
}

void KVOVARIF::MMVARI_TxState(int16_t s) {
  if (s != 0) {
    DrawTxButton(s);
    return;
  }
  // a newer transmission is on: its start took this one's end
  if (modem_->Transmit()) return;
  ui::FormRef<KVOVARIF> me(this);
  const bool ended = txOn_;
  if (ended) {
    TransmissionEnded();  // the sent part goes, and the rig follows the modem
  } else {
    DrawTxButton(0);
  }
  if (!me || !ended || holding_) return;
  // keys typed as the transmission ended (after its last request) go out in a new one
  if (TxWindow.Text().empty() || !Begin()) return;
  if (!me) return;
  SendRig("XSETALPHA");
  if (me) StartModem();
}

// "<TX hh:mm:ss>" or "<RX hh:mm:ss>" on a line of its own in the main receive window.
void KVOVARIF::MMVARI_TxSwitch(int16_t s) {
  const long t = static_cast<long>(std::floor(clk::Timer()));
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02ld:%02ld:%02ld", t / 3600 % 24, t / 60 % 60, t % 60);
  AppendMark(std::string(s ? "TX" : "RX") + " " + stamp);
}

void KVOVARIF::AppendMark(const std::string& text) {
  ui::TextBox& box = RxWindow(0);
  box.SelStart = static_cast<int>(box.Text().size());
  box.SelText = "\r\n<" + text + ">\r\n";
  Keep(box);
  box.SelStart = static_cast<int>(box.Text().size());
}

// Keeps the newest RxKeep characters, from the start of a line where one begins soon.
void KVOVARIF::Keep(ui::TextBox& box) {
  const std::string& t = box.Text();
  if (t.size() <= RxKeep) return;
  size_t cut = t.size() - RxKeep;
  if (t[cut] == '\n') ++cut;
  box.Text = t.substr(cut);
  box.SelStart = static_cast<int>(box.Text().size());
}

void KVOVARIF::MMVARI_RxChar(int16_t ch, const std::string& c, int32_t) {
  if (ch != 0 && ch != 1) return;
  if (c == "\n") return;
  if (c == "\b")
    TrimRxText(ch);
  else
    AppendRxChar(ch, c);
}

void KVOVARIF::AppendRxChar(int16_t ch, const std::string& c) {
  if (!DigitalActive) return;
  if (ch == 1 && !RxWindow(1).Visible()) return;
  ui::TextBox& box = RxWindow(ch);
  const std::string text = c == "\r" ? "\r\n" : c;
  box.SelStart = static_cast<int>(box.Text().size());
  box.SelLength = 0;
  box.SelText = text;
  Keep(box);
  box.SelStart = static_cast<int>(box.Text().size());
}

void KVOVARIF::TrimRxText(int16_t ch) {
  if (!DigitalActive) return;
  ui::TextBox& box = RxWindow(ch);
  const int n = static_cast<int>(box.Text().size());
  if (n == 0) return;
  const int cut = box.Text().back() == '\n' && n >= 2 ? 2 : 1;
  box.SelStart = n - cut;
  box.SelLength = cut;
  box.SelText = "";
  box.SelLength = 0;
}

void KVOVARIF::RxWindow_KeyPress(int, int& KeyAscii) {
  if (KeyAscii == 27) devices::SendAbort = true;
}

void KVOVARIF::Command2_MouseDown(int Index, int Button, int, float, float) {
  if (Index < 0 || Index > 11) return;
  ui::FormRef<KVOVARIF> me(this);
  Command2(Index).SetFocus();
  devices::MacroSending = false;
  devices::MacroBreak = false;
  devices::SendAbort = false;
  const std::string& macro = devices::MacroTexts[static_cast<size_t>(Index)];
  if (Button == ui::vbRightButton) {
    // a cancelled edit keeps the macro
    if (station::EditMacro(Index) && me && !macro.empty()) Command2(Index).Caption = vb::Left(macro, 3);
    return;
  }
  devices::MacroSending = true;
  devices::MacroIndex = static_cast<int16_t>(Index);
  // what is typed and still waits goes first; the window then shows the macro (without a
  // usable output the macro joins what waits in the window, through the sender below)
  const bool held = !TxProblem().empty();
  if (!me) return;
  if (!held) HandOverWaiting();
  if (!TxWindow.SetFocus()) TxWindow_GotFocus();
  if (!held) {
    // the macro goes to the modem from the keyboard window's sender: what the transmit
    // window shows of it counts as handed over, so the modem's requests do not send it again
    const std::string body = vb::Mid(macro, 4, 1024);
    TxSentCount = static_cast<int32_t>(body.size());
    ShowTx(body, static_cast<int>(body.size()));
  }
  station::SendMacro(Index);
  if (!me) return;
  TxWindow.SetFocus();
  station::MacroPause();
  if (!me) return;
  devices::MacroSending = false;
}

void KVOVARIF::SF_Click() {
  station::ShowFileChooser("MMVARI", "txt");
}

}  // namespace sound
