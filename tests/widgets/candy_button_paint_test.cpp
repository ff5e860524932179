// Faces of the drawn button: colour arithmetic, glow, face colours, edges, caption layout.
#include "tests/widgets/widgets_fixture.h"

namespace widgetstest {
namespace {

using widgets::CandyButton;

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(vb::RGB(r, g, b)); }

class PaintTest : public ButtonTest {
 public:
  void SetUp() override {
    // six pixels a character at 8.25 points (in proportion at other sizes), 13 pixels high
    ui::SetTextMeasure([](const ui::Font& f, std::string_view t) {
      return ui::TextExtent{static_cast<double>(t.size()) * 6 * Px * f.Size / 8.25, 13 * Px};
    });
    ButtonTest::SetUp();
  }
  void TearDown() override {
    ButtonTest::TearDown();
    ui::SetTextMeasure({});
  }
  uint32_t At(int x, int y) const { return b->Surface().At(x, y); }
  void Draw(int state) { b->Redraw(state); }
};

TEST_F(PaintTest, BlendColorsLimitsAndWritesBackThePercent) {
  struct Case {
    vb::Colour c1, c2;
    int32_t p, left;
    vb::Colour out;
  };
  const vb::Colour white = 0xFFFFFF;
  for (const Case& c : {Case{vb::RGB(100, 0, 200), white, 50, 50, vb::RGB(177, 127, 227)},
                        Case{vb::RGB(100, 0, 200), white, 150, 100, white},
                        Case{vb::RGB(100, 0, 200), white, -20, 0, vb::RGB(100, 0, 200)},
                        Case{vb::RGB(200, 0, 0), 0, 33, 33, vb::RGB(134, 0, 0)},
                        // system colours translate (window background: white); a number that
                        // names nothing is black
                        Case{-2147483643, 0, 0, 0, white}, Case{-2147483548, white, 0, 0, 0},
                        Case{0x05123456, white, 0, 0, 0}}) {
    int32_t p = c.p;
    EXPECT_EQ(b->BlendColors(c.c1, c.c2, p), c.out) << c.c1 << " " << c.p;
    EXPECT_EQ(p, c.left);
  }
  int32_t r, g, bl;
  b->GetRGB(r, g, bl, vb::RGB(1, 2, 3));
  EXPECT_EQ(r * 10000 + g * 100 + bl, 10203);
}

TEST_F(PaintTest, GlowOfAStyle7ButtonOf32By15) {
  b->ColorButtonUp = vb::RGB(0, 0, 100);
  b->ColorBright = vb::RGB(200, 200, 200);
  b->Style = 7;
  const auto& e = b->Surface().ellipses;
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[0].left, -3);
  EXPECT_EQ(e[0].top, -1);
  EXPECT_EQ(e[0].right, 35);
  EXPECT_EQ(e[0].bottom, 17);
  EXPECT_EQ(e[0].colour, Rgb(0, 0, 100)) << "the first ring in the face colour";
  const int pct[] = {22, 33, 44, 56, 67, 78, 89, 100};
  for (size_t i = 1; i < e.size(); ++i) {
    EXPECT_EQ(e[i].left, -3 + 2 * static_cast<int>(i));
    EXPECT_EQ(e[i].top, -1 + static_cast<int>(i));
    int32_t p = pct[i - 1];
    EXPECT_EQ(e[i].colour, static_cast<uint32_t>(b->BlendColors(vb::RGB(0, 0, 100), vb::RGB(200, 200, 200), p)))
        << "ring " << i + 1;
  }
}

TEST_F(PaintTest, FaceColourByStyleStateAndEnabled) {
  const vb::Colour up = vb::RGB(10, 20, 30), hover = vb::RGB(40, 50, 60), down = vb::RGB(70, 80, 90);
  b->ColorButtonUp = up;
  b->ColorButtonHover = hover;
  b->ColorButtonDown = down;
  b->ColorBright = up;  // Style 6 rows shade toward the bright colour: the same keeps them plain
  struct Case {
    int state;
    vb::Colour face;
  };
  for (int style : {2, 3, 4, 5, 7}) {
    b->Style = style;
    for (const Case& c : {Case{0, up}, Case{1, down}, Case{2, up}, Case{3, hover}, Case{4, down}}) {
      Draw(c.state);
      ASSERT_FALSE(b->Surface().ellipses.empty());
      EXPECT_EQ(b->Surface().ellipses[0].colour, static_cast<uint32_t>(c.face)) << style << "/" << c.state;
    }
    Draw(5);
    EXPECT_TRUE(b->Surface().ellipses.empty()) << "no face for an unknown state";
  }
  b->Style = 6;
  for (const Case& c : {Case{0, up}, Case{1, down}, Case{3, hover}}) {
    Draw(c.state);
    EXPECT_EQ(At(5, 7), static_cast<uint32_t>(c.face)) << "middle row, style 6, state " << c.state;
  }
  b->Checked = true;
  EXPECT_EQ(At(5, 7), static_cast<uint32_t>(down)) << "checked";
  b->Checked = false;

  // disabled rounded faces: (192, 192, 176) glowing toward white in every state
  b->Style = 7;
  b->Enabled = false;
  for (int state : {0, 1, 3}) {
    Draw(state);
    EXPECT_EQ(b->Surface().ellipses.front().colour, Rgb(192, 192, 176));
    EXPECT_EQ(b->Surface().ellipses.back().colour, Rgb(255, 255, 255));
  }
  // a disabled Style 6 keeps its face
  b->Style = 6;
  Draw(0);
  EXPECT_EQ(At(5, 7), static_cast<uint32_t>(up));
}

TEST_F(PaintTest, StylesZeroAndOneIgnoreTheColours) {
  b->Style = 0;
  Draw(0);
  const auto normal = b->Surface().Block()->colours;
  b->ColorButtonUp = 65280;
  EXPECT_EQ(b->Surface().Block()->colours, normal) << "the lit colour does not show on Style 0";
  b->Checked = true;
  EXPECT_EQ(b->Surface().Block()->colours, normal) << "checked looks normal";
  b->Checked = false;
  EXPECT_EQ(At(0, 0), Rgb(10, 20, 30)) << "corners show the holding window";
  EXPECT_EQ(At(1, 0), Rgb(122, 149, 168));
  EXPECT_EQ(At(5, 0), Rgb(0, 60, 116));
  EXPECT_EQ(At(5, 5), Rgb(246, 246, 244)) << "the light ramp, row 5 of 11";
  Draw(3);
  EXPECT_EQ(At(5, 1), Rgb(255, 240, 202)) << "hover ring";
  Draw(2);
  EXPECT_EQ(At(5, 1), Rgb(206, 231, 255)) << "focus ring";

  // Style 1: the holding window at rest, white in a blue-grey frame when checked
  b->Style = 1;
  Draw(0);
  EXPECT_EQ(At(5, 5), Rgb(10, 20, 30));
  Draw(4);
  EXPECT_EQ(At(5, 5), Rgb(255, 255, 255));
  EXPECT_EQ(At(5, 0), Rgb(122, 152, 175));
  Draw(1);
  EXPECT_EQ(At(5, 1), Rgb(220, 218, 209));

  // a face 4 pixels high skips the ramp whose divisor is 0
  b->Style = 0;
  b->Move(300, 300, 32 * Px, 4 * Px);
  EXPECT_EQ(At(5, 0), Rgb(0, 60, 116));
}

TEST_F(PaintTest, OtherStylesClearAndDrawTheCaptionOnly) {
  b->BackColor = vb::RGB(1, 2, 3);
  b->Caption = "A";
  for (int style : {8, -1}) {
    b->Style = style;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(At(x, y), Rgb(1, 2, 3));
    EXPECT_TRUE(b->LastCaption().drawn);
  }
  // Style 6 leaves its last column and row in the cleared colour
  b->Style = 6;
  for (int y = 0; y < 15; ++y) EXPECT_EQ(At(31, y), Rgb(1, 2, 3));
  for (int x = 0; x < 32; ++x) EXPECT_EQ(At(x, 14), Rgb(1, 2, 3));
  EXPECT_NE(At(5, 7), Rgb(1, 2, 3));
}

TEST_F(PaintTest, EdgeFollowsBorderBrightness) {
  b->ColorButtonUp = vb::RGB(100, 0, 200);
  b->Style = 7;
  struct Case {
    int32_t bb;
    uint32_t edge;
  };
  for (const Case& c : {Case{0, Rgb(100, 0, 200)}, Case{100, Rgb(255, 255, 255)}, Case{-100, Rgb(0, 0, 0)},
                        Case{50, Rgb(177, 127, 227)}}) {
    b->BorderBrightness = c.bb;
    EXPECT_EQ(At(1, 7), c.edge) << c.bb;  // column 1 lies outside the inner region
    EXPECT_EQ(At(31, 7), c.edge) << "mirrored";
  }
  // values beyond the limits come only from a stored set
  widgets::PropertyBag bag;
  b->WriteProperties(bag);
  bag.WriteProperty("BorderBrightness", int64_t{150});
  b->ReadProperties(bag);
  EXPECT_EQ(b->BorderBrightness(), 150);
  Draw(0);
  EXPECT_EQ(b->BorderBrightness(), 100) << "the first rounded paint limits the property";
  bag.WriteProperty("BorderBrightness", int64_t{-150});
  b->ReadProperties(bag);
  Draw(0);
  EXPECT_EQ(b->BorderBrightness(), -150);
  EXPECT_EQ(At(1, 7), Rgb(0, 0, 0));
  // highlight band: white at the top, the face further down
  b->BorderBrightness = 0;
  EXPECT_EQ(At(16, 2), Rgb(217, 192, 242)) << "row 2: 25 % from white toward the face";
}

TEST_F(PaintTest, RoundedFaceBeforeItsShapeIsAllEdge) {
  auto& later = f->Later;
  widgets::PropertyBag bag;
  bag.WriteProperty("Style", int64_t{7});
  bag.WriteProperty("ColorButtonUp", int64_t{vb::RGB(100, 0, 200)});
  bag.WriteProperty("BorderBrightness", int64_t{100});
  later.ReadProperties(bag);
  int state = 0;
  later.Redraw(state);  // loaded, sized, but no shape built yet
  EXPECT_FALSE(later.InnerRegion().has_value());
  EXPECT_EQ(later.Surface().At(10, 7), Rgb(255, 255, 255));
}

TEST_F(PaintTest, CaptionAndPictureLayout) {
  // a picture 10 x 6 pixels (hundredths of a millimetre) and the caption "Ab" (12 x 13)
  b->Picture = widgets::ButtonPicture{"pic.png", false, 264.5833, 158.75};
  b->Caption = "Ab";
  struct Case {
    int align;
    int px, py, cx, cy;
  };
  // SW 32, SH 15; M = 8 while the button never had a rounded shape
  for (const Case& c : {Case{0, 12, -1, 10, 4}, Case{1, 11, 12, 10, 2}, Case{2, 8, 5, 10, 1}, Case{3, 14, 5, 10, 1},
                        Case{4, 0, 0, 0, 0}}) {
    b->PictureAlignment = c.align;
    Draw(0);
    const widgets::CaptionDraw& d = b->LastCaption();
    EXPECT_EQ(d.picX, c.px) << "alignment " << c.align;
    EXPECT_EQ(d.picY, c.py) << "alignment " << c.align;
    EXPECT_EQ(d.x, c.cx) << "alignment " << c.align;
    EXPECT_EQ(d.y, c.cy) << "alignment " << c.align;
    EXPECT_EQ(d.picW, 10);
    EXPECT_EQ(d.picH, 6);
    Draw(1);
    EXPECT_EQ(b->LastCaption().x, c.cx + 1) << "pressed moves right and down";
    EXPECT_EQ(b->LastCaption().picY, c.py + 1);
  }
  // the radius a rounded Style left behind is the picture margin
  b->PictureAlignment = 2;
  b->Style = 7;
  b->Style = 0;
  Draw(0);
  EXPECT_EQ(b->LastCaption().picX, 4);

  // a caption wider than the button (less 4 pixels each side) is drawn smaller, centred, so
  // that it is not cut off
  b->Picture = widgets::ButtonPicture{};
  b->Caption = "ABCD";  // 24.2 pixels in the button's font
  EXPECT_FALSE(b->LastCaption().pictureDrawn);
  EXPECT_LT(b->LastCaption().fontSize, b->Font().Size);
  EXPECT_GE(b->LastCaption().fontSize, ui::MinFittedSize);
  EXPECT_EQ(b->LastCaption().text, "ABCD");
  EXPECT_LE(b->LastCaption().w, 32 - 8);
  EXPECT_EQ(b->LastCaption().x, 16 - b->LastCaption().w / 2);
  EXPECT_GE(b->LastCaption().x, 4);
  // never smaller than the readable size: shortened instead
  b->Caption = "ABCDEF";  // 36 pixels
  EXPECT_EQ(b->LastCaption().fontSize, ui::MinFittedSize);
  EXPECT_EQ(b->LastCaption().text, "ABCD");
  EXPECT_GE(b->LastCaption().x, 4);
  // too long even shortened as far as it goes (no letters): its middle shows
  b->Caption = "0123456789";  // 60 pixels
  EXPECT_EQ(b->LastCaption().fontSize, ui::MinFittedSize);
  EXPECT_EQ(b->LastCaption().text, "0123456789");
  EXPECT_LT(b->LastCaption().x, 0);
  EXPECT_EQ(b->LastCaption().x, 16 - b->LastCaption().w / 2);
  // one that fits keeps the font
  b->Caption = "Ab";
  EXPECT_EQ(b->LastCaption().fontSize, b->Font().Size);

  // colours and looks of the caption and picture
  b->Caption = "&Go";
  b->ForeColor = vb::RGB(1, 1, 1);
  b->CaptionHighLite = true;
  b->CaptionHighLiteColor = vb::RGB(9, 9, 9);
  b->IconHighLite = true;
  b->IconHighLiteColor = 255;
  b->Picture = widgets::ButtonPicture{"pic.png", true, 264.5833, 158.75};
  Draw(3);
  EXPECT_EQ(b->LastCaption().colour, vb::RGB(9, 9, 9));
  EXPECT_EQ(b->LastCaption().flags, ui::TextMnemonic);
  EXPECT_EQ(b->LastCaption().picFlags, ui::DrawMono);
  Draw(0);
  EXPECT_EQ(b->LastCaption().colour, vb::RGB(1, 1, 1));
  EXPECT_EQ(b->LastCaption().picFlags, 0);
  b->Enabled = false;
  Draw(3);
  EXPECT_EQ(b->LastCaption().flags, ui::TextMnemonic | ui::DrawDisabled);
  EXPECT_EQ(b->LastCaption().picFlags, ui::DrawDisabled) << "never a silhouette when disabled";
  // the face and the texts reach the picture surface for the view
  const auto& list = b->DisplayList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].type, ui::DrawItem::Pixels);
  EXPECT_EQ(list[1].type, ui::DrawItem::Text);
  EXPECT_EQ(list[1].text, "&Go");
  EXPECT_EQ(list[2].type, ui::DrawItem::Picture);
}

}  // namespace
}  // namespace widgetstest
