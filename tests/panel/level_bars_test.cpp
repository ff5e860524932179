// The level scroll bars: shown or hidden, a level set by the operator, a client (the
// emulated-rig peer) and the rig; the side-tone and CW speed boxes; lost focus and the MISC
// bar's live text.
#include <cmath>
#include <optional>
#include <sstream>

#include "panel/value_text.h"
#include "rig/origin.h"
#include "tests/panel/panel_fixture.h"

namespace {

class LevelBarsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ShowBars(true);
    // ranges as a rig definition with "{255-0}" gives them, the speed and tone bars as the
    // first activation sets them
    for (int r = 0; r <= 10; ++r) {
      f->SliderValueText[static_cast<size_t>(r)] = "   00";
      Slider(r, 0, r == 3 ? 1000 : 255, 0);
    }
    Slider(1, 20, 50, 5);
    f->VScroll1(0).Max = 0;
    f->VScroll1(0).Min = 50;
    f->VScroll2.Max = 0;
    f->VScroll2.Min = 1000;
  }
  // The shown whole part of a record's value (the refresh places the knob at the value,
  // which can leave a fraction behind).
  long long Whole(int record) { return static_cast<long long>(std::floor(f->Sliders[static_cast<size_t>(record)].Value)); }
  // Set 2 (the bars) or set 1 (the graphic sliders).
  void ShowBars(bool bars) {
    f->SliderSet = bars ? 1 : 2;
    f->selslidert();
  }
  // Column c (1..11) of the status line.
  std::string Column(int c) {
    std::istringstream in(f->Label8.Caption());
    std::string word;
    for (int i = 1; i <= c; ++i) in >> word;
    return word;
  }
};

TEST_F(LevelBarsTest, BlankForm) {
  struct Case {
    long long v;
    const char* text;
  } cases[] = {{7, "   07"}, {42, "   42"}, {-5, "   -5"}, {255, "255"}, {100, "100"}, {0, "   00"}, {-12, "-12"}};
  for (auto c : cases) EXPECT_EQ(panel::BlankForm(c.v), c.text) << c.v;
}

// AF gain to 7 over both slider sets and every origin: shown everywhere and kept in each
// case (one level), sent unless the rig reported it.
TEST_F(LevelBarsTest, AfGainShownOrHiddenFromEachOrigin) {
  for (bool shown : {true, false}) {
    for (rig::Origin from : {rig::Origin::Operator, rig::Origin::Client, rig::Origin::Rig}) {
      SCOPED_TRACE(testing::Message() << "shown " << shown << " origin " << static_cast<int>(from));
      ShowBars(shown);
      f->AFGain.Value = 100;
      f->SliderValueText[5] = "old";
      Wire();
      {
        std::optional<rig::OriginScope> scope;
        if (from != rig::Origin::Operator) scope.emplace(f->Changes(), rig::Value::Level, from);
        f->AFGain.Value = 7;
      }
      EXPECT_EQ(Wire(), from == rig::Origin::Rig ? "" : "AG007;");
      EXPECT_EQ(f->SliderValueText[5], "   07");
      EXPECT_EQ(Column(7), "07");
      EXPECT_EQ(Whole(5), 7);
    }
  }
}

TEST_F(LevelBarsTest, EachBarSendsItsCommandWithTheValue) {
  struct Case {
    ui::VScrollBar* bar;
    int record;
    int column;
    const char* sent;
  } cases[] = {
      {&f->RFGain, 6, 8, "RG042;"},       {&f->PGain, 7, 9, "PC042;"},        {&f->Knotch, 9, 11, "BP42;"},
      {&f->VOX, 4, 6, "MS042;"},          {&f->VScroll1(1), 2, 4, "KB42;"},   {&f->VScroll1(2), 10, 3, "KA42;"},
      {&f->VScroll1(3), 0, 5, "KC42;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar->Name() + std::to_string(c.bar->Index()));
    Wire();
    c.bar->Value = 42;
    EXPECT_EQ(Wire(), c.sent);
    EXPECT_EQ(Whole(c.record), 42);
    EXPECT_EQ(f->SliderValueText[static_cast<size_t>(c.record)], "   42");
    EXPECT_EQ(Column(c.column), "42");
  }
}

// The shown filter bar sends its command twice for the operator's move; the rig's own value
// goes back neither time.
TEST_F(LevelBarsTest, TheShownFilterBarSendsTwice) {
  f->Filter.Value = 128;
  EXPECT_EQ(Wire(), "FL+0004;FL+0004;");
  {
    rig::OriginScope fromRig(f->Changes(), rig::Value::Level, rig::Origin::Rig);
    f->Filter.Value = 0;
    EXPECT_EQ(Wire(), "") << "the rig's value is not sent back";
    EXPECT_EQ(Whole(8), 0);
  }
  ShowBars(false);
  f->Filter.Value = 128;
  EXPECT_EQ(Wire(), "FL+0004;") << "hidden: once";
}

TEST_F(LevelBarsTest, ToneBarFillsTheToneBox) {
  struct Case {
    int v;
    const char* text;
  } cases[] = {{5, "005"}, {50, "050"}, {700, "700"}, {1000, "1000"}};
  for (auto c : cases) {
    Wire();
    f->VScroll2.Value = c.v;
    EXPECT_EQ(f->SendTone.Text(), c.text);
    EXPECT_EQ(f->SliderValueText[3], c.text);
    EXPECT_EQ(Column(2), c.text);
    EXPECT_EQ(Whole(3), c.v);
    EXPECT_EQ(Wire(), "PT" + std::string(c.v < 10 ? "0" : "") + std::to_string(c.v) + ";");
  }
  Wire();
  {
    rig::OriginScope fromRig(f->Changes(), rig::Value::Level, rig::Origin::Rig);
    f->VScroll2.Value = 600;
    EXPECT_EQ(Wire(), "");
    EXPECT_EQ(Whole(3), 600);
  }
  {
    rig::OriginScope peer(f->Changes(), rig::Value::Level, rig::Origin::Client);
    f->VScroll2.Value = 650;
  }
  EXPECT_EQ(f->SendTone.Text(), "650");
  EXPECT_EQ(Whole(3), 650);
  EXPECT_EQ(Wire(), "PT650;") << "a client's tone is sent";
}

TEST_F(LevelBarsTest, CwSpeedBarWritesTheSpeedBoxOnlyInRange) {
  std::vector<std::string> box;
  f->CWSpeed.Change.connect([&] { box.push_back(f->CWSpeed.Text()); });
  f->CWSpeed.Text = "20";
  f->Sliders[1].Value = 20;
  box.clear();
  Wire();
  f->VScroll1(0).Value = 9;
  // the refresh writes "9" and puts "0" in front
  EXPECT_EQ(box, (std::vector<std::string>{"9", "09"}));
  EXPECT_EQ(Whole(1), 9);
  EXPECT_EQ(Wire(), "") << "the speed bar sends no rig command";

  f->CWSpeed.Text = "20";
  f->Sliders[1].Value = 20;
  f->VScroll1(0).Value = 3;
  EXPECT_EQ(f->VScroll1(0).Value(), 20) << "below the speed's range: the bar goes back";
  EXPECT_EQ(f->CWSpeed.Text(), "20");
  EXPECT_EQ(Whole(1), 20);
  EXPECT_EQ(f->SliderValueText[1], "20");
  EXPECT_EQ(Column(1), "20");
}

TEST_F(LevelBarsTest, LostFocusAndMiscScroll) {
  f->Text6.Visible = true;
  f->Text6.Text = "Tone\r\n700";
  f->VScroll2.LostFocus();
  EXPECT_TRUE(f->Text6.Visible());
  EXPECT_EQ(f->Text6.Text(), "");
  for (ui::VScrollBar* b : {&f->AFGain, &f->VOX, &f->VScroll1(0)}) {
    f->Text6.Visible = true;
    b->LostFocus();
    EXPECT_FALSE(f->Text6.Visible()) << b->Name();
  }
  Wire();
  f->VOX.InputScroll(17);
  EXPECT_EQ(f->SliderValueText[4], "   17");
  EXPECT_EQ(Column(6), "17");
  EXPECT_EQ(Wire(), "") << "the thumb's drag shows, the end of the drag sends";
}

}  // namespace
