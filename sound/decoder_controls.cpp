// The Morse decoder's controls on the analyser window: start and stop, speed and frequency
// locks, filter, AGC, resynchronisation, the centre, threshold and marker bars, help.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "sound/meter_input.h"
#include "sound/spec_display.h"

namespace sound {

void SpecDisplay::DCW_Click() {
  if (!Morse().DecoderOn)
    StartDecoder();
  else
    StopDecoder();
}

void SpecDisplay::StartDecoder() {
  // Starting runs in a fixed order: show the controls, reset what the decoder has measured, set
  // the analysis up for Morse, then reopen the sound input with the new block size. The lamps for
  // the frequency lock, AGC and filter are lit from flags that outlast a stop.
  MorseState& m = Morse();
  Width = PlainWidth;
  for (ui::CommandButton* b : {&Command5, &Command11, &Command2, &Command6, &Command4, &Command7, &Command3, &Command8})
    b->Visible = true;
  if (m.FreqLock) {
    Shape3.Visible = true;
    Command9.Visible = true;
    Command10.Visible = true;
  }
  if (m.AgcOn) Shape4.Visible = true;
  if (m.FilterOn) Shape2.Visible = true;
  CWSp.Visible = true;
  Label13.Visible = true;
  panel_.SetSpeedLocked(false);
  RichTextBox1.Visible = true;
  Label14.Visible = true;
  VScroll2.Visible = true;

  // The hold lasts until Timer2 fires; Timer2_Timer lifts it and calls ReplaySettling.
  m.AudioHold = true;
  Timer2.Enabled = true;
  Settling.Start(DecoderClockMs);
  // the analysis starts from silence, as the listener does: a spectrum of the analyser's
  // last block would key the decoder before its first block of audio
  std::fill(FftRe.begin(), FftRe.end(), 0.0);
  std::fill(FftIm.begin(), FftIm.end(), 0.0);
  // This is -140 dB, standing for silence; the logarithm of a true zero would be minus infinity.
  std::fill(SpectrumDb.begin(), SpectrumDb.end(), 20 * std::log10(0.0000001));
  m.Speed.DashEstimate = m.Speed.DashReference = m.Speed.DotEstimate = m.Key.ToneStartTime = m.Speed.SlowerDot = 0;
  m.Speed.SeedPending = false;  // marks of an earlier run that waited for a speed are dropped
  m.Speed.SeedMarks.clear();
  m.Characters.Spaces.clear();
  m.Characters.LastElements = 0;
  decoder_.ClearLevels();
  SetSpeedText("0");
  Height = 8370;
  m.DecoderOn = true;
  DCW.Caption = "Stop Decode";

  const bool alt = AltSetup.Value() == 1;
  cboBins.Text = alt ? "128" : "256";
  cboBins_Click();
  scrReflvl.Value = 0;
  cboSRate.Text = alt ? "11025" : "48000";
  cboSRate_Click();
  // These agree with what CenterF_Change derives from the centre set below: 920 gives 920 and 460,
  // 1000 gives 1000 and 500.
  txtFMax.Text = alt ? "920" : "1000";
  txtFMin.Text = alt ? "460" : "500";
  CrossIt.Value = 500;
  CenterF.Value = alt ? 920 : 1000;
  scrdBdiv.Value = 5;
  if (alt) scrReflvl.Value = -10;
  SlowCPU.Value = alt ? 1 : 0;

  Thresh.Value = 880;
  Picture2.Visible = true;
  m.Speed.DashEstimate = 0;

  // The input is closed before the sizes change and opened after, so it never runs across the
  // switch. CaptureBytes is two bytes a point: 256 points make 512 bytes.
  if (CaptureRunning) CloseSpecInput();
  FftSize = vb::Val(cboBins.Text());
  CaptureBytes = static_cast<int32_t>(2 * FftSize);
  SetFrozen(false);
  DrawGrid();
  if (Visible()) {
    OpenSpecInput();
    CaptureRunning = true;
  }

  ScopeShown(false);
  Height = 5010;
  CR_Click();  // shows scope, strip and text box again
}

void SpecDisplay::StopDecoder() {
  MorseState& m = Morse();
  for (ui::CommandButton* b : {&Command2, &Command3, &Command4, &Command5, &Command6, &Command7, &Command8, &Command9,
                               &Command10, &Command11})
    b->Visible = false;
  // Only the lamps go out. FreqLock, AgcOn and FilterOn are not reset here, and StartDecoder shows
  // the matching shapes again; SpeedLock, in contrast, is dropped.
  for (ui::Shape* s : {&Shape1, &Shape2, &Shape3, &Shape4}) s->Visible = false;
  SpeedLock = false;
  CWSp.Visible = false;
  Label13.Visible = false;
  RichTextBox1.Visible = false;
  Label14.Visible = false;
  VScroll2.Visible = false;

  // what was heard before the click is written
  decoder_.Finish(Frame());
  // Cleared only after Finish has written out the rest, and Settling is emptied so that nothing of
  // this run is left in it.
  m.DecoderOn = false;
  Settling.Clear();
  Height = 5100;
  DCW.Caption = "Decode CW";

  cboBins.Text = "4096";
  cboSRate.Text = "48000";
  cboSRate_Click();
  CrossIt.Value = 500;
  CenterF.Value = 1000;
  scrdBdiv.Value = 10;

  Picture4.Visible = false;
  Picture5.Visible = false;
  Shape2.Visible = false;
  Shape4.Visible = false;
  // The full range is written after CenterF is set, because CenterF_Change writes into the same
  // two boxes.
  txtFMax.Text = "3000";
  txtFMin.Text = "0";
  ScopeShown(true);

  if (CaptureRunning) CloseSpecInput();
  FftSize = vb::Val(cboBins.Text());
  CaptureBytes = static_cast<int32_t>(2 * FftSize);
  // Unlike StartDecoder, this does not set CaptureRunning, so the input is reopened only where the
  // flag already holds.
  if (Visible() && CaptureRunning) OpenSpecInput();
}

void SpecDisplay::Command1_Click() { AnalyserStop = true; }

void SpecDisplay::Command2_Click() {
  decoder_.ClearSpeed();
  Morse().Speed.ResyncRequest = true;
}

void SpecDisplay::Command4_Click() {
  // The window may be closed during the pause, so no member is touched after it until this
  // reference has been tested.
  ui::FormRef<SpecDisplay> me(this);
  DecoderPause();
  if (!me) return;
  if (!SpeedLock) {
    panel_.SetSpeedLocked(true);
  } else {
    panel_.SetSpeedLocked(false);
    // Unlocking also discards the dash length, so the locked speed is not carried on as the
    // estimate.
    Morse().Speed.DashEstimate = 0;
  }
}

void SpecDisplay::Command7_Click() {
  if (SpeedShown() > 0) SpeedStep(1.1);
}

void SpecDisplay::Command3_Click() {
  // The test is on the speed shown before the step, so at exactly 50 one more step is let through.
  if (SpeedShown() <= 50) SpeedStep(0.9);
}

void SpecDisplay::SpeedStep(double factor) { decoder_.SpeedStep(factor); }

// The left button toggles the frequency lock and always drops the bin lock; another button toggles
// the bin lock and takes the frequency lock with it. BinLock is therefore never left on here
// without FreqLock. With only the frequency lock on, a right click adds the bin lock, and a second
// one releases both. The lamp turns red for the left button and green for the other.
void SpecDisplay::Command8_MouseDown(int Button, int, float, float) {
  MorseState& m = Morse();
  auto lamp = [this](vb::Colour c) {
    Shape3.FillColor = c;
    Shape3.BorderColor = c;
    Shape3.BackColor = c;
  };
  auto steps = [this](bool on) {
    Shape3.Visible = on;
    Command9.Visible = on;
    Command10.Visible = on;
  };
  if (Button == ui::vbLeftButton) {
    lamp(0xFF);
    m.BinLock = false;
    if (m.FreqLock) {
      steps(false);
      m.FreqLock = false;
    } else {
      steps(true);
      m.FreqLock = true;
    }
  } else {
    lamp(0xFF00);
    if (m.BinLock) {
      m.FreqLock = false;
      steps(false);
      m.BinLock = false;
    } else {
      m.BinLock = true;
      steps(true);
      m.FreqLock = true;
    }
  }
}

// The step buttons keep the centre inside the bar's range 0..3000.
void SpecDisplay::Command9_Click() {
  // From 2995 the step is cut to 3000. LockedBin is zeroed with each step, so a bin chosen for the
  // former centre is not kept.
  CenterF.Value = std::min(3000, CenterF.Value() + 10);
  Morse().LockedBin = 0;
}

void SpecDisplay::Command10_Click() {
  CenterF.Value = std::max(0, CenterF.Value() - 10);
  Morse().LockedBin = 0;
}

void SpecDisplay::Command5_Click() {
  MorseState& m = Morse();
  // Without the scope the button does nothing. Picture4 and Picture5 follow the filter only while
  // decoding, whereas Shape2 follows it in either state.
  if (!ScopeOn) return;
  if (m.FilterOn) {
    Shape2.Visible = false;
    m.FilterOn = false;
    if (m.DecoderOn) {
      Picture4.Visible = false;
      Picture5.Visible = false;
    }
  } else {
    Shape2.Visible = true;
    if (m.DecoderOn) {
      Picture4.Visible = true;
      Picture5.Visible = true;
    }
    m.FilterOn = true;
  }
}

void SpecDisplay::Command11_Click() {
  MorseState& m = Morse();
  m.AgcOn = !m.AgcOn;
  Shape4.Visible = m.AgcOn;
}

void SpecDisplay::Command6_Click() { Decoded.SetText(" "); }

void SpecDisplay::CenterF_Change() {
  const double v = CenterF.Value();
  txtFMax.Text = vb::CStr(v);
  txtFMin.Text = vb::CStr(v / 2);
  // The range runs from half the centre up to the centre, but its top is at least 200: a centre of
  // 100 gives 50 to 200.
  if (vb::Val(txtFMax.Text()) < 200) txtFMax.Text = "200";
}

// While the analysis takes its blocks the lines come with the grid drawn at its end.
void SpecDisplay::Thresh_Change() {
  DrawGrid();
  if (!Picture1.Visible() || (batchDepth_ > 0 && chkOverWrite.Value() != 1)) return;
  // Drawn after the grid so that it lies on top; the bar's value is used directly as the height in
  // graph units.
  Surface().Line(0, Thresh.Value(), 1000, Thresh.Value(), Red);
  ShowGraph();
}

void SpecDisplay::CrossIt_Change() {
  DrawGrid();
  if (!Picture1.Visible() || (batchDepth_ > 0 && chkOverWrite.Value() != 1)) return;
  Surface().Line(CrossIt.Value(), 0, CrossIt.Value(), 1000, Red);
  ShowGraph();
}

void SpecDisplay::DecoderPause() {
  // Callers must expect the window to be gone afterwards, as Command4_Click does.
  if (Morse().DecoderOn) clk::Wait(0.05);
}

void SpecDisplay::Timer2_Timer() {
  MorseState& m = Morse();
  decoder_.ClearSpeed();
  m.Key.ToneStartTime = 0;
  m.AudioHold = false;
  // The timer switches itself off, so this runs once for each start.
  Timer2.Enabled = false;
  ReplaySettling();
}

void SpecDisplay::OverrunNote_Timer() {
  // Switched off first, so the timer does not fire again while a message box below is open.
  OverrunNote.Enabled = false;
  if (!CaptureFailure.empty()) {
    std::string why;
    // The text is taken out before it is reported, so a failure that arrives during the report is
    // kept for the next one.
    why.swap(CaptureFailure);
    ReportCaptureFailure(why, &CaptureErrorShown);
  }
  if (!OverrunWaiting) return;
  OverrunWaiting = false;
  char lost[32] = "";
  // Below 0.05 the figure would print as 0.0, so it is left out; 0.26 reads "lost 0.3 s of audio".
  if (OverrunLostSeconds >= 0.05) std::snprintf(lost, sizeof lost, " %.1f s of", OverrunLostSeconds);
  ui::MsgBox(std::string("The sound input lost") + lost +
                 " audio: the program was too busy to take it in time. The decoded text misses what was "
                 "sent then.",
             ui::vbOKOnly | ui::vbExclamation);
}

void SpecDisplay::Check1_Click() {
  if (Check1.Value() == 1) ui::SetTopMost(*this, true);
}

void SpecDisplay::hh_Click() { ui::Forms::Show<CWHelpF>(); }

}  // namespace sound
