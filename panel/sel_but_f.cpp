/*
 * Builds the window in which the operator picks colours and a button type for the main panel, and
 * previews them. A click on a swatch or a press on a chart ends in the same choice handler for its
 * column, which writes the colour into the main window's state at once and updates the preview.
 * The apply buttons then repaint the real buttons or sliders from that state. The button colours
 * build on one another, so a later choice of face colour or type overwrites parts of the preview
 * made earlier.
 */
#include "panel/sel_but_f.h"

#include <cmath>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "panel/slider_records.h"
#include "platform/basic/resume.h"
#include "platform/basic/vb.h"
#include "platform/ui/dialogs.h"
#include "widgets/sld60mdl.h"

namespace panel {

using widgets::CandyButton;
using widgets::PaintSliderValue;
using widgets::PreviewRecord;
using widgets::SliderRec;

namespace {

// The high bit marks a Windows system colour and the low part is its index, here 5, so this is not
// an RGB value. The inner cast keeps the bit pattern while making it signed.
constexpr vb::Colour WindowBackground = static_cast<vb::Colour>(static_cast<int32_t>(0x80000005u));
// 71 columns of 5 degrees run from 0 to 350, so the hue sector stays within 0 to 5. The odd height
// gives a true middle row, 68, with 68 steps on either side.
constexpr int ChartWidth = 71, ChartHeight = 137;

void Swatch(ui::Label& l, double left, double top, vb::Colour colour) {
  l.Move(left, top, 1155, 435);
  // The background is also the swatch's value: the click handlers read it back as the chosen
  // colour.
  l.BackColor = colour;
  l.BorderStyle = 1;
  l.Caption = "";
}

}  // namespace

// ---------------------------------------------------------------- colour chart

std::shared_ptr<const ui::PixelBlock> ColorPicker::Chart() {
  // Built on the first call and then shared, so all the chart boxes paint from one constant block.
  static const std::shared_ptr<const ui::PixelBlock> chart = [] {
    auto b = std::make_shared<ui::PixelBlock>();
    b->width = ChartWidth;
    b->height = ChartHeight;
    b->colours.resize(static_cast<size_t>(ChartWidth) * ChartHeight);
    for (int x = 0; x < ChartWidth; ++x) {
      // hue in steps of 5 degrees: red, yellow, green, cyan, blue, magenta at 0, 12, 24 ...
      const int h = x * 5;
      // Within a sector one component is full, one is zero and one moves. For x = 15 the hue is
      // 75: sector 1, within 15, rise 63 and fall 192, which gives red 192, green 255, blue 0.
      const int sector = h / 60, within = h % 60;
      const int rise = within * 255 / 60, fall = 255 - rise;
      int r = 0, g = 0, bl = 0;
      switch (sector) {
        case 0: r = 255; g = rise; break;
        case 1: r = fall; g = 255; break;
        case 2: g = 255; bl = rise; break;
        case 3: g = fall; bl = 255; break;
        case 4: bl = 255; r = rise; break;
        default: bl = fall; r = 255; break;
      }
      const int mid = (ChartHeight - 1) / 2;
      for (int y = 0; y < ChartHeight; ++y) {
        // from white at the top through the full colour (middle row) to black at the bottom
        auto shade = [&](int c) {
          // The multiplication comes before the integer division, otherwise the fraction would be
          // lost. For c = 0, row 34 gives 255 - 127 = 128; for c = 255, row 102 gives 255 * 34 /
          // 68 = 127.
          if (y <= mid) return 255 - (255 - c) * y / mid;
          return c * (ChartHeight - 1 - y) / (ChartHeight - 1 - mid);
        };
        // Pixels are stored row by row, so the index is y times the width plus x.
        b->colours[static_cast<size_t>(y) * ChartWidth + x] = static_cast<uint32_t>(vb::RGB(shade(r), shade(g), shade(bl)));
      }
    }
    return std::shared_ptr<const ui::PixelBlock>(b);
  }();
  return chart;
}

// A point outside the picture, or one for which Point itself gives -1, leaves Colour at -1 and the
// three components at 255, so a caller using only the components sees white. Otherwise red is the
// low byte: 0x0080FF splits into red 255, green 128, blue 0.
void ColorPicker::PickColor(const ui::PictureBox& picture, float X, float Y, PickedColour& picked) {
  vb::Colour c = -1;
  if (X >= 0 && Y >= 0 && X < picture.ScaleWidth() && Y < picture.ScaleHeight()) c = picture.Point(X, Y);
  picked.Colour = c;
  if (c == -1) {
    picked.Red = picked.Green = picked.Blue = 255;
    return;
  }
  picked.Red = static_cast<int16_t>(c & 0xFF);
  picked.Green = static_cast<int16_t>((c >> 8) & 0xFF);
  picked.Blue = static_cast<int16_t>((c >> 16) & 0xFF);
}

// ---------------------------------------------------------------- layout

SelButF::SelButF() : ui::Form("SelButF") {
  Caption = "Select Background and Buttons";
  Move(0, 0, 13200 + 240, 6075 + 600);

  Label6.Move(855, 90, 8000, 255);
  Label6.Caption = "Select Rig Color, Button Color, Button Type, Button Bright, Text Color, Then Button On in that order";
  Label13.Move(240, 480, 2500, 255);
  Label13.Caption = "  RIG Color           Button Color           ";
  Label34.Move(5145, 480, 1155, 255);
  Label34.Caption = "Button Bright";
  Label20.Move(6645, 480, 1155, 255);
  Label20.Caption = "Text Color";
  Label26.Move(8100, 480, 1155, 255);
  Label26.Caption = "Button ON";
  Label47.Move(9420, 60, 3630, 5970);
  Label47.BackColor = 0xC0C0C0;
  Label48.Move(9555, 120, 3000, 255);
  Label48.Caption = "SliderColor Definition";
  Label48.BackColor = 0xC0C0C0;
  Label40.Move(9555, 480, 1155, 255);
  Label40.Caption = "Slider Back";
  Label40.BackColor = 0xC0C0C0;
  Label46.Move(10890, 480, 1155, 255);
  Label46.Caption = "Slider Button";
  Label46.BackColor = 0xC0C0C0;
  Label14.Move(3585, 405, 800, 255);
  Label14.Caption = "Type";

  // Row i of every column takes its position from tops[i], and the label arrays are ordered from
  // top to bottom, so reordering one changes which label carries which colour. The slider columns
  // start with plain white instead of the system colour.
  const double tops[5] = {840, 1380, 1920, 2475, 2985};
  const vb::Colour grey[5] = {WindowBackground, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  const vb::Colour slider[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  ui::Label* body[5] = {&Label4, &Label1, &Label2, &Label3, &Label5};
  ui::Label* button[5] = {&Label8, &Label9, &Label10, &Label11, &Label12};
  ui::Label* edge[5] = {&Label25, &Label24, &Label23, &Label22, &Label21};
  ui::Label* caption[5] = {&Label15, &Label16, &Label17, &Label18, &Label19};
  ui::Label* lit[5] = {&Label31, &Label30, &Label29, &Label28, &Label27};
  ui::Label* back[5] = {&Label35, &Label36, &Label37, &Label38, &Label39};
  ui::Label* knob[5] = {&Label41, &Label42, &Label43, &Label44, &Label45};
  for (int i = 0; i < 5; ++i) {
    Swatch(*body[i], 240, tops[i], grey[i]);
    Swatch(*button[i], 1545, tops[i], grey[i]);
    Swatch(*edge[i], 5145, tops[i], grey[i]);
    Swatch(*caption[i], 6645, tops[i], grey[i]);
    Swatch(*lit[i], 8100, tops[i], grey[i]);
    Swatch(*back[i], 9555, tops[i], slider[i]);
    Swatch(*knob[i], 10890, tops[i], slider[i]);
  }
  const std::pair<ui::PictureBox*, double> charts[] = {{&Picture1, 240},  {&Picture2, 1545}, {&Picture3, 5145},
                                                        {&Pic1, 6645},     {&Picture4, 8100}, {&Picture5, 9555},
                                                        {&Picture6, 10890}};
  for (auto [chart, left] : charts) {
    chart->BorderStyle = 0;
    chart->Move(left, 3600, 1110, 2025);
    chart->PaintPixels(0, 0, ColorPicker::Chart());
  }

  Label7.Move(2970, 645, 1860, 4920);
  Label7.Caption = "";
  for (int k = 0; k <= 9; ++k) {
    CandyButton& b = CandyButton1(k);
    // The ten buttons are spread evenly from 675 to 5115; the literal 5115.0 keeps the division in
    // floating point, so k = 1 stands at about 1168.3.
    b.Move(3360, 675 + k * (5115.0 - 675) / 9, 1035, 360);
    b.Caption = "Button";
    b.ColorButtonUp = 0xE99950;
    b.ColorButtonDown = 0xE99950;
    b.ColorButtonHover = 0xFFC090;
    b.ColorBright = 0xFFEDB0;
    // Buttons 0 to 7 each show the style of their own index. Buttons 8 and 9 are the OFF and ON
    // previews and start with style 7.
    b.Style = k <= 7 ? k : 7;
    b.Click.set([this, k] { CandyButton1_Click(k); });
  }
  // Reads the positions of buttons 8 and 9, so it must come after the loop that moves them.
  Label33.Move(4500, CandyButton1(8).Top(), 800, 255);
  Label33.Caption = "   OFF";
  Label32.Move(4500, CandyButton1(9).Top(), 800, 255);
  Label32.Caption = "    ON";
  Picture7(1).Move(12405, 3720, 330, 1935);

  const std::pair<ui::CommandButton*, std::pair<double, const char*>> commands[] = {
      {&Command3, {1470, "Restore Defaults"}}, {&Command2, {3105, "Apply Button Color"}},
      {&Command1, {7530, "Close"}},            {&Command5, {9450, "Restore Defaults"}},
      {&Command4, {11055, "Apply Slider Color"}}};
  for (auto [c, at] : commands) {
    c->Move(at.first, 5700, 1575, 345);
    c->Caption = at.second;
  }

  // what each swatch and chart does
  for (ui::Label* l : {&Label1, &Label2, &Label3, &Label4, &Label5})
    l->Click.set([this, l] { BodyChoice(l->BackColor()); });
  // The second argument picks the caption colour that suits the face: 0 for the two light
  // swatches, 1 for the three darker ones, and 2, used by the chart, to leave captions alone. The
  // pointer l is captured by value because the loop variable is gone when the click comes.
  for (ui::Label* l : {&Label8, &Label9}) l->Click.set([this, l] { ButtonChoice(l->BackColor(), 0); });
  for (ui::Label* l : {&Label10, &Label11, &Label12}) l->Click.set([this, l] { ButtonChoice(l->BackColor(), 1); });
  for (ui::Label* l : {&Label21, &Label22, &Label23, &Label24, &Label25})
    l->Click.set([this, l] { EdgeChoice(l->BackColor()); });
  for (ui::Label* l : {&Label15, &Label16, &Label17, &Label18, &Label19})
    l->Click.set([this, l] { CaptionChoice(l->BackColor()); });
  for (ui::Label* l : {&Label27, &Label28, &Label29, &Label30, &Label31})
    l->Click.set([this, l] { LitChoice(l->BackColor()); });
  for (ui::Label* l : {&Label35, &Label36, &Label37, &Label38, &Label39})
    l->Click.set([this, l] { SliderBackChoice(l->BackColor()); });
  for (ui::Label* l : {&Label41, &Label42, &Label43, &Label44, &Label45})
    l->Click.set([this, l] { SliderButtonChoice(l->BackColor()); });
  auto chart = [this](ui::PictureBox& p, std::function<void(vb::Colour)> act) {
    // The handler outlives this call, so it keeps its own copy of act; p is used only to connect
    // it.
    p.MouseDown.set([this, act](int, int, float x, float y) {
      vb::Colour c = 0;
      vb::ResumeNext([&] { c = ChartColour(x, y); });
      vb::ResumeNext([&] { act(c); });
    });
  };
  chart(Picture1, [this](vb::Colour c) { BodyChoice(c); });
  chart(Picture2, [this](vb::Colour c) { ButtonChoice(c, 2); });
  chart(Picture3, [this](vb::Colour c) { EdgeChoice(c); });
  chart(Pic1, [this](vb::Colour c) { CaptionChoice(c); });
  chart(Picture4, [this](vb::Colour c) { LitChoice(c); });
  chart(Picture5, [this](vb::Colour c) { SliderBackChoice(c); });
  chart(Picture6, [this](vb::Colour c) { SliderButtonChoice(c); });
  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command3.Click.set([this] { Command3_Click(); });
  Command4.Click.set([this] { Command4_Click(); });
  Command5.Click.set([this] { Command5_Click(); });
}

void SelButF::Form_Load() {
  ui::SetTopMost(*this, true);
  PaintPreviewSlider();
}

void SelButF::PaintPreviewSlider() {
  // Callers that change SliderColor1 or SliderColor2 store the new colour first, so that the
  // record is set up and painted with it.
  InitPreviewSlider(Picture7(1));
  PaintSliderValue(panel::Main().Sliders[PreviewRecord], Picture7(1));
}

// Every chart reads the caption-colour chart at the pressed point: they all show one picture.
vb::Colour SelButF::ChartColour(float X, float Y) {
  // The colour is rebuilt from the components, so a point outside the chart gives white and never
  // the -1 held in PickedColor.Colour.
  ColorPicker::PickColor(Pic1, X, Y, PickedColor);
  return vb::RGB(PickedColor.Red, PickedColor.Green, PickedColor.Blue);
}

// ---------------------------------------------------------------- choices

void SelButF::BodyChoice(vb::Colour c) {
  Label7.BackColor = c;
  panel::Main().BodyColor = c;
  // -1 is the Basic true value. Command2_Click refuses to apply until this flag and the two like
  // it are set, and no handler here clears them.
  BackgroundChosen = -1;
}

// Sets the unlit face colour. With captions 0 all captions turn black; with 1 buttons 0 and 1 turn
// black and the rest white, and since the loop ends on button 9 the main window is left with
// white; with 2 neither changes.
void SelButF::ButtonChoice(vb::Colour c, int captions) {
  auto& f = panel::Main();
  for (int i = 0; i <= 9; ++i) {
    CandyButton& b = CandyButton1(i);
    b.ColorButtonUp = c;
    // Buttons 8 and 9 are included, so the edge and lit colours previewed there are lost while the
    // main window keeps them. This is why the text in Label6 asks for the button colour before
    // those two.
    b.ColorBright = c;
    if (captions == 0 || (captions == 1 && i <= 1)) {
      b.ForeColor = 0;
      f.ButtonForeColor = 0;
    } else if (captions == 1) {
      b.ForeColor = 0xFFFFFF;
      f.ButtonForeColor = 0xFFFFFF;
    }
  }
  ColorChosen = -1;
  f.UnlitColor = c;
  // The working copy and the saved one change together, so the choice also reaches the window
  // state file.
  f.SavedUnlitColor = c;
}

void SelButF::EdgeChoice(vb::Colour c) {
  panel::Main().ButtonBrightColor = c;
  CandyButton1(8).ColorBright = c;
  CandyButton1(9).ColorBright = c;
}

void SelButF::CaptionChoice(vb::Colour c) {
  CandyButton1(8).ForeColor = c;
  CandyButton1(9).ForeColor = c;
  panel::Main().ButtonForeColor = CandyButton1(8).ForeColor();
}

void SelButF::LitChoice(vb::Colour c) {
  panel::Main().LitColor = c;
  // Only the ON preview shows the lit colour; button 8 keeps the unlit face.
  CandyButton1(9).ColorButtonUp = c;
}

void SelButF::SliderBackChoice(vb::Colour c) {
  panel::Main().SliderColor1 = c;
  PaintPreviewSlider();
}

void SelButF::SliderButtonChoice(vb::Colour c) {
  panel::Main().SliderColor2 = c;
  PaintPreviewSlider();
}

// Copies the look of the pressed button to both previews, so the ON preview loses its lit face
// until LitChoice runs again. Only the style goes to the main window; its colours come from the
// other choice handlers. Pressing 8 or 9 copies that preview onto the other.
void SelButF::CandyButton1_Click(int k) {
  CandyButton& from = CandyButton1(k);
  for (int to : {8, 9}) {
    CandyButton& b = CandyButton1(to);
    b.ColorButtonUp = widgets::FaceColour(from);
    b.ColorBright = from.ColorBright();
    b.ForeColor = from.ForeColor();
    b.Style = from.Style();
  }
  TypeChosen = -1;
  panel::Main().ButtonStyle = static_cast<int16_t>(from.Style());
}

// Reports the first missing choice and stops. Only colour, type and background are required; edge,
// caption and lit colours may stay as they were.
void SelButF::Command2_Click() {
  if (!ColorChosen) {
    ui::MsgBox("Please select a color", ui::vbOKOnly);
    return;
  }
  if (!TypeChosen) {
    ui::MsgBox("Please select a button type", ui::vbOKOnly);
    return;
  }
  if (!BackgroundChosen) {
    ui::MsgBox("Please select a background color", ui::vbOKOnly);
    return;
  }
  auto& f = panel::Main();
  // Label7 holds the last background picked, so applying brings it back even after Command3_Click
  // has set BodyColor to its default.
  f.BodyColor = Label7.BackColor();
  f.RepaintButtons();  // what is switched on stays on, in the lit colour chosen
}

// Takes effect at once and needs no earlier choice. The preview buttons, Label7 and the three
// chosen flags are not touched.
void SelButF::Command3_Click() {
  auto& f = panel::Main();
  f.BodyColor = 0x404040;
  f.UnlitColor = 0x808080;
  f.SavedUnlitColor = 0x808080;
  f.ButtonStyle = 7;
  f.ButtonForeColor = 0;
  f.ButtonBrightColor = 0xC0C0C0;
  f.LitColor = 65280;
  f.RepaintButtons();  // what is switched on stays on, in the default lit colour
}

void SelButF::Command4_Click() {
  auto& f = panel::Main();
  for (int k = 1; k <= 11; ++k) {
    // Each slider has its own ResumeNext, so an error in one does not keep the others from being
    // redrawn.
    vb::ResumeNext([&] {
      // the new colours and looks; the range and setting the rig definition gave stay
      SliderRec& rec = f.Sliders[static_cast<size_t>(k - 1)];
      // This must be a copy, not a reference, because InitSlider rewrites the record. Only four
      // fields are put back: restoring the whole record would undo the new colours. Painting comes
      // last so that the knob is drawn at the kept setting.
      const SliderRec kept = rec;
      InitSlider(k - 1, f.Picture6(k));
      rec.TopValue = kept.TopValue;
      rec.BottomValue = kept.BottomValue;
      rec.Value = kept.Value;
      rec.KnobPos = kept.KnobPos;
      PaintSliderValue(rec, f.Picture6(k));
    });
  }
}

// Changes only the stored colours and the preview; the panel's own sliders take them when
// Command4_Click runs.
void SelButF::Command5_Click() {
  auto& f = panel::Main();
  f.SliderColor1 = 0x808080;
  f.SliderColor2 = 0x404040;
  PaintPreviewSlider();
}

void SelButF::Command1_Click() { ui::Forms::Unload(*this); }

}  // namespace panel
