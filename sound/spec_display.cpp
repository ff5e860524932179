// The analyser window: controls, life cycle, sampling controls, menus and "SpecDisplay.pos".
#include "sound/spec_display.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "station_if/window_place.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/placement.h"
#include "sound/meter_input.h"
#include "sound_texts.h"  // the help page, built in

namespace sound {

namespace {
const char* const kBinSizes[] = {"16384", "8192", "4096", "2048", "1024", "512", "256", "128", "64"};
const char* const kRates[] = {"48000", "44100", "22050", "11025", "5512"};
}  // namespace

SpecDisplay::SpecDisplay() : ui::Form("SpecDisplay") {
  Caption = "Audio Spectrum Analyzer ";
  Layout();
  Wire();
  TraceX[1] = 9999;  // no points yet
}

void SpecDisplay::Layout() {
  Move(0, 0, PlainWidth, 5100);
  BorderStyle = 2;
  // graph, strip and frequency labels
  Picture1.Move(300, 120, 4350, 3300);
  Picture1.BackColor = 0;
  Picture1.ForeColor = 0xFFFFFF;
  // under the graph's vertical lines: the graph takes 1000 of the picture's 1200 units
  for (int i = 0; i <= 10; ++i) {
    Label9(i).Move(300 + 4350 * (100 + 100 * i) / 1200.0 - 210, 3440, 420, 195);
    Label9(i).Alignment = ui::vbCenter;
    Label9(i).Font.modify([](ui::Font& f) { f.Size = 7; });  // four digits fit between two lines
  }
  Picture2.Move(300, 3660, 4350, 285);
  Picture2.BackColor = 0;
  Picture2.ForeColor = 0xFFFFFF;
  Picture2.Visible = false;
  Picture3.Move(300, 3660, 4350, 285);
  Picture3.Visible = false;
  Picture4.Move(2360, 60, 60, 3420);
  Picture4.BackColor = 0xFF;
  Picture4.Visible = false;
  Picture5.Move(2540, 60, 60, 3420);
  Picture5.BackColor = 0xFF;
  Picture5.Visible = false;
  // decoder threshold, marker and centre
  Thresh.Move(4665, 120, 165, 3300);
  Thresh.Min = 0;
  Thresh.Max = 1000;
  Thresh.Value = 600;
  Thresh.SmallChange = 10;
  Thresh.LargeChange = 50;
  CrossIt.Move(4845, 120, 165, 3300);
  CrossIt.Min = 0;
  CrossIt.Max = 1000;
  CrossIt.Value = 400;
  CrossIt.SmallChange = 10;
  CrossIt.LargeChange = 50;
  CenterF.Move(300, 3960, 4350, 195);
  CenterF.Min = 0;
  CenterF.Max = 3000;
  CenterF.Value = 1000;
  CenterF.SmallChange = 10;
  CenterF.LargeChange = 100;
  // decoder buttons and lamps
  struct B { ui::CommandButton* b; const char* caption; double left, width; };
  const B buttons[] = {{&Command2, "Sync", 300, 420},       {&Command4, "Lock Speed", 730, 800},
                       {&Command7, "<", 1670, 210},         {&Command3, ">", 1890, 210},
                       {&Command8, "Lock Freq", 2110, 760}, {&Command9, "<", 3010, 210},
                       {&Command10, ">", 3230, 210},        {&Command5, "Filter", 3450, 480},
                       {&Command11, "AGC", 4070, 420},      {&Command6, "Clear", 4665, 600},
                       {&Command1, "Close", 4665, 600}};
  for (const auto& b : buttons) {
    b.b->Caption = b.caption;
    b.b->Move(b.left, 4190, b.width, 255);
    b.b->Font.modify([](ui::Font& f) { f.Size = 7; });
    b.b->Visible = false;
  }
  Command6.Top = 4455;
  Command1.Top = 4740;
  Command1.Visible = true;
  struct S { ui::Shape* s; double left; };
  for (const S& s : {S{&Shape1, 1540}, S{&Shape2, 3940}, S{&Shape3, 2880}, S{&Shape4, 4500}}) {
    s.s->Shape = ui::vbShapeCircle;
    s.s->FillStyle = ui::vbFSSolid;
    s.s->FillColor = 0xFF00;
    s.s->BorderColor = 0xFF00;
    s.s->BackColor = 0xFF00;
    s.s->Move(s.left, 4257, 120, 120);
    s.s->Visible = false;
  }
  Shape3.FillColor = 0xFF;
  Shape3.BorderColor = 0xFF;
  Shape3.BackColor = 0xFF;
  VScroll2.Move(60, 4455, 195, 3045);
  VScroll2.Min = 10;
  VScroll2.Max = 90;
  VScroll2.Value = 50;
  VScroll2.Visible = false;
  Label14.Caption = "S p a c e";  // one letter a line, up the side of the text box
  Label14.Move(60, 3440, 200, 1000);
  Label14.WordWrap = true;
  Label14.Font.modify([](ui::Font& f) { f.Size = 7; });
  Label14.Visible = false;
  CWSp.Caption = SpeedText;
  CWSp.Move(4665, 5040, 600, 255);
  CWSp.Visible = false;
  Label13.Caption = "CW Speed";
  Label13.Move(4665, 5300, 600, 400);
  Label13.Font.modify([](ui::Font& f) { f.Size = 7; });
  Label13.WordWrap = true;
  Label13.Visible = false;
  RichTextBox1.Move(300, 4455, 4350, 3045);
  RichTextBox1.MultiLine = true;
  RichTextBox1.ScrollBars = 2;
  RichTextBox1.Visible = false;

  // set-up area (shown with "Setup")
  Frame1.Caption = "Sampling";
  Frame1.Move(SetupLeft, 120, 4400, 1500);
  LabelBins.Caption = "Samples";
  LabelBins.Move(120, 240, 900, 255);
  cboBins.Move(120, 480, 1000, 315);
  cboBins.Style = 2;
  for (const char* s : kBinSizes) cboBins.AddItem(s);
  LabelRate.Caption = "Rate";
  LabelRate.Move(1240, 240, 900, 255);
  cboSRate.Move(1240, 480, 1000, 315);
  cboSRate.Style = 2;
  for (const char* s : kRates) cboSRate.AddItem(s);
  LabelDevice.Caption = "Input Device";
  LabelDevice.Move(120, 840, 1200, 255);
  Combo1.Move(120, 1080, 3000, 315);
  Combo1.Style = 2;
  SetFrozen(true);
  CmdSwitch.Move(3240, 1080, 1000, 315);
  Frame2.Caption = "Trace";
  Frame2.Move(SetupLeft, 1740, 2000, 1100);
  optNormal.Caption = "Normal";
  optNormal.Move(120, 240, 1700, 255);
  optMaxhold.Caption = "Max Hold";
  optMaxhold.Move(120, 500, 1700, 255);
  optAverage.Caption = "Average";
  optAverage.Move(120, 760, 1700, 255);
  optNormal.Value = true;
  scrAVG.Move(SetupLeft + 2100, 1900, 1600, 255);
  scrAVG.Min = 1;
  scrAVG.Max = 100;
  scrAVG.Value = 10;
  lblAV.Move(SetupLeft + 3750, 1900, 700, 255);
  lblAV.Caption = "Av 10";
  struct V { ui::VScrollBar* s; ui::Label* l; double left; int min, max, value; const char* caption; };
  const V vertical[] = {{&scrReflvl, &lblReflvl, SetupLeft, 60, -60, 0, "Ref: 0 dB"},
                        {&scrdBdiv, &lbldBdiv, SetupLeft + 1200, 10, 2, 10, "10 dB/div"},
                        {&scrT2Offset, &lblT2Offset, SetupLeft + 2400, 60, -60, 0, "0 dB"}};
  for (const auto& v : vertical) {
    v.s->Move(v.left, 3000, 255, 2300);  // ends above the "Grid" and "Background" labels
    v.s->Min = v.min;
    v.s->Max = v.max;
    v.s->Value = v.value;
    v.l->Move(v.left + 300, 3000, 900, 255);
    v.l->Caption = v.caption;
  }
  scrGridBrightness.Move(SetupLeft, 5600, 2000, 255);
  scrGridBrightness.Min = 0;
  scrGridBrightness.Max = 255;
  scrGridBrightness.Value = 255;
  scrBckBrightness.Move(SetupLeft + 2100, 5600, 2000, 255);
  scrBckBrightness.Min = 0;
  scrBckBrightness.Max = 255;
  scrBckBrightness.Value = 0;
  LabelGrid.Caption = "Grid";
  LabelGrid.Move(SetupLeft, 5350, 2000, 240);
  LabelBack.Caption = "Background";
  LabelBack.Move(SetupLeft + 2100, 5350, 2000, 240);
  scrUpdateTime.Move(SetupLeft, 5950, 2000, 255);
  scrUpdateTime.Visible = false;
  LabelFMin.Caption = "Freq-Min";
  LabelFMin.Move(SetupLeft, 6300, 900, 255);
  txtFMin.Move(SetupLeft + 950, 6300, 900, 285);
  LabelFMax.Caption = "Freq-Max";
  LabelFMax.Move(SetupLeft + 2000, 6300, 900, 255);
  txtFMax.Move(SetupLeft + 2950, 6300, 900, 285);
  struct C { ui::CheckBox* c; const char* caption; double left, top; };
  const C checks[] = {{&chkBW, "B/W", SetupLeft, 6750},          {&chkSmall, "Small", SetupLeft + 1000, 6750},
                      {&chkOverWrite, "Overwrite", SetupLeft + 2000, 6750}, {&Check1, "F", SetupLeft + 3400, 6750},
                      {&CompoundCB, "Gather", SetupLeft, 8400},   {&SeperateCB, "Seperate", SetupLeft + 1200, 8400},
                      {&SlowCPU, "Slow CPU", SetupLeft + 2400, 8400},    {&AltSetup, "Alt Decoder Setup", SetupLeft, 8800}};
  for (const auto& c : checks) {
    c.c->Caption = c.caption;
    c.c->Move(c.left, c.top, 1150, 255);
  }
  // side by side without covering each other
  chkBW.Width = 1000;
  chkSmall.Width = 1000;
  chkOverWrite.Width = 1400;
  AltSetup.Width = 2000;
  CompoundCB.Value = 1;
  cmdStore.Caption = "Store Trace 2";
  cmdStore.Move(SetupLeft, 7200, 1400, 375);
  cmdDisplaytrace.Caption = "Display Trace 2";
  cmdDisplaytrace.Move(SetupLeft + 1500, 7200, 1400, 375);
  cmdTracemath.Caption = "Trace 1- Trace 2 ON";
  cmdTracemath.Move(SetupLeft, 7700, 2900, 375);
  Timer1.Enabled = false;
  Timer2.Interval = 0;  // not a clock: the analysis loop runs it after a second of audio
  Timer2.Enabled = false;
  OverrunNote.Enabled = false;

  SS.Caption = "Setup";
  DCW.Caption = "Decode CW";
  CR.Caption = "Hide Scope";
  hh.Caption = "CW Help";
  SPH.Caption = "Spectrum Display Help";
  ABT.Caption = "About";
}

void SpecDisplay::Wire() {
  Timer1.Timer.set([this] { Timer1_Timer(); });
  Timer2.Timer.set([this] { Timer2_Timer(); });
  OverrunNote.Timer.set([this] { OverrunNote_Timer(); });
  // a picture box reports the pointer in its own scale: graph units
  Picture1.MouseDown.set([this](int b, int s, float x, float y) { Picture1_MouseDown(b, s, x, y); });
  CmdSwitch.Click.set([this] { CmdSwitch_Click(); });
  cboBins.Click.set([this] { cboBins_Click(); });
  cboSRate.Click.set([this] { cboSRate_Click(); });
  Combo1.Click.set([this] { Combo1_Click(); });
  SS.Click.set([this] { SS_Click(); });
  SPH.Click.set([this] { SPH_Click(); });
  ABT.Click.set([this] { ABT_Click(); });
  CR.Click.set([this] { CR_Click(); });
  DCW.Click.set([this] { DCW_Click(); });
  hh.Click.set([this] { hh_Click(); });

  scrAVG.Change.set([this] { lblAV.Caption = "Av " + vb::CStr(scrAVG.Value()); });
  scrReflvl.Change.set([this] {
    RefLevel = static_cast<float>(scrReflvl.Value());
    lblReflvl.Caption = "Ref: " + vb::CStr(scrReflvl.Value()) + " dB";
    Redraw();
  });
  scrdBdiv.Change.set([this] {
    DbPerDiv = static_cast<float>(scrdBdiv.Value());
    lbldBdiv.Caption = vb::CStr(scrdBdiv.Value()) + " dB/div";
    Redraw();
  });
  scrdBdiv.GotFocus.set([this] { DecoderPause(); });
  scrT2Offset.Change.set([this] {
    Trace2Offset = static_cast<float>(scrT2Offset.Value());
    lblT2Offset.Caption = vb::CStr(scrT2Offset.Value()) + " dB";
    Redraw();
  });
  scrGridBrightness.Change.set([this] {
    GridColour = static_cast<vb::Colour>(scrGridBrightness.Value() * 0x10101);
    Redraw();
  });
  scrBckBrightness.Change.set([this] {
    BackColour = static_cast<vb::Colour>(scrBckBrightness.Value() * 0x10101);
    Redraw();
  });
  chkBW.Click.set([this] { Redraw(); });
  chkSmall.Click.set([this] { Redraw(); });
  lbldBdiv.MouseDown.set([this](int b, int, float, float) {
    if (b == ui::vbRightButton) Command11.Visible = true;
  });
  txtFMin.Change.set([this] { SpanChanged(); });
  txtFMax.Change.set([this] { SpanChanged(); });
  cmdStore.Click.set([this] {
    const int half = static_cast<int>(FftSize) / 2;
    for (int i = 0; i <= 8192; ++i)
      Trace2Db[static_cast<size_t>(i)] = SpectrumDb[static_cast<size_t>(std::min(i, half))];
  });
  cmdDisplaytrace.Click.set([this] {
    ShowTrace2 = !ShowTrace2;
    cmdDisplaytrace.Caption = ShowTrace2 ? "Trace 2 OFF" : "Display Trace 2";
  });
  cmdTracemath.Click.set([this] {
    TraceDifference = !TraceDifference;
    cmdTracemath.Caption = TraceDifference ? "Trace 1 - Trace 2 OFF" : "Trace 1 - Trace 2 ON";
  });

  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command3.Click.set([this] { Command3_Click(); });
  Command4.Click.set([this] { Command4_Click(); });
  Command5.Click.set([this] { Command5_Click(); });
  Command6.Click.set([this] { Command6_Click(); });
  Command7.Click.set([this] { Command7_Click(); });
  Command8.MouseDown.set([this](int b, int s, float x, float y) { Command8_MouseDown(b, s, x, y); });
  Command9.Click.set([this] { Command9_Click(); });
  Command10.Click.set([this] { Command10_Click(); });
  Command11.Click.set([this] { Command11_Click(); });
  CenterF.Change.set([this] { CenterF_Change(); });
  Thresh.Change.set([this] { Thresh_Change(); });
  CrossIt.Change.set([this] { CrossIt_Change(); });
  CenterF.GotFocus.set([this] { DecoderPause(); });
  CrossIt.GotFocus.set([this] { DecoderPause(); });
  Thresh.GotFocus.set([this] { DecoderPause(); });
  Check1.Click.set([this] { Check1_Click(); });
}

// ---- life cycle

void SpecDisplay::Form_Load() {
  // beside the main window; the settings file's place replaces it
  station::PlaceByMainWindow(*this, station::PlaceSide::Beside);
  EnsureWordList();
  ReadWordList();
  AnalyserStop = false;
  AnalyserStartPending = true;
  Timer1.Interval = 1;
  Timer1.Enabled = true;
  MakeChar();
  Combo1.Clear();
  Combo1.AddItem(SoundMapper);
  for (const auto& name : CaptureDeviceNames()) Combo1.AddItem(name);
}

void SpecDisplay::Form_Activate() {
  if (!AnalyserActivated) LoadItVV();
  Command7.Visible = false;
  Command3.Visible = false;
  AnalyserActivated = true;
  RefLevel = static_cast<float>(scrReflvl.Value());
  DbPerDiv = static_cast<float>(scrdBdiv.Value());
  if (const double rate = vb::RoundHalfEven(vb::Val(cboSRate.Text())); ValidSampleRate(rate))
    SampleRate = static_cast<int32_t>(rate);
  scrAVG.Value = 10;
  ++ActivationCount;  // the size list is filled once, at load
  ShowTrace2 = false;
  TraceDifference = false;
  GridColour = static_cast<vb::Colour>(scrGridBrightness.Value() * 0x10101);
  BackColour = static_cast<vb::Colour>(scrBckBrightness.Value() * 0x10101);
  if (ValidFftSize(vb::Val(cboBins.Text()))) FftSize = vb::Val(cboBins.Text());
  CaptureBytes = static_cast<int32_t>(2 * FftSize);
  DrawGrid();
}

void SpecDisplay::Form_QueryUnload(int& Cancel, int UnloadMode) {
  if (SpecInputOpen) CloseSpecInput();
  if (UnloadMode == ui::vbFormControlMenu) Cancel = 1;  // the analysis loop unloads the window
  AnalyserStop = true;
}

void SpecDisplay::Form_Unload(int&) {
  AnalyserStop = true;
  AnalyserActivated = false;
  if (SpecInputOpen) CloseSpecInput();
  if (Visible()) WritePos();
}

void SpecDisplay::LoadItVV() {
  MorseState& m = Morse();
  if (files::Exists(PosFile)) {
    ReadPos();
    ui::PlaceWindow(*this);  // the place read back hides nothing
  }
  if (txtFMax.Text().empty()) txtFMax.Text = "2000";
  if (txtFMin.Text().empty()) txtFMin.Text = "0";
  m.DecoderOn = false;
  Height = 5100;
  DCW.Caption = "Decode CW";
  cboBins.Text = "4096";
  cboSRate.Text = "48000";
  CrossIt.Value = 500;
  CenterF.Value = 1000;
  scrdBdiv.Value = 10;
  if (ValidFftSize(vb::Val(cboBins.Text()))) FftSize = vb::Val(cboBins.Text());
  Picture2.Visible = false;
  Picture4.Visible = false;
  Picture5.Visible = false;
  Shape2.Visible = false;
  txtFMax.Text = "3000";
  txtFMin.Text = "0";
  if (CaptureRunning) CloseSpecInput();
  if (ValidFftSize(vb::Val(cboBins.Text()))) FftSize = vb::Val(cboBins.Text());
  CaptureBytes = static_cast<int32_t>(2 * FftSize);
  CaptureRunning = true;
  SetFrozen(false);
  OpenSpecInput();
}

// Reads "SpecDisplay.pos" as comma-separated fields; each value goes through its control.
void SpecDisplay::ReadPos() {
  auto lines = files::ReadLines(PosFile);
  if (!lines) return;
  std::vector<std::string> fields;
  for (const auto& line : *lines) {
    size_t start = 0;
    while (true) {
      const size_t comma = line.find(',', start);
      fields.push_back(vb::Trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  auto number = [](const std::string& s) { return vb::Val(s); };
  auto whole = [&](const std::string& s) -> int {
    auto v = vb::CInt(number(s));
    return v ? *v : 0;
  };
  MorseState& m = Morse();
  for (size_t i = 0; i < fields.size() && i < 29; ++i) {
    const std::string& f = fields[i];
    switch (i + 1) {
      case 1: scrdBdiv.Value = whole(f); break;
      case 2: cboSRate.Text = f; break;
      case 3: cboBins.Text = f; break;
      case 4: scrReflvl.Value = whole(f); break;
      case 5: optNormal.Value = vb::UCase(f) == "TRUE"; break;
      case 6: optMaxhold.Value = vb::UCase(f) == "TRUE"; break;
      case 7: optAverage.Value = vb::UCase(f) == "TRUE"; break;
      case 8: scrAVG.Value = whole(f); break;
      case 9: chkOverWrite.Value = whole(f); break;
      case 10: scrT2Offset.Value = whole(f); break;
      case 11: txtFMax.Text = f; break;
      case 12: txtFMin.Text = f; break;
      case 13: scrGridBrightness.Value = whole(f); break;
      case 14: scrBckBrightness.Value = whole(f); break;
      case 15: scrUpdateTime.Value = whole(f); break;
      case 16: chkSmall.Value = whole(f); break;
      case 17: chkBW.Value = whole(f); break;
      case 18: {
        const double top = number(f);
        if (top >= 0 && top <= ui::Screen::Height()) {
          Top = top;
          station::PlaceReadFromFile(*this);
        }
        break;
      }
      case 19: {
        const double left = number(f);
        if (left >= 0) {
          Left = left;
          station::PlaceReadFromFile(*this);
        }
        break;
      }
      case 20:
        if (auto v = vb::CInt(number(f))) CaptureDevice = *v;
        break;
      case 21: Thresh.Value = whole(f); break;
      case 22: CrossIt.Value = whole(f); break;
      case 23:
        if (f == "TRUE") Check1.Value = 1;
        break;
      case 24: break;  // the filter lamp: read, not used
      case 25: CompoundCB.Value = whole(f); break;
      case 26: SeperateCB.Value = whole(f); break;
      case 27: SlowCPU.Value = whole(f); break;
      case 28: VScroll2.Value = whole(f); break;
      case 29:
        if (f == "True") m.FreqLock = true;
        break;
    }
  }
}

void SpecDisplay::WritePos() {
  auto tf = [](bool v) { return std::string(v ? "True" : "False"); };
  auto TF = [](bool v) { return std::string(v ? "TRUE" : "FALSE"); };
  auto num = [](double v) { return vb::Str(v); };
  files::TextWriter w(PosFile);
  w.Line(num(scrdBdiv.Value()));
  w.Line(cboSRate.Text());
  w.Line(cboBins.Text());
  w.Line(num(scrReflvl.Value()));
  w.Line(tf(optNormal.Value()));
  w.Line(tf(optMaxhold.Value()));
  w.Line(tf(optAverage.Value()));
  w.Line(num(scrAVG.Value()));
  w.Line(num(chkOverWrite.Value()));
  w.Line(num(scrT2Offset.Value()));
  w.Line(txtFMax.Text());
  w.Line(txtFMin.Text());
  w.Line(num(scrGridBrightness.Value()));
  w.Line(num(scrBckBrightness.Value()));
  w.Line(num(scrUpdateTime.Value()));
  w.Line(num(chkSmall.Value()));
  w.Line(num(chkBW.Value()));
  w.Line(num(Top()));
  w.Line(num(Left()));
  w.Line(num(CaptureDevice));
  w.Line(num(Thresh.Value()));
  w.Line(num(CrossIt.Value()));
  w.Line(TF(Check1.Value() == 1));
  w.Line(TF(Morse().DecoderOn && Morse().FilterOn));  // the filter lamp
  w.Line(num(CompoundCB.Value()));
  w.Line(num(SeperateCB.Value()));
  w.Line(num(SlowCPU.Value()));
  w.Line(num(VScroll2.Value()));
  w.Line(tf(Morse().FreqLock));
  w.Close();  // a folder without write access loses the settings, nothing more
}

// ---- sampling controls and menus

void SpecDisplay::CmdSwitch_Click() {
  ui::FormRef<SpecDisplay> me(this);
  if (Morse().DecoderOn) {
    clk::Wait(0.05);
    if (!me) return;
  }
  if (Frozen) {
    SetFrozen(false);
    DrawGrid();
    if (Visible()) OpenSpecInput();
    CaptureRunning = true;
  } else {
    SetFrozen(true);
    if (Visible()) CloseSpecInput();
    CaptureRunning = false;
  }
}

void SpecDisplay::cboBins_Click() {
  if (CaptureRunning) CloseSpecInput();
  if (ValidFftSize(vb::Val(cboBins.Text()))) FftSize = vb::Val(cboBins.Text());
  CaptureBytes = static_cast<int32_t>(2 * FftSize);
  if (Visible() && CaptureRunning) OpenSpecInput();
}

void SpecDisplay::cboSRate_Click() {
  if (CaptureRunning) CloseSpecInput();
  const double rate = vb::RoundHalfEven(vb::Val(cboSRate.Text()));
  if (ValidSampleRate(rate)) SampleRate = static_cast<int32_t>(rate);
  if (Visible() && CaptureRunning) OpenSpecInput();
}

void SpecDisplay::Combo1_Click() {
  if (!AnalyserActivated) return;
  CaptureDevice = static_cast<int16_t>(Combo1.ListIndex() - 1);
  CloseSpecInput();
  SpecInputOpen = false;
  OpenSpecInput();
}

void SpecDisplay::SS_Click() {
  ScopeShown(true);
  if (!AnalyserActivated) return;
  if (Width() >= PlainWidth + 850) {
    Width = PlainWidth;
    Height = 5100;
    SS.Caption = "Setup";
    return;
  }
  Width = SetupWidth;
  Height = 10335;
  SS.Caption = "Close Setup";
  if (!Combo1.ListIndex.set(CaptureDevice + 1)) {
    ui::MsgBox("Invalid property value", ui::vbOKOnly);
    return;
  }
  CloseSpecInput();
  SpecInputOpen = false;
  OpenSpecInput();
}

void SpecDisplay::SPH_Click() { ui::Forms::Show<SpecHelp>(); }

void SpecDisplay::ABT_Click() {
  ui::MsgBox("Audio Spectrum Analyzer and CW Decoder\r\n\r\nPart of the Torvin station program.", ui::vbOKOnly);
}

// The scope view's pictures, text box place, menu caption and labels.
void SpecDisplay::SetFrozen(bool frozen) {
  Frozen = frozen;
  CmdSwitch.Caption = frozen ? "Start" : "Freeze";
}

void SpecDisplay::ScopeShown(bool shown) {
  ScopeOn = shown;
  Picture1.Visible = shown;
  Picture2.Visible = shown;
  if (shown) {
    RichTextBox1.Move(300, 4455, 4350, 3045);
    CR.Caption = "Hide Scope";
  } else {
    RichTextBox1.Move(Picture1.Left(), Picture1.Top(), Picture1.Width(), Picture1.Height());
    CR.Caption = "View Scope";
  }
  for (int i = 0; i <= 10; ++i) Label9(i).Visible = shown;
}

// ---- help windows

const char* const CWHelpF::HelpText =
    "See Spectrum help for using this screen as a spectrum analyzer.\r\n"
    "For morse code the system automatically sets some of the values\r\n"
    "when you click on Decode CW.  You should move the dB/div\r\n"
    "adjustment so that the singal (noise level) just shows at the\r\n"
    "bottom of the screen  but doesn't cross the horizontal red line.\r\n"
    "It is normally set around 3 - 5db .The horizontal red line can be\r\n"
    "moved by left clicking on the screen.  Adjust the audio of the rig\r\n"
    "so that the signal crosses the horizontal red line.  If the display\r\n"
    "does not correctly decode the cw click on the sync button.\r\n"
    "If you are getting solid copy you can lock the speed by clicking\r\n"
    "the 'Lock Speed'  button.  The 'Lock Freq' button locks the freq\r\n"
    "and lets you click  on < or > to move the freq  or click on the\r\n"
    "scope to  move the center freq left or right. .Same goes for\r\n"
    "'Lock Speed'. Lock it then change speed with the arrows.\r\n"
    "When 'Lock Freq' is off the center freq changes automatically.\r\n"
    "The 'Filter' button applies a narrow filter to the signals. You can\r\n"
    "see this easily if you lock the screen and manually move the\r\n"
    "signals left or right it will stop decoding. This is handy if you\r\n"
    "are trying to decode a signal that is close to another one.\r\n"
    "In this case turn on the filter with the 'Filter' button, Turn\r\n"
    "on the 'Lock Freq' and manually move the center to the\r\n"
    "signal that you want to copy . You can freeze the display\r\n"
    "by clicking the 'Freeze' button.  The 'Space' slider to the left of\r\n"
    "the text box will change the time between characters. If the\r\n"
    "sender is slow with longer than usual spaces between letters\r\n"
    "then move the slider down. The AGC button will tell the decoder\r\n"
    "to try and copy week signals. If you have a signal that is\r\n"
    "fading in and out. AGC will help a little.\r\n"
    "\r\n"
    "In Setup:\r\n"
    "\r\n"
    "The 'Gather' checkbox will cause the program to try take the\r\n"
    "spaces out of words. The 'Seperate' checkbox will cause the\r\n"
    "program to add spaces to make words. The 'Slow CPU' can be\r\n"
    "turned on if you computer processor is slow and it is having\r\n"
    "a hard time decoding CW. The other adjustments on the screen\r\n"
    "should remain as set by the App when you clicked on\r\n"
    "'Decode CW'.";

CWHelpF::CWHelpF() : ui::Form("CWHelpF") {
  Caption = "CW Help";
  Move(0, 0, 6600, 7800);
  Text1.Move(120, 120, 6240, 6600);
  Text1.MultiLine = true;
  Text1.ScrollBars = 2;
  Text1.Locked = true;
  Text1.Text = HelpText;
  Command1.Caption = "Close";
  Command1.Move(2700, 6840, 1200, 375);
  Command1.Click.set([this] { ui::Forms::Unload(*this); });
}

SpecHelp::SpecHelp() : ui::Form("SpecHelp") {
  Caption = "Spectrum Help";
  Move(0, 0, 9000, 7500);
  BorderStyle = 2;
  WebBrowser1.Move(0, 0, 8880, 7020);
  WebBrowser1.MultiLine = true;
  WebBrowser1.ScrollBars = 2;
  WebBrowser1.Locked = true;
}

std::string SpecHelp::HelpPath() {
  std::filesystem::path folder = std::filesystem::current_path();
  if (QCoreApplication::instance()) folder = QCoreApplication::applicationDirPath().toStdString();
  return (folder / "spechelp.html").string();
}

std::string HtmlToText(const std::string& html) {
  std::string out, tag;
  bool inTag = false, skip = false;
  for (size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (inTag) {
      if (c != '>') {
        tag += c;
        continue;
      }
      inTag = false;
      std::string name = vb::LCase(tag.substr(0, tag.find_first_of(" \t\r\n")));
      if (name == "title" || name == "style" || name == "head") skip = true;
      if (name == "/title" || name == "/style" || name == "/head") skip = false;
      if (name == "li") out += "\r\n  - ";
      else if (name == "br" || name == "br/" || name == "/tr") out += "\r\n";
      else if (name == "p" || name == "/p" || name == "h1" || name == "/h1" || name == "h2" || name == "/h2" ||
               name == "h3" || name == "/h3" || name == "/ul" || name == "/table")
        if (out.size() < 4 || out.substr(out.size() - 4) != "\r\n\r\n") out += out.empty() ? "" : "\r\n\r\n";
      if (name == "td" || name == "th") out += "  ";
      continue;
    }
    if (c == '<') {
      inTag = true;
      tag.clear();
      continue;
    }
    if (skip) continue;
    if (c == '&') {
      static const std::pair<const char*, char> entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'},
                                                              {"&quot;", '"'}, {"&nbsp;", ' '}, {"&#39;", '\''}};
      bool done = false;
      for (const auto& [name, ch] : entities)
        if (html.compare(i, std::strlen(name), name) == 0) {
          out += ch;
          i += std::strlen(name) - 1;
          done = true;
          break;
        }
      if (done) continue;
    }
    if (c == '\r' || c == '\n' || c == '\t') {
      if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
      continue;
    }
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    out += c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\r' || out.back() == '\n')) out.pop_back();
  return out;
}

void SpecHelp::Form_Load() {
  // the page beside the program, else the one built into it
  auto page = files::ReadAll(HelpPath());
  if (!page) page = std::string(reinterpret_cast<const char*>(spechelp_html), spechelp_html_size);
  WebBrowser1.Text = HtmlToText(*page);
}

}  // namespace sound
