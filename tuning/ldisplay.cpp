/*
 * Runs a second window that repeats the main window's frequency, mode and band-plan text in large
 * type, and swaps the main window's buttons for large labels while it is open. DispLarge toggles
 * it: opening shows the labels and then the window, whose load handler copies the texts and
 * subscribes to the frequency display. Unloading stores the position, ends the subscription and
 * gives the buttons back. The band-plan box shrinks its font until the text fits.
 */
#include "tuning/ldisplay.h"

#include <algorithm>
#include <utility>

#include "station_if/hub.h"
#include "tuning/tuning.h"
#include "station_if/window_place.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"

namespace tuning {

LDisplay::LDisplay() : ui::Form("LDisplay") {
  Caption = "Large Display";
  Move(0, 0, 8160, 3300);
  Screen.Move(120, 0, 7815, 2160);
  Screen.Font.modify([](ui::Font& ft) {
    ft.Name = "Arial Black";
    ft.Bold = true;
    ft.Size = 72;
  });
  Text1.Move(120, 2220, 1680, 600);
  Text2.Move(1920, 2220, 1320, 600);
  Text3.Move(3360, 2220, 4575, 600);
  for (ui::TextBox* t : std::initializer_list<ui::TextBox*>{&Text1, &Text2, &Text3}) {
    t->BackColor = 0;
    t->Font.modify([](ui::Font& ft) {
      ft.Name = "Arial Black";
      ft.Bold = true;
      ft.Size = 27.75;
    });
  }
  Text1.ForeColor = 16777215;
  Text2.ForeColor = 0x00FFFF;
  Text3.ForeColor = 0xFFFF80;
  // Set after the loop, which gave all three boxes 27.75. The value equals the full size passed to
  // Text3 in the header, from which Fit starts.
  Text3.Font.modify([](ui::Font& ft) { ft.Size = 24; });
}

double WholeTextBox::TextRoom() const {
  // a box's frame and inner margins: four pixels at each side
  return std::max(0.0, Width() - 8 * ui::TwipsPerPixel);
}

// Fit assigns Font, which may report a property change in turn; fitting_ keeps that from starting
// another fit.
void WholeTextBox::PropertyChanged(std::string_view name) {
  ui::TextBox::PropertyChanged(name);
  if (!fitting_ && (name == "Text" || name == "Width")) Fit();
}

// Starts from the full size each time, so a short text after a long one grows back. The size drops
// in steps of 0.25 (24, 23.75, 23.5) until the text fits, and at the smallest size it stays even
// if the text is still too wide.
void WholeTextBox::Fit() {
  fitting_ = true;
  ui::Font font = Font();
  for (font.Size = fullSize_; font.Size > ui::MinFittedSize; font.Size -= 0.25)
    if (ui::MeasureText(font, Text()).width <= TextRoom()) break;
  font.Size = std::max(font.Size, ui::MinFittedSize);
  if (font.Size != Font().Size) Font = font;
  fitting_ = false;
}

namespace {
constexpr const char* kPosFile = "LDisplay.Pos";
}

void LDisplay::Form_Load() {
  auto* main = station::Loaded();
  // first opened below the main window, clear of its keys, on the screen
  station::PlaceByMainWindow(*this, station::PlaceSide::Below);
  // line 1 the top, line 2 the left; a missing or short file leaves the top as it is
  if (auto lines = files::ReadLines(kPosFile)) {
    if (lines->size() >= 1)
      if (auto top = vb::ToDouble(vb::Trim((*lines)[0]))) {
        Top = *top;
        station::PlaceReadFromFile(*this);
      }
    if (lines->size() >= 2)
      if (auto left = vb::ToDouble(vb::Trim((*lines)[1]))) Left = *left;
  }
  if (!main) return;
  main_ = main;
  // The handler holds a FormRef rather than a bare this, and does nothing while the window is
  // hidden. The returned id is needed to disconnect on unload.
  followId_ = main->FreqDisp.Change.connect([me = ui::FormRef<LDisplay>(this)] {
    if (me && me->Visible() && me->main_) me->Screen.Text = me->main_->Frequency.Text();
  });
  Screen.Text = main->Frequency.Text();
  Left = main->Left();  // always aligned with the main window
  Text1.Text = main->CurrentMode.Caption();
  if (main->GeneralCoverage) Text2.Text = "GEN";
  Text3.Text = main->MsgArea.Text();
}

void LDisplay::Form_Unload(int&) {
  // At a height of 600 or less the stored position is left as it was.
  if (Height() > 600) {
    files::TextWriter w(kPosFile);
    // Top first, then left: Form_Load reads the lines in this order.
    w.Line(vb::PrintNumber(vb::RoundHalfEven(Top())));
    w.Line(vb::PrintNumber(vb::RoundHalfEven(Left())));
    w.Close();  // a file that cannot be written is not written
  }
  if (main_ && followId_) main_->FreqDisp.Change.disconnect(followId_);
  followId_ = 0;
  auto* main = station::Loaded();
  if (main && main->Visible()) ShowLargeLabels(*main, false);
}

void ShowLargeLabels(station::Hub& f, bool large) {
  std::pair<ui::Label*, ui::Control*> pairs[] = {
      {&f.LabelTwo, &f.two},          {&f.LabelSix, &f.six},
      {&f.LabelTwelve, &f.twelve},    {&f.LabelSeventeen, &f.seventeen},
      {&f.LabelThirty, &f.Thirty},    {&f.LabelSixty, &f.Sixty},
      {&f.Red160, &f.Command8},       {&f.Red80, &f.Command9},
      {&f.Red40, &f.Command10},       {&f.Red20, &f.Command11},
      {&f.Red15, &f.Command12},       {&f.Red10, &f.Command13},
      {&f.GreenUSB, &f.USB},          {&f.GreenLSB, &f.LSB},
      {&f.GreenCW, &f.CW},            {&f.GreenAM, &f.CandyButton1(3)},
      {&f.GreenFM, &f.Command32},     {&f.GreenRtty, &f.CandyButton1(2)},
      {&f.VioletUp, &f.Command27},    {&f.VioletRight, &f.Command26},
      {&f.BlueLeft, &f.Command22},    {&f.BlueRight, &f.Command28},
      {&f.YellowGen, &f.Command35},
  };
  // Label and button of a pair get opposite visibility, so one of the two is there to be clicked.
  for (auto& [label, button] : pairs) {
    label->Visible = large;
    button->Visible = !large;
  }
}

void DispLarge(station::Hub& f) {
  // Unloading runs Form_Unload, which brings the buttons back, so nothing more is done here.
  if (ui::Forms::Visible<LDisplay>()) {
    ui::Forms::Unload<LDisplay>();
    return;
  }
  ShowLargeLabels(f, true);
  ui::Forms::Show<LDisplay>();
}

}  // namespace tuning
