// Shapes of the drawn button: corner radius, the pixel test, window shape and inner region.
#include "tests/widgets/widgets_fixture.h"

namespace widgetstest {
namespace {

using widgets::CandyButton;

TEST(ButtonShape, CornerRadiusPerStyleAndSize) {
  struct Case {
    int sw, sh;
    int r245, r3, r6, r7;
  };
  // The rows cover a wide, a larger and a narrow button. Style 3 gives 12 for all three sizes,
  // while the radius of the other rounded styles changes with the size.
  for (const Case& c : {Case{32, 15, 8, 12, 5, 4}, Case{69, 24, 13, 12, 8, 7}, Case{14, 46, 7, 12, 4, 3}}) {
    for (int s : {2, 4, 5}) EXPECT_EQ(CandyButton::RadiusOf(s, c.sw, c.sh), c.r245) << c.sw << "x" << c.sh;
    EXPECT_EQ(CandyButton::RadiusOf(3, c.sw, c.sh), c.r3);
    EXPECT_EQ(CandyButton::RadiusOf(6, c.sw, c.sh), c.r6);
    EXPECT_EQ(CandyButton::RadiusOf(7, c.sw, c.sh), c.r7);
    // These styles have no radius at all, which is not the same as a radius of 0. The comparison
    // with 0 further down also fails on an empty result, so it proves that a value is present.
    for (int s : {0, 1, 8, -1}) EXPECT_FALSE(CandyButton::RadiusOf(s, c.sw, c.sh).has_value());
  }
  EXPECT_EQ(CandyButton::RadiusOf(7, 1, 15), 0) << "Clamp(.., 1, 0): the shape is then built with radius 1";
}

TEST(ButtonShape, CircleClampAndWordTables) {
  EXPECT_TRUE(CandyButton::InCircle(-1, 1, 4));   // s = 4
  EXPECT_FALSE(CandyButton::InCircle(-2, 1, 4));  // s = 3
  // Column -4 is out even at b = 0, where the point is exactly 4 from the centre: a point at the
  // full radius does not count as inside.
  for (int b = -8; b <= 8; ++b) EXPECT_FALSE(CandyButton::InCircle(-4, b, 4)) << b;
  EXPECT_FALSE(CandyButton::InCircle(-5, 4, 4)) << "outside the circle altogether";
  EXPECT_EQ(CandyButton::Clamp(5, 1, 10), 5);
  EXPECT_EQ(CandyButton::Clamp(0, 1, 10), 1);
  EXPECT_EQ(CandyButton::Clamp(12, 1, 10), 10);
  // With crossed bounds, 3 is not below 1 but is above 0, so the upper bound wins. This is how a
  // width of 1 gives radius 0 above.
  EXPECT_EQ(CandyButton::Clamp(3, 1, 0), 0) << "the lower bound is tested first";
  // Both halves are signed 16-bit values. The low word 0xFFFE reads as -2 without changing the
  // high word 0x12, and 0x8000 reads as -32768.
  EXPECT_EQ(CandyButton::HiWord(0x0012FFFE), 0x12);
  EXPECT_EQ(CandyButton::LoWord(0x0012FFFE), -2);
  EXPECT_EQ(CandyButton::HiWord(-65536), -1);
  EXPECT_EQ(CandyButton::LoWord(0x00018000), -32768);
}

class ShapeTest : public ButtonTest {
 protected:
  // The columns of row y that belong to the window shape ("" none), as "first..last".
  std::string Row(int y) {
    const ui::PixelRegion& r = b->WindowShape();
    std::string out;
    // x2 is one past the last column, hence the minus 1. A row broken into several spans shows as
    // ranges joined by commas, so a gap can't go unnoticed.
    for (const ui::PixelSpan& s : r.spans)
      if (s.y == y) out += (out.empty() ? "" : ",") + std::to_string(s.x1) + ".." + std::to_string(s.x2 - 1);
    return out;
  }
  // First column of row y in the left half of the inner region (-1 none).
  int InnerStart(int y) {
    // The region is dereferenced unchecked, so a test must first make sure that the current style
    // has one.
    for (int x = 0; x <= b->ClientWidth() / 2; ++x)
      if (b->InnerRegion()->contains(x, y)) return x;
    return -1;
  }
};

TEST_F(ShapeTest, Style7ButtonOf32By15) {
  b->Style = 7;
  ASSERT_TRUE(b->WindowShape().shaped);
  EXPECT_EQ(b->CornerRadius(), 4);
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(Row(1), "3..29");
  EXPECT_EQ(Row(14), "3..29");
  for (int y = 2; y <= 13; ++y) EXPECT_EQ(Row(y), "1..31") << y;
  ASSERT_TRUE(b->InnerRegion().has_value());
  // Rows 1 and 14 belong to the window shape but not to the inner region, which lies inside it: on
  // row 3 the window starts at column 1 and the inner region at 2.
  for (int y : {0, 1, 14}) EXPECT_EQ(InnerStart(y), -1) << y;
  for (int y : {2, 13}) EXPECT_EQ(InnerStart(y), 4) << y;
  for (int y = 3; y <= 12; ++y) EXPECT_EQ(InnerStart(y), 2) << y;
}

TEST_F(ShapeTest, Style3OnANarrowButtonIsTheMirroredLeftHalf) {
  b->Move(300, 300, 15 * Px, 30 * Px);
  b->Style = 3;
  EXPECT_EQ(b->CornerRadius(), 12);
  bool differs = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 15; ++x) {
      // For width 15 the middle is 7, so column 8 takes its answer from 7 and column 14 from 1.
      // Column 0 has no partner on the right.
      const int m = x <= 15 / 2 ? x : 15 - x;
      EXPECT_EQ(b->WindowShape().contains(x, y), CandyButton::InShape(m, y, 0, 0, 15, 30, 12)) << x << "," << y;
      if (CandyButton::InShape(x, y, 0, 0, 15, 30, 12) != CandyButton::InShape(m, y, 0, 0, 15, 30, 12)) differs = true;
    }
  EXPECT_TRUE(differs) << "the shape test alone is not symmetric here";
}

TEST_F(ShapeTest, UnshapedStylesKeepTheRadius) {
  b->Style = 7;
  b->Style = 0;
  EXPECT_FALSE(b->WindowShape().shaped);
  EXPECT_FALSE(b->InnerRegion().has_value());
  // The 4 is left over from Style 7, so a radius alone doesn't show that the button is shaped.
  EXPECT_EQ(b->CornerRadius(), 4);
  // a resize rebuilds for the new size
  b->Style = 2;
  b->Move(300, 300, 69 * Px, 24 * Px);
  EXPECT_EQ(b->CornerRadius(), 13);
  EXPECT_EQ(b->InnerRegion()->width, 68);
  // a one-pixel-wide Style 7 button gets radius 1
  b->Style = 7;
  b->Move(300, 300, 1 * Px, 15 * Px);
  EXPECT_EQ(b->CornerRadius(), 1);
}

}  // namespace
}  // namespace widgetstest
