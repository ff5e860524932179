// Slider records and faces: defaults, the face and knob drawing, bevels and labels.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/main/main_fixture.h"
#include "panel/slider_records.h"
#include "widgets/sld60mdl.h"

namespace widgetstest {
namespace {

using widgets::SliderRec;

// Gives the face tests a picture of known size, 600 by 1500 twips with no border, so that the
// expected coordinates can be worked out by hand. The tests reset a slider record with an
// initialiser from panel, let the widgets functions paint into this picture and read its display
// list back in drawing order. The records belong to the main window and the picture to this form,
// so an initialiser has to run before a face or knob is painted, to put known settings into the
// record.
class Pad : public ui::Form {
 public:
  Pad() : ui::Form("Pad") {
    Pic.BorderStyle = 0;
    Pic.Move(0, 0, 600, 1500);
  }
  ui::PictureBox Pic{*this, "Pic"};
};

class SliderFaceTest : public maintest::MainWindowTest {
 protected:
  ui::PictureBox& Pic() { return ui::Forms::get<Pad>().Pic; }
  SliderRec& Rec(int r) { return f().Sliders[static_cast<size_t>(r)]; }
  static int Count(const ui::PictureBox& p, ui::DrawItem::Type t) {
    int n = 0;
    for (const auto& d : p.DisplayList()) n += d.type == t;
    return n;
  }
};

TEST_F(SliderFaceTest, InitialisersResetTheirRecord) {
  auto& m = f();
  // A half goes to the even neighbour: 1234.5 must become 1234, where rounding up would give 1235.
  m.SliderColor1 = 1234.5;  // held as floats: the records take the nearest integer
  m.SliderColor2 = 77;
  // Position r holds the initialiser of record r; the loop relies on this order to look at the
  // record just reset.
  void (*inits[])(ui::PictureBox&) = {panel::InitSlider0, panel::InitSlider1, panel::InitSlider2,
                                      panel::InitSlider3, panel::InitSlider4, panel::InitSlider5,
                                      panel::InitSlider6, panel::InitSlider7, panel::InitSlider8,
                                      panel::InitSlider9, panel::InitSlider10};
  for (int r = 0; r <= 10; ++r) {
    SliderRec& rec = Rec(r);
    // These fields are spoilt first with values unlike the defaults, so that one the initialiser
    // leaves out shows up.
    rec.Value = 99;
    rec.KnobPos = 3.5f;
    rec.TopValue = 255;
    rec.LastX = 11;
    rec.LastY = 22;
    rec.KnobHeld = -1;
    inits[r](Pic());
    // Records 3, 4, 6 and 8 start with 5 at the top and 50 at the bottom, the others the other way
    // round.
    const bool downward = r == 3 || r == 4 || r == 6 || r == 8;
    EXPECT_EQ(rec.TopValue, downward ? 5 : 50) << r;
    EXPECT_EQ(rec.BottomValue, downward ? 50 : 5) << r;
    EXPECT_EQ(rec.Value, 0);
    EXPECT_EQ(rec.KnobPos, 2.0f);
    EXPECT_EQ(rec.KnobHeld, 0);
    EXPECT_EQ(rec.LastX, 11) << "kept";
    EXPECT_EQ(rec.LastY, 22) << "kept";
    EXPECT_EQ(rec.FaceColor, 1234);
    EXPECT_EQ(rec.KnobColor, 77);
    EXPECT_EQ(rec.Orientation, 2);
    EXPECT_EQ(rec.FrameBevelWidth, 30);
    EXPECT_EQ(rec.KnobBevelWidth, 15);
    EXPECT_EQ(rec.KnobLength, 165);
    EXPECT_EQ(rec.KnobBreadth, 255);
    EXPECT_EQ(rec.TickIntervals, 4);
    EXPECT_EQ(rec.TrackFraction, 0.85f);
    EXPECT_EQ(rec.TopLabel, "Max");
    EXPECT_EQ(rec.BottomLabel, "Min");
    EXPECT_EQ(rec.LabelFont.FontName, "MS Sans Serif");
    EXPECT_EQ(rec.LabelFont.FontSize, 8);
  }
  // 1440 twips to the inch at 96 dots per inch make 15 twips a pixel, so three pixels are 45.
  EXPECT_EQ(widgets::PixelTwips, 15);
  EXPECT_EQ(widgets::PixelTwips3, 45);
  EXPECT_TRUE(Pic().AutoRedraw());

  // the chooser's sample has a record of its own: the "<CHAR>" slider keeps its setting
  Rec(0).Value = 42;
  panel::InitPreviewSlider(Pic());
  EXPECT_EQ(Rec(0).Value, 42);
  const SliderRec& preview = Rec(widgets::PreviewRecord);
  EXPECT_EQ(preview.KnobLength, 28 * 15);
  EXPECT_EQ(preview.TopLabel, "");
  EXPECT_EQ(preview.BottomLabel, "");
  EXPECT_EQ(preview.TopValue, 50);
}

TEST_F(SliderFaceTest, FaceGeometryOnA600By1500Picture) {
  panel::InitSlider0(Pic());
  widgets::PaintSliderValue(Rec(0), Pic());
  std::vector<double> ticks;
  bool black = false, white = false;
  // The track fraction is a float and cannot hold 0.85 exactly, so the derived positions are
  // compared with a tolerance.
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
  for (const auto& d : Pic().DisplayList()) {
    if (d.type != ui::DrawItem::Line) continue;
    if (d.x1 == 390 && d.x2 == 540 && d.y1 == d.y2) ticks.push_back(d.y1);
    // The groove ends at 1290, one pixel beyond the last tick at 1275, because a line leaves out
    // its end point.
    if (d.x1 == 285 && d.x2 == 285 && d.colour == 0 && near(d.y1, 225) && near(d.y2, 1290)) black = true;
    if (d.x1 == 300 && d.x2 == 300 && d.colour == 0xFFFFFF) white = true;
  }
  // The margin at each end is 1500 - 0.85 * 1500 = 225. That leaves 1050 for four intervals of
  // 262.5, hence 225, 487.5 and so on to 1275.
  const double expected[] = {225, 487.5, 750, 1012.5, 1275};
  ASSERT_EQ(ticks.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(ticks[i], expected[i], 0.01);
  EXPECT_TRUE(black);
  EXPECT_TRUE(white);
  // the frame: a face-coloured box over the whole area with two edge rings
  const auto& frame = Pic().DisplayList().front();
  EXPECT_EQ(frame.type, ui::DrawItem::Box);
  EXPECT_EQ(frame.x2, 585);
  EXPECT_EQ(frame.y2, 1485);
  EXPECT_EQ(frame.fillColour, Rec(0).FaceColor);
}

TEST_F(SliderFaceTest, KnobSitsWhereKnobPosPoints) {
  panel::InitSlider0(Pic());
  widgets::PaintSliderValue(Rec(0), Pic());
  // the knob body is the last box drawn in the knob colour; its centre on the track
  auto knobCentre = [&] {
    // The search runs backwards because a display list can hold earlier boxes; the -1 for "not
    // found" is far from each expected centre.
    for (auto it = Pic().DisplayList().rbegin(); it != Pic().DisplayList().rend(); ++it)
      if (it->type == ui::DrawItem::Box && it->fillColour == Rec(0).KnobColor) return (it->y1 + it->y2) / 2;
    return -1.0;
  };
  struct Case {
    float pos;
    double centre;
  };
  // The centre is 225 + KnobPos * 262.5. Positions 5 and -1 lie outside the track's 0 to 4 and are
  // painted there all the same (225 + 5 * 262.5 = 1537.5), so keeping the range is up to the
  // caller.
  for (const Case& c : {Case{0, 225}, Case{4, 1275}, Case{2, 750}, Case{5, 1537.5}, Case{-1, -37.5}}) {
    Rec(0).KnobPos = c.pos;
    widgets::PaintSliderKnob(Rec(0), Pic());
    EXPECT_NEAR(knobCentre(), c.centre, 1) << "KnobPos " << c.pos << ": no limit, no snap";
  }
  // repainting the knob in place keeps the picture's list short
  Rec(0).KnobPos = 1;
  widgets::PaintSliderKnob(Rec(0), Pic());
  const size_t n = Pic().DisplayList().size();
  for (int i = 0; i < 50; ++i) widgets::PaintSliderKnob(Rec(0), Pic());
  EXPECT_EQ(Pic().DisplayList().size(), n);
}

TEST_F(SliderFaceTest, BevelRingsByWidthAndStyle) {
  panel::InitSlider0(Pic());
  struct Case {
    int16_t style, width;
    int lines;
  };
  // Each ring is one pixel wide and takes four lines: 30 twips give two rings, 15 give one. Width
  // 0 or style 0 leaves just the filled box.
  for (const Case& c : {Case{1, 30, 8}, Case{1, 15, 4}, Case{1, 0, 0}, Case{0, 30, 0}}) {
    Pic().Cls();
    widgets::DrawBevel(Pic(), 10, 10, 300, 300, 255, c.style, c.width, 0);
    EXPECT_EQ(Count(Pic(), ui::DrawItem::Box), 1);
    EXPECT_EQ(Count(Pic(), ui::DrawItem::Line), c.lines) << c.style << "/" << c.width;
  }
  // raised: the bottom edge dark, the top edge white
  Pic().Cls();
  widgets::DrawBevel(Pic(), 10, 10, 300, 300, 255, 1, 15, 0);
  const auto& l = Pic().DisplayList();
  // Item 0 is the filled box, so the edge lines start at item 1, the bottom edge before the top
  // one.
  EXPECT_EQ(l[1].colour, vb::RGB(92, 92, 92));
  EXPECT_EQ(l[1].y1, 300);
  EXPECT_EQ(l[1].x2, 315) << "one pixel past the right edge: the line leaves out its end";
  EXPECT_EQ(l[2].colour, vb::RGB(255, 255, 255));
}

TEST_F(SliderFaceTest, PrintAlignedAlignments) {
  // A fixed measure of 90 twips a character and 195 in height makes "Max" 270 by 195, whatever
  // fonts the machine has.
  ui::SetTextMeasure([](const ui::Font&, std::string_view t) { return ui::TextExtent{t.size() * 90.0, 195}; });
  struct Case {
    const char* align;
    double x, y;
  };
  // Vertically the text is centred on 150, so it starts at 150 - 97.5 = 52.5. The alignment word
  // is matched without regard to case; an unknown one such as "middle" moves nothing and prints at
  // the current position, here 7, 9.
  for (const Case& c : {Case{"right", 400 - 270, 150 - 97.5}, Case{"RIGHT", 130, 52.5}, Case{"Left", 100, 52.5},
                        Case{"center", 250 - 135, 52.5}, Case{"middle", 7, 9}}) {
    Pic().Cls();
    Pic().CurrentX = 7;
    Pic().CurrentY = 9;
    widgets::PrintAligned(Pic(), 100, 100, 400, 200, "Max", c.align, 0.5f);
    const auto& d = Pic().DisplayList().back();
    EXPECT_EQ(d.text, "Max");
    EXPECT_DOUBLE_EQ(d.x1, c.x) << c.align;
    EXPECT_DOUBLE_EQ(d.y1, c.y) << c.align;
  }
  Pic().Cls();
  widgets::PrintAligned(Pic(), 100, 100, 400, 200, "", "right", 0.5f);
  EXPECT_TRUE(Pic().DisplayList().empty()) << "an empty label prints nothing";
  // The measure is set outside the fixture and would otherwise stay in force for later tests.
  ui::SetTextMeasure({});
}

TEST_F(SliderFaceTest, SixteenBitCoordinatesFailTheStep) {
  auto& pad = ui::Forms::get<Pad>();
  panel::InitSlider0(pad.Pic);
  // 40000 twips exceed 32767, the largest 16-bit value. The picture grows only after the
  // initialiser has run, so the painting is the step that meets it.
  pad.Pic.Move(0, 0, 600, 40000);
  EXPECT_THROW(widgets::PaintSliderValue(Rec(0), pad.Pic), std::range_error);
}

}  // namespace
}  // namespace widgetstest
