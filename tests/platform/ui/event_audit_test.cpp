// Every event the control model carries, raised from real input on the shown widgets: for
// each kind of control, mouse and key input goes in through QTest (the platform's input
// path, event filters included) and the events the control raised are compared with the
// events that kind carries.
//
// Events raised by the program's own writes (a label's Change, a picture box's Change and
// Resize, Load) need no input and are tested with the model. Shapes and lines take no
// input: the pointer goes through them to their container.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/qt/view.h"

namespace {

class Audit : public ui::Form {
 public:
  Audit() : ui::Form("Audit") {
    Caption = "Audit";
    Move(0, 0, 9000, 6000);
    Label1.Move(120, 120, 1500, 300);
    Label1.Caption = "Label";
    Text1.Move(120, 600, 1500, 315);
    Text2.MultiLine = true;
    Text2.Move(120, 1050, 1500, 600);
    Command1.Move(1800, 120, 1200, 375);
    Command1.Caption = "Command";
    Command2.Move(1800, 600, 1200, 375);
    Command2.Caption = "Other";
    Check1.Move(1800, 1050, 1500, 300);
    Check1.Caption = "Check";
    Option1.Move(1800, 1450, 1500, 300);
    Option1.Caption = "Option";
    Frame1.Move(3600, 120, 1800, 1200);
    Frame1.Caption = "Frame";
    Combo1.Move(3600, 1500, 1800, 315);
    Combo2.Move(3600, 1950, 1800, 315);
    Combo2.Style = 2;
    for (const char* s : {"160m", "80m", "40m"}) {
      Combo1.AddItem(s);
      Combo2.AddItem(s);
      List1.AddItem(s);
    }
    List1.Move(5700, 120, 1500, 900);
    HScroll1.Move(5700, 1200, 2400, 255);
    HScroll1.Max = 100;
    HScroll1.LargeChange = 10;
    VScroll1.Move(8200, 120, 255, 2400);
    VScroll1.Max = 100;
    VScroll1.LargeChange = 10;
    Picture1.Move(120, 2700, 1800, 900);
    Image1.Move(2100, 2700, 900, 900);
    Image1.BorderStyle = 1;
    Shape1.Move(3300, 2700, 600, 600);
    Line1.X1 = 4200;
    Line1.Y1 = 2800;
    Line1.X2 = 5400;
    Line1.Y2 = 2800;
    mnuFile.Caption = "&File";
    mnuItem.Caption = "&Item";
  }
  ui::Label Label1{*this, "Label1"};
  ui::TextBox Text1{*this, "Text1"};
  ui::TextBox Text2{*this, "Text2"};
  ui::CommandButton Command1{*this, "Command1"};
  ui::CommandButton Command2{*this, "Command2"};
  ui::CheckBox Check1{*this, "Check1"};
  ui::OptionButton Option1{*this, "Option1"};
  ui::Frame Frame1{*this, "Frame1"};
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::ComboBox Combo2{*this, "Combo2"};
  ui::ListBox List1{*this, "List1"};
  ui::HScrollBar HScroll1{*this, "HScroll1"};
  ui::VScrollBar VScroll1{*this, "VScroll1"};
  ui::PictureBox Picture1{*this, "Picture1"};
  ui::Image Image1{*this, "Image1"};
  ui::Shape Shape1{*this, "Shape1"};
  ui::Line Line1{*this, "Line1"};
  ui::Menu mnuFile{*this, "mnuFile"};
  ui::Menu mnuItem{mnuFile, "mnuItem"};
};

using Names = std::set<std::string>;

// The events one control raised, by name.
class Recorder {
 public:
  void wire(ui::Control& c) {
    const std::string n = c.Name();
    c.Click.connect([this, n] { add(n, "Click"); });
    c.DblClick.connect([this, n] { add(n, "DblClick"); });
    c.MouseDown.connect([this, n](int, int, float, float) { add(n, "MouseDown"); });
    c.MouseUp.connect([this, n](int, int, float, float) { add(n, "MouseUp"); });
    c.MouseMove.connect([this, n](int, int, float, float) { add(n, "MouseMove"); });
    c.KeyDown.connect([this, n](int&, int) { add(n, "KeyDown"); });
    c.KeyUp.connect([this, n](int&, int) { add(n, "KeyUp"); });
    c.KeyPress.connect([this, n](int&) { add(n, "KeyPress"); });
    c.GotFocus.connect([this, n] { add(n, "GotFocus"); });
    c.LostFocus.connect([this, n] { add(n, "LostFocus"); });
    if (auto* t = dynamic_cast<ui::TextBox*>(&c)) t->Change.connect([this, n] { add(n, "Change"); });
    if (auto* b = dynamic_cast<ui::ComboBox*>(&c)) {
      b->Change.connect([this, n] { add(n, "Change"); });
      b->DropDown.connect([this, n] { add(n, "DropDown"); });
    }
    if (auto* s = dynamic_cast<ui::ScrollBar*>(&c)) {
      s->Change.connect([this, n] { add(n, "Change"); });
      s->Scroll.connect([this, n] { add(n, "Scroll"); });
    }
  }
  void wireForm(ui::Form& f) {
    wire(f);
    const std::string n = f.Name();
    f.Resize.connect([this, n] { add(n, "Resize"); });
    f.MouseWheel.connect([this, n](int, int, float, float) { add(n, "MouseWheel"); });
    f.Activate.connect([this, n] { add(n, "Activate"); });
    f.Deactivate.connect([this, n] { add(n, "Deactivate"); });
    f.QueryUnload.connect([this, n](int&, int) { add(n, "QueryUnload"); });
    f.Unload.connect([this, n](int&) { add(n, "Unload"); });
  }
  Names of(const std::string& control) const {
    Names r;
    for (const auto& [c, e] : log_)
      if (c == control) r.insert(e);
    return r;
  }
  void clear() { log_.clear(); }

 private:
  void add(const std::string& c, const char* e) { log_.emplace_back(c, e); }
  std::vector<std::pair<std::string, std::string>> log_;
};

const Names kMouse = {"MouseDown", "MouseUp", "MouseMove", "Click", "DblClick"};
const Names kKeys = {"KeyDown", "KeyPress", "KeyUp", "GotFocus", "LostFocus"};
// A scroll bar has no Click of its own: a click on it moves it (Change); a drag scrolls.
const Names kBar = {"MouseDown", "MouseUp", "MouseMove", "DblClick", "KeyDown", "KeyPress", "KeyUp",
                    "GotFocus", "LostFocus", "Change", "Scroll"};

Names Join(std::initializer_list<Names> parts) {
  Names r;
  for (const auto& p : parts) r.insert(p.begin(), p.end());
  return r;
}

QPoint Middle(QWidget* w) { return w->rect().center(); }

class EventAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Forms::Reset();
    ui::qt::InstallView();
    ui::RunTimers(false);
    f = &ui::Forms::get<Audit>();
    f->Show();
    window = ui::qt::WindowOf(*f);
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    rec.wireForm(*f);
    for (ui::Control* c : f->Controls())
      if (c->kind() != ui::Kind::Menu) rec.wire(*c);
  }
  void TearDown() override {
    ui::Forms::Reset();
    ui::qt::RemoveView();
    QCoreApplication::processEvents();
  }

  QWidget* W(ui::Control& c) { return ui::qt::WidgetOf(c); }

  // Focus on the other button, by a click, so the control under test can take it.
  void FocusElsewhere() {
    QApplication::setActiveWindow(window);  // a list that dropped down took the activation
    QTest::mouseClick(W(f->Command2), Qt::LeftButton, {}, Middle(W(f->Command2)));
    rec.clear();
  }

  // The pointer moves over the control, clicks, double-clicks; a letter is typed into it
  // and, for lists and bars, a navigation key pressed.
  void MouseAndKeys(QWidget* w, QPoint at, Qt::Key navigation = Qt::Key_unknown) {
    QTest::mouseMove(w, at);
    QTest::mouseMove(w, at + QPoint(1, 1));
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(focus, Qt::Key_4);
    if (navigation != Qt::Key_unknown) QTest::keyClick(focus, navigation);
  }

  // A drag of the thumb (Scroll, then Change), a click on the track beyond it (Change), a
  // double click there, a letter and a navigation key.
  void BarInput(QScrollBar* bar, Qt::Key navigation) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const bool across = bar->orientation() == Qt::Horizontal;
    const QPoint step = across ? QPoint(20, 0) : QPoint(0, 20);
    const QPoint track = across ? QPoint(bar->width() - 30, bar->height() / 2) : QPoint(bar->width() / 2, bar->height() - 30);
    QTest::mouseMove(bar, thumb.center());
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(bar, thumb.center() + step);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + step);
    QTest::mouseClick(bar, Qt::LeftButton, {}, track);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, track);
    QTest::keyClick(bar, Qt::Key_4);
    QTest::keyClick(bar, navigation);
  }

  Audit* f = nullptr;
  QWidget* window = nullptr;
  Recorder rec;
};

TEST_F(EventAudit, EveryKindRaisesTheEventsItCarriesFromRealInput) {
  struct Row {
    const char* name;
    std::function<void()> input;  // what the user does on the control
    Names expected;               // every event the control must have raised
  };
  std::vector<Row> rows = {
      {"Label1", [&] { MouseAndKeys(W(f->Label1), Middle(W(f->Label1))); }, kMouse},
      {"Text1",
       [&] {
         MouseAndKeys(W(f->Text1), Middle(W(f->Text1)));
         QTest::keyClicks(W(f->Text1), "7");
       },
       Join({kMouse, kKeys, {"Change"}})},
      {"Text2",
       [&] {
         QWidget* area = static_cast<QAbstractScrollArea*>(W(f->Text2))->viewport();
         MouseAndKeys(area, Middle(area));
       },
       Join({kMouse, kKeys, {"Change"}})},
      {"Command1", [&] { MouseAndKeys(W(f->Command1), Middle(W(f->Command1))); }, Join({kMouse, kKeys})},
      {"Check1", [&] { MouseAndKeys(W(f->Check1), QPoint(8, W(f->Check1)->height() / 2)); }, Join({kMouse, kKeys})},
      {"Option1", [&] { MouseAndKeys(W(f->Option1), QPoint(8, W(f->Option1)->height() / 2)); }, Join({kMouse, kKeys})},
      {"Frame1", [&] { MouseAndKeys(W(f->Frame1), Middle(W(f->Frame1))); }, kMouse},
      {"Combo1",  // editable: the arrow drops the list, typing changes the text, Down picks an item
       [&] {
         auto* combo = static_cast<QComboBox*>(W(f->Combo1));
         const QPoint arrow(combo->width() - 6, combo->height() / 2);
         QTest::mouseMove(combo->lineEdit(), Middle(combo->lineEdit()));
         QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, Middle(combo->lineEdit()));
         QTest::mouseDClick(combo->lineEdit(), Qt::LeftButton, {}, Middle(combo->lineEdit()));
         QTest::keyClick(combo->lineEdit(), Qt::Key_7);
         QTest::mouseClick(combo, Qt::LeftButton, {}, arrow);
         combo->hidePopup();
         QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
       },
       Join({kMouse, kKeys, {"Change", "DropDown"}})},
      {"Combo2",  // a list: a click drops it, Down picks the next item (Click)
       [&] {
         auto* combo = static_cast<QComboBox*>(W(f->Combo2));
         QTest::mouseMove(combo, Middle(combo));
         QTest::mouseClick(combo, Qt::LeftButton, {}, Middle(combo));
         combo->hidePopup();
         QTest::mouseDClick(combo, Qt::LeftButton, {}, Middle(combo));
         combo->hidePopup();
         QTest::keyClick(combo, Qt::Key_4);
         QTest::keyClick(combo, Qt::Key_Down);
       },
       Join({kMouse, kKeys, {"DropDown"}})},
      {"List1",
       [&] {
         auto* list = static_cast<QListWidget*>(W(f->List1));
         const QPoint second = list->visualItemRect(list->item(1)).center();
         MouseAndKeys(list->viewport(), second, Qt::Key_Down);
       },
       Join({kMouse, kKeys})},
      {"HScroll1", [&] { BarInput(static_cast<QScrollBar*>(W(f->HScroll1)), Qt::Key_Left); }, kBar},
      {"VScroll1", [&] { BarInput(static_cast<QScrollBar*>(W(f->VScroll1)), Qt::Key_Up); }, kBar},
      {"Picture1", [&] { MouseAndKeys(W(f->Picture1), Middle(W(f->Picture1))); }, Join({kMouse, kKeys})},
      {"Image1", [&] { MouseAndKeys(W(f->Image1), Middle(W(f->Image1))); }, kMouse},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FocusElsewhere();
    row.input();
    QTest::mouseClick(W(f->Command2), Qt::LeftButton, {}, Middle(W(f->Command2)));  // the focus leaves
    Names got = rec.of(row.name);
    // a control without focus of its own never loses it
    if (!row.expected.count("GotFocus")) {
      EXPECT_EQ(got.count("LostFocus"), 0u);
    }
    EXPECT_EQ(got, row.expected);
  }
}

// Shapes and lines take no input: the pointer reaches what lies under them.
TEST_F(EventAudit, ShapesAndLinesLetThePointerThrough) {
  for (ui::Control* c : {static_cast<ui::Control*>(&f->Shape1), static_cast<ui::Control*>(&f->Line1)}) {
    SCOPED_TRACE(c->Name());
    QWidget* w = W(*c);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint middle = w->mapTo(window, w->rect().center());
    EXPECT_NE(window->childAt(middle), w);
  }
}

TEST_F(EventAudit, TheWindowRaisesItsEventsFromRealInput) {
  QWidget* area = static_cast<QMainWindow*>(window)->centralWidget();
  const QPoint empty(area->width() - 20, area->height() - 20);
  f->KeyPreview = true;  // keys reach the window before its controls
  FocusElsewhere();
  QTest::mouseMove(area, empty);
  QTest::mouseMove(area, empty + QPoint(1, 0));
  QTest::mouseClick(area, Qt::LeftButton, {}, empty);
  QTest::mouseDClick(area, Qt::LeftButton, {}, empty);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
  QWheelEvent wheel(QPointF(empty), area->mapToGlobal(QPointF(empty)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
  window->resize(window->width() + 30, window->height() + 20);
  EXPECT_EQ(rec.of("Audit"), Join({kMouse, {"KeyDown", "KeyPress", "KeyUp", "MouseWheel", "Resize"}}));

  // the menu: a chosen item and a menu that opens raise Click
  int item = 0, file = 0;
  f->mnuItem.Click.connect([&] { ++item; });
  f->mnuFile.Click.connect([&] { ++file; });
  QAction* action = ui::qt::ActionOf(f->mnuItem);
  ASSERT_NE(action, nullptr);
  action->trigger();
  QMenu* menu = ui::qt::ActionOf(f->mnuFile)->menu();
  ASSERT_NE(menu, nullptr);
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  menu->hide();
  EXPECT_EQ(item, 1);
  EXPECT_EQ(file, 1);

  // the close box: QueryUnload, then Unload
  rec.clear();
  window->close();
  EXPECT_EQ(rec.of("Audit"), (Names{"QueryUnload", "Unload"}));
  EXPECT_EQ(ui::Forms::find<Audit>(), nullptr);
}

// A second window taking the activation deactivates the first.
TEST_F(EventAudit, ActivationMovesBetweenWindows) {
  class Second : public ui::Form {
   public:
    Second() : ui::Form("Second") { Move(600, 600, 3000, 2000); }
  };
  Second& s = ui::Forms::get<Second>();
  rec.wireForm(s);
  s.Show();
  QWidget* other = ui::qt::WindowOf(s);
  QApplication::setActiveWindow(other);  // the desktop activates the new window
  QCoreApplication::processEvents();
  rec.clear();
  QApplication::setActiveWindow(window);
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(other);
  QCoreApplication::processEvents();
  EXPECT_EQ(rec.of("Audit"), (Names{"Deactivate", "Activate"}));
  EXPECT_EQ(rec.of("Second"), (Names{"Activate", "Deactivate"}));
}

}  // namespace
