// What a self-drawn control needs of the model and the view: pixel blocks and flagged
// texts in a picture's list, a window shape, the pointer leaving, and input while disabled;
// the view shows a picture's list as the model holds it, however it was drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/basic/colour.h"
#include "platform/ui/qt/view.h"
#include "platform/ui/ui.h"
#include "tests/support/wake_ups.h"

namespace {

// A picture box that keeps its input when disabled and notes what reaches it.
class Drawn : public ui::PictureBox {
 public:
  using ui::PictureBox::PictureBox;
  bool InputWhenDisabled() const override { return true; }
  void InputMouseLeave() override { log.push_back("leave"); }
  void InputMouseDown(int b, int, float, float) override { log.push_back("down " + std::to_string(b)); }
  std::vector<std::string> log;

 protected:
  void FocusChanged(bool gained) override { log.push_back(gained ? "focus" : "blur"); }
};

class Board : public ui::Form {
 public:
  Board() : ui::Form("Board") {
    Move(0, 0, 3000, 2000);
    Pic.BorderStyle = 0;
    Pic.Move(150, 150, 600, 300);  // 40 x 20 pixels
    Plain.Move(1500, 150, 600, 300);
    D.BorderStyle = 0;
    D.Move(150, 900, 600, 300);
  }
  ui::PictureBox Pic{*this, "Pic"};
  ui::PictureBox Plain{*this, "Plain"};
  Drawn D{*this, "D"};
};

std::shared_ptr<ui::PixelBlock> Block(int w, int h, uint32_t colour) {
  auto b = std::make_shared<ui::PixelBlock>();
  b->width = w;
  b->height = h;
  b->colours.assign(static_cast<size_t>(w * h), colour);
  return b;
}

class DrawnControl : public ::testing::Test {
 protected:
  void SetUp() override { ui::Forms::Reset(); }
  void TearDown() override {
    ui::Forms::Reset();
    if (ui::qt::ViewInstalled()) ui::qt::RemoveView();
    QCoreApplication::processEvents();
  }
};

TEST_F(DrawnControl, PixelBlocksAndWhatAnOpaqueItemHides) {
  Board& f = ui::Forms::get<Board>();
  ui::PictureBox& p = f.Pic;
  p.Line(30, 30, 90, 90, 255);                 // under the block: gone
  p.Line(30, 30, 900, 30, vb::RGB(0, 255, 0));  // reaches past it: kept
  const long long cleared = p.ClearSerial();
  auto block = Block(20, 10, vb::RGB(1, 2, 3));
  block->colours[0] = vb::RGB(9, 9, 9);
  p.PaintPixels(0, 0, block);
  ASSERT_EQ(p.DisplayList().size(), 2u);
  EXPECT_EQ(p.DisplayList()[0].colour, vb::RGB(0, 255, 0));
  EXPECT_GT(p.ClearSerial(), cleared) << "the view repaints the whole list";
  EXPECT_EQ(p.Point(3, 3), vb::RGB(9, 9, 9));
  EXPECT_EQ(p.Point(100, 100), vb::RGB(1, 2, 3));
  EXPECT_EQ(p.Point(400, 30), vb::RGB(0, 255, 0));
  EXPECT_EQ(p.Point(400, 200), p.BackColor());
  // a box filled solid hides what lies wholly inside it, a hollow one nothing
  p.Cls();
  p.Line(100, 100, 200, 200, 255);
  p.Line(0, 0, 450, 250, 0, 1);
  EXPECT_EQ(p.DisplayList().size(), 2u);
  p.FillStyle = ui::vbFSSolid;
  p.Line(0, 0, 450, 250, 0, 1);
  EXPECT_EQ(p.DisplayList().size(), 1u);
  // texts with flags
  const double x = p.CurrentX();
  p.DrawText(15, 15, "&Go", ui::TextMnemonic | ui::DrawDisabled);
  EXPECT_EQ(p.DisplayList().back().flags, ui::TextMnemonic | ui::DrawDisabled);
  EXPECT_EQ(p.CurrentX(), x) << "the print position stays";
  // a block in place of the drawing (even of what reaches past it), as Cls and the block
  // would leave it, with one change told
  struct Changes : ui::Observer {
    int drawings = 0;
    void changed(ui::Control&, std::string_view property) override { drawings += property == "Drawing"; }
    void removed(ui::Control&) override {}
  } changes;
  p.Line(30, 30, 900, 30, vb::RGB(0, 255, 0));
  p.CurrentX = 77;
  const long long clearedBefore = p.ClearSerial();
  ui::Observer* was = p.observer();
  p.setObserver(&changes);
  p.ReplacePixels(0, 0, block);
  p.setObserver(was);
  ASSERT_EQ(p.DisplayList().size(), 1u);
  EXPECT_EQ(p.DisplayList()[0].pixels, block);
  EXPECT_GT(p.ClearSerial(), clearedBefore);
  EXPECT_EQ(p.CurrentX(), 0);
  EXPECT_EQ(p.Point(400, 30), p.BackColor());
  EXPECT_EQ(changes.drawings, 1);
}

TEST_F(DrawnControl, ShapesAndFocusOfAControlThatKeepsItsInput) {
  Board& f = ui::Forms::get<Board>();
  f.Show();
  ui::PixelRegion r;
  r.shaped = true;
  r.spans = {{0, 2, 5}, {1, 0, 7}};
  f.Pic.WindowShape = r;
  EXPECT_TRUE(f.Pic.WindowShape().contains(4, 0));
  EXPECT_FALSE(f.Pic.WindowShape().contains(5, 0));
  EXPECT_FALSE(f.Pic.WindowShape().contains(0, 2));
  EXPECT_TRUE(ui::PixelRegion{}.contains(99, 99)) << "not shaped: the whole area";

  f.D.Enabled = false;
  EXPECT_TRUE(f.D.SetFocus()) << "disabled, yet its window takes the focus";
  f.Plain.SetFocus();
  f.Plain.Enabled = false;
  EXPECT_FALSE(f.Plain.SetFocus());
  EXPECT_EQ(f.D.log, (std::vector<std::string>{"focus", "blur"}));
  f.Enabled = false;
  EXPECT_FALSE(f.D.SetFocus()) << "not in a disabled window";
}

TEST_F(DrawnControl, TheViewShowsShapeAndPixelsAndReportsTheLeave) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Board& f = ui::Forms::get<Board>();
  f.Show();
  f.Pic.BackColor = vb::RGB(0, 0, 255);
  f.Pic.PaintPixels(0, 0, Block(40, 20, vb::RGB(255, 0, 0)));
  ui::PixelRegion r;
  r.shaped = true;
  for (int y = 0; y < 20; ++y) r.spans.push_back({y, 5, 35});
  f.Pic.WindowShape = r;
  QWidget* w = ui::qt::WidgetOf(f.Pic);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->mask().contains(QPoint(5, 0)));
  EXPECT_FALSE(w->mask().contains(QPoint(4, 0)));
  EXPECT_FALSE(w->mask().contains(QPoint(35, 10)));
  QImage shot = w->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(20, 10)), QColor(255, 0, 0)) << "the pixel block is painted";
  f.Pic.WindowShape = ui::PixelRegion{};
  EXPECT_TRUE(w->mask().isEmpty());

  // a disabled control that keeps its input keeps an enabled widget, and hears the leave
  f.D.Enabled = false;
  QWidget* d = ui::qt::WidgetOf(f.D);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isEnabled());
  EXPECT_FALSE(ui::qt::WidgetOf(f.Plain) == nullptr);
  f.Plain.Enabled = false;
  EXPECT_FALSE(ui::qt::WidgetOf(f.Plain)->isEnabled());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(d, &leave);
  EXPECT_EQ(f.D.log.back(), "leave");
}

// Two picture boxes, one with a frame, in pixels.
class Canvas : public ui::Form {
 public:
  Canvas() : ui::Form("Canvas") {
    Move(0, 0, 3000, 2000);
    BackColor = vb::RGB(200, 180, 40);
    Bare.BorderStyle = 0;
    Bare.Move(150, 150, 600, 300);     // 40 x 20
    Framed.Move(150, 900, 900, 450);   // 60 x 30, 56 x 26 inside the frame
    Bare.BackColor = Framed.BackColor = vb::RGB(0, 0, 90);
    Bare.Scale(0, 0, 40, 20);
    Framed.Scale(0, 0, 56, 26);
  }
  ui::PictureBox Bare{*this, "Bare"};
  ui::PictureBox Framed{*this, "Framed"};
};

// What the screen shows of a widget: the window's backing store, as the repaints left it.
QImage OnScreen(QWidget* w) {
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

// Drawn at random (pixel blocks over all or part of the box, larger or smaller than it or
// off its corner, first after a clear or over other drawing, solid boxes, clears, a new background) and shown now and then: what the screen
// shows inside each box is, pixel by pixel, the colour the model gives; a frame's edge is
// what a plain frame of the same look shows.
TEST_F(DrawnControl, APictureShowsItsListAsTheModelHoldsIt) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Canvas& f = ui::Forms::get<Canvas>();
  f.Show();
  QWidget* framedWidget = ui::qt::WidgetOf(f.Framed);
  ASSERT_NE(framedWidget, nullptr);
  QFrame plain(framedWidget->parentWidget());
  plain.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  plain.setLineWidth(2);
  plain.setPalette(framedWidget->palette());
  plain.setGeometry(framedWidget->geometry().translated(framedWidget->width() + 10, 0));
  plain.show();
  std::mt19937 rng(7);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto colour = [&] { return static_cast<vb::Colour>(vb::RGB(any(0, 255), any(0, 255), any(0, 255))); };
  auto block = [&](int w, int h) {
    auto b = Block(w, h, colour());
    for (auto& c : b->colours)
      if (any(0, 3) == 0) c = colour();
    return b;
  };
  int compared = 0;
  for (int step = 0; step < 400; ++step) {
    for (ui::PictureBox* p : {&f.Bare, &f.Framed}) {
      const int w = static_cast<int>(p->ScaleWidth()), h = static_cast<int>(p->ScaleHeight());
      switch (any(0, 9)) {
        case 0: p->Cls(); break;
        case 1: case 2: p->Cls(); p->PaintPixels(0, 0, block(w + any(0, 1) * any(1, 5), h + any(0, 1) * any(1, 5))); break;
        case 3: p->ReplacePixels(0, 0, block(w + any(0, 1) * any(1, 5), h + any(0, 1) * any(1, 5))); break;
        case 4: p->PaintPixels(any(-5, w - 1), any(-5, h - 1), block(any(1, w + 5), any(1, h + 5))); break;
        case 8: p->Cls(); p->PaintPixels(any(-2, 2), any(-2, 2), block(w - any(-2, 2), h - any(-2, 2))); break;
        case 5: p->PaintPixels(0, 0, block(w, h)); break;
        case 6: if (any(0, 3) == 0) p->BackColor = colour(); break;
        default: {
          const int x = any(0, w - 1), y = any(0, h - 1);
          p->Line(x, y, std::min(w - 1, x + any(0, 9)), std::min(h - 1, y + any(0, 9)), colour(), 2);
        }
      }
    }
    if (any(0, 1) != 0) continue;
    QCoreApplication::processEvents();
    for (ui::PictureBox* p : {&f.Bare, &f.Framed}) {
      QWidget* widget = ui::qt::WidgetOf(*p);
      const int border = p->BorderStyle() == 1 ? 2 : 0;
      for (const QImage& shown : {OnScreen(widget), widget->grab().toImage()}) {
        ASSERT_EQ(shown.width(), widget->width());
        for (int y = 0; y < static_cast<int>(p->ScaleHeight()); ++y)
          for (int x = 0; x < static_cast<int>(p->ScaleWidth()); ++x) {
            const vb::Rgb c = vb::ToRgb(p->Point(x, y));
            ASSERT_EQ(shown.pixelColor(x + border, y + border), QColor(c.r, c.g, c.b))
                << (border ? "framed" : "bare") << " at " << x << "," << y << " after step " << step;
          }
        ++compared;
      }
    }
    const QImage edge = OnScreen(framedWidget), reference = OnScreen(&plain);
    for (int y = 0; y < edge.height(); ++y)
      for (int x = 0; x < edge.width(); ++x)
        if (x < 2 || y < 2 || x >= edge.width() - 2 || y >= edge.height() - 2) {
          ASSERT_EQ(edge.pixelColor(x, y), reference.pixelColor(x, y)) << "the frame at " << x << "," << y;
        }
  }
  EXPECT_GT(compared, 100);
}

// A graph drawn afresh each turn as one block over the whole box (the analyser's): each
// block the last with a few rows changed, none, a band or all of them, now and then a line
// over it or a picture of the box taken before the screen is painted, shown in place of the
// last or after a Cls. The screen and a picture show the block the model holds, pixel by
// pixel; a block in place of the same block paints nothing.
TEST_F(DrawnControl, AGraphRedrawnAsABlockShowsEachBlockWhole) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Canvas& f = ui::Forms::get<Canvas>();
  f.Show();
  QCoreApplication::processEvents();
  std::mt19937 rng(11);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto colour = [&] { return static_cast<uint32_t>(vb::RGB(any(0, 255), any(0, 255), any(0, 255))); };
  struct Painted : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  };
  for (ui::PictureBox* p : {&f.Bare, &f.Framed}) {
    SCOPED_TRACE(p->Name());
    QWidget* widget = ui::qt::WidgetOf(*p);
    Painted painted;
    widget->installEventFilter(&painted);
    const int w = static_cast<int>(p->ScaleWidth()), h = static_cast<int>(p->ScaleHeight());
    const int border = p->BorderStyle() == 1 ? 2 : 0;
    auto last = Block(w, h, colour());
    bool lined = true;  // the last turn drew over its block
    for (int step = 0; step < 150; ++step) {
      auto next = std::make_shared<ui::PixelBlock>(*last);
      auto row = [&](int y) {
        for (int x = 0; x < w; ++x)
          if (any(0, 2) == 0) next->colours[static_cast<size_t>(y * w + x)] = colour();
        next->colours[static_cast<size_t>(y * w + any(0, w - 1))] ^= 0x10;  // one pixel at least
      };
      const int kind = any(0, 5);
      if (kind == 1) row(any(0, h - 1));
      if (kind == 2 || kind == 3) {
        const int top = any(0, h - 1);
        for (int y = top; y <= std::min(h - 1, top + any(0, 5)); ++y) row(y);
      }
      if (kind == 4) row(0), row(h - 1);
      if (kind == 5)
        for (int y = 0; y < h; ++y) row(y);
      const bool cleared = any(0, 3) == 0;
      if (cleared) {
        p->Cls();
        p->PaintPixels(0, 0, next);
      } else {
        p->ReplacePixels(0, 0, next);
      }
      last = next;
      const bool wasLined = lined;
      lined = any(0, 9) == 0;
      if (lined) p->Line(any(0, w - 1), any(0, h - 1), any(0, w - 1), any(0, h - 1), colour(), 2);
      std::vector<QImage> shown;
      if (any(0, 4) == 0) shown.push_back(widget->grab().toImage());
      painted.paints = 0;
      QCoreApplication::processEvents();
      if (kind == 0 && !cleared && !lined && !wasLined && shown.empty()) {
        EXPECT_EQ(painted.paints, 0) << "nothing changed at step " << step;
      }
      shown.push_back(OnScreen(widget));
      shown.push_back(widget->grab().toImage());
      for (const QImage& image : shown)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const vb::Rgb c = vb::ToRgb(p->Point(x, y));
            ASSERT_EQ(image.pixelColor(x + border, y + border), QColor(c.r, c.g, c.b))
                << "at " << x << "," << y << " after step " << step << " (kind " << kind << ")";
          }
    }
    widget->removeEventFilter(&painted);
  }
}

// Two bars that a program moves many times a second (the analyser's threshold follows the
// signal).
class Bars : public ui::Form {
 public:
  Bars() : ui::Form("Bars") {
    Move(0, 0, 4500, 6000);
    V.Move(150, 150, 255, 3300);
    H.Move(600, 150, 2000, 255);
  }
  ui::VScrollBar V{*this, "V"};
  ui::HScrollBar H{*this, "H"};
};

// Moved at random (values, ends either way round, page, size) and shown now and then: each
// bar on the screen is, pixel by pixel, a plain bar of the same range, page and value (the
// handle where the style puts it, nothing left where it was).
TEST_F(DrawnControl, AScrollBarShowsItsValueAsAPlainBarDoes) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Bars& f = ui::Forms::get<Bars>();
  f.Show();
  std::mt19937 rng(11);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int compared = 0;
  for (int step = 0; step < 300; ++step) {
    for (ui::ScrollBar* b : std::initializer_list<ui::ScrollBar*>{&f.V, &f.H}) {
      const int lo = std::min(b->Min(), b->Max()), hi = std::max(b->Min(), b->Max());
      switch (any(0, 19)) {
        case 0: b->Min = any(-50, 50); break;
        case 1: b->Max = any(0, 1) ? any(100, 1000) : any(-1000, -100); break;
        case 2: b->LargeChange = any(1, 200); break;
        case 3:
          if (b == &f.V) b->Move(150, 150, 255, any(60, 250) * 15);
          else b->Move(600, 150, any(60, 150) * 15, 255);
          break;
        default: b->Value = any(lo, hi);  // mostly small steps, as a signal moves it
      }
      if (any(0, 2) == 0) b->Value = std::clamp(b->Value() + any(-8, 8), lo, hi);
    }
    if (any(0, 2) != 0) continue;
    QCoreApplication::processEvents();
    for (ui::ScrollBar* b : std::initializer_list<ui::ScrollBar*>{&f.V, &f.H}) {
      auto* shown = static_cast<QScrollBar*>(ui::qt::WidgetOf(*b));
      ASSERT_NE(shown, nullptr);
      QScrollBar plain(shown->orientation());
      plain.setPalette(shown->palette());
      plain.resize(shown->size());
      plain.setRange(shown->minimum(), shown->maximum());
      plain.setPageStep(shown->pageStep());
      plain.setValue(shown->value());
      const QImage screen = OnScreen(shown), reference = plain.grab().toImage();
      ASSERT_EQ(screen.size(), reference.size());
      for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
          ASSERT_EQ(screen.pixelColor(x, y), reference.pixelColor(x, y))
              << (b == &f.V ? "V" : "H") << " at " << x << "," << y << " after step " << step << ", value "
              << shown->value() << " of " << shown->minimum() << ".." << shown->maximum();
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

// The paints of a widget that reach it, with the region each was asked for.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  std::vector<QRegion> paints;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) paints.push_back(static_cast<QPaintEvent*>(e)->region());
    return false;
  }
};

// A bar that follows a signal (as the analyser's threshold bar does, 0..1000 with a page of
// 50, set many times a second): a value that leaves the handle where the style puts it
// paints nothing; one that moves it paints only where the handle was and is, and the bar
// on the screen is, pixel by pixel, a plain bar at that value (the handle back at a place
// it held a moment ago too). Over values set at random, mostly a step or a few away and
// now and then far off, each shown at once.
TEST_F(DrawnControl, ABarPaintsOnlyWhenAndWhereItsHandleMoves) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Bars& f = ui::Forms::get<Bars>();
  f.V.Move(150, 150, 165, 3300);
  f.V.Max = 1000;
  f.V.LargeChange = 50;
  f.V.Value = 500;
  f.Show();
  auto* shown = static_cast<QScrollBar*>(ui::qt::WidgetOf(f.V));
  ASSERT_NE(shown, nullptr);
  QCoreApplication::processEvents();
  shown->repaint();
  QCoreApplication::processEvents();
  QScrollBar plain(shown->orientation());
  plain.setPalette(shown->palette());
  plain.resize(shown->size());
  plain.setRange(shown->minimum(), shown->maximum());
  plain.setPageStep(shown->pageStep());
  auto handle = [&](int value) {
    plain.setValue(value);
    QStyleOptionSlider opt;
    opt.initFrom(&plain);
    opt.subControls = QStyle::SC_All;
    opt.orientation = plain.orientation();
    opt.minimum = plain.minimum();
    opt.maximum = plain.maximum();
    opt.pageStep = plain.pageStep();
    opt.singleStep = plain.singleStep();
    opt.sliderPosition = opt.sliderValue = value;
    return plain.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, &plain);
  };
  PaintLog log(shown);
  std::mt19937 rng(13);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int still = 0, moved = 0;
  for (int step = 0; step < 400; ++step) {
    const int before = f.V.Value();
    const int value = std::clamp(any(0, 19) == 0 ? any(0, 1000) : before + any(-6, 6), 0, 1000);
    const QRect was = handle(before), now = handle(value);
    log.paints.clear();
    f.V.Value = value;
    QCoreApplication::processEvents();
    if (was == now) {
      EXPECT_TRUE(log.paints.empty()) << "from " << before << " to " << value << ", the handle stays at " << now.top();
      ++still;
    } else {
      ASSERT_FALSE(log.paints.empty()) << "from " << before << " to " << value;
      const QRect rows = (was | now).adjusted(0, -3, 0, 3);
      for (const QRegion& r : log.paints)
        EXPECT_TRUE(rows.contains(r.boundingRect())) << "from " << before << " to " << value << ": painted rows "
                                                      << r.boundingRect().top() << ".." << r.boundingRect().bottom();
      ++moved;
    }
    plain.setValue(value);
    const QImage screen = OnScreen(shown), reference = plain.grab().toImage();
    ASSERT_EQ(screen.size(), reference.size());
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x)
        ASSERT_EQ(screen.pixelColor(x, y), reference.pixelColor(x, y)) << "at " << x << "," << y << ", value " << value;
  }
  EXPECT_GT(still, 50);
  EXPECT_GT(moved, 50);
}

// A style that counts the bars it draws.
class CountingStyle : public QProxyStyle {
 public:
  CountingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override {
    draws += cc == CC_ScrollBar;
    QProxyStyle::drawComplexControl(cc, opt, p, w);
  }
  mutable int draws = 0;
};

// A bar that follows a signal wandering about a level (the threshold the automatic level
// moves) comes back to the places it was, a few dozen of them: painted at one again, it is
// painted from its picture without asking the style, and looks as a plain bar does.
TEST_F(DrawnControl, ABarBackAtAPlaceItWasAsksTheStyleNothing) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Bars& f = ui::Forms::get<Bars>();
  f.V.Move(150, 150, 165, 3300);  // the analyser's threshold bar
  f.V.Max = 1000;
  f.V.LargeChange = 50;
  f.V.Value = 0;
  f.Show();
  auto* shown = static_cast<QScrollBar*>(ui::qt::WidgetOf(f.V));
  ASSERT_NE(shown, nullptr);
  CountingStyle style;
  shown->setStyle(&style);
  QCoreApplication::processEvents();
  QScrollBar plain(shown->orientation());
  plain.setStyle(&style);
  plain.setPalette(shown->palette());
  plain.resize(shown->size());
  plain.setRange(shown->minimum(), shown->maximum());
  plain.setPageStep(shown->pageStep());
  constexpr int kPlaces = 40;  // each a few pixels from the next
  for (int round = 0; round < 2; ++round) {
    style.draws = 0;
    for (int i = 0; i < kPlaces; ++i) {
      f.V.Value = 100 + 20 * i;
      QCoreApplication::processEvents();
    }
    if (round == 0) continue;
    EXPECT_EQ(style.draws, 0) << "the bar drawn by the style back at a place it was";
    plain.setValue(f.V.Value());
    const QImage screen = OnScreen(shown), reference = plain.grab().toImage();
    ASSERT_EQ(screen.size(), reference.size());
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x)
        ASSERT_EQ(screen.pixelColor(x, y), reference.pixelColor(x, y)) << "at " << x << "," << y;
  }
  shown->setStyle(nullptr);
}

// A tall bar painted whole (a new range or page moves and resizes its handle, a new size, a
// window uncovered): the painting stays on the UI thread. Qt's painter shares a fill of
// about a hundred rows out to other threads and waits for them; a bar woke threads dozens
// of times a paint. (Text and list boxes show the same bar; the analyser's decoded text
// is tested through its window.)
TEST_F(DrawnControl, ATallBarIsPaintedWithoutWakingAThread) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Bars& f = ui::Forms::get<Bars>();
  f.V.Move(150, 150, 255, 250 * 15);
  f.Show();
  auto* shown = static_cast<QScrollBar*>(ui::qt::WidgetOf(f.V));
  ASSERT_NE(shown, nullptr);
  QCoreApplication::processEvents();
  shown->repaint();  // the first paint may set things up
  struct Case {
    const char* what;
    std::function<void(int)> change;
  };
  const std::vector<Case> cases = {
      {"a new page", [&](int i) { f.V.LargeChange = 10 + i % 7 * 20; }},
      {"a new range", [&](int i) { f.V.Max = 1000 + i * 50; }},
      {"a new size", [&](int i) { f.V.Height = (150 + i % 5 * 20) * 15; }},
      {"a repaint", [&](int) { shown->update(); }},
      {"a value far off", [&](int i) { f.V.Value = i % 2 ? f.V.Max() : f.V.Min(); }},
  };
  for (const Case& c : cases) {
    const wakeups::Counts before = wakeups::OtherThreadsQuiet([] { QCoreApplication::processEvents(); });
    for (int i = 0; i < 10; ++i) {
      c.change(i);
      QCoreApplication::processEvents();
    }
    EXPECT_LE(wakeups::WokenSince(before), wakeups::kStray) << c.what;
  }
}

// A box the size of the analyser's graph.
class Scope : public ui::Form {
 public:
  Scope() : ui::Form("Scope") {
    Move(0, 0, 5400, 4500);
    Graph.BorderStyle = 0;
    Graph.Move(150, 150, 300 * 15, 220 * 15);
    Graph.Scale(0, 0, 300, 220);
  }
  ui::PictureBox Graph{*this, "Graph"};
};

// The analyser's graph, drawn afresh each turn as one block: a noisy trace with a peak that
// moves, or a few pixels here and there, or nothing new. Each turn paints only near the
// pixels that changed (never a whole row for a pixel in it), the screen shows the block
// whole, and the painting wakes no other thread (Qt's painter shares a region of many
// pieces out to other threads and waits for them).
TEST_F(DrawnControl, AGraphPaintsOnlyNearWhatChangedAndWakesNoThread) {
  ui::qt::InstallView();
  ui::RunTimers(false);
  Scope& f = ui::Forms::get<Scope>();
  f.Show();
  QWidget* widget = ui::qt::WidgetOf(f.Graph);
  ASSERT_NE(widget, nullptr);
  const int w = 300, h = 220;
  const uint32_t back = vb::RGB(0, 0, 0), grid = vb::RGB(255, 255, 255), trace = vb::RGB(16, 255, 16);
  auto empty = [&] {
    auto b = Block(w, h, back);
    for (int y = 0; y < h; y += 25)
      for (int x = 0; x < w; ++x) b->colours[static_cast<size_t>(y * w + x)] = grid;
    return b;
  };
  f.Graph.ReplacePixels(0, 0, empty());
  QCoreApplication::processEvents();
  std::mt19937 rng(5);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto noisyTrace = [&] {
    auto b = empty();
    const int peak = any(20, w - 20);
    int last = -1;
    for (int x = 0; x < w; ++x) {
      int y = std::clamp(160 + any(-20, 20) - (std::abs(x - peak) < 6 ? any(100, 140) : 0), 0, h - 1);
      for (int v = last < 0 ? y : std::min(y, last); v <= (last < 0 ? y : std::max(y, last)); ++v)
        b->colours[static_cast<size_t>(v * w + x)] = trace;
      last = y;
    }
    return b;
  };
  PaintLog log(widget);
  auto last = std::make_shared<ui::PixelBlock>(*empty());
  int traces = 0, scattered = 0, same = 0;
  const wakeups::Counts before = wakeups::OtherThreadsQuiet([] { QCoreApplication::processEvents(); });
  for (int turn = 0; turn < 60; ++turn) {
    std::shared_ptr<ui::PixelBlock> next;
    const int kind = any(0, 3);
    if (kind <= 1) {
      next = noisyTrace();
      ++traces;
    } else if (kind == 2) {
      next = std::make_shared<ui::PixelBlock>(*last);
      for (int n = any(1, 6); n > 0; --n) next->colours[static_cast<size_t>(any(0, h - 1) * w + any(0, w - 1))] ^= 0x80;
      ++scattered;
    } else {
      next = std::make_shared<ui::PixelBlock>(*last);
      ++same;
    }
    log.paints.clear();
    f.Graph.ReplacePixels(0, 0, next);
    QCoreApplication::processEvents();
    QRegion painted;
    for (const QRegion& r : log.paints) painted += r;
    // each pixel changed is painted, and each one painted lies within 31 columns and 15
    // rows of one changed (counted over a table of sums of the changes)
    std::vector<int> sums(static_cast<size_t>((w + 1) * (h + 1)), 0);
    auto sum = [&](int x, int y) -> int& { return sums[static_cast<size_t>(y * (w + 1) + x)]; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y * w + x);
        const bool changed = next->colours[i] != last->colours[i];
        sum(x + 1, y + 1) = changed + sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
        if (changed) {
          ASSERT_TRUE(painted.contains(QPoint(x, y))) << "turn " << turn << ": " << x << "," << y << " changed, not painted";
        }
      }
    // the changes are painted by tiles of 16 x 8 pixels (the last column of them narrower):
    // each tile with a change in it is painted whole
    for (int top = 0; top < h; top += 8)
      for (int left = 0; left < w; left += 16) {
        const int right = std::min(w, left + 16), bottom = std::min(h, top + 8);
        if (sum(right, bottom) - sum(left, bottom) - sum(right, top) + sum(left, top) == 0) continue;
        const QRect tile(left, top, right - left, bottom - top);
        ASSERT_EQ(painted & tile, QRegion(tile)) << "turn " << turn << ": the tile at " << left << "," << top;
      }
    auto changedNear = [&](int x, int y) {
      const int x0 = std::max(0, x - 31), x1 = std::min(w, x + 32), y0 = std::max(0, y - 15), y1 = std::min(h, y + 16);
      return sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0) > 0;
    };
    for (const QRect& r : painted & QRect(0, 0, w, h))
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          ASSERT_TRUE(changedNear(x, y)) << "turn " << turn << " (kind " << kind << "): " << x << "," << y
                                         << " painted, nothing changed near it";
    const QImage screen = OnScreen(widget);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const vb::Rgb c = vb::ToRgb(next->colours[static_cast<size_t>(y * w + x)]);
        ASSERT_EQ(screen.pixelColor(x, y), QColor(c.r, c.g, c.b)) << "turn " << turn << " at " << x << "," << y;
      }
    last = next;
  }
  EXPECT_LE(wakeups::WokenSince(before), wakeups::kStray);
  EXPECT_GT(traces, 10);
  EXPECT_GT(scattered, 5);
  EXPECT_GT(same, 5);
}

}  // namespace
