// The analyser's graph image: a level or upright line (the grid, the threshold and marker
// lines, the keying strip's ticks) sets exactly the pixels from one end's pixel to the
// other's that lie in the image, whatever the scale (either way round) and wherever the ends
// lie, in the image or far outside it; the rest of the image keeps what it held. The grid
// kept as a background and put back gives the image drawn afresh. Shown in a view, the
// image tells its box where it changed, and the box shows each image whole.
#include "sound/graph_image.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/basic/colour.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/view.h"

namespace {

constexpr vb::Colour kBack = 0x203040, kInk = 0x00FF00;

struct Scale {
  int width, height;
  double left, top, scaleWidth, scaleHeight;
};

struct LineCase {
  const char* what;
  Scale scale;
  double x1, y1, x2, y2;
};

// The image after one line over a cleared image, against the pixels the line should set.
void ExpectOnlyTheLinesPixels(const Scale& s, double x1, double y1, double x2, double y2, const char* what) {
  sound::GraphImage g;
  g.Resize(s.width, s.height);
  g.SetScale(s.left, s.top, s.scaleWidth, s.scaleHeight);
  g.Clear(kBack);
  g.Line(x1, y1, x2, y2, kInk);
  const int ax = g.PixelX(x1), ay = g.PixelY(y1), bx = g.PixelX(x2), by = g.PixelY(y2);
  ASSERT_TRUE(ax == bx || ay == by) << what;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const bool on = x >= std::min(ax, bx) && x <= std::max(ax, bx) && y >= std::min(ay, by) && y <= std::max(ay, by);
      ASSERT_EQ(g.At(x, y), on ? kInk : kBack) << what << ": pixel " << x << "," << y << " of a line from " << ax << ","
                                               << ay << " to " << bx << "," << by << " in " << s.width << " x "
                                               << s.height;
    }
}

TEST(GraphImage, ALevelOrUprightLineSetsItsRunOfPixels) {
  const Scale graph{290, 220, -100, -100, 1200, 1200};
  const Scale flipped{40, 30, 100, 50, -100, -50};
  const LineCase cases[] = {
      {"a grid line across", graph, 0, 500, 1000, 500},
      {"a grid line down", graph, 400, 0, 400, 1000},
      {"the axis past the grid's ends", graph, 500, -20, 500, 1020},
      {"drawn right to left", graph, 1000, 250, 0, 250},
      {"drawn bottom to top", graph, 700, 1000, 700, 0},
      {"on the image's top row", graph, 0, -100, 1000, -100},
      {"on its last column", graph, 1100 - 1200.0 / 290, 0, 1100 - 1200.0 / 290, 1000},
      {"above the image", graph, 0, -300, 1000, -300},
      {"right of the image", graph, 1500, 0, 1500, 1000},
      {"ends far outside", graph, -1e9, 300, 1e9, 300},
      {"one pixel", graph, 300, 300, 300, 300},
      {"a flipped scale", flipped, 20, 10, 90, 10},
      {"a flipped scale, upright", flipped, 33, 0, 33, 49},
      {"a one-pixel image", {1, 1, 0, 0, 1, 1}, -5, 0.5, 5, 0.5},
  };
  for (const LineCase& c : cases) ExpectOnlyTheLinesPixels(c.scale, c.x1, c.y1, c.x2, c.y2, c.what);

  // and at random: sizes, scales either way round, ends in and far outside the image
  std::mt19937 rng(9);
  auto any = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  for (int i = 0; i < 300; ++i) {
    const Scale s{static_cast<int>(any(1, 60)), static_cast<int>(any(1, 60)), any(-500, 500), any(-500, 500),
                  any(0, 1) < 0.5 ? any(-1000, -10) : any(10, 1000), any(0, 1) < 0.5 ? any(-1000, -10) : any(10, 1000)};
    auto across = [&](double from, double extent) { return from + extent * any(-0.5, 1.5); };
    const double a = across(s.left, s.scaleWidth), b = across(s.left, s.scaleWidth);
    const double c = across(s.top, s.scaleHeight), d = across(s.top, s.scaleHeight);
    if (i % 2 == 0)
      ExpectOnlyTheLinesPixels(s, a, c, b, c, "at random, level");
    else
      ExpectOnlyTheLinesPixels(s, a, c, a, d, "at random, upright");
  }
}

// Lines drawn over others: each sets its own pixels, the others stay.
TEST(GraphImage, ALineLeavesThePixelsBesideIt) {
  sound::GraphImage g;
  g.Resize(50, 40);
  g.SetScale(0, 0, 50, 40);
  g.Clear(kBack);
  g.Line(0, 10, 49, 10, 0x111111);
  g.Line(20, 0, 20, 39, 0x222222);
  g.Line(5, 10, 30, 10, kInk);
  EXPECT_EQ(g.At(4, 10), 0x111111);
  EXPECT_EQ(g.At(5, 10), kInk);
  EXPECT_EQ(g.At(20, 10), kInk) << "the crossing takes the last line's colour";
  EXPECT_EQ(g.At(30, 10), kInk);
  EXPECT_EQ(g.At(31, 10), 0x111111);
  EXPECT_EQ(g.At(20, 9), 0x222222);
  EXPECT_EQ(g.At(20, 11), 0x222222);
  EXPECT_EQ(g.At(21, 11), kBack);
}

class Board : public ui::Form {
 public:
  Board() : ui::Form("Board") {}
  ui::PictureBox Pic{*this, "Pic"};
};

// The grid kept as the background and put back each frame, with the lines that move drawn
// over it (level, upright and slanting, in and past the image), the image shown between
// frames now and then (the two blocks take turns), a clear or a scroll over it now and then,
// a new look, scale or size: each frame is, pixel by pixel, the frame drawn afresh.
TEST(GraphImage, ABackgroundPutBackGivesTheImageDrawnAfresh) {
  ui::Forms::Reset();
  ui::PictureBox& box = ui::Forms::get<Board>().Pic;
  std::mt19937 rng(13);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto colour = [&] { return static_cast<vb::Colour>(any(0, 0xFFFFFF)); };
  auto grid = [](sound::GraphImage& g, uint64_t look) {
    const auto c = static_cast<vb::Colour>((look * 0x10305) & 0xFFFFFF);
    g.Clear(static_cast<vb::Colour>((look * 0x2011) & 0xFFFFFF));
    for (int x = 0; x <= 1000; x += 100) g.Line(x, 0, x, 1000, c);
    for (int y = 0; y <= 1000; y += 125) g.Line(0, y, 1000, y, c);
    g.Line(-20, -20, 1020, 700, c);
  };
  const Scale sizes[] = {{290, 220, -100, -100, 1200, 1200}, {37, 23, 0, 1000, 1000, -1000}, {9, 1, -100, -100, 1200, 1200}};
  for (const Scale& s : sizes) {
    SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
    sound::GraphImage g, fresh;
    Scale now = s;
    auto setUp = [&] {
      for (sound::GraphImage* i : {&g, &fresh}) {
        i->Resize(now.width, now.height);
        i->SetScale(now.left, now.top, now.scaleWidth, now.scaleHeight);
      }
    };
    setUp();
    uint64_t look = 1;
    for (int frame = 0; frame < 300; ++frame) {
      if (any(0, 29) == 0) ++look;
      if (any(0, 59) == 0) now.left = s.left + any(-3, 3) * 10;
      if (any(0, 79) == 0) now.width = s.width + any(-2, 2);
      if (any(0, 59) == 0 || now.width != g.Width()) setUp();
      for (sound::GraphImage* i : {&g, &fresh}) i->SetScale(now.left, now.top, now.scaleWidth, now.scaleHeight);
      if (!g.RestoreBackground(look)) {
        grid(g, look);
        g.KeepBackground(look);
      }
      grid(fresh, look);
      const bool cleared = any(0, 24) == 0;
      const vb::Colour back = colour();
      for (sound::GraphImage* i : {&g, &fresh})
        if (cleared) i->Clear(back);
      for (int k = any(1, 6); k > 0; --k) {
        const double x1 = any(-200, 1200), y1 = any(-200, 1200);
        double x2 = any(-200, 1200), y2 = any(-200, 1200);
        if (k % 3 == 0) x2 = x1;
        if (k % 3 == 1) y2 = y1;
        const vb::Colour c = colour();
        for (sound::GraphImage* i : {&g, &fresh}) i->Line(x1, y1, x2, y2, c);
      }
      if (any(0, 19) == 0) {
        const int by = any(1, 5);
        for (sound::GraphImage* i : {&g, &fresh}) i->ScrollLeft(by);
      }
      for (int y = 0; y < fresh.Height(); ++y)
        for (int x = 0; x < fresh.Width(); ++x)
          ASSERT_EQ(g.At(x, y), fresh.At(x, y)) << "pixel " << x << "," << y << " of frame " << frame;
      if (any(0, 2) != 0) g.ShowIn(box);
    }
  }
  ui::Forms::Reset();
}

// Scrolled left, shown in its box or not (the block drawn into is then the other one), over
// several scrolls in a row: each row moves left by the pixels asked, its last columns keep
// what they held; nothing moves for no pixels or the whole width or more; the image shown
// before stays as it was shown.
TEST(GraphImage, AScrollMovesEachRowLeftAndKeepsTheLastColumns) {
  ui::Forms::Reset();
  ui::PictureBox& box = ui::Forms::get<Board>().Pic;
  struct Case {
    int width, height;
    std::vector<int> scrolls;
  };
  const Case cases[] = {{290, 19, {2, 2, 2}}, {37, 5, {1, 5, 36}}, {9, 1, {3, 0, 9, 12, -1}}, {2, 3, {1, 1}}};
  std::mt19937 rng(17);
  for (const Case& c : cases) {
    for (const bool shown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << (shown ? ", shown" : ""));
      sound::GraphImage g;
      g.Resize(c.width, c.height);
      g.SetScale(0, 0, c.width, c.height);
      std::vector<vb::Colour> expected(static_cast<size_t>(c.width * c.height));
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          const auto colour = static_cast<vb::Colour>(rng() & 0xFFFFFF);
          g.Line(x, y, x, y, colour);
          expected[static_cast<size_t>(y * c.width + x)] = colour;
        }
      for (int by : c.scrolls) {
        if (shown) g.ShowIn(box);
        const std::vector<vb::Colour> before = expected;
        if (by > 0 && by < c.width)
          for (int y = 0; y < c.height; ++y)
            for (int x = 0; x + by < c.width; ++x)
              expected[static_cast<size_t>(y * c.width + x)] = before[static_cast<size_t>(y * c.width + x + by)];
        g.ScrollLeft(by);
        for (int y = 0; y < c.height; ++y)
          for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(g.At(x, y), expected[static_cast<size_t>(y * c.width + x)]) << "pixel " << x << "," << y << " after a scroll by " << by;
        if (shown) {
          // the box still shows the image as it was before the scroll
          const auto& list = box.DisplayList();
          ASSERT_FALSE(list.empty());
          const ui::PixelBlock& px = *list.back().pixels;
          for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(static_cast<vb::Colour>(px.colours[i]), before[i]) << "pixel " << i << " shown";
        }
      }
    }
  }
  ui::Forms::Reset();
}

// Two boxes side by side: one shown the image as it is (each block says where it changed
// since the block shown before), the other a copy of each block that says nothing (its
// widget compares the whole block).
class Shown : public ui::Form {
 public:
  Shown() : ui::Form("Shown") {
    Move(0, 0, 6000, 3000);
    for (ui::PictureBox* p : {&Told, &Whole}) {
      p->BorderStyle = 0;
      p->BackColor = 0x102030;
    }
    Size(61, 37);
  }
  void Size(int w, int h) {
    Told.Move(150, 150, w * ui::TwipsPerPixel, h * ui::TwipsPerPixel);
    Whole.Move(2700, 150, w * ui::TwipsPerPixel, h * ui::TwipsPerPixel);
  }
  ui::PictureBox Told{*this, "Told"};
  ui::PictureBox Whole{*this, "Whole"};
};

// What the screen shows of a widget: the window's backing store, as the repaints left it.
QImage OnScreen(QWidget* w) {
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

// Drawn into at random (lines level, upright and slanting, clears, scrolls, the background
// put back or kept anew), the box growing or shrinking with the image following it or not,
// the scale changed, the box hidden and shown again, cleared or drawn over by another
// block, the image shown no, one or two times and the screen painted or not between
// (several writes before one paint, a paint before any write): each time the screen is
// painted, both boxes show, pixel by pixel, what their model holds, and the same.
TEST(GraphImage, ShownInAViewEachImageIsShownWhole) {
  ui::Forms::Reset();
  ui::qt::InstallView();
  ui::RunTimers(false);
  Shown& f = ui::Forms::get<Shown>();
  f.Show();
  QCoreApplication::processEvents();
  std::mt19937 rng(21);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto colour = [&] { return static_cast<vb::Colour>(any(0, 0xFFFFFF)); };
  sound::GraphImage g;
  int w = 61, h = 37;
  auto follow = [&] {  // the image the size of the box, or a little larger or smaller
    const int more = any(0, 3) == 0 ? any(-3, 3) : 0;
    g.Resize(w + more, h + std::abs(more));
    g.SetScale(0, 0, 100, 100);
  };
  follow();
  auto show = [&] {
    g.ShowIn(f.Told);
    const auto& list = f.Told.DisplayList();
    if (list.empty() || !list.back().pixels) return;
    auto copy = std::make_shared<ui::PixelBlock>();
    copy->width = list.back().pixels->width;
    copy->height = list.back().pixels->height;
    copy->colours = list.back().pixels->colours;
    f.Whole.ReplacePixels(f.Whole.ScaleLeft(), f.Whole.ScaleTop(), copy);
  };
  uint64_t look = 1;
  int compared = 0;
  for (int step = 0; step < 600; ++step) {
    const int op = any(0, 24);
    switch (op) {
      case 0:
        w = any(20, 70);
        h = any(8, 40);
        f.Size(w, h);
        if (any(0, 2) != 0) follow();
        break;
      case 1: g.Clear(colour()); break;
      case 2: g.ScrollLeft(any(0, 1) == 0 ? 1 : any(-1, 70)); break;
      case 3:
        if (!g.RestoreBackground(look)) {
          g.Clear(colour());
          for (int x = 0; x <= 100; x += 20) g.Line(x, 0, x, 100, 0x808080);
          g.KeepBackground(look);
        }
        break;
      case 4: ++look; break;
      case 5:
        for (ui::PictureBox* p : {&f.Told, &f.Whole}) p->Scale(any(-50, 50), any(-50, 50), any(60, 200), any(60, 200));
        break;
      case 6:
        for (ui::PictureBox* p : {&f.Told, &f.Whole}) p->Visible = !p->Visible();
        break;
      case 7: {
        auto other = std::make_shared<ui::PixelBlock>();
        other->width = w;
        other->height = h;
        other->colours.assign(static_cast<size_t>(w * h), static_cast<uint32_t>(colour()));
        const bool cleared = any(0, 1) == 0;
        for (ui::PictureBox* p : {&f.Told, &f.Whole}) {
          if (cleared)
            p->Cls();
          else
            p->ReplacePixels(p->ScaleLeft(), p->ScaleTop(), other);
        }
        break;
      }
      case 8: g.SetScale(any(-20, 20), any(-20, 20), any(50, 150), any(0, 1) == 0 ? -100 : 100); break;
      default:
        for (int k = any(1, 4); k > 0; --k) {
          const double x1 = any(-20, 120), y1 = any(-20, 120);
          const int kind = any(0, 2);
          const double x2 = kind == 1 ? x1 : any(-20, 120), y2 = kind == 0 ? y1 : any(-20, 120);
          g.Line(x1, y1, x2, y2, colour());
        }
    }
    for (int n = any(0, 4) == 0 ? 0 : any(1, 2); n > 0; --n) show();
    if (any(0, 2) == 0) continue;  // another write before the screen is painted
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // (a box shown again is painted on the next turn)
    if (!f.Told.Visible()) continue;
    QWidget* told = ui::qt::WidgetOf(f.Told);
    QWidget* whole = ui::qt::WidgetOf(f.Whole);
    const QImage shown[] = {OnScreen(told), told->grab().toImage()};
    const QImage plain[] = {OnScreen(whole), whole->grab().toImage()};
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(shown[i].size(), plain[i].size());
      for (int y = 0; y < shown[i].height(); ++y)
        for (int x = 0; x < shown[i].width(); ++x) {
          const vb::Rgb c = vb::ToRgb(f.Told.Point(f.Told.FromTwipsX((x + 0.5) * ui::TwipsPerPixel), f.Told.FromTwipsY((y + 0.5) * ui::TwipsPerPixel)));
          ASSERT_EQ(shown[i].pixelColor(x, y), QColor(c.r, c.g, c.b)) << "at " << x << "," << y << " after step " << step << " (" << op << ")";
          ASSERT_EQ(shown[i].pixel(x, y), plain[i].pixel(x, y)) << "at " << x << "," << y << " after step " << step;
        }
    }
    ++compared;
  }
  EXPECT_GT(compared, 100);
  ui::Forms::Reset();
  ui::qt::RemoveView();
  QCoreApplication::processEvents();
}

}  // namespace
