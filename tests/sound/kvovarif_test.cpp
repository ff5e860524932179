// The digital-mode window on a fake modem: its load steps and settings file, the sound
// menus, the layout, tuning and the modem's events, and the text side with the rig keyed
// by command.
#include <algorithm>
#include <cmath>

#include "keying/key_screen.h"
#include "keying/send_windows.h"
#include "platform/basic/vb.h"
#include "setups/directory.h"
#include "tests/sound/kvovarif_fixture.h"
#include "tests/support/faces.h"

namespace {

using sound::KVOVARIF;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------- load and settings file

TEST_F(DigitalTest, LoadHandsTheModemItsStartValuesWithoutASettingsFile) {
  devices::MacroTexts[0] = "CQ CQ DE";
  devices::MacroTexts[11] = "73 TU";
  devices::SendAbort = true;
  auto& w = Load();
  EXPECT_FALSE(w.Visible());
  EXPECT_FALSE(sound::DigitalActive) << "loaded hidden: not active";
  EXPECT_EQ(w.Caption(), "KVO Digital Interface");
  EXPECT_EQ(w.Command2(0).Caption(), "CQ ");
  EXPECT_EQ(w.Command2(11).Caption(), "73 ");
  EXPECT_EQ(w.Command2(5).Caption(), "");
  EXPECT_FALSE(devices::SendAbort);
  EXPECT_EQ(w.ModemHandle, 4711);
  EXPECT_EQ(w.CBMode(0).Items(), (Lines{"BPSK", "RTTY"}));
  EXPECT_EQ(w.CBMode(1).Items(), (Lines{"BPSK", "RTTY"}));
  EXPECT_EQ(w.CBSpeed(0).Items(), (Lines{"15.625", "31.25", "45.45", "62.5", "75.0", "125.0", "250.0"}));
  EXPECT_TRUE(w.CBSpeed(1).Items().empty());
  EXPECT_EQ(w.CBRX.Items(), (Lines{"1200", "1500", "1750", "2000"}));
  EXPECT_EQ(w.XMMVView.ViewWidth(), 3000);
  EXPECT_EQ(modem->log, (Lines{"NetOn False", "AfcOn 0 True", "AfcOn 1 True", "StartOption True",
                               "ChannelOption 1 True"}));
  for (ui::StateMenu* m : w.RxItems()) EXPECT_FALSE(ReadFace(*m).Checked());
  EXPECT_EQ(w.Height(), 4800);
  EXPECT_FALSE(w.RxWindow(1).Visible());
  EXPECT_EQ(w.GetViewIndex(), 0);
  EXPECT_EQ(w.BtnFFT(0).Pressed(), 1);
  EXPECT_EQ(w.BtnBPF(1).Pressed(), 1) << "the modem's filter";

  w.Show();
  EXPECT_TRUE(sound::DigitalActive);
  ui::Forms::get<setups::Directory>().Show();  // another window active
  EXPECT_TRUE(sound::DigitalActive) << "losing the focus keeps it";
  w.ex.Click();
  EXPECT_FALSE(sound::DigitalActive);
  EXPECT_EQ(ui::Forms::find<KVOVARIF>(), nullptr) << "Exit unloads";
  EXPECT_TRUE(files::Exists("MMVARI.POS"));
}

// Reopened at start-up before the keyboard window was loaded: the macro titles still come
// from the keyboard window's file.
TEST_F(DigitalTest, MacroTitlesWhenTheKeyboardWindowWasNotLoadedYet) {
  ui::Forms::Unload<keying::KeyScreen>();
  devices::ResetSendState();
  std::string pos = " 0 \r\n 0 \r\nCQ CQ DE TEST\r\n";
  for (int i = 1; i < 12; ++i) pos += "\r\n";
  pos += " 0 \r\n";
  ASSERT_TRUE(files::WriteAtomic("KeyScreen.pos", pos));
  auto& w = Load();
  EXPECT_EQ(w.Command2(0).Caption(), "CQ ");
  EXPECT_EQ(devices::MacroTexts[0], "CQ CQ DE TEST");
}

TEST_F(DigitalTest, SettingsFileRoundTrip) {
  auto& w = Open();
  // where the operator puts it (below the main window's 4545 twips, hiding no bar: it stays
  // there when the sub channel makes it grow) and the size the operator gives it
  w.InputMove(300, 4545);
  w.InputResize(9900, 4800);
  w.CBMode(0).ListIndex = 1;
  modem->RxCarrier(0, 1234);
  w.BtnAFC(0).InputClick();  // off
  w.BtnNET.InputClick();     // on
  w.BtnFFT(1).InputClick();  // waterfall
  w.Dual.InputClick();       // sub channel
  w.S3.Click();
  w.TXS8.Click();
  const double height = w.Height();
  ui::Forms::Unload(w);
  const auto lines = files::ReadLines("MMVARI.POS");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (Lines{" 4545 ", " 300 ",  " 6335 ", " 9900 ", "RTTY",  " 1234 ", "False", "True",  "False",
                           "True",   "False",  "False",  "True",   "False", "False", "False", "False", "True",
                           "False",  "False",  "False",  "False",  "False", "False", "False", "False", "False",
                           "False",  "False",  "False",  "False",  "False", "True"}));
  EXPECT_EQ(height, 6335);

  auto& again = Load();
  EXPECT_EQ(again.Top(), 4545);
  EXPECT_EQ(again.Left(), 300);
  EXPECT_EQ(again.Width(), 9900);
  EXPECT_EQ(again.Height(), 6335);
  EXPECT_EQ(again.CBMode(0).Text(), "RTTY");
  EXPECT_EQ(modem->RxCarrier(0), 1234);
  EXPECT_EQ(again.BtnAFC(0).Pressed(), 0);
  EXPECT_EQ(again.BtnNET.Pressed(), 1);
  EXPECT_EQ(again.GetViewIndex(), 1);
  EXPECT_EQ(again.XMMVView.ViewType(), 1);
  EXPECT_TRUE(again.Dual.Latched());
  EXPECT_TRUE(again.RxWindow(1).Visible());
  EXPECT_TRUE(ReadFace(again.S3).Checked());
  EXPECT_TRUE(ReadFace(again.TXS8).Checked());
  // what the file restores is what the modem uses, from its start
  EXPECT_EQ(modem->Calls("DeviceString"), Lines{"DeviceString 3,8"});
  EXPECT_EQ(modem->Calls("NetOn"), (Lines{"NetOn False", "NetOn True"}));
  EXPECT_EQ(modem->Calls("ChannelMode 0"), Lines{"ChannelMode 0 RTTY"});
  EXPECT_EQ(modem->Calls("AfcOn 0"), (Lines{"AfcOn 0 True", "AfcOn 0 False"}));
}

TEST_F(DigitalTest, SettingsFileReadTable) {
  struct Case {
    const char* what;
    Lines lines;
    std::function<void(KVOVARIF&)> check;
  };
  const Case cases[] = {
      {"four lines: place and size only", {"600", "700", "5000", "9000"},
       [](KVOVARIF& w) {
         EXPECT_EQ(w.Top(), 600);
         EXPECT_EQ(w.Height(), 5000);
         EXPECT_EQ(w.Width(), 9000);
         EXPECT_EQ(w.BtnAFC(0).Pressed(), 1);
       }},
      {"zero and small values keep the first place: below the main window", {"0", "-10", "2899", "2999", "", "0"},
       [this](KVOVARIF& w) {
         EXPECT_EQ(w.Top(), f->Top() + f->Height());
         EXPECT_EQ(w.Left(), f->Left());
         EXPECT_EQ(w.Height(), 4800);
         EXPECT_EQ(w.Width(), 9600);
         EXPECT_EQ(modem->RxCarrier(0), 1500) << "carrier 0 leaves the modem's";
       }},
      {"an unlisted mode is not taken", {"1", "1", "4800", "9600", "MFSK16", " 1750.4 "},
       [this](KVOVARIF& w) {
         EXPECT_EQ(w.CBMode(0).Text(), "");
         EXPECT_EQ(modem->RxCarrier(0), 1750);
       }},
      {"SYN decides over WAV", {"1", "1", "1", "1", "", "", "x", "False", "False", "False", "True", "True"},
       [this](KVOVARIF& w) {
         EXPECT_EQ(w.BtnAFC(0).Pressed(), 1) << "anything but False presses";
         EXPECT_EQ(w.BtnNET.Pressed(), 0);
         EXPECT_EQ(w.XMMVView.ViewType(), 2);
         EXPECT_EQ(modem->ScopeMode(), 1);
         EXPECT_EQ(w.GetViewIndex(), 2);
         EXPECT_EQ(w.BtnFFT(3).Pressed(), 0) << "the buttons follow the view";
       }},
      {"false in small letters shows the sub channel",
       {"1", "1", "1", "1", "", "", "True", "False", "True", "False", "False", "False", "false"},
       [](KVOVARIF& w) {
         EXPECT_TRUE(w.RxWindow(1).Visible());
         EXPECT_EQ(w.Dual.Pressed(), 1);
       }},
      {"menu ticks", {"1", "1", "1", "1", "", "", "", "", "", "", "", "", "False", "TRUE", "", "", "", "True", "TRUE"},
       [](KVOVARIF& w) {
         EXPECT_FALSE(ReadFace(w.DF).Checked()) << "only True ticks";
         EXPECT_TRUE(ReadFace(w.S3).Checked());
         EXPECT_TRUE(ReadFace(w.TXDF).Checked()) << "TRUE reads as a Boolean there";
         EXPECT_EQ(w.DeviceString(), "3,-1");
       }},
      {"a number ticks the transmit default",
       {"1", "1", "1", "1", "", "", "", "", "", "", "", "", "False", "True", "", "", "", "True", "1"},
       [](KVOVARIF& w) {
         EXPECT_TRUE(ReadFace(w.TXDF).Checked());
         EXPECT_FALSE(ReadFace(w.DF).Checked()) << "one tick a family: the last ticked item";
         EXPECT_TRUE(ReadFace(w.S3).Checked());
         EXPECT_EQ(w.DeviceString(), "3,-1") << "the last ticked item decides";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("MMVARI.POS", c.lines);
    c.check(Load());
    ui::Forms::Reset();
    f = &ui::Forms::get<mainwin::RigForm>();
  }
}

// ---------------------------------------------------------------- sound menus

TEST_F(DigitalTest, SoundMenus) {
  inputs = {"In 0", "In 1", "In 2", "In 3", "In 4", "In 5", "In 6", "In 7", "In 8", "In 9", "In 10", "In 11"};
  outputs = {};
  auto& w = Load();
  EXPECT_EQ(w.SS.Caption(), "Sound RX");
  EXPECT_EQ(w.STX.Caption(), "Sound TX");
  EXPECT_EQ(ReadFace(w.DF).Caption(), "Microsoft Sound Mapper");
  EXPECT_EQ(ReadFace(w.S9).Caption(), "In 9") << "devices 10 and 11 are not listed";
  EXPECT_EQ(ReadFace(w.TXDF).Caption(), "Microsoft Sound Mapper");
  for (size_t i = 1; i < w.TxItems().size(); ++i) {
    EXPECT_EQ(ReadFace(*w.TxItems()[i]).Caption(), "");
    EXPECT_FALSE(ReadFace(*w.TxItems()[i]).Visible()) << "an item without a device is not offered";
  }
  for (ui::StateMenu* item : w.RxItems()) EXPECT_TRUE(ReadFace(*item).Visible());

  EXPECT_EQ(w.DeviceString(), ",");
  w.TXS2.Click();
  EXPECT_EQ(modem->devices, ",2");
  w.DF.Click();
  w.TXDF.Click();
  EXPECT_EQ(modem->devices, "-1,-1");
  w.S1.Click();
  w.TXS0.Click();
  EXPECT_EQ(modem->devices, "1,0");
  EXPECT_FALSE(ReadFace(w.DF).Checked()) << "one tick a family";
  EXPECT_TRUE(ReadFace(w.TXS0).Checked());
  w.S9.Click();
  w.S9.Click();
  EXPECT_EQ(modem->Calls("DeviceString"), (Lines{"DeviceString ,2", "DeviceString -1,2", "DeviceString -1,-1",
                                                  "DeviceString 1,-1", "DeviceString 1,0", "DeviceString 9,0",
                                                  "DeviceString 9,0"}));
  outputs = {std::string(40, 'x')};
  inputs = {"In 0"};  // fewer devices at the next start: no item keeps an old one
  ui::Forms::Unload(w);
  auto& again = Load();
  EXPECT_EQ(ReadFace(again.TXS0).Caption(), std::string(31, 'x'));
  EXPECT_TRUE(ReadFace(again.TXS0).Visible());
  EXPECT_EQ(ReadFace(again.S0).Caption(), "In 0");
  for (ui::StateMenu* item : {&again.S1, &again.S5, &again.S9}) {
    EXPECT_EQ(ReadFace(*item).Caption(), "");
    EXPECT_FALSE(ReadFace(*item).Visible());
  }
}

// ---------------------------------------------------------------- layout

TEST_F(DigitalTest, ResizeAndTheSubChannel) {
  auto& w = Open();
  w.InputResize(9600, 2000);
  EXPECT_EQ(w.Height(), 2900);
  w.InputResize(12000, 5000);
  EXPECT_EQ(w.TxWindow.Top(), 3800);
  EXPECT_EQ(w.TxWindow.Width(), 11800);
  EXPECT_EQ(w.RxWindow(0).Width(), 11800);
  EXPECT_EQ(w.XMMVView.Width(), 7900);
  EXPECT_EQ(w.RxWindow(0).Height(), 1800);
  EXPECT_DOUBLE_EQ(w.CBMode(1).Top(), 5000 / 1.9);

  w.Dual.InputClick();
  EXPECT_EQ(w.Height(), 6335);
  for (ui::Control* c : std::initializer_list<ui::Control*>{&w.CBMode(1), &w.CBSpeed(1), &w.BtnAFC(1), &w.LFQ,
                                                            &w.LSN(1), &w.XMMVLvl(1), &w.XMMVView1, &w.RxWindow(1)})
    EXPECT_TRUE(c->Visible()) << c->Name();
  EXPECT_DOUBLE_EQ(w.RxWindow(0).Height(), 6335 - 6335 / 1.9 - 1935 + 250);
  EXPECT_DOUBLE_EQ(w.RxWindow(1).Top(), 6335 / 1.9 + 400);
  EXPECT_EQ(w.RxWindow(1).Height(), w.RxWindow(0).Height());
  w.InputResize(9600, 3000);
  EXPECT_EQ(w.Height(), 4600);
  w.Dual.InputClick();
  EXPECT_EQ(w.Height(), 4800);
  EXPECT_FALSE(w.RxWindow(1).Visible());
  EXPECT_FALSE(w.Dual.Latched());
  w.DullIt(2);
  EXPECT_FALSE(w.CBMode(1).Visible());
}

// ---------------------------------------------------------------- tuning and events

TEST_F(DigitalTest, BoxesAndButtonsReachTheModem) {
  auto& w = Open();
  modem->log.clear();
  w.CBMode(0).InputSelect(1);
  w.CBSpeed(0).InputSelect(2);
  w.CBRX.InputSelect(3);
  w.CBTX.InputSelect(0);
  w.BtnNET.InputClick();
  w.BtnAFC(1).InputClick();
  w.BtnBPF(3).InputClick();
  w.HSW.Value = 2000;
  EXPECT_EQ(modem->log, (Lines{"ChannelMode 0 RTTY", "ChannelSpeed 0 45.45", "RxCarrier 0 2000", "TxCarrier 1200",
                               "NetOn True", "AfcOn 1 False", "BpfLevel 3"}));
  EXPECT_EQ(w.XMMVView.ViewWidth(), 2000);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.BtnBPF(i).Pressed(), i == 3 ? 1 : 0);

  struct View { int button; int16_t type, scope, index; };
  for (const View v : {View{3, 2, 2, 3}, View{2, 2, 1, 2}, View{1, 1, 0, 1}, View{0, 0, 0, 0}, View{3, 2, 2, 3}}) {
    w.BtnFFT(v.button).InputClick();
    EXPECT_EQ(w.XMMVView.ViewType(), v.type);
    EXPECT_EQ(modem->ScopeMode(), v.scope);
    EXPECT_EQ(w.GetViewIndex(), v.index);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.BtnFFT(i).Pressed(), i == v.index ? 1 : 0);
  }
  w.BtnFFT(3).InputClick();  // pressing the pressed one keeps it
  EXPECT_EQ(w.BtnFFT(3).Pressed(), 1);
}

// A carrier or speed typed into its box and confirmed with Enter is taken as a pick from
// the list is; a text that is no number is not taken: the box shows the value in use again
// and the receive window says why. Enter typed into the box never reaches the text.
TEST_F(DigitalTest, TypedCarriersAndSpeedsAreTakenOnEnter) {
  auto& w = Open();
  w.Dual.InputClick();
  struct Case {
    ui::ComboBox& box;
    const char* typed;
    const char* sent;  // "" : nothing reaches the modem
    const char* shown;
  };
  const Case cases[] = {
      {w.CBRX, "1234", "RxCarrier 0 1234", "1234"},
      {w.CBRX, " 987 ", "RxCarrier 0 987", "987"},
      {w.CBRX, "1600.4", "RxCarrier 0 1600", "1600"},
      {w.CBRX, "15x0", "", "1600"},
      {w.CBRX, "", "", "1600"},
      {w.CBRX, "-200", "", "1600"},
      {w.CBRX, "99999", "", "1600"},
      {w.CBTX, "1810", "TxCarrier 1810", "1810"},
      {w.CBTX, "1,5", "", "1810"},
      {w.CBSpeed(0), "62.5", "ChannelSpeed 0 62.5", "62.5"},
      {w.CBSpeed(0), "fast", "", "62.5"},
      {w.CBSpeed(1), "45.45", "ChannelSpeed 1 45.45", "45.45"},
      {w.CBSpeed(1), "0", "", "45.45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.Name() + " \"" + c.typed + "\"");
    modem->log.clear();
    const size_t said = w.RxWindow(0).Text().size();
    c.box.InputText(c.typed);
    EXPECT_EQ(c.box.InputKeyPress(13, true), 0) << "Enter is taken by the box";
    modem->Pump();
    EXPECT_EQ(modem->log, c.sent[0] ? Lines{c.sent} : Lines{});
    EXPECT_EQ(c.box.Text(), c.shown);
    const std::string note = w.RxWindow(0).Text().substr(said);
    if (c.sent[0])
      EXPECT_EQ(note, "");
    else
      EXPECT_NE(note.find("is not a"), std::string::npos) << note;
  }
}

TEST_F(DigitalTest, ModemEventsShowInTheWindow) {
  auto& w = Open();
  modem->snr = [](int16_t ch, int16_t) -> int16_t { return ch == 0 ? 12 : -3; };
  w.Dual.InputClick();
  modem->Post([&] { modem->SpeedChange(0, 62.5); });
  modem->Post([&] { modem->SpeedChange(1, 45.45); });
  modem->Post([&] { modem->SpeedChange(2, 99); });
  modem->Post([&] { modem->Timing(0, 1234, true); });
  modem->Post([&] { modem->Timing(1, -15, false); });
  modem->Post([&] { modem->TxCarrierChange(1750); });
  modem->Post([&] { modem->RxCarrierChange(0, 1510); });
  modem->Post([&] { modem->RxCarrierChange(1, 980); });
  modem->Post([&] { modem->NetChange(1); });
  modem->Post([&] { modem->ModeChange(0, 1, "ignored"); });
  modem->Post([&] { modem->Level(); });
  modem->Post([&] { modem->Draw(); });
  modem->log.clear();
  modem->Pump();
  EXPECT_EQ(w.CBSpeed(0).Text(), "62.5");
  EXPECT_EQ(w.CBSpeed(1).Text(), "45.45");
  EXPECT_EQ(w.LTiming(0).Caption(), " 12.34ms");
  EXPECT_EQ(w.LTiming(1).Caption(), "-15ppm");
  EXPECT_EQ(w.CBTX.Text(), "1750");
  EXPECT_EQ(w.CBRX.Text(), "1510");
  EXPECT_EQ(w.LFQ.Caption(), " 980Hz");
  EXPECT_EQ(w.BtnNET.Pressed(), 1);
  EXPECT_EQ(w.CBMode(0).Text(), "RTTY");
  EXPECT_EQ(modem->log, Lines{"ChannelMode 0 RTTY"}) << "the selection runs the box's click";
  EXPECT_EQ(w.LLang.Caption(), "English");
  EXPECT_EQ(w.LSN(0).Caption(), "S/N=12dB");
  EXPECT_EQ(w.LSN(1).Caption(), "S/N=-3dB");
  EXPECT_EQ(modem->draws, 2);
}

// The carrier box shows the carrier the modem listens on: the one the settings file gave
// it (which the modem's frequency control, holding the station, may never move again), and
// the one chosen from the list after a move of the frequency control was on its way.
TEST_F(DigitalTest, CarrierBoxShowsTheCarrierInUse) {
  for (const char* saved : {"2125", "150", "2999", "1500", "917", "5000", " 1750.4 "}) {
    SCOPED_TRACE(saved);
    Put("MMVARI.POS", {"1", "1", "4800", "9600", "RTTY", saved});
    auto& w = Open();
    modem->Pump();
    const int expected = std::min(static_cast<int>(std::lround(vb::Val(saved))), 3000);  // the fake's band
    EXPECT_EQ(modem->RxCarrier(0), expected);
    EXPECT_EQ(w.CBRX.Text(), std::to_string(expected));
    ui::Forms::Reset();
    f = &ui::Forms::get<mainwin::RigForm>();
  }

  auto& w = Open();
  modem->Post([&] { modem->RxCarrierChange(0, 1507); });  // the frequency control moved
  w.CBRX.InputSelect(3);
  modem->Pump();
  EXPECT_EQ(modem->RxCarrier(0), 2000);
  EXPECT_EQ(w.CBRX.Text(), "2000");
}

TEST_F(DigitalTest, CarrierSearch) {
  auto& w = Open();
  // a signal at 1612 Hz and one at 1388 Hz
  modem->snr = [](int16_t, int16_t hz) -> int16_t { return hz == 1612 || hz == 1388 ? 16 : 3; };
  w.MoveRgt();
  EXPECT_EQ(w.CBRX.Text(), "1612");
  EXPECT_EQ(modem->RxCarrier(0), 1612);
  w.MoveRgt();
  EXPECT_EQ(w.CBRX.Text(), "2750") << "nothing more up to the band edge";
  w.CBRX.Text = "1500";
  w.Command4.InputClick();
  EXPECT_EQ(w.CBRX.Text(), "1388");

  struct Edge { const char* start; bool up; const char* end; };
  for (const Edge e : {Edge{"270", false, "250"}, Edge{"255", false, "250"}, Edge{"250", false, "250"},
                       Edge{"2750", true, "2750"}, Edge{"abc", false, "abc"}, Edge{"2740", true, "2760"},
                       Edge{"271", false, "250"}}) {
    SCOPED_TRACE(e.start);
    w.CBRX.Text = e.start;
    if (e.up) w.MoveRgt(); else w.MoveLft();
    EXPECT_EQ(w.CBRX.Text(), e.end);
  }
  // a search ends with the window
  w.CBRX.Text = "300";
  clock.after(0.05, [] { ui::Forms::Unload<KVOVARIF>(); });
  ui::Forms::find<KVOVARIF>()->MoveRgt();
  EXPECT_EQ(ui::Forms::find<KVOVARIF>(), nullptr);
}

TEST_F(DigitalTest, ClicksOnTheViewNotchesAndTheCarrier) {
  auto& w = Open();
  w.XMMVView.Move(3900, 60, 6000, 1080);  // 3000 Hz across 6000 twips
  w.XMMVView.BorderStyle = 0;
  dialogs.menuAnswers = {"mnuSetNotch", "mnuTxCarrier", ""};
  w.XMMVView.InputMouseDown(ui::vbRightButton, 0, 2000, 500);
  EXPECT_EQ(modem->notches, std::vector<int16_t>{1000});
  EXPECT_FALSE(w.mnuDelAllNotches.Enabled()) << "no notch when the menu opened";
  EXPECT_EQ(w.XMMVView.MarkerFreq(), 0) << "the marker goes when the menu closes";
  w.XMMVView.InputMouseDown(ui::vbLeftButton, 0, 3000, 500);
  EXPECT_EQ(w.ViewClickFreq, 1500);
  EXPECT_EQ(modem->TxCarrier(), 1500);
  EXPECT_TRUE(w.mnuDelAllNotches.Enabled());
  w.XMMVView.InputMouseDown(ui::vbLeftButton, 0, 3000, 500);  // menu closed without a choice
  EXPECT_EQ(modem->notches.size(), 1u);
  EXPECT_EQ(dialogs.shown.size(), 3u);
  w.XMMVView.InputMouseDown(ui::vbLeftButton, 0, 2010, 500);  // on the notch
  EXPECT_TRUE(modem->notches.empty());
  EXPECT_EQ(dialogs.shown.size(), 3u) << "a notch click opens no menu";
  modem->notches = {700, 900};
  w.mnuDelAllNotches_Click();
  EXPECT_TRUE(modem->notches.empty());
}

// ---------------------------------------------------------------- transmit and receive

TEST_F(DigitalTest, RigKeyingTable) {
  struct Case { const char* what; int16_t ptt; std::function<void(KVOVARIF&)> act; Lines rig; };
  const Case cases[] = {
      {"press", 1, [](KVOVARIF& w) { w.BtnTX.InputClick(); }, {"TX;"}},
      {"release", 1, [this](KVOVARIF& w) { w.BtnTX.InputClick(); w.BtnTX.InputClick(); modem->RunOut(); },
       {"TX;", "RX;", "RX;"}},
      {"TXOFF", 1, [](KVOVARIF& w) { w.BtnTXOFF.InputClick(); }, {"RX;", "RX;"}},
      {"keys", 1, [](KVOVARIF& w) { w.TxWindow.InputKeyPress('a'); w.TxWindow.InputKeyPress('b'); }, {"TX;"}},
      {"Esc", 1, [](KVOVARIF& w) { w.TxWindow.InputKeyPress(27); }, {}},
      {"press without command keying", 0,
       [this](KVOVARIF& w) { w.BtnTX.InputClick(); w.BtnTX.InputClick(); modem->RunOut(); }, {}},
      {"TXOFF without command keying", 0, [](KVOVARIF& w) { w.BtnTXOFF.InputClick(); }, {}},
      {"keys without command keying", 0, [](KVOVARIF& w) { w.TxWindow.InputKeyPress('a'); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f->CatPttMode = c.ptt;
    auto& w = Open();
    w.TxWindow.SetFocus();
    Wire();
    c.act(w);
    modem->Pump();
    EXPECT_EQ(Rig(), c.rig);
    ui::Forms::Unload(w);
  }
}

TEST_F(DigitalTest, TransmitButtonsAndStates) {
  auto& w = Open();
  devices::SendAbort = true;
  w.BtnTX.InputClick();
  EXPECT_FALSE(devices::SendAbort);
  modem->Pump();
  EXPECT_EQ(ReadFace(w.BtnTX).Caption(), "RX");
  EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 1);
  EXPECT_TRUE(modem->Transmit());
  w.BtnTX.InputMouseDown(ui::vbRightButton, 0, 10, 10);  // second event: tune
  modem->Pump();
  EXPECT_EQ(ReadFace(w.BtnTX).Caption(), "Tone");
  w.BtnTX.InputMouseDown(ui::vbRightButton, 0, 10, 10);
  w.BtnTX.InputClick();  // release: back to receive once the queue is out
  modem->Pump();
  EXPECT_EQ(ReadFace(w.BtnTX).Caption(), "ReqRX");
  EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 2);
  modem->RunOut();
  EXPECT_EQ(ReadFace(w.BtnTX).Caption(), "TX");
  EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 0);

  const std::pair<int16_t, const char*> states[] = {{1, "RX"}, {2, "ReqRX"}, {3, "Wait"}, {4, "Tone"}, {7, "Tone"}, {0, "TX"}};
  for (const auto& [s, caption] : states) {
    w.MMVARI_TxState(s);
    EXPECT_EQ(ReadFace(w.BtnTX).Caption(), caption);
    EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), s);
  }
  // back in receive with text pasted after the modem's last request, before its report came:
  // the sent part goes, the paste stays and goes out in a new transmission
  w.TxWindow.SetFocus();
  w.TxWindow.InputKeyPress('a');
  w.TxWindow.InputKeyPress('b');
  w.BtnTX.InputClick();
  while (!modem->queue.empty()) modem->Tick();
  modem->Step();  // back in receive, the report on its way
  w.TxWindow.InputText("abc", 3);
  modem->Pump();
  EXPECT_EQ(w.TxWindow.Text(), "c");
  EXPECT_EQ(w.TxSentCount, 0);
  EXPECT_TRUE(modem->Transmit());
  modem->Tick();
  EXPECT_EQ(w.TxSentCount, 1);

  // Stop: at once, with what is queued and what waits in the window
  modem->SendText("queued");
  w.TxWindow.Text = w.TxWindow.Text() + "de";
  w.BtnTXOFF.InputClick();
  EXPECT_FALSE(modem->Transmit()) << "stops at once";
  EXPECT_TRUE(modem->queue.empty());
  modem->Pump();
  EXPECT_EQ(w.TxWindow.Text(), "");
  EXPECT_FALSE(modem->Transmit()) << "nothing waits to start it again";
}

// The rig goes back to receive when the modem does, once the queue is out: a command sent at
// the click would take the rig off the air while the text still goes out.
TEST_F(DigitalTest, RigFollowsTheModemBackToReceive) {
  auto& w = Open();
  w.TxWindow.SetFocus();
  for (char c : std::string("CQ TEST")) w.TxWindow.InputKeyPress(c);
  modem->Pump();
  Wire();
  w.BtnTX.InputClick();  // receive, with the text still waiting
  EXPECT_TRUE(modem->RxRequested());
  EXPECT_EQ(modem->queue, "CQ TEST") << "what waited is handed over";
  for (int i = 0; i < 4; ++i) modem->Tick();
  EXPECT_TRUE(Rig().empty()) << "the rig stays on the air while the queue goes out";
  modem->RunOut();
  EXPECT_EQ(modem->sent, "CQ TEST");
  EXPECT_EQ(Rig(), (Lines{"RX;", "RX;"}));

  // the keyboard window's Enter (ShutIt) the same way
  keying::SendTypedCharacter('K');
  keying::SendTypedCharacter('N');
  Wire();
  ui::Forms::get<keying::KeyScreen>().ShutIt();
  EXPECT_TRUE(Rig().empty());
  modem->RunOut();
  EXPECT_EQ(modem->sent, "CQ TESTKN");
  EXPECT_EQ(Rig(), (Lines{"RX;", "RX;", "RX;", "RX;"}));

  // the window closed while the modem still sends: the rig returns with it
  keying::SendTypedCharacter('X');
  ui::Forms::get<keying::KeyScreen>().ShutIt();
  Wire();
  ui::Forms::Unload(w);
  EXPECT_EQ(Rig(), (Lines{"RX;", "RX;", "RX;", "RX;"}));
}

// Edits that reach into text the modem already has, where no key moved the caret to the end
// first (a paste or drop at the mouse, Delete, a cut from the menu): the sent text stays as
// it went, what the edit removed from the waiting text goes, what it put in joins the end.
TEST_F(DigitalTest, EditsReachingIntoSentTextKeepIt) {
  struct Case {
    const char* name;
    std::string before;
    int sent;
    std::string edited;  // the text the editor made of it
    std::string kept;
  } cases[] = {
      {"paste inside sent text", "CQ DE X", 5, "CQ ZZDE X", "CQ DE XZZ"},
      {"paste inside waiting text", "CQ DE X", 3, "CQ DE ZZX", "CQ DE XZZ"},
      {"Delete inside sent text", "CQ DE X", 5, "C DE X", "CQ DE X"},
      {"cut across the sent mark", "CQ DE XYZ", 4, "CQ XYZ", "CQ DXYZ"},
      {"selection across the mark replaced", "CQ DE XYZ", 4, "CQ 12XYZ", "CQ DXYZ12"},
      {"everything removed", "CQ DE XYZ", 4, "", "CQ D"},
  };
  auto& w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.TxWindow.SetFocus();
    w.TxWindow.InputKeyPress('x');  // transmitting
    w.TxWindow.Text = c.before;
    w.TxSentCount = c.sent;
    w.TxWindow.InputText(c.edited, 0);
    EXPECT_EQ(w.TxWindow.Text(), c.kept);
    EXPECT_EQ(w.TxSentCount, c.sent);
    w.BtnTXOFF.InputClick();
    modem->Pump();
  }
}

TEST_F(DigitalTest, TypingAndTheSentMark) {
  auto& w = Open();
  w.TxWindow.SetFocus();
  for (char c : std::string("CQ DX")) w.TxWindow.InputKeyPress(c);
  EXPECT_EQ(w.TxWindow.Text(), "CQ DX");
  EXPECT_TRUE(modem->Transmit());
  EXPECT_EQ(modem->Calls("Transmit").front(), "Transmit True");
  modem->Pump();
  EXPECT_EQ(ReadFace(w.BtnTX).Pressed(), 1);
  for (int i = 0; i < 3; ++i) modem->Tick();  // the modem asks for the next character each time
  EXPECT_EQ(w.TxSentCount, 3);
  EXPECT_EQ(modem->Calls("SendText"), (Lines{"SendText C", "SendText Q", "SendText  "}));
  EXPECT_EQ(w.TxWindow.SelStart(), 5) << "the caret stays where it was";

  w.TxWindow.InputSelection(1, 0);  // caret inside sent text
  w.TxWindow.InputKeyPress('!');
  EXPECT_EQ(w.TxWindow.Text(), "CQ DX!") << "typed at the end";

  w.TxWindow.InputKeyPress(8);  // backspace over unsent text: local edit only
  EXPECT_EQ(w.TxWindow.Text(), "CQ DX");
  EXPECT_EQ(modem->Calls("SendText").size(), 3u);
  w.TxWindow.InputSelection(3, 0);  // right after the last sent character
  w.TxWindow.InputKeyPress(8);
  EXPECT_EQ(modem->Calls("SendText").back(), "SendText \b");
  EXPECT_EQ(w.TxSentCount, 2);
  EXPECT_EQ(w.TxWindow.Text(), "CQDX");

  for (int i = 0; i < 10; ++i) modem->Tick();
  EXPECT_EQ(w.TxSentCount, 4) << "everything handed over; more requests send nothing";
  EXPECT_EQ(modem->sent, "CQ \bDX");
  w.BtnTX.InputClick();
  modem->RunOut();
  EXPECT_EQ(w.TxWindow.Text(), "") << "emptied back in receive";
  EXPECT_EQ(w.TxSentCount, 0);

  w.TxWindow.InputKeyPress(27);
  EXPECT_TRUE(devices::SendAbort);
  EXPECT_FALSE(modem->Transmit()) << "Esc keys nothing";
  w.TxWindow.InputKeyPress('x');
  EXPECT_FALSE(devices::SendAbort) << "the next key clears it";
  w.RxWindow(0).InputKeyPress(27);
  EXPECT_TRUE(devices::SendAbort);
}

// The transmit window takes the focus while it sends: what the modem has of it goes from the
// window, what waits stays and goes next; nothing typed is skipped or sent twice.
TEST_F(DigitalTest, FocusBackInTheTransmitWindowKeepsWhatWaits) {
  auto& w = Open();
  w.TxWindow.SetFocus();
  for (char c : std::string("AAAA BB")) w.TxWindow.InputKeyPress(c);
  modem->Pump();
  for (int i = 0; i < 5; ++i) modem->Tick();
  ASSERT_EQ(w.TxSentCount, 5);
  w.RxWindow(0).SetFocus();
  w.TxWindow.SetFocus();
  EXPECT_EQ(w.TxWindow.Text(), "BB") << "the sent part goes, the rest waits";
  EXPECT_EQ(w.TxSentCount, 0);
  for (char c : std::string(" CCCC")) w.TxWindow.InputKeyPress(c);
  w.Command4.SetFocus();  // away and back once more, everything handed over
  for (int i = 0; i < 20; ++i) modem->Tick();
  w.TxWindow.SetFocus();
  EXPECT_EQ(w.TxWindow.Text(), "");
  for (char c : std::string(" DD")) w.TxWindow.InputKeyPress(c);
  w.BtnTX.InputClick();
  modem->RunOut();
  EXPECT_EQ(modem->sent, "AAAA BB CCCC DD");

  // in receive too: what waits there (put in without a key) stays, and goes at the next TX
  w.RxWindow(0).SetFocus();
  w.TxWindow.Text = "left over";
  w.TxSentCount = 3;
  w.TxWindow.SetFocus();
  EXPECT_EQ(w.TxWindow.Text(), "t over");
  EXPECT_EQ(w.TxSentCount, 0);
  w.BtnTX.InputClick();
  for (int i = 0; i < 10; ++i) modem->Tick();
  EXPECT_EQ(modem->sent, "AAAA BB CCCC DDt over");
}

// Coming back to the window from another one gives the transmit window the focus again:
// what the modem has of its text goes, what waits stays and goes out next.
TEST_F(DigitalTest, ComingBackToTheWindowKeepsWhatWaits) {
  auto& w = Open();
  w.Show();
  w.TxWindow.SetFocus();
  for (char c : std::string("AAAA BB")) w.TxWindow.InputKeyPress(c);
  modem->Pump();
  for (int i = 0; i < 5; ++i) modem->Tick();
  ASSERT_EQ(w.TxSentCount, 5);
  ui::Forms::get<keying::KeyScreen>().Show();  // the operator works in another window
  EXPECT_EQ(w.TxWindow.Text(), "AAAA BB");
  w.InputActivate();
  EXPECT_EQ(w.TxWindow.Text(), "BB") << "the sent part goes, the rest waits";
  EXPECT_EQ(w.TxSentCount, 0);
  EXPECT_EQ(w.TxWindow.SelStart(), 2);
  for (int i = 0; i < 10; ++i) modem->Tick();
  EXPECT_EQ(modem->sent, "AAAA BB");
}

TEST_F(DigitalTest, TransmitSwitchStamps) {
  auto& w = Open();
  clock.advance(3600 + 62.5);  // the day clock starts at 12:00:00
  w.MMVARI_TxSwitch(1);
  w.RxWindow(0).Text = w.RxWindow(0).Text() + "abc";
  w.MMVARI_TxSwitch(0);
  EXPECT_EQ(w.RxWindow(0).Text(), "\r\n<TX 13:01:02>\r\nabc\r\n<RX 13:01:02>\r\n");
  EXPECT_EQ(w.RxWindow(0).SelStart(), static_cast<int>(w.RxWindow(0).Text().size()));
}

TEST_F(DigitalTest, ReceivedCharacters) {
  auto& w = Load();
  modem->Receive(0, "early");
  EXPECT_EQ(w.RxWindow(0).Text(), "") << "not active yet";
  w.Show();
  struct Case { int16_t ch; const char* text; const char* main; const char* sub; };
  const Case cases[] = {
      {0, "ab", "ab", ""},
      {0, "\n", "ab", ""},
      {0, "\rc", "ab\r\nc", ""},
      {0, "\b\b", "ab", ""},
      {1, "sub", "ab", ""},
      {2, "x", "ab", ""},
      {0, "\b\b\b", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    modem->Receive(c.ch, c.text);
    EXPECT_EQ(w.RxWindow(0).Text(), c.main);
    EXPECT_EQ(w.RxWindow(1).Text(), c.sub);
  }
  w.RxWindow(1).Text = "kept";
  modem->Receive(1, "\b");
  EXPECT_EQ(w.RxWindow(1).Text(), "kep") << "a sub-channel backspace deletes while hidden";
  w.Dual.InputClick();
  modem->Receive(1, "t\r");
  EXPECT_EQ(w.RxWindow(1).Text(), "kept\r\n");

  // a full window keeps the newest characters as more come in (filled at once: character
  // by character through a 64 kB box is minutes under the sanitizers)
  w.RxWindow(0).Text = std::string(KVOVARIF::RxKeep - 1, 'x');
  modem->Receive(0, "xyz");
  EXPECT_EQ(w.RxWindow(0).Text().size(), KVOVARIF::RxKeep);
  EXPECT_EQ(w.RxWindow(0).Text().substr(KVOVARIF::RxKeep - 2), "yz");
}

TEST_F(DigitalTest, MacroButtons) {
  devices::MacroTexts[2] = "CQ CQ CQ DE X";
  devices::MacroTexts[3] = "AB";
  auto& w = Open();
  f->CWSpeed.Text = "20";
  modem->rate = 100;
  dialogs.inputAnswers = {{"tst hello", false}, {"", true}};
  w.Command2(5).InputMouseDown(ui::vbRightButton, 0, 1, 1);
  EXPECT_EQ(devices::MacroTexts[5], "TST HELLO");
  EXPECT_EQ(w.Command2(5).Caption(), "TST");
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().title, "Enter Function");
  w.Command2(5).InputMouseDown(ui::vbRightButton, 0, 1, 1);
  EXPECT_EQ(devices::MacroTexts[5], "TST HELLO") << "cancel keeps the macro";

  Wire();
  const double start = clk::Monotonic();
  w.Command2(2).InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  EXPECT_EQ(w.TxWindow.Text(), "CQ CQ DE X");
  EXPECT_FALSE(devices::MacroSending);
  EXPECT_EQ(modem->sent, "CQ CQ DE X") << "each character once";
  EXPECT_EQ(Rig().front(), "TX;");
  EXPECT_GE(clk::Monotonic() - start, 2.0 + 6.0 / 20) << "2 s after the queue, then the macro pause";
  modem->Pump();
  modem->RunOut();
  EXPECT_EQ(modem->sent, "CQ CQ DE X") << "the modem's requests do not send the macro again";

  w.Command2(3).InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  EXPECT_EQ(w.TxWindow.Text(), "") << "three characters or fewer: nothing to send";
}

TEST_F(DigitalTest, KeyboardWindowTypesIntoTheModemWhileTheWindowIsShown) {
  keying::SendTypedCharacter('K');
  EXPECT_EQ(modem, nullptr) << "no digital window: Morse";
  auto& w = Load();
  keying::SendTypedCharacter('K');
  EXPECT_TRUE(modem->Calls("SendText").empty()) << "hidden: not routed";
  w.Show();
  Wire();
  keying::SendTypedCharacter('K');
  EXPECT_EQ(modem->Calls("SendText"), Lines{"SendText K"});
  EXPECT_EQ(Rig(), Lines{"TX;"});
}

TEST_F(DigitalTest, UnloadWhileTransmittingEndsTheTransmission) {
  auto& w = Open();
  w.BtnTX.InputClick();
  Lines last;
  modem->onDestroy = [&last](FakeModem& m) { last = m.log; };
  Wire();
  ui::Forms::Unload(w);
  ui::Forms::Collect();
  EXPECT_EQ(Rig(), Lines{"RX;"});
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back(), "Transmit False");

  f->CatPttMode = 0;
  Open().BtnTX.InputClick();
  Wire();
  ui::Forms::Unload<KVOVARIF>();
  EXPECT_TRUE(Rig().empty());
}

TEST_F(DigitalTest, SendFileOpensTheChooserForText) {
  auto& w = Open();
  w.SF.Click();
  auto* chooser = ui::Forms::find<setups::Directory>();
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->Visible());
  EXPECT_EQ(chooser->FSource.Text(), "txt");
  EXPECT_EQ(chooser->Filetype.Text(), "*.txt");
  EXPECT_EQ(setups::FileRequester, "MMVARI");
  chooser->Command1.InputClick();
  EXPECT_EQ(setups::FileRequester, "");
}

}  // namespace
