// The Morse decoder's controls on the analyser window: start and stop with both set-ups,
// the settling timer, Sync, the speed and frequency locks, the centre steps, Filter, AGC,
// Clear, Close, the bars' handlers and the help window.
#include <gtest/gtest.h>

#include "tests/sound/sound_fixture.h"
#include "tests/support/faces.h"

namespace soundtest {
namespace {

using sound::SpecDisplay;

// Fixture for the decoder's controls. The input file is five seconds of silence, so unless a test
// brings its own sound, the changes it checks come from the controls it works and not from decoded
// Morse.
class Decoder : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Wave("quiet.wav", morsesig::Silence(5.0, 48000));
    Inputs("file:quiet.wav");
  }
  // Hands out the decoder's one state by reference, so a test can set a flag before a click and
  // read it after. The state does not belong to the window: it survives an unload, as the last
  // test checks.
  static sound::MorseState& M() { return sound::Morse(); }
};

TEST_F(Decoder, StartWithTheNormalSetUp) {
  auto& w = Shown();
  // Both flags are set before the start, so the lamps checked below prove that the start takes
  // over flags it finds instead of clearing them.
  M().FreqLock = true;
  M().AgcOn = true;
  M().Speed.SeedPending = true;  // a mark of an earlier run waiting for its speed
  // Left in place, this mark would count towards the speed of the new run, so the start has to
  // drop both the flag and the list.
  M().Speed.SeedMarks = {{0.0, 500.0}};
  w.DCW.InputClick();
  EXPECT_EQ(ReadFace(w.DCW).Caption(), "Stop Decode");
  EXPECT_FALSE(M().Speed.SeedPending);
  EXPECT_TRUE(M().Speed.SeedMarks.empty());
  EXPECT_EQ(w.VScroll2.Value(), 50) << "a word ends after 5 dots of silence, between 3 and 7";
  EXPECT_TRUE(M().DecoderOn);
  EXPECT_TRUE(M().AudioHold);
  EXPECT_TRUE(w.Timer2.Enabled());
  EXPECT_EQ(ReadFace(w.CWSp).Caption(), "0");
  EXPECT_EQ(M().Speed.DashEstimate, 0);
  EXPECT_EQ(w.FftSize, 256);
  EXPECT_EQ(w.SampleRate, 48000);
  // Two bytes for each sample of the transform: 256 * 2 = 512, just as 4096 samples give 8192
  // after a stop.
  EXPECT_EQ(sound::CaptureBytes, 512);
  EXPECT_TRUE(sound::SpecInputOpen);
  EXPECT_EQ(w.txtFMin.Text(), "500");
  EXPECT_EQ(w.txtFMax.Text(), "1000");
  EXPECT_EQ(w.CenterF.Value(), 1000);
  EXPECT_EQ(w.CrossIt.Value(), 500);
  EXPECT_EQ(w.scrdBdiv.Value(), 5);
  EXPECT_EQ(w.scrReflvl.Value(), 0);
  EXPECT_EQ(w.SlowCPU.Value(), 0);
  EXPECT_EQ(w.Thresh.Value(), 880);
  EXPECT_EQ(ReadFace(w.CmdSwitch).Caption(), "Freeze");
  // the lamps of flags already set, the buttons, the scope with strip and text box below
  EXPECT_TRUE(w.Shape3.Visible());
  EXPECT_TRUE(w.Command9.Visible());
  EXPECT_TRUE(w.Shape4.Visible());
  EXPECT_FALSE(w.Shape2.Visible());
  EXPECT_FALSE(w.Shape1.Visible());
  // Command9 is not in this list because it shows only with the frequency lock; it is checked
  // above, where FreqLock was set beforehand.
  for (ui::CommandButton* b : {&w.Command2, &w.Command3, &w.Command4, &w.Command5, &w.Command6, &w.Command7,
                               &w.Command8, &w.Command11})
    EXPECT_TRUE(b->Visible()) << b->Caption();
  EXPECT_TRUE(w.RichTextBox1.Visible());
  EXPECT_TRUE(w.VScroll2.Visible());
  EXPECT_EQ(ReadFace(w.CR).Caption(), "Hide Scope");
  EXPECT_TRUE(w.Picture1.Visible());
  EXPECT_TRUE(w.Picture2.Visible());
  EXPECT_EQ(w.Height(), 8370);
  EXPECT_EQ(w.RichTextBox1.Top(), 4455);
  EXPECT_EQ(w.RichTextBox1.Left(), 300);
}

// The settling is a second of sound: half a second of a muted input (digital silence)
// before the band's hiss does not count.
TEST_F(Decoder, AlternativeSetUpAndTheSettlingTimer) {
  // Half a second of pure zeros, then 4.5 seconds of faint noise. The join lets the test tell
  // sound that counts towards the settling from silence that does not.
  std::vector<float> s = morsesig::Silence(0.5, 48000), hiss = morsesig::Silence(4.5, 48000);
  morsesig::AddNoise(hiss, 0.001, 3);
  morsesig::Append(s, hiss);
  Wave("hiss.wav", s);
  Inputs("file:hiss.wav");
  auto& w = Shown();
  w.AltSetup.Value = 1;
  w.DCW.InputClick();
  EXPECT_EQ(w.FftSize, 128);
  EXPECT_EQ(w.SampleRate, 11025);
  EXPECT_EQ(sound::SpecInputRate(), 11025);
  EXPECT_EQ(w.txtFMin.Text(), "460");
  EXPECT_EQ(w.txtFMax.Text(), "920");
  EXPECT_EQ(w.scrReflvl.Value(), -10);
  EXPECT_EQ(w.SlowCPU.Value(), 1);
  w.SpeedLock = true;
  // a second of sound: 87 buffers of 128 samples at 11025 after the 43 of silence (the
  // 130th ends at 1.509 s)
  Run(1.499);
  // 129 buffers end at 129 * 128 / 11025 = 1.498 s, so at 1.499 s exactly one is still wanting and
  // the hold must be on. The next 0.05 s passes the end of the 130th.
  EXPECT_TRUE(M().AudioHold);
  EXPECT_EQ(w.Timer2.Interval(), 0) << "no clock: the audio times it";
  Run(0.05);
  EXPECT_FALSE(M().AudioHold);
  EXPECT_FALSE(w.Timer2.Enabled());
  // The settling moves the centre from the alternative set-up's place to 1000, and the span
  // follows it from 460..920 to 500..1000. The sample rate stays at 11025.
  EXPECT_EQ(w.CenterF.Value(), 1000);
  EXPECT_EQ(w.txtFMin.Text(), "500");
  EXPECT_EQ(w.txtFMax.Text(), "1000");
  EXPECT_EQ(w.SampleRate, 11025);
  EXPECT_FALSE(w.Shape1.Visible());
  EXPECT_EQ(ReadFace(w.CWSp).Caption(), "0");
}

TEST_F(Decoder, Stop) {
  auto& w = Shown();
  M().FreqLock = true;
  w.DCW.InputClick();
  // Switched on so that the stop has something to hide: Picture4 must go while the FilterOn flag
  // stays.
  w.Command5.InputClick();  // filter on
  w.DCW.InputClick();
  EXPECT_EQ(ReadFace(w.DCW).Caption(), "Decode CW");
  EXPECT_FALSE(M().DecoderOn);
  EXPECT_EQ(w.FftSize, 4096);
  EXPECT_EQ(w.SampleRate, 48000);
  EXPECT_EQ(sound::CaptureBytes, 8192);
  EXPECT_EQ(w.txtFMin.Text(), "0");
  EXPECT_EQ(w.txtFMax.Text(), "3000");
  EXPECT_EQ(w.scrdBdiv.Value(), 10);
  EXPECT_FALSE(w.RichTextBox1.Visible());
  EXPECT_FALSE(w.Command2.Visible());
  EXPECT_FALSE(w.Shape3.Visible());
  EXPECT_FALSE(w.Picture4.Visible());
  EXPECT_EQ(w.Height(), 5100);
  // Only the lamp goes out with the stop. The flag stays set, and a later start lights the lamp
  // from it again.
  EXPECT_TRUE(M().FreqLock) << "the stop leaves the locks";
  EXPECT_TRUE(M().FilterOn);
  EXPECT_TRUE(sound::SpecInputOpen);
}

TEST_F(Decoder, SyncLockSpeedAndArrows) {
  auto& w = Shown();
  w.DCW.InputClick();
  // Values other than 0, so that the zeros expected after Sync can only come from Sync itself.
  M().Speed.DashEstimate = M().Speed.DashReference = M().Speed.DotEstimate = 100;
  w.SetSpeedText("25");
  w.CenterF.Value = 1500;
  w.Command2.InputClick();  // Sync
  EXPECT_EQ(M().Speed.DashEstimate, 0);
  EXPECT_EQ(M().Speed.DashReference, 0);
  EXPECT_EQ(ReadFace(w.CWSp).Caption(), "0");
  EXPECT_EQ(w.CenterF.Value(), 1000);
  EXPECT_TRUE(M().Speed.ResyncRequest);
  // with the frequency locked, Sync and the settling timer leave the centre where it is
  M().FreqLock = true;
  w.CenterF.Value = 1500;
  w.Command2.InputClick();
  EXPECT_EQ(w.CenterF.Value(), 1500);
  // Called directly, which spares playing a second of sound. Unlocked, this handler would bring
  // the centre back to 1000.
  w.Timer2_Timer();
  EXPECT_EQ(w.CenterF.Value(), 1500);
  M().FreqLock = false;
  // "<" does nothing while the speed shows 0; ">" always acts
  w.Command7.InputClick();
  EXPECT_EQ(ReadFace(w.CWSp).Caption(), "0");
  w.Command3.InputClick();
  EXPECT_EQ(ReadFace(w.CWSp).Caption(), "21");
  // The same button that did nothing at 0 now acts, since the speed reads 21.
  w.Command7.InputClick();
  EXPECT_EQ(ReadFace(w.CWSp).Caption(), "19");
  // Lock Speed: lamp on; off clears the dash estimate
  w.Command4.InputClick();
  EXPECT_TRUE(w.Shape1.Visible());
  w.Command4.InputClick();
  EXPECT_FALSE(w.Shape1.Visible());
  EXPECT_EQ(M().Speed.DashEstimate, 0);
}

TEST_F(Decoder, FrequencyAndBinLocks) {
  auto& w = Shown();
  w.DCW.InputClick();
  auto lampColour = [&] { return w.Shape3.FillColor(); };
  // Sent as a mouse press and not as a click because the handler tells the buttons apart: left
  // toggles the frequency lock alone, right the bin lock together with it.
  w.Command8.InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  EXPECT_TRUE(M().FreqLock);
  EXPECT_FALSE(M().BinLock);
  EXPECT_TRUE(w.Shape3.Visible());
  EXPECT_EQ(lampColour(), 255);
  EXPECT_TRUE(w.Command9.Visible());
  EXPECT_TRUE(w.Command10.Visible());
  w.Command8.InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  EXPECT_FALSE(M().FreqLock);
  EXPECT_FALSE(w.Shape3.Visible());
  EXPECT_FALSE(w.Command9.Visible());
  w.Command8.InputMouseDown(ui::vbRightButton, 0, 1, 1);
  EXPECT_TRUE(M().BinLock);
  EXPECT_TRUE(M().FreqLock);
  // Colours hold red in the lowest byte, so 255 is red for the plain frequency lock and 65280
  // (0x00FF00) is green for the bin lock.
  EXPECT_EQ(lampColour(), 65280);
  EXPECT_EQ(w.Shape3.BorderColor(), 65280);
  EXPECT_TRUE(w.Command10.Visible());
  w.Command8.InputMouseDown(ui::vbRightButton, 0, 1, 1);
  EXPECT_FALSE(M().BinLock);
  EXPECT_FALSE(M().FreqLock);
  EXPECT_FALSE(w.Shape3.Visible());
}

TEST_F(Decoder, CentreStepsStayInTheBarsRange) {
  auto& w = Shown();
  w.DCW.InputClick();
  // Any value but 0 would do: it shows that a step of the centre lets go of the bin locked before.
  M().LockedBin = 4;
  w.Command9.InputClick();
  EXPECT_EQ(w.CenterF.Value(), 1010);
  EXPECT_EQ(M().LockedBin, 0);
  w.Command10.InputClick();
  w.Command10.InputClick();
  EXPECT_EQ(w.CenterF.Value(), 990);
  // A step is 10, so 2995 would go to 3005 and is held at 3000. At the other end 5 - 10 = -5 is
  // held at 0. A further click at either end changes nothing.
  w.CenterF.Value = 2995;
  w.Command9.InputClick();
  EXPECT_EQ(w.CenterF.Value(), 3000);
  w.Command9.InputClick();
  EXPECT_EQ(w.CenterF.Value(), 3000);
  w.CenterF.Value = 5;
  w.Command10.InputClick();
  EXPECT_EQ(w.CenterF.Value(), 0);
  w.Command10.InputClick();
  EXPECT_EQ(w.CenterF.Value(), 0);
}

TEST_F(Decoder, CentreBarSetsTheSpan) {
  auto& w = Shown();
  // The span runs from half the centre to the centre: 1325 / 2 = 662.5. The decoder need not be
  // running for it.
  w.CenterF.Value = 1325;
  EXPECT_EQ(w.txtFMax.Text(), "1325");
  EXPECT_EQ(w.txtFMin.Text(), "662.5");
  // The upper edge does not go below 200, but the lower one is still half the centre itself: 150 /
  // 2 = 75, not 100.
  w.CenterF.Value = 150;
  EXPECT_EQ(w.txtFMax.Text(), "200");
  EXPECT_EQ(w.txtFMin.Text(), "75");
}

TEST_F(Decoder, FilterAgcClearAndClose) {
  auto& w = Shown();
  w.DCW.InputClick();
  w.CR.InputClick();  // scope hidden: "Filter" does nothing
  ASSERT_EQ(ReadFace(w.CR).Caption(), "View Scope");
  w.Command5.InputClick();
  EXPECT_FALSE(M().FilterOn);
  w.CR.InputClick();
  w.Command5.InputClick();
  EXPECT_TRUE(M().FilterOn);
  EXPECT_TRUE(w.Shape2.Visible());
  EXPECT_TRUE(w.Picture4.Visible());
  EXPECT_TRUE(w.Picture5.Visible());
  w.Command5.InputClick();
  EXPECT_FALSE(M().FilterOn);
  EXPECT_FALSE(w.Picture4.Visible());
  w.Command11.InputClick();
  EXPECT_TRUE(M().AgcOn);
  EXPECT_TRUE(w.Shape4.Visible());
  w.Command11.InputClick();
  EXPECT_FALSE(M().AgcOn);
  w.Decoded.SetText("CQ DE");
  M().Characters.CurrentWord = "DE";
  w.Command6.InputClick();
  // Clear leaves one space in the box, not an empty text.
  EXPECT_EQ(w.RichTextBox1.Text(), " ");
  EXPECT_EQ(M().Characters.CurrentWord, "DE") << "the word state stays";
  w.Command1.InputClick();
  // The click raises a flag; the window is looked up only after a short run, and w must not be
  // used from there on.
  EXPECT_TRUE(sound::AnalyserStop);
  Run(0.05);
  EXPECT_FALSE(ui::Forms::find<SpecDisplay>());
}

TEST_F(Decoder, ThresholdAndMarkerBarsRedrawTheirLines) {
  auto& w = Shown();
  const auto& g = w.Graph();
  w.Thresh.Value = 420;
  // The threshold line is level and the marker upright, so each is sampled near the graph's edge,
  // at 30 on the other axis, away from where the two cross.
  EXPECT_EQ(g.At(g.PixelX(30), g.PixelY(420)), SpecDisplay::Red);
  w.CrossIt.Value = 730;
  EXPECT_EQ(g.At(g.PixelX(730), g.PixelY(30)), SpecDisplay::Red);
  EXPECT_NE(g.At(g.PixelX(500), g.PixelY(30)), SpecDisplay::Red) << "the old marker is gone";
}

TEST_F(Decoder, FocusPauseOnlyWhileDecoding) {
  auto& w = Shown();
  const double t0 = clock.monotonic();
  // The pause is measured on the fixture's clock: under 0.01 s with the decoder off, at least 0.05
  // s once it runs.
  w.Thresh.SetFocus();
  EXPECT_LT(clock.monotonic() - t0, 0.01);
  w.DCW.InputClick();
  const double t1 = clock.monotonic();
  w.CenterF.SetFocus();
  EXPECT_GE(clock.monotonic() - t1, 0.05);
}

TEST_F(Decoder, KeepOnTopAndHelp) {
  auto& w = Shown();
  w.Check1.InputClick();
  EXPECT_TRUE(w.TopMost());
  w.Check1.InputClick();
  EXPECT_TRUE(w.TopMost()) << "unticking changes nothing";
  w.hh.InputClick();
  auto* help = ui::Forms::find<sound::CWHelpF>();
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->Visible());
  EXPECT_EQ(help->Caption(), "CW Help");
  const std::string text = help->Text1.Text();
  size_t lines = 1;
  // Counts line breaks starting from one, so 38 lines mean 37 breaks. The search goes on two
  // characters further, past the whole "\r\n".
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 38u);
  EXPECT_EQ(text.substr(0, 63), "See Spectrum help for using this screen as a spectrum analyzer.");
  EXPECT_NE(text.find("the 'Lock Speed'  button."), std::string::npos);
  // The last 12 characters are compared from the very end, so a line break added after the text
  // would fail here.
  EXPECT_EQ(text.substr(text.size() - 12), "'Decode CW'.");
  help->Command1.InputClick();
  EXPECT_FALSE(ui::Forms::find<sound::CWHelpF>());
}

TEST_F(Decoder, StateOutlivesTheWindow) {
  auto& w = Shown();
  w.DCW.InputClick();
  M().AgcOn = true;
  M().Characters.CurrentWord = "QR";
  // The reference w is dead after this; the window loaded next is reached through again.
  ui::Forms::Unload(w);
  EXPECT_TRUE(M().AgcOn);
  auto& again = Shown();
  EXPECT_FALSE(M().DecoderOn) << "loading the settings stops the decoder";
  EXPECT_EQ(M().Characters.CurrentWord, "QR");
  EXPECT_EQ(ReadFace(again.DCW).Caption(), "Decode CW");
}

}  // namespace
}  // namespace soundtest
