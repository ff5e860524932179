#pragma once
// The audio spectrum analyser and Morse decoder window: capture, FFT and dB spectrum with
// normal / max-hold / average traces, a 1000 x 1000 graph with trace memory and difference,
// the keying strip, the Morse tone detector and character decoder with their controls, and
// the settings file "SpecDisplay.pos".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "sound/graph_image.h"
#include "sound/morse_decoder.h"
#include "sound/rich_text.h"

namespace sound {

// Program-wide analyser flags.
inline bool AnalyserActivated = false;     // set at the first activation, cleared at unload
inline bool AnalyserStartPending = false;  // set at load; the loop's start clears it
inline bool AnalyserStop = false;          // ends the analysis loop
inline int16_t StripFrameCount = 0;        // frames since the keying strip last drew
// The Morse decoder's clock (ms): the audio the analyser has taken while the decoder runs,
// so that a busy machine delays the decoded text but never changes it.
inline double DecoderClockMs = 0;

// The forward complex FFT in place, unscaled (kernel e^(-j 2 pi k n / N)), through FFTW with
// one plan per size made at the first use. n must be a power of two from 2 to 16384 and re
// and im at least n long; anything else leaves the arrays as they are.
void DoFFT(int16_t n, std::vector<double>& re, std::vector<double>& im);
// The FFT sizes of the size list and the rates of the rate list.
bool ValidFftSize(double n);
bool ValidSampleRate(double rate);

class SpecDisplay : public ui::Form {
 public:
  SpecDisplay();

  static constexpr const char* PosFile = "SpecDisplay.pos";
  static constexpr const char* SoundMapper = "Microsoft Sound Mapper";
  static constexpr vb::Colour Red = 0xFF;
  // The window's widths in twips: plain (wide enough for the six menu items side by side at
  // the desktop's usual 9 pt, with a little over) and with the set-up area, which starts at
  // SetupLeft.
  static constexpr double PlainWidth = 7800, SetupWidth = 12575, SetupLeft = 7950;

  // ---- analysis (loop, FFT, spectrum)
  // Starts the loop at the first tick with the window shown; from then on each tick is one
  // pass, and the timer waits about as long as the capture needs for the next buffer, at
  // least kPicturePassMs.
  void Timer1_Timer();
  // One pass of the analysis loop: every buffer the capture holds (at most kMostPerPass
  // seconds of audio), the pictures shown once. False once the loop has ended (the window
  // unloads).
  bool AnalyserPass();
  static constexpr int kPicturePassMs = 40;   // passes, and so pictures, at most 25 a second
  static constexpr int kIdlePassMs = 100;     // the longest wait between two passes
  static constexpr double kMostPerPass = 0.5;  // seconds of audio
  // While one is held, the blocks analysed draw their pictures (the graph, the keying strip,
  // the threshold the decoder moves) once, at its end; a pass holds one.
  class FrameBatch {
   public:
    explicit FrameBatch(SpecDisplay& w) : w_(w) { ++w_.batchDepth_; }
    ~FrameBatch() {
      if (--w_.batchDepth_ == 0) w_.FlushPictures();
    }
    FrameBatch(const FrameBatch&) = delete;
    FrameBatch& operator=(const FrameBatch&) = delete;

   private:
    SpecDisplay& w_;
  };
  // The capture's next block into the transform (the decoder's clock moves on by it); while
  // the decoder settles, kept for it instead.
  void GetAudio();
  // The capture lost `seconds` of audio before its next block (the analysis fell further
  // behind than the capture keeps, or the sound card overran): while the decoder runs, a
  // gap up to kLostSilence is heard as silence of its length; a longer one ends the over
  // there, and the decoder's clock moves on by it.
  void AudioLost(double seconds);
  // (seconds: longer digital silence takes the noise the automatic level finds, the median
  // of the last second's key-up frames, down with it, and the marks after it are misread)
  static constexpr double kLostSilence = 0.2;
  // The audio the decoder hears has stopped: the capture closes (CloseSpecInput calls
  // OverEnds first; a device that fails closes it), the blocks taken have gone unheard for a
  // block's length and the time the decoder decides late (the transmit lamp lit), or no
  // block has come for a block's length and kAudioGoneSeconds of the clock (a device that
  // stops without a word; a capture merely late delivers sooner, what it kept meanwhile,
  // and the over goes on). The over it heard is then over, as when "Decode CW" is clicked
  // off: what waits (the settling's audio too, when the stop cut it short) is decided and
  // written, and the word ends.
  bool AudioStopped() const;
  void OverEnds();
  static constexpr double kAudioGoneSeconds = 5;  // well beyond a capture's stall
  // The block in FftRe through the decoder's narrow detector and the transform.
  void TransformBlock();
  // The transformed block through the spectrum, the tone pass and the keying strip.
  void AnalyseBlock();
  // The settling second kept, through the decoder as the blocks came (the settling timer).
  void ReplaySettling();
  void DrawSpectrum();

  // ---- display
  SpectrumFrame Frame();  // the spectrum arrays and the display's settings
  void DetectTone(int32_t lastBin);  // screen mapping and the Morse tone pass
  void DrawGrid();
  void DrawTrace(vb::Colour colour);
  void WaterFall(int16_t& strength);
  void CR_Click();
  void Picture1_MouseDown(int Button, int Shift, float X, float Y);  // X, Y in graph units
  void Redraw();  // DetectTone(N / 2) then DrawTrace
  void SpanChanged();

  // ---- window and settings
  void LoadItVV();
  void WritePos();
  void CmdSwitch_Click();
  void cboBins_Click();
  void cboSRate_Click();
  void Combo1_Click();
  void SS_Click();
  void SPH_Click();
  void ABT_Click();

  // ---- decoder controls
  void DCW_Click();
  void Command1_Click();   // Close
  void Command2_Click();   // Sync
  void Command3_Click();   // > faster
  void Command4_Click();   // Lock Speed
  void Command5_Click();   // Filter
  void Command6_Click();   // Clear
  void Command7_Click();   // < slower
  void Command8_MouseDown(int Button, int Shift, float X, float Y);  // Lock Freq
  void Command9_Click();   // centre step <
  void Command10_Click();  // centre step >
  void Command11_Click();  // AGC
  void CenterF_Change();
  void Thresh_Change();
  void CrossIt_Change();
  void DecoderPause();     // the 50 ms pause of the focus handlers while decoding
  // One second of audio after the start (the settling); the analysis loop runs it.
  void Timer2_Timer();
  // Says the capture's failure, and once that it lost audio.
  void OverrunNote_Timer();
  void Check1_Click();
  void hh_Click();
  void SpeedStep(double factor);

  // ---- analysis state
  double FftSize = 4096;
  std::vector<double> FftRe = std::vector<double>(16385), FftIm = std::vector<double>(16385);
  std::vector<double> SpectrumDb = std::vector<double>(8194);
  vb::Colour TraceColour = 0x10FF10;
  int32_t SampleRate = 48000;

  // ---- display state
  std::vector<double> TraceX = std::vector<double>(8194), TraceY = std::vector<double>(8194),
                      Trace2Y = std::vector<double>(8194), Trace2Db = std::vector<double>(8194);
  float RefLevel = 0, DbPerDiv = 10, Trace2Offset = 0;
  bool ShowTrace2 = false, TraceDifference = false;
  vb::Colour GridColour = 0xFFFFFF, BackColour = 0;
  float StripX = 0;
  bool StripStarted = false;
  struct StripLine {
    double x1, y1, x2, y2;
    vb::Colour colour;
  };
  std::vector<StripLine> Strip;       // the keying strip's drawing
  std::vector<StripLine> StripSaved;  // Picture3: the strip as it was when the scope was hidden
  bool CaptureRunning = false;
  // The display is frozen: CmdSwitch reads "Start" (SetFrozen draws it). The scope view
  // is shown: CR reads "Hide Scope" (ScopeShown draws it). The decoder's speed is locked:
  // lamp Shape1 (the panel's SetSpeedLocked draws it).
  bool Frozen = true;
  bool ScopeOn = true;
  bool SpeedLock = false;
  // The decoder's speed as it shows it (words a minute, "0" while none), drawn on CWSp.
  std::string SpeedText = "20";
  void SetSpeedText(const std::string& text);
  // The frequencies under the graph's eleven lines, drawn on Label9(0..10).
  std::array<double, 11> ChartMarks{};
  void SetFrozen(bool frozen);
  bool AudioWaiting = false;  // the last pass left audio for the next
  SettlingAudio Settling;     // the audio that came while it waited
  bool OverrunSaid = false;   // the capture's lost audio has been said
  bool OverrunWaiting = false;  // and waits for OverrunNote
  double OverrunLostSeconds = 0;
  std::string CaptureFailure;  // the device failed while it ran: to be said by OverrunNote
  // The capture failure last shown: the same failure (device and reason) is not shown
  // again, as when the set-up area reopens the capture, until a capture opens.
  std::string CaptureErrorShown;
  int ActivationCount = 0;

  // ---- Morse character decoder (state in Morse())
  void MakeChar() { sound::MakeChar(Morse()); }
  void DECode(int16_t = 0) { decoder_.DECode(); }
  void GapStep() { decoder_.GapStep(); }
  void CheckStuff() { decoder_.CheckStuff(); }
  MorseDecoder& Decoder() { return decoder_; }
  // The graph as drawn last.
  const GraphImage& Graph() const { return graph_; }

  // ---- controls: graph, strip, labels
  ui::PictureBox Picture1{*this, "Picture1"};
  ui::PictureBox Picture2{*this, "Picture2"};
  ui::PictureBox Picture3{*this, "Picture3"};
  ui::PictureBox Picture4{*this, "Picture4"};
  ui::PictureBox Picture5{*this, "Picture5"};
  ui::ControlArray<ui::StateLabel> Label9{*this, "Label9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  ui::Timer Timer1{*this, "Timer1"};
  ui::Timer Timer2{*this, "Timer2"};       // enabled while the settling waits; the audio times it
  ui::Timer OverrunNote{*this, "OverrunNote"};  // the capture's messages, outside the analysis pass

  // sampling
  ui::Frame Frame1{*this, "Frame1"};  // "Sampling"
  ui::Label LabelBins{Frame1, "LabelBins"}, LabelRate{Frame1, "LabelRate"}, LabelDevice{Frame1, "LabelDevice"};
  ui::ComboBox cboBins{Frame1, "cboBins"};
  ui::ComboBox cboSRate{Frame1, "cboSRate"};
  ui::ComboBox Combo1{Frame1, "Combo1"};
  ui::StateButton CmdSwitch{Frame1, "CmdSwitch"};

  // trace options and display settings
  ui::Frame Frame2{*this, "Frame2"};
  ui::OptionButton optNormal{Frame2, "optNormal"}, optMaxhold{Frame2, "optMaxhold"}, optAverage{Frame2, "optAverage"};
  ui::HScrollBar scrAVG{*this, "scrAVG"};
  ui::Label lblAV{*this, "lblAV"};
  ui::VScrollBar scrReflvl{*this, "scrReflvl"};
  ui::Label lblReflvl{*this, "lblReflvl"};
  ui::VScrollBar scrdBdiv{*this, "scrdBdiv"};
  ui::Label lbldBdiv{*this, "lbldBdiv"};
  ui::VScrollBar scrT2Offset{*this, "scrT2Offset"};
  ui::Label lblT2Offset{*this, "lblT2Offset"};
  ui::HScrollBar scrGridBrightness{*this, "scrGridBrightness"};
  ui::HScrollBar scrBckBrightness{*this, "scrBckBrightness"};
  ui::HScrollBar scrUpdateTime{*this, "scrUpdateTime"};
  ui::Label LabelGrid{*this, "LabelGrid"}, LabelBack{*this, "LabelBack"};  // what the brightness bars set
  ui::Label LabelFMin{*this, "LabelFMin"}, LabelFMax{*this, "LabelFMax"};
  ui::TextBox txtFMin{*this, "txtFMin"};
  ui::TextBox txtFMax{*this, "txtFMax"};
  ui::CheckBox chkBW{*this, "chkBW"}, chkSmall{*this, "chkSmall"}, chkOverWrite{*this, "chkOverWrite"};
  ui::CommandButton cmdStore{*this, "cmdStore"}, cmdDisplaytrace{*this, "cmdDisplaytrace"},
      cmdTracemath{*this, "cmdTracemath"};

  // decoder
  ui::CommandButton Command1{*this, "Command1"}, Command2{*this, "Command2"}, Command3{*this, "Command3"},
      Command4{*this, "Command4"}, Command5{*this, "Command5"}, Command6{*this, "Command6"},
      Command7{*this, "Command7"}, Command8{*this, "Command8"}, Command9{*this, "Command9"},
      Command10{*this, "Command10"}, Command11{*this, "Command11"};
  ui::Shape Shape1{*this, "Shape1"}, Shape2{*this, "Shape2"}, Shape3{*this, "Shape3"}, Shape4{*this, "Shape4"};
  ui::HScrollBar CenterF{*this, "CenterF"};
  ui::VScrollBar Thresh{*this, "Thresh"};
  ui::VScrollBar CrossIt{*this, "CrossIt"};
  ui::VScrollBar VScroll2{*this, "VScroll2"};
  ui::StateLabel CWSp{*this, "CWSp"};
  ui::Label Label13{*this, "Label13"}, Label14{*this, "Label14"};
  ui::TextBox RichTextBox1{*this, "RichTextBox1"};
  RichText Decoded{RichTextBox1};
  ui::CheckBox Check1{*this, "Check1"};
  ui::CheckBox CompoundCB{*this, "CompoundCB"}, SeperateCB{*this, "SeperateCB"}, SlowCPU{*this, "SlowCPU"},
      AltSetup{*this, "AltSetup"};

  // menus
  ui::StateMenu SS{*this, "SS"};    // "Setup" / "Close Setup"
  ui::StateMenu DCW{*this, "DCW"};  // "Decode CW" / "Stop Decode" (Morse().DecoderOn)
  ui::StateMenu CR{*this, "CR"};    // "Hide Scope" / "View Scope" (ScopeOn)
  ui::Menu hh{*this, "hh"};    // "CW Help"
  ui::Menu SPH{*this, "SPH"};  // "Spectrum Display Help"
  ui::Menu ABT{*this, "ABT"};  // "About"

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;

 private:
  // The decoder's view of this window's controls.
  class Panel : public DecoderPanel {
   public:
    explicit Panel(SpecDisplay& w) : w_(w) {}
    bool Transmitting() override;
    double FMin() override;
    double FMax() override;
    int Thresh() override;
    void SetThresh(int v) override;
    void SetCenterF(int v) override;
    std::string Speed() override;
    void SetSpeed(const std::string& text) override;
    bool SpeedLocked() override;
    void SetSpeedLocked(bool on) override;
    bool Seperate() override;
    bool Gather() override;
    int WordGap() override;
    ColouredText& Text() override;

   private:
    // A box's number, read again only when its text changes (asked for every block).
    struct Number {
      std::string text;
      double value = 0;
      bool read = false;
    };
    static double Read(Number& n, const std::string& text);
    SpecDisplay& w_;
    Number fmin_, fmax_;
  };

  // While it lives, the graph and the keying strip are only noted as asked for; at its end
  // they are drawn and shown once, as the last frame left them.
  void FlushPictures();
  // The graph's image into Picture1 (at the batch's end while one runs).
  void ShowGraph();
  void ShowStrip();
  void StripLineInto(const StripLine& s);

  void Layout();
  void Wire();
  void ScopeShown(bool shown);
  void ReadPos();
  void StartDecoder();
  void StopDecoder();
  void RedrawStrip();
  double SpeedShown() const;
  // The graph image sized to the picture and in its scale, before drawing.
  GraphImage& Surface();
  void GridInto();
  // A block of the capture, or of silence, as GetAudio takes it.
  void TakeBlock(bool silent);

  GraphImage graph_;
  GraphImage strip_;  // the keying strip's pixels
  // The decoder hears an over, when its last block came (clk seconds), and the seconds of
  // audio taken since that it did not hear.
  struct {
    bool over = false;
    double at = 0;
    double unheard = 0;
  } hearing_;
  int batchDepth_ = 0;
  struct {
    bool grid = false, trace = false, graphShown = false, stripShown = false;
    vb::Colour colour = 0;
    int thresh = -1;  // the threshold the decoder set (-1: none)
  } pending_;
  Panel panel_{*this};
  MorseDecoder decoder_{Morse(), panel_, [] { return DecoderClockMs; }};
};

// The Morse decoder's help window.
class CWHelpF : public ui::Form {
 public:
  CWHelpF();
  static const char* const HelpText;
  ui::TextBox Text1{*this, "Text1"};
  ui::CommandButton Command1{*this, "Command1"};
};

// The text of an HTML page: paragraphs, headings and list items on lines of their own, the
// common entities decoded, title and style left out.
std::string HtmlToText(const std::string& html);

// The analyser's help window: shows "spechelp.html" from the program's folder (the copy
// built into the program when the folder has none).
class SpecHelp : public ui::Form {
 public:
  SpecHelp();
  // The help page's path (the program's folder).
  static std::string HelpPath();
  ui::TextBox WebBrowser1{*this, "WebBrowser1"};

 protected:
  void Form_Load() override;
};

}  // namespace sound
