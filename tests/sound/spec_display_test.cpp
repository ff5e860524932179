// The analyser window: start-up values, the settings file and its reading rules, the
// sampling controls, the analysis loop on a WAV file device (FFT, dB, normal / max hold /
// average), the graph and its controls, the keying strip, the scope view, closing, help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/faces.h"
#include "tests/support/test_card.h"

namespace soundtest {
namespace {

using sound::SpecDisplay;
using Strings = std::vector<std::string>;

// The analyser showing the tone file (1000 Hz, half scale) and then silence.
class Analyser : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    auto s = morsesig::Tone(1000, 1.0, 48000, 0.5);
    morsesig::Append(s, morsesig::Silence(2.0, 48000));
    Wave("tone.wav", s);
    Inputs("file:tone.wav");
  }
  static size_t Peak(const std::vector<double>& v, size_t from, size_t to) {
    return static_cast<size_t>(std::max_element(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to)) -
                               v.begin());
  }
  static Strings PosLines() {
    auto lines = files::ReadLines(SpecDisplay::PosFile);
    return lines ? *lines : Strings{};
  }
  static void PutPos(const Strings& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    ASSERT_TRUE(files::WriteAtomic(SpecDisplay::PosFile, text));
  }
  // Another window takes the focus, then the analyser is activated again.
  static void Reactivate(SpecDisplay& w) {
    ui::Forms::Show<sound::CWHelpF>();
    w.InputActivate();
  }
  static Strings DefaultPos() {
    return {" 10",   "48000", "4096", " 0",    "True",  "False", "False", " 10",  " 0",    " 0",
            "3000",  "0",     " 255", " 0",    " 0",    " 0",    " 0",    " 600", " 1200", " 0",
            " 600",  " 500",  "FALSE", "FALSE", " 1",   " 0",    " 0",    " 30",  "False"};
  }
};

TEST_F(Analyser, FirstStartWithoutSettings) {
  auto& w = W();
  EXPECT_EQ(w.Caption(), "Audio Spectrum Analyzer ");
  EXPECT_FALSE(w.Visible());
  EXPECT_TRUE(w.Timer1.Enabled());
  EXPECT_EQ(w.Timer1.Interval(), 1);
  EXPECT_FALSE(sound::SpecInputOpen) << "loaded hidden: waits for being shown";
  EXPECT_TRUE(w.Timer1.Fire());
  EXPECT_EQ(w.Timer1.Interval(), 20) << "hidden, it looks for being shown now and then, not every millisecond";
  EXPECT_EQ(w.Combo1.List(0), "Microsoft Sound Mapper");
  EXPECT_EQ(w.Combo1.List(1), "file:tone.wav");
  EXPECT_TRUE(files::Exists("dict.txt")) << "the shipped word list";
  EXPECT_GT(sound::Morse().Characters.WordList.size(), 10000u);
  w.Show();
  EXPECT_EQ(w.FftSize, 4096);
  EXPECT_EQ(w.SampleRate, 48000);
  EXPECT_EQ(w.cboBins.Text(), "4096");
  EXPECT_EQ(w.cboSRate.Text(), "48000");
  EXPECT_EQ(w.txtFMin.Text(), "0");
  EXPECT_EQ(w.txtFMax.Text(), "3000");
  EXPECT_EQ(w.scrdBdiv.Value(), 10);
  EXPECT_EQ(sound::CaptureDevice, 0);
  EXPECT_EQ(sound::CaptureBytes, 8192);
  EXPECT_TRUE(sound::SpecInputOpen);
  EXPECT_EQ(sound::SpecInputRate(), 48000);
  EXPECT_EQ(ReadFace(w.CmdSwitch).Caption(), "Freeze");
  EXPECT_EQ(ReadFace(w.Label9(10)).Caption(), "3000");
  EXPECT_EQ(ReadFace(w.Label9(1)).Caption(), "300");
  for (int i = 0; i < 5; ++i) Reactivate(w);
  EXPECT_EQ(w.cboBins.ListCount(), 9);
}

TEST_F(Analyser, ToneShowsItsPeakInItsBin) {
  auto& w = Shown();
  Run(0.2);  // two frames of 85 ms
  const size_t bin = Peak(w.SpectrumDb, 0, 2049);
  EXPECT_EQ(bin, 85u) << "1000 Hz is bin 85.3 of 4096 at 48000";
  EXPECT_NEAR(w.SpectrumDb[bin], 20 * std::log10(0.5 * 4096 / 2), 3.0);
  // the span 0..3000 maps every bin to a point of its own
  EXPECT_EQ(std::min_element(w.TraceY.begin(), w.TraceY.begin() + 257) - w.TraceY.begin(), 85);
  EXPECT_NEAR(w.TraceX[85], 85 * 48000.0 / 4096 * 1000 / 3000, 1e-3);
  EXPECT_EQ(w.TraceX[257], sound::kTraceEnd);
  // the trace's peak is drawn in the graph, in the trace colour
  const auto& g = w.Graph();
  const int px = g.PixelX(w.TraceX[85]), py = g.PixelY(w.TraceY[85]);
  EXPECT_EQ(g.At(px, py), 0x10FF10);
}

TEST_F(Analyser, SilenceGivesMinus140dB) {
  Wave("quiet.wav", morsesig::Silence(1.0, 48000));
  Inputs("file:quiet.wav");
  auto& w = Shown();
  Run(0.1);
  for (size_t i : {0u, 85u, 2048u}) EXPECT_NEAR(w.SpectrumDb[i], -140, 1e-9) << i;
  EXPECT_EQ(w.TraceY[85], 1000);
}

TEST_F(Analyser, MaxHoldNeverFalls) {
  auto& w = Shown();
  w.optMaxhold.Value = true;
  Run(0.5);
  std::vector<double> held = w.SpectrumDb;
  Run(1.0);  // the tone ends
  for (size_t i = 0; i <= 2048; ++i) ASSERT_GE(w.SpectrumDb[i], held[i]) << i;
  EXPECT_GT(w.SpectrumDb[85], 55);
  // switching to Average starts from the held values
  w.optAverage.Value = true;
  const double before = w.SpectrumDb[85];
  Run(0.1);
  EXPECT_LT(w.SpectrumDb[85], before);
  EXPECT_GT(w.SpectrumDb[85], before - 0.15 * (before + 140));
}

TEST_F(Analyser, AverageWithFactorOneIsNormalAndTenReachesTwoThirdsInTenFrames) {
  auto& w = Shown();
  Run(0.1);
  sound::Morse().AudioHold = true;  // the same spectrum on every frame
  std::vector<double> re = w.FftRe, im = w.FftIm;
  w.DrawSpectrum();
  const std::vector<double> normal = w.SpectrumDb;
  w.optAverage.Value = true;
  w.scrAVG.Value = 1;
  std::fill(w.SpectrumDb.begin(), w.SpectrumDb.end(), 77.0);
  w.DrawSpectrum();
  for (size_t i = 0; i <= 2048; ++i) ASSERT_NEAR(w.SpectrumDb[i], normal[i], 1e-9) << i;
  EXPECT_EQ(w.lblAV.Caption(), "Av 1");
  w.scrAVG.Value = 10;
  std::fill(w.SpectrumDb.begin(), w.SpectrumDb.end(), 0.0);
  for (int i = 0; i < 10; ++i) w.DrawSpectrum();
  EXPECT_NEAR(w.SpectrumDb[85] / normal[85], 1 - std::pow(0.9, 10), 1e-9);
  EXPECT_NEAR(1 - std::pow(0.9, 10), 0.65, 0.01);
}

TEST_F(Analyser, FftMatchesTheDiscreteTransform) {
  for (int n : {64, 256, 1024}) {
    std::vector<double> re(16385), im(16385);
    for (int i = 0; i < n; ++i) {
      re[static_cast<size_t>(i)] = std::sin(i * 0.37) + 0.25 * std::cos(i * 1.3);
      im[static_cast<size_t>(i)] = 0.1 * i / n;
    }
    const std::vector<double> r0 = re, i0 = im;
    sound::DoFFT(static_cast<int16_t>(n), re, im);
    for (int k : {0, 1, 7, n / 2, n - 1}) {
      double sr = 0, si = 0;
      for (int t = 0; t < n; ++t) {
        const double a = -2 * M_PI * k * t / n;
        sr += r0[static_cast<size_t>(t)] * std::cos(a) - i0[static_cast<size_t>(t)] * std::sin(a);
        si += r0[static_cast<size_t>(t)] * std::sin(a) + i0[static_cast<size_t>(t)] * std::cos(a);
      }
      EXPECT_NEAR(re[static_cast<size_t>(k)], sr, 1e-9) << n << " bin " << k;
      EXPECT_NEAR(im[static_cast<size_t>(k)], si, 1e-9) << n << " bin " << k;
    }
  }
  std::vector<double> re(100, 1.0), im(100, 0.0);
  sound::DoFFT(100, re, im);  // not a power of two: left alone
  EXPECT_EQ(re[0], 1.0);
}

TEST_F(Analyser, SettingsFileRoundTrip) {
  auto& w = Shown();
  w.scrReflvl.Value = -20;
  w.optMaxhold.Value = true;
  w.chkOverWrite.Value = 1;
  w.scrT2Offset.Value = 12;
  w.scrGridBrightness.Value = 128;
  w.scrBckBrightness.Value = 5;
  w.chkSmall.Value = 1;
  w.chkBW.Value = 1;
  w.Move(1200, 600);
  w.Thresh.Value = 700;
  w.Check1.Value = 1;
  w.CompoundCB.Value = 0;
  w.SeperateCB.Value = 1;
  w.SlowCPU.Value = 1;
  w.VScroll2.Value = 45;
  sound::Morse().FreqLock = true;
  ui::Forms::Unload(w);
  const Strings expected = {" 10",  "48000", "4096", "-20",  "False", "True",  "False", " 10",  " 1",    " 12",
                            "3000", "0",     " 128", " 5",   " 0",    " 1",    " 1",    " 600", " 1200", " 0",
                            " 700", " 500",  "TRUE", "FALSE", " 0",   " 1",    " 1",    " 45",  "True"};
  EXPECT_EQ(PosLines(), expected);
  EXPECT_EQ(files::ReadAll(SpecDisplay::PosFile)->substr(0, 5), " 10\r\n");
  sound::Morse().FreqLock = false;
  auto& again = Shown();
  EXPECT_EQ(again.scrReflvl.Value(), -20);
  EXPECT_EQ(again.lblReflvl.Caption(), "Ref: -20 dB");
  EXPECT_TRUE(again.optMaxhold.Value());
  EXPECT_FALSE(again.optNormal.Value());
  EXPECT_EQ(again.scrAVG.Value(), 10);
  EXPECT_EQ(again.chkOverWrite.Value(), 1);
  EXPECT_EQ(again.scrT2Offset.Value(), 12);
  EXPECT_EQ(again.scrGridBrightness.Value(), 128);
  EXPECT_EQ(again.GridColour, 128 * 0x10101);
  EXPECT_EQ(again.BackColour, 5 * 0x10101);
  EXPECT_EQ(again.chkSmall.Value(), 1);
  EXPECT_EQ(again.Top(), 600);
  EXPECT_EQ(again.Left(), 1200);
  EXPECT_EQ(again.Thresh.Value(), 700);
  EXPECT_EQ(again.CrossIt.Value(), 500);
  EXPECT_EQ(again.Check1.Value(), 1);
  EXPECT_TRUE(again.TopMost());
  EXPECT_EQ(again.CompoundCB.Value(), 0);
  EXPECT_EQ(again.SeperateCB.Value(), 1);
  EXPECT_EQ(again.VScroll2.Value(), 45);
  EXPECT_TRUE(sound::Morse().FreqLock);
}

TEST_F(Analyser, SettingsFileReadingRules) {
  struct Case {
    std::map<int, std::string> lines;  // line number -> text, over the default file
    std::function<void(SpecDisplay&)> check;
  } cases[] = {
      // the start-up values win over lines 1 to 3
      {{{1, " 4"}, {2, "11025"}, {3, "1024"}},
       [](SpecDisplay& w) {
         EXPECT_EQ(w.scrdBdiv.Value(), 10);
         EXPECT_EQ(w.SampleRate, 48000);
         EXPECT_EQ(w.FftSize, 4096);
       }},
      // the option test ignores case
      {{{5, "false"}, {6, "TRUE"}, {7, "False"}}, [](SpecDisplay& w) { EXPECT_TRUE(w.optMaxhold.Value()); }},
      // line 23 only takes "TRUE" as written; line 29 only "True"
      {{{23, "true"}, {29, "TRUE"}},
       [](SpecDisplay& w) {
         EXPECT_EQ(w.Check1.Value(), 0);
         EXPECT_FALSE(sound::Morse().FreqLock);
       }},
      // window position checks
      {{{18, "-200"}, {19, " 20000"}},
       [](SpecDisplay& w) {
         EXPECT_EQ(w.Top(), 0);
         EXPECT_EQ(w.Left(), 20000);
       }},
      {{{18, " 9999999"}}, [](SpecDisplay& w) { EXPECT_EQ(w.Top(), 0); }},
      // blanks around values do not matter; a value that does not convert counts as 0
      {{{21, "  650  "}, {20, "x"}, {28, " 90"}},
       [](SpecDisplay& w) {
         EXPECT_EQ(w.Thresh.Value(), 650);
         EXPECT_EQ(sound::CaptureDevice, 0);
         EXPECT_EQ(w.VScroll2.Value(), 90);
       }},
      // a comma in Freq-Max is read as two fields and shifts every later line by one
      {{{11, "3,000"}, {13, " 200"}, {21, " 640"}, {22, " 700"}},
       [](SpecDisplay& w) {
         EXPECT_EQ(w.txtFMax.Text(), "3000") << "then set to 3000";
         EXPECT_EQ(w.scrGridBrightness.Value(), 0) << "line 12 (\"0\") went into the grid brightness";
         EXPECT_EQ(w.CrossIt.Value(), 500);
         EXPECT_EQ(w.Thresh.Value(), 0) << "line 20's value";
         EXPECT_EQ(sound::CaptureDevice, 1200) << "line 19's value";
       }},
  };
  for (const auto& c : cases) {
    ui::Forms::Reset();
    sound::ResetMorse();
    sound::AnalyserActivated = false;
    Strings lines = DefaultPos();
    for (const auto& [n, text] : c.lines) lines[static_cast<size_t>(n - 1)] = text;
    PutPos(lines);
    c.check(Shown());
  }
  // a short file is read to its end
  ui::Forms::Reset();
  sound::AnalyserActivated = false;
  PutPos({" 10", "48000", "4096", " 20"});
  EXPECT_EQ(Shown().scrReflvl.Value(), 20);
}

TEST_F(Analyser, UnloadWritesOnlyAShownWindowAndSurvivesAReadOnlyFolder) {
  auto& hidden = W();
  ui::Forms::Unload(hidden);
  EXPECT_FALSE(files::Exists(SpecDisplay::PosFile));
  Shown();
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ui::Forms::Unload(W());
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(ui::Forms::find<SpecDisplay>());
}

TEST_F(Analyser, SamplingControls) {
  auto& w = Shown();
  auto size = [&](const char* text) {
    w.cboBins.Text = text;
    w.cboBins_Click();
  };
  auto rate = [&](const char* text) {
    w.cboSRate.Text = text;
    w.cboSRate_Click();
  };
  // sizes and rates outside the lists are refused
  size("1000");
  EXPECT_EQ(w.FftSize, 4096);
  rate("12345");
  EXPECT_EQ(w.SampleRate, 48000);
  // frozen: a new size changes the lengths and the next start opens with them
  w.CmdSwitch.InputClick();
  EXPECT_EQ(ReadFace(w.CmdSwitch).Caption(), "Start");
  EXPECT_FALSE(sound::SpecInputOpen);
  size("1024");
  EXPECT_EQ(w.FftSize, 1024);
  EXPECT_EQ(sound::CaptureBytes, 2048);
  EXPECT_FALSE(sound::SpecInputOpen);
  rate("11025");
  EXPECT_EQ(w.SampleRate, 11025);
  w.CmdSwitch.InputClick();
  EXPECT_EQ(ReadFace(w.CmdSwitch).Caption(), "Freeze");
  EXPECT_TRUE(sound::SpecInputOpen);
  EXPECT_EQ(sound::SpecInputRate(), 11025);
  Run(0.2);
  EXPECT_EQ(Peak(w.SpectrumDb, 0, 513), 93u) << "1000 Hz at 11025 / 1024";
  // running: a new size reopens at once
  size("256");
  EXPECT_TRUE(sound::SpecInputOpen);
  EXPECT_EQ(sound::CaptureBytes, 512);
}

TEST_F(Analyser, InputDeviceChoiceReopensEvenWhileFrozen) {
  Wave("other.wav", morsesig::Tone(500, 1.0, 48000, 0.5));
  Inputs("file:tone.wav;file:other.wav");
  auto& w = Shown();
  w.CmdSwitch.InputClick();  // frozen
  w.Combo1.InputSelect(2);
  EXPECT_EQ(sound::CaptureDevice, 1);
  EXPECT_TRUE(sound::SpecInputOpen);
  w.Combo1.InputSelect(0);
  EXPECT_EQ(sound::CaptureDevice, -1);
}

TEST_F(Analyser, CaptureThatCannotOpenIsReportedAndTheLoopIdles) {
  Inputs("file:missing.wav");
  // the list names one input more than the machine has: its number opens on no machine
  // (the default input opens wherever a sound server runs)
  auto names = sound::CaptureDeviceNames();
  names.push_back("past the last input");
  sound::SetCaptureDeviceNames(names);
  auto& w = Shown();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(dialogs.prompts()[0].find("missing.wav"), std::string::npos);
  EXPECT_FALSE(sound::SpecInputOpen);
  Run(0.2);
  EXPECT_TRUE(ui::Forms::find<SpecDisplay>());
  EXPECT_EQ(w.Timer1.Interval(), SpecDisplay::kIdlePassMs) << "a closed capture is looked at now and then";
  // the set-up area reopens the capture: the same failure is not said twice
  w.SS_Click();
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  // another device that fails says why
  w.Combo1.InputSelect(static_cast<int>(names.size()));  // after the mapper, the last
  EXPECT_EQ(sound::CaptureDevice, static_cast<int>(names.size()) - 1);
  EXPECT_EQ(dialogs.prompts().size(), 2u);
  EXPECT_EQ(dialogs.prompts()[1].find("missing.wav"), std::string::npos);
}

// A card that opens but does not start is a capture that did not open, whichever control
// opened it: said once, in its own words, nothing left open, the loop idling, the window as
// after any failed open (still running, so that the next opening tries again, and runs).
TEST_F(Analyser, CaptureThatFailsToStartIsOneThatDidNotOpen) {
  TestCard card;
  const std::string said = std::string("Sound input ") + TestCard::kDevice + ": Input/output error";
  auto fails = [&card] { card.Say("start-fails"); };
  const std::vector<std::pair<const char*, std::function<void()>>> paths = {
      {"shown", [&] { fails(); Shown(); }},
      {"device chosen", [&] { auto& w = Shown(); fails(); w.Combo1.InputSelect(1); }},
      {"rate changed", [&] { auto& w = Shown(); fails(); w.cboSRate.Text = "11025"; w.cboSRate_Click(); }},
      {"size changed", [&] { auto& w = Shown(); fails(); w.cboBins.Text = "1024"; w.cboBins_Click(); }},
      {"setup opened", [&] { auto& w = Shown(); fails(); w.SS_Click(); }},
      {"started after a freeze", [&] { auto& w = Shown(); w.CmdSwitch.InputClick(); fails(); w.CmdSwitch.InputClick(); }},
      {"decoder started", [&] { auto& w = Shown(); fails(); w.DCW.InputClick(); }},
      {"decoder stopped", [&] { auto& w = Shown(); w.DCW.InputClick(); fails(); w.DCW.InputClick(); }},
  };
  for (const auto& [name, open] : paths) {
    SCOPED_TRACE(name);
    card.Say("");
    Inputs(TestCard::kDevice);
    open();
    auto& w = W();
    EXPECT_EQ(dialogs.prompts(), Strings{said});
    EXPECT_FALSE(sound::SpecInputOpen);
    EXPECT_EQ(sound::SpecInputRate(), 0);
    EXPECT_EQ(ReadFace(w.CmdSwitch).Caption(), "Freeze");
    Run(0.3);
    EXPECT_TRUE(ui::Forms::find<SpecDisplay>());
    EXPECT_EQ(w.Timer1.Interval(), SpecDisplay::kIdlePassMs) << "a closed capture is looked at now and then";
    EXPECT_EQ(dialogs.prompts().size(), 1u) << "said once";
    card.Say("");
    w.cboBins_Click();
    EXPECT_TRUE(sound::SpecInputOpen) << "the card starts again";
    EXPECT_EQ(dialogs.prompts().size(), 1u);
    TearDown();
    SetUp();
    std::filesystem::remove(files::Resolve(SpecDisplay::PosFile));
    dialogs.shown.clear();
  }
}

TEST_F(Analyser, TimerWaitsForTheNextBuffer) {
  auto& w = Shown();
  Run(0.01);
  EXPECT_GE(w.Timer1.Interval(), 75) << "a 4096 buffer at 48000 takes 85 ms";
  EXPECT_LE(w.Timer1.Interval(), 85);
  // small buffers come in fives: a pass at most every picture's time
  w.cboBins.Text = "256";
  w.cboBins_Click();
  Run(0.1);
  EXPECT_EQ(w.Timer1.Interval(), sound::SpecDisplay::kPicturePassMs);
  // frozen: only the stop is waited for
  w.CmdSwitch.InputClick();
  Run(0.1);
  EXPECT_EQ(w.Timer1.Interval(), sound::SpecDisplay::kIdlePassMs);
}

TEST_F(Analyser, SpanLabels) {
  auto& w = Shown();
  w.txtFMin.Text = "500";
  w.txtFMax.Text = "1000";
  Strings labels;
  for (int i = 0; i <= 10; ++i) labels.push_back(ReadFace(w.Label9(i)).Caption());
  EXPECT_EQ(labels, (Strings{"500", "550", "600", "650", "700", "750", "800", "850", "900", "950", "1000"}));
  w.txtFMin.Text = "0";
  w.txtFMax.Text = "25";  // 2.5 a step: halves to even
  EXPECT_EQ(ReadFace(w.Label9(1)).Caption(), "2");
  EXPECT_EQ(ReadFace(w.Label9(3)).Caption(), "8");
  w.txtFMax.Text = "100000";  // beyond the 16-bit labels: the nearest end
  EXPECT_EQ(ReadFace(w.Label9(10)).Caption(), "32767");
  EXPECT_EQ(ReadFace(w.Label9(2)).Caption(), "20000");
  w.txtFMin.Text = "-99999999";
  EXPECT_EQ(ReadFace(w.Label9(0)).Caption(), "-32768");
}

// The span's boxes rewritten between frames, to other numbers, to the same number written
// otherwise, back to an earlier text: each frame maps the bins through the span its boxes
// hold then, as their numbers read (the bins in the span, each at its place across it).
TEST_F(Analyser, EachFrameMapsTheBinsThroughTheSpanItsBoxesHoldThen) {
  auto& w = Shown();
  Run(0.2);
  struct Span {
    const char *min, *max;
  };
  const Span spans[] = {{"0", "3000"}, {"500", "1000"}, {" 500", "1000"}, {"500", "2000"}, {"900", "1200"},
                        {"0", "3000"}, {"996", "1010"}, {"0", "3000"}};
  for (const Span& s : spans) {
    SCOPED_TRACE(::testing::Message() << "\"" << s.min << "\" to \"" << s.max << "\"");
    w.txtFMin.Text = s.min;
    w.txtFMax.Text = s.max;
    w.Redraw();
    const double fmin = vb::Val(s.min), fmax = vb::Val(s.max);
    std::vector<double> expected;
    for (int i = 0; i <= static_cast<int>(w.FftSize) / 2; ++i) {
      const double f = static_cast<float>(i / w.FftSize * w.SampleRate);
      if (f >= fmin && f <= fmax) expected.push_back((f - fmin) * 1000 / (fmax - fmin));
    }
    ASSERT_LT(expected.size() + 1, w.TraceX.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_DOUBLE_EQ(w.TraceX[k], expected[k]) << "point " << k;
    EXPECT_EQ(w.TraceX[expected.size()], sound::kTraceEnd);
  }
}

TEST_F(Analyser, ClickOnTheGraph) {
  auto& w = Shown();
  w.Picture1_MouseDown(1, 0, 250, 432.6f);
  EXPECT_EQ(w.Thresh.Value(), 433);
  EXPECT_EQ(w.CenterF.Value(), 600 + 200) << "x 250: label 2 (halves to even)";
  EXPECT_EQ(w.txtFMax.Text(), "800") << "the centre bar sets the span";
  EXPECT_EQ(ReadFace(w.Label9(4)).Caption(), "560");
  w.Picture1_MouseDown(2, 0, 350, 10);
  EXPECT_EQ(w.CenterF.Value(), 560 + 200) << "x 350: label 4";
  w.Picture1_MouseDown(1, 0, 1001, 10);
  w.Picture1_MouseDown(1, 0, 10, -1);
  EXPECT_EQ(w.Thresh.Value(), 10);
  EXPECT_EQ(w.CenterF.Value(), 760);
  // through the picture's own event (graph units): the margin does nothing, the graph moves
  w.Picture1.InputMouseDown(1, 0, -50, 500);
  EXPECT_EQ(w.Thresh.Value(), 10);
  w.Picture1.InputMouseDown(1, 0, 5, 777);
  EXPECT_EQ(w.Thresh.Value(), 777);
}

TEST_F(Analyser, GridLinesAndTheirColours) {
  auto& w = Shown();
  const auto& g = w.Graph();
  ASSERT_EQ(g.Width(), static_cast<int>(w.Picture1.InnerWidth() / 15));
  ASSERT_EQ(g.Height(), static_cast<int>(w.Picture1.InnerHeight() / 15));
  // the threshold line is red across the graph, the marker red down it
  w.Thresh.Value = 750;
  w.CrossIt.Value = 250;
  EXPECT_EQ(g.At(g.PixelX(100), g.PixelY(750)), SpecDisplay::Red);
  EXPECT_EQ(g.At(g.PixelX(250), g.PixelY(600)), SpecDisplay::Red);
  EXPECT_EQ(g.At(g.PixelX(100), g.PixelY(250)), 0xFFFFFF) << "grid line at 250";
  EXPECT_EQ(g.At(g.PixelX(150), g.PixelY(560)), 0) << "background";
  EXPECT_EQ(g.At(g.PixelX(1050), g.PixelY(560)), 0) << "right of the graph";
  // grid and background brightness
  w.scrGridBrightness.Value = 100;
  w.scrBckBrightness.Value = 30;
  EXPECT_EQ(g.At(g.PixelX(100), g.PixelY(250)), 100 * 0x10101);
  EXPECT_EQ(g.At(g.PixelX(150), g.PixelY(560)), 30 * 0x10101);
  // "Small" shrinks the graph to the upper left part
  w.chkSmall.Value = 1;
  EXPECT_EQ(g.PixelX(1000), g.Width() * 1100 / 2400);
  // the picture shows the image
  ASSERT_EQ(w.Picture1.DisplayList().size(), 1u);
  EXPECT_EQ(w.Picture1.DisplayList()[0].type, ui::DrawItem::Pixels);
}

TEST_F(Analyser, TraceColoursOverwriteAndBlackAndWhite) {
  auto& w = Shown();
  Run(0.1);
  const auto& g = w.Graph();
  auto traceColourAtPeak = [&] { return g.At(g.PixelX(w.TraceX[85]), g.PixelY(w.TraceY[85])); };
  EXPECT_EQ(traceColourAtPeak(), 0x10FF10);
  w.chkBW.Value = 1;
  EXPECT_EQ(traceColourAtPeak(), 0xFFFFFF) << "bright grid: white";
  w.scrGridBrightness.Value = 127;
  EXPECT_EQ(traceColourAtPeak(), 0) << "dark grid: black";
  w.chkBW.Value = 0;
  // trace 2: stored, shown and offset
  w.cmdStore.InputClick();
  w.cmdDisplaytrace.InputClick();
  EXPECT_EQ(w.cmdDisplaytrace.Caption(), "Trace 2 OFF");
  w.scrT2Offset.Value = 40;
  EXPECT_EQ(g.At(g.PixelX(w.TraceX[85]), g.PixelY(w.Trace2Y[85])), 0x1080FF);
  EXPECT_EQ(w.Trace2Db[8192], w.SpectrumDb[2048]) << "later positions take the last bin";
  w.cmdTracemath.InputClick();
  EXPECT_EQ(w.cmdTracemath.Caption(), "Trace 1 - Trace 2 OFF");
  w.cmdTracemath.InputClick();
  EXPECT_EQ(w.cmdTracemath.Caption(), "Trace 1 - Trace 2 ON");
  // with "Overwrite" nothing is cleared: an old threshold line stays
  w.chkOverWrite.Value = 1;
  const int oldRow = g.PixelY(w.Thresh.Value());
  w.Thresh.Value = 300;
  EXPECT_EQ(g.At(g.PixelX(700), oldRow), SpecDisplay::Red);
  // every activation switches trace 2 and the difference off
  Reactivate(w);
  EXPECT_FALSE(w.ShowTrace2);
  EXPECT_FALSE(w.TraceDifference);
}

TEST_F(Analyser, ControlLabelsAndRedraw) {
  auto& w = Shown();
  w.scrReflvl.Value = -20;
  EXPECT_EQ(w.lblReflvl.Caption(), "Ref: -20 dB");
  EXPECT_EQ(w.RefLevel, -20);
  w.scrdBdiv.Value = 4;
  EXPECT_EQ(w.lbldBdiv.Caption(), "4 dB/div");
  w.scrT2Offset.Value = -7;
  EXPECT_EQ(w.lblT2Offset.Caption(), "-7 dB");
  // frozen, a control still redraws from the last spectrum
  Run(0.1);
  w.CmdSwitch.InputClick();
  const double y = w.TraceY[100];
  ASSERT_GT(y, -50);
  ASSERT_LT(y, 1000);
  w.scrReflvl.Value = -10;
  EXPECT_NEAR(w.TraceY[100], y + 10.0 / 4 * 125, 1e-9) << "from -20 to -10 dB at 4 dB/div";
  // a right click on the dB/div label shows the decoder's AGC button
  EXPECT_FALSE(w.Command11.Visible());
  w.lbldBdiv.InputMouseDown(ui::vbRightButton, 0, 1, 1);
  EXPECT_TRUE(w.Command11.Visible());
}

TEST_F(Analyser, KeyingStrip) {
  auto& w = Shown();
  int16_t s = 35;
  w.WaterFall(s);  // first of two frames: nothing
  EXPECT_EQ(s, 35);
  w.WaterFall(s);  // places the pen
  EXPECT_EQ(s, 21);
  std::vector<int16_t> seen;
  for (int i = 0; i < 4; ++i) {
    w.WaterFall(s);
    seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<int16_t>{21, 18, 18, 17}));
  EXPECT_EQ(w.StripX, 4);
  EXPECT_EQ(w.Strip.back().colour, (12 * s + 8) * 0x10101);
  // "Slow CPU": every frame draws
  w.SlowCPU.Value = 1;
  w.WaterFall(s);
  EXPECT_EQ(w.StripX, 6);
  // frozen: nothing
  w.CmdSwitch.InputClick();
  w.WaterFall(s);
  EXPECT_EQ(w.StripX, 6);
  // a full strip scrolls two units to the left
  w.CmdSwitch.InputClick();
  w.StripX = static_cast<float>(w.Picture2.ScaleWidth() - 2);
  const double lastX = w.Strip.back().x2;
  w.WaterFall(s);
  EXPECT_EQ(w.Strip[w.Strip.size() - 3].x2, lastX - 2);
}

TEST_F(Analyser, ScopeView) {
  auto& w = Shown();
  w.CR.InputClick();
  EXPECT_EQ(ReadFace(w.CR).Caption(), "View Scope");
  EXPECT_FALSE(w.Picture1.Visible());
  EXPECT_FALSE(ReadFace(w.Label9(3)).Visible());
  // 5080 high, and taller where the window's frame and menu bar leave the decoder's row of
  // buttons short of room: the row shows whole, "Clear" and "Close" under it stay hidden
  EXPECT_GE(w.Height(), 5080);
  EXPECT_GE(w.ScaleHeight(), w.Command2.Top() + w.Command2.Height());
  EXPECT_LE(w.ScaleHeight(), w.Command6.Top());
  EXPECT_EQ(w.RichTextBox1.Top(), w.Picture1.Top());
  EXPECT_EQ(w.FftSize, 256);
  w.AltSetup.Value = 1;
  w.CR.InputClick();
  EXPECT_EQ(ReadFace(w.CR).Caption(), "Hide Scope");
  EXPECT_TRUE(w.Picture1.Visible());
  EXPECT_EQ(w.Height(), 8370);
  EXPECT_EQ(w.RichTextBox1.Top(), 4455);
  EXPECT_EQ(w.FftSize, 128);
}

TEST_F(Analyser, SetupArea) {
  auto& w = Shown();
  w.SS.InputClick();
  EXPECT_EQ(w.Width(), SpecDisplay::SetupWidth);
  EXPECT_EQ(w.Height(), 10335);
  EXPECT_EQ(ReadFace(w.SS).Caption(), "Close Setup");
  EXPECT_EQ(w.Combo1.ListIndex(), 1);
  EXPECT_TRUE(sound::SpecInputOpen);
  w.SS.InputClick();
  EXPECT_EQ(w.Width(), SpecDisplay::PlainWidth);
  EXPECT_EQ(ReadFace(w.SS).Caption(), "Setup");
  // a device number outside the list cannot be selected: the failure is shown
  sound::CaptureDevice = 40;
  w.SS.InputClick();
  EXPECT_EQ(dialogs.prompts().back(), "Invalid property value");
}

TEST_F(Analyser, CloseBoxEndsTheLoopWhichUnloadsTheWindow) {
  auto& w = Shown();
  Run(0.1);
  w.InputClose();
  EXPECT_TRUE(ui::Forms::find<SpecDisplay>()) << "the request is cancelled";
  EXPECT_TRUE(sound::AnalyserStop);
  EXPECT_FALSE(sound::SpecInputOpen);
  Run(0.1);
  EXPECT_FALSE(ui::Forms::find<SpecDisplay>());
  EXPECT_EQ(PosLines().size(), 29u);
  EXPECT_FALSE(sound::AnalyserActivated);
}

TEST_F(Analyser, MainWindowUnloadStopsTheLoop) {
  auto& w = Shown();
  Run(0.1);
  ui::Forms::get<mainwin::RigForm>().AnalyserStopFlag = true;
  w.Timer1.Fire();
  EXPECT_FALSE(ui::Forms::find<SpecDisplay>());
}

TEST_F(Analyser, TransmitLampFreezesTheTrace) {
  auto& main = ui::Forms::get<mainwin::RigForm>();
  main.Show();
  main.SetTransmitting(true);
  auto& w = Shown();
  Run(0.2);
  EXPECT_EQ(w.TraceX[1], sound::kTraceEnd) << "nothing mapped while keying";
  main.SetTransmitting(false);
  Run(0.1);
  EXPECT_EQ(w.TraceX[257], sound::kTraceEnd);
  EXPECT_NE(w.TraceX[1], sound::kTraceEnd);
}

TEST_F(Analyser, HelpAndAbout) {
  auto& w = Shown();
  w.SPH.InputClick();
  auto* help = ui::Forms::find<sound::SpecHelp>();
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->Visible());
  EXPECT_EQ(help->Caption(), "Spectrum Help");
  const std::string text = help->WebBrowser1.Text();
  EXPECT_EQ(text.substr(0, 23), "Audio Spectrum Analyzer");
  EXPECT_NE(text.find("Max Hold"), std::string::npos);
  EXPECT_EQ(text.find("<h"), std::string::npos);
  w.ABT.InputClick();
  EXPECT_EQ(dialogs.shown.back().kind, "MsgBox");
  EXPECT_EQ(dialogs.shown.back().buttons, ui::vbOKOnly);
}

TEST(HtmlToText, BlocksAndEntities) {
  EXPECT_EQ(sound::HtmlToText("<html><head><title>T</title></head><body><h1>A &amp; B</h1>\n<p>one\n  two</p>"
                              "<ul><li>x</li><li>y &lt;z&gt;</li></ul></body></html>"),
            "A & B\r\n\r\none two\r\n\r\n\r\n  - x\r\n  - y <z>");
}

}  // namespace
}  // namespace soundtest
