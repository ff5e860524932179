#include "main/lifecycle.h"

#include <exception>
#include <string>

#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "devices/sound_out.h"
#include "main/menus.h"
#include "main/rig_form.h"
#include "rig/family.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/vfo.h"
#include "sound/sound_devices.h"
#include "panel/slider_records.h"
#include "panel/slider_set.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "ports/rig_speed_f.h"
#include "settings/rig_ini.h"
#include "tuning/band_chart.h"
#include "widgets/sld60mdl.h"

#include "platform/basic/resume.h"

namespace mainwin {

namespace {

using vb::ResumeNext;

}  // namespace

void Lifecycle::LoadSideTone(double rate) {
  auto& f = F();
  f.SideTone = devices::LoadWaveBuffer("cw.wav", 1, rate);
  if (!f.SideTone) return;
  // silent before it starts, so the looping tone is never heard at start-up
  f.SideTone->SetVolume(-10000);
  f.SideTone->Play(0);
  f.SideTone->Play(1);
  f.SideTone->SetVolume(-10000);
}

void Lifecycle::LoadSteps() {
  auto& f = F();
  clk::SetShuttingDown(false);
  // what a writer of rig.ini stopped half-way left behind (rig.ini kept its old contents): a
  // leftover "Rig.$$$" would hold up every rewrite of rig.ini. Other programs' files stay; a
  // leftover "NAME.tmp~" goes when NAME is next written.
  files::RemoveLeftovers(files::ProgramStart(), {rigini::TempName});

  f.SliderColor1 = 8421504;
  f.SliderColor2 = 4210752;
  for (int r = 0; r <= 10; ++r)
    if (f.SliderValueText[r].empty()) f.SliderValueText[r] = r == 1 ? "   0" : "      0";
  f.SetToneScale(1000);

  ResumeNext([&] { sound::OpenSoundDevice(); });
  ResumeNext([&] { LoadSideTone(22050 * 1.8); });

  f.SavedUnlitColor = 8421504;
  f.ButtonBrightColor = f.SavedUnlitColor;
  f.UnlitColor = f.SavedUnlitColor;
  f.ButtonForeColor = 16777215;
  f.BodyColor = 4210752;
  f.LitColor = 65280;
  f.ButtonStyle = 7;

  f.HScroll2.Value = 700;
  f.HScroll2_Change();  // Label21 shows the pitch
  f.RepeatInterval = "50";
  for (int n = 1; n <= 100; ++n) f.MemoryChannel[n].Freq = "0000";
  f.EmulatedRigEnabled = true;

  ResumeNext([&] { f.ReadFormPos(); });

  // graphic sliders: Picture6(11) first, then 1..10
  for (int k : {11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
    ResumeNext([&] {
      panel::InitSlider(k - 1, f.Picture6(k));
      widgets::PaintSliderValue(f.Sliders[k - 1], f.Picture6(k));
    });
  // the side tone's range until a rig definition gives its own (1000 down to its range's
  // second number, 0 without one), its bar's range as well: a first start without a rig
  // places the pitch whole instead of clamping it to the graphic slider's 5..50
  f.Sliders[3].TopValue = 1000;
  f.Sliders[3].BottomValue = 0;
  // the stored set shows: turned to the other one, then back by the switch
  f.SliderSet = f.SliderSet == 1 ? 2 : 1;
  ResumeNext([&] { panel::selslidert(f); });

  f.UnlitColor = f.SavedUnlitColor;
  ResumeNext([&] { f.SetBColor(); });

  f.RIGNUMBER = "1";
  ResumeNext([&] { f.GetMem(); });
  f.MarkRigAddress();
  f.xRig1.ForeColor = 255;
  f.xC1.Visible = true;
  f.KeyPreview = true;

  f.BandLow = 14000;
  f.BandHigh = 14350;
  f.CarrierMode = true;
  f.LowerSideband = false;
  f.UpperSideband = false;
  f.Channel.Text = "0.05";
  f.PaddleFlag = 0;
  f.Rem1.Visible = false;
  f.VFO.Text = "5500";
  f.BandCode = 20;
  ResumeNext([&] { tuning::ChartLines(f); });
  f.Extra.Visible = true;

  ResumeNext([&] { f.InitRig(" "); });
  ResumeNext([&] { f.SendChar1(0, 255, 0, 3, 0, 0); });

  f.Timer2.Interval = 1000;
  f.Timer1.Interval = 10;

  f.SetBandEdges(f.BandLow, f.BandHigh, [](double v) { return vb::CStr(v); });
  f.SetPower(panel::Power::Off);

  // local side tone on: reading the box creates the keyboard window (hidden)
  if (ui::Forms::get<keying::KeyScreen>().LocalCW.Value() == 1) {
    ResumeNext([&] {
      if (f.SideTone) f.SideTone->Stop();
      if (f.ToneScale() == 0) return;  // no scale: the tone keeps its rate
      const double rate =
          vb::Val(vb::Trim(vb::Str(vb::Int(f.Sliders[3].Value) * (1000 / f.ToneScale())))) * 70.5;
      LoadSideTone(rate);
    });
    f.DigitalPokeOn = true;
    f.SetSpeaker(true);
    f.DigitalPokeOffset = "0";
  }
}

void Lifecycle::ActivateSteps() {
  auto& f = F();
  if (f.StartedFlag) return;
  f.StartedFlag = true;

  f.VScroll1(0).Max = 0;
  f.VScroll1(0).Min = 50;
  f.VScroll2.Max = 0;
  f.VScroll2.Min = 1000;
  // the CW speed and the tone the window kept: shown, and sent nowhere (the rig port is not
  // open yet)
  const bool saved = f.SavedSlider1 != 0 && f.SavedSlider3 != 0;
  ResumeNext([&] { f.SetLevel(1, saved ? f.SavedSlider1 : 24, rig::Origin::Rig); });
  ResumeNext([&] { f.SetLevel(3, saved ? f.SavedSlider3 : 500, rig::Origin::Rig); });
  f.CatPttMode = 1;
  ResumeNext([&] { tuning::ChartLines(f); });
  f.Label8.Caption = vb::Space(35);
  f.Channel.Text = ".05";

  // from here on a failing step is passed over
  ResumeNext([&] {
    if (const int port = f.RigPort(); port >= 0 && port <= 8) f.SelectRigPort(port);
  });
  ui::FormRef<RigForm> me(&f);
  ResumeNext([&] { SendFirstQueries(); });
  if (!me) return;
  ResumeNext([&] {
    if (f.Front.Value() == 1) SetTopMost(f, static_cast<int16_t>(-1));
  });
  ResumeNext([&] { f.INITDDE(); });
  f.Text6.Visible = false;
  f.Light(f.Command16, true);
  f.Light(f.Command17, false);
  f.Light(f.Command18, false);
  f.Light(f.Command14, false);
}

// The first queries: VFO, mode (twice, where the family asks it) and frequency, once.
void Lifecycle::SendFirstQueries() {
  auto& f = F();
  if (f.Definition().GetFreq.empty() || f.FirstQueriesSent) return;
  ui::FormRef<RigForm> me(&f);
  f.RIGNUMBER = "1";
  f.MarkRigAddress();
  f.SendData("XVFOA");
  f.SendData(f.VfoInUse() == rig::Vfo::A ? "XVFOA" : "XVFOB");
  clk::DoEvents(1000);
  if (!me) return;
  if (f.Family().AsksModeAtStart()) {
    f.SendData("XREADMODE");
    clk::DoEvents(1000);
    if (!me) return;
    f.SendData("XREADMODE");
    clk::DoEvents(1000);
    if (!me) return;
  }
  f.SendData(f.VfoInUse() == rig::Vfo::A ? "XGETFREQ" : "XGETFREQB");
  f.FirstQueriesSent = true;
  clk::DoEvents(500);
  if (!me) return;
  f.VFO.SetFocus();
}

// Writes the keyer device's host-close bytes when the keying line of the current rig port
// leads to the keyer device (or to no port of the port list) and its port is open.
void Lifecycle::CloseKeyerDevice() {
  auto& f = F();
  const int n = f.RigPort();
  if (n < 0 || n > 8) return;
  const double number = vb::Val(vb::Mid(f.KeyerPorts[static_cast<size_t>(n)], 4));
  const int port = number == 0 ? 9 : static_cast<int>(vb::Int(number));
  bool keyer = port < 1 || port > 8;
  if (!keyer) keyer = vb::UCase(ui::Forms::get<ports::RigSpeedF>().ComPort(port - 1).Text()) == "WINKEY";
  if (keyer && f.MSComm2.PortOpen()) f.MSComm2.Output(f.Converthex1("00") + f.Converthex1("03"));
}

void Lifecycle::UnloadSteps() {
  auto& f = F();
  // every file that could not be saved on the way out is said in one message at the end
  files::SaveReport notSaved;
  clk::SetShuttingDown(true);
  f.Timer1.Enabled = false;
  f.Timer2.Enabled = false;
  ResumeNext([&] { ui::Forms::get<keying::KeyScreen>().Timer1.Enabled = false; });
  // what the program keyed is let go first, while every port is still open
  ResumeNext([&] { f.ReleaseTransmitter(); });

  // from here on a failing step is passed over
  ResumeNext([&] { f.DDEUnload(); });
  ResumeNext([&] { MaxAllForms(); });
  ResumeNext([&] {
    if (f.Height() > 600) f.WriteFormPos();
  });
  ResumeNext([&] { CloseKeyerDevice(); });
  ResumeNext([&] { f.SaveRig(f.RigName); });
  ResumeNext([&] { f.SaveMem(); });
  f.StartedFlag = false;
  f.FirstQueriesSent = false;
  f.AnalyserStopFlag = true;
  ResumeNext([&] { UnloadStuff(); });
  if (!notSaved.Failures().empty()) ui::MsgBox(notSaved.Text(), ui::vbOKOnly | ui::vbExclamation);
  ui::EndProgram();
}

void Lifecycle::MaxAllForms() {
  for (ui::Form* w : ui::Forms::Loaded())
    if (ui::Forms::alive(w)) w->WindowState = ui::vbNormal;
}

void Lifecycle::UnloadStuff() {
  auto& f = F();
  for (ui::Form* w : ui::Forms::Loaded()) {
    if (!ui::Forms::alive(w) || w == &f || vb::UCase(w->Name()) == vb::UCase(f.Name())) continue;
    const double pause = w->Visible() ? UnloadPause : 0;
    ui::Forms::Unload(*w, ui::vbFormCode);
    // measured on the monotonic clock, so a pause that spans midnight still ends
    if (pause > 0) clk::Wait(pause);
  }
}

}  // namespace mainwin
