// The colour and style chooser: choices, the two apply buttons and the two restores.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "tests/main/main_fixture.h"
#include "panel/sel_but_f.h"
#include "platform/ui/qt/view.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "widgets/sld60mdl.h"
#include "tests/support/faces.h"

namespace widgetstest {
namespace {

using panel::SelButF;

class ChooserTest : public maintest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SelButF::ColorChosen = SelButF::TypeChosen = SelButF::BackgroundChosen = 0;
    c = &ui::Forms::get<SelButF>();
  }
  // A press on a chart at pixel (x, y).
  static void Press(ui::PictureBox& chart, int x, int y) {
    chart.InputMouseDown(1, 0, x * 15.0f + 7, y * 15.0f + 7);
  }
  SelButF* c = nullptr;
};

TEST_F(ChooserTest, LoadsOnTopWithItsSampleSlider) {
  EXPECT_TRUE(c->TopMost());
  EXPECT_EQ(c->Caption(), "Select Background and Buttons");
  EXPECT_FALSE(c->Picture7(1).DisplayList().empty());
  for (int k = 0; k <= 9; ++k) {
    EXPECT_EQ(c->CandyButton1(k).Style(), k <= 7 ? k : 7);
    EXPECT_EQ(UpColour(c->CandyButton1(k)), 0xE99950);
    EXPECT_EQ(c->CandyButton1(k).Caption(), "Button");
  }
}

TEST_F(ChooserTest, ApplyButtonColourChecksInOrder) {
  struct Case {
    int16_t colour, type, body;
    const char* message;  // nullptr: applied
  };
  for (const Case& k : {Case{0, 0, 0, "Please select a color"}, Case{0, -1, -1, "Please select a color"},
                        Case{-1, 0, -1, "Please select a button type"},
                        Case{-1, -1, 0, "Please select a background color"}, Case{-1, -1, -1, nullptr}}) {
    SelButF::ColorChosen = k.colour;
    SelButF::TypeChosen = k.type;
    SelButF::BackgroundChosen = k.body;
    dialogs.shown.clear();
    c->Label7.BackColor = 0x123456;
    f().BodyColor = 0;
    f().BackColor = 0;
    c->Command2.InputClick();
    if (k.message) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].prompt, k.message);
      EXPECT_EQ(dialogs.shown[0].buttons, ui::vbOKOnly);
      EXPECT_EQ(f().BodyColor, 0);
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_EQ(f().BodyColor, 0x123456);
      EXPECT_EQ(f().BackColor(), 0x123456) << "the main window repainted";
    }
  }
}

TEST_F(ChooserTest, SwatchChoices) {
  auto& m = f();
  c->Label11.InputClick();  // dark grey
  for (int k = 0; k <= 9; ++k) {
    EXPECT_EQ(UpColour(c->CandyButton1(k)), 0x404040);
    EXPECT_EQ(c->CandyButton1(k).ColorBright(), 0x404040);
    EXPECT_EQ(c->CandyButton1(k).ForeColor(), k <= 1 ? 0 : 0xFFFFFF) << k;
  }
  EXPECT_EQ(m.ButtonForeColor, 0xFFFFFF);
  EXPECT_EQ(m.UnlitColor, 0x404040);
  EXPECT_EQ(m.SavedUnlitColor, 0x404040);
  EXPECT_EQ(SelButF::ColorChosen, -1);

  c->Label9.InputClick();  // light grey: black captions everywhere
  for (int k = 0; k <= 9; ++k) EXPECT_EQ(c->CandyButton1(k).ForeColor(), 0);
  EXPECT_EQ(m.ButtonForeColor, 0);

  c->Label4.InputClick();  // body: the window background system colour
  EXPECT_EQ(c->Label7.BackColor(), -2147483643);
  EXPECT_EQ(m.BodyColor, -2147483643) << "taken at once, before any apply";
  EXPECT_EQ(SelButF::BackgroundChosen, -1);

  c->Label22.InputClick();  // edge
  EXPECT_EQ(m.ButtonBrightColor, 0x404040);
  EXPECT_EQ(c->CandyButton1(8).ColorBright(), 0x404040);
  EXPECT_EQ(c->CandyButton1(0).ColorBright(), 0xC0C0C0) << "only the OFF and ON previews";

  c->Label16.InputClick();  // caption
  EXPECT_EQ(c->CandyButton1(9).ForeColor(), 0xC0C0C0);
  EXPECT_EQ(m.ButtonForeColor, 0xC0C0C0);

  c->Label30.InputClick();  // lit
  EXPECT_EQ(m.LitColor, 0xC0C0C0);
  EXPECT_EQ(UpColour(c->CandyButton1(9)), 0xC0C0C0);
  EXPECT_EQ(UpColour(c->CandyButton1(8)), 0xC0C0C0) << "the light grey button colour from before";

  // a preview's click: its look onto OFF and ON, and the style chosen
  c->CandyButton1(3).ColorButtonUp = 255;
  c->CandyButton1(3).InputClick();
  for (int k : {8, 9}) {
    EXPECT_EQ(c->CandyButton1(k).Style(), 3);
    EXPECT_EQ(UpColour(c->CandyButton1(k)), 255);
  }
  EXPECT_EQ(m.ButtonStyle, 3);
  EXPECT_EQ(SelButF::TypeChosen, -1);
  c->CandyButton1(9).InputClick();
  EXPECT_EQ(m.ButtonStyle, 3) << "the ON preview shows the style chosen";
}

TEST_F(ChooserTest, ChartsPickTheColourUnderThePointer) {
  panel::PickedColour picked;
  panel::ColorPicker::PickColor(c->Pic1, 24 * 15 + 7, 68 * 15 + 7, picked);
  EXPECT_EQ(picked.Red, 0);
  EXPECT_EQ(picked.Green, 255);
  EXPECT_EQ(picked.Blue, 0);
  panel::ColorPicker::PickColor(c->Pic1, -1, 10, picked);
  EXPECT_EQ(picked.Red + picked.Green + picked.Blue, 3 * 255) << "outside the picture: white";
  panel::ColorPicker::PickColor(c->Pic1, 10, 5000, picked);
  EXPECT_EQ(picked.Red + picked.Green + picked.Blue, 3 * 255);

  Press(c->Picture4, 24, 68);  // any chart: the lit colour pure green
  EXPECT_EQ(f().LitColor, vb::RGB(0, 255, 0));
  Press(c->Picture1, 0, 68);  // red body
  EXPECT_EQ(f().BodyColor, vb::RGB(255, 0, 0));
  Press(c->Picture2, 48, 68);  // blue buttons, captions unchanged
  EXPECT_EQ(UpColour(c->CandyButton1(4)), vb::RGB(0, 0, 255));
  EXPECT_EQ(c->CandyButton1(4).ForeColor(), 0);
  EXPECT_EQ(f().UnlitColor, vb::RGB(0, 0, 255));
  Press(c->Picture5, 0, 0);  // white slider back
  EXPECT_EQ(f().SliderColor1, 0xFFFFFF);
  EXPECT_EQ(f().Sliders[widgets::PreviewRecord].FaceColor, 0xFFFFFF);
}

// Restore Defaults repaints the panel in the default colours; what is switched on stays on
// (the face is the state): a lit button shows the default lit colour, an unlit one the
// default unlit colour, and a rig toggle keeps its state.
TEST_F(ChooserTest, RestoreDefaultsForButtons) {
  auto& m = f();
  c->Label11.InputClick();
  m.ButtonForeColor = 255;
  m.LitColor = 255;  // a lit colour of the operator's
  m.Light(m.CandyButton1(4), true);
  m.SetPower(panel::Power::On);  // the power button
  m.Toggles().Processor = true;
  m.Light(m.CandyButton1(11), true);
  c->Command3.InputClick();
  EXPECT_EQ(UpColour(m.CandyButton1(4)), 65280) << "lit, in the default lit colour";
  EXPECT_EQ(UpColour(m.Command1), 65280);
  EXPECT_EQ(UpColour(m.CandyButton1(11)), 65280);
  EXPECT_TRUE(m.Toggles().Processor);
  EXPECT_EQ(UpColour(m.CandyButton1(5)), 0x808080) << "unlit";
  EXPECT_EQ(m.BodyColor, 0x404040);
  EXPECT_EQ(m.UnlitColor, 0x808080);
  EXPECT_EQ(m.SavedUnlitColor, 0x808080);
  EXPECT_EQ(m.ButtonStyle, 7);
  EXPECT_EQ(m.ButtonForeColor, 0);
  EXPECT_EQ(m.ButtonBrightColor, 0xC0C0C0);
  EXPECT_EQ(m.LitColor, 65280);
  EXPECT_EQ(m.CandyButton1(4).ForeColor(), 0) << "applied at once";
  EXPECT_EQ(UpColour(c->CandyButton1(0)), 0x404040) << "previews stay";
  EXPECT_EQ(SelButF::ColorChosen, -1) << "flags stay";
}

// Both apply buttons on screen, clicked with the mouse: a step key lit by a click, "PR" on,
// VFO B in use. New off, body and lit colours are chosen, then "Apply Button Color": what
// was on is still on, in the new lit colour, and the rest shows the new off colour; then
// "Restore Defaults": the same in the default colours.
TEST_F(ChooserTest, ApplyingColoursKeepsLitButtonsLit) {
  auto& m = f();
  ui::qt::InstallView();
  ui::SetDialogs(&dialogs);  // the boxes answer by script, the rest is real
  m.Show();
  auto click = [](ui::Control& c) {
    QWidget* w = ui::qt::WidgetOf(c);
    ASSERT_NE(w, nullptr) << c.Name();
    ASSERT_TRUE(w->isVisible()) << c.Name();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  };
  click(m.Command18);  // steps of 10 kHz: a key whose face is its state
  m.SetToggle(rig::Toggle::Processor, true);
  m.SetVfo(rig::Vfo::B);
  ASSERT_EQ(UpColour(m.Command18), m.LitColor);

  c->Show();
  click(c->Label11);         // off colour: dark grey
  click(c->CandyButton1(3));  // type
  click(c->Label3);          // body
  click(c->Label30);         // lit colour: light grey
  struct Case {
    ui::CommandButton* apply;
    vb::Colour lit, off;
  };
  for (const Case& k : {Case{&c->Command2, 0xC0C0C0, 0x404040}, Case{&c->Command3, 65280, 0x808080}}) {
    SCOPED_TRACE(k.apply->Caption());
    click(*k.apply);
    EXPECT_EQ(m.LitColor, k.lit);
    for (widgets::CandyButton* b : {&m.Command18, &m.CandyButton1(11), &m.VFOB})
      EXPECT_EQ(UpColour(*b), k.lit) << "still on: " << b->Name();
    for (widgets::CandyButton* b : {&m.Command17, &m.CandyButton1(12), &m.VFOA, &m.USB})
      EXPECT_EQ(UpColour(*b), k.off) << "off: " << b->Name();
    EXPECT_TRUE(m.Toggles().Processor);
    EXPECT_EQ(m.TuneStep, 10);
  }
  windows.Close();
  ui::qt::RemoveView();
}

TEST_F(ChooserTest, SliderColoursReachTheMainWindowOnlyWithApply) {
  auto& m = f();
  widgets::SliderRec& af = m.Sliders[5];
  af.TopValue = 255;  // as a rig definition sets it
  af.BottomValue = 0;
  af.Value = 128;
  af.KnobPos = 2;
  c->Label37.InputClick();  // slider back
  c->Label44.InputClick();  // slider knob
  EXPECT_EQ(m.SliderColor1, 0x808080);
  EXPECT_EQ(m.SliderColor2, 0x404040);
  c->Label35.InputClick();
  EXPECT_NE(af.FaceColor, 0xFFFFFF) << "not before Apply Slider Color";
  c->Command4.InputClick();
  for (int r = 0; r <= 10; ++r) {
    EXPECT_EQ(m.Sliders[static_cast<size_t>(r)].FaceColor, 0xFFFFFF) << r;
    EXPECT_EQ(m.Sliders[static_cast<size_t>(r)].KnobColor, 0x404040) << r;
  }
  EXPECT_EQ(af.TopValue, 255) << "the rig's range stays";
  EXPECT_EQ(af.BottomValue, 0);
  EXPECT_EQ(af.Value, 128);
  c->Command5.InputClick();
  EXPECT_EQ(m.SliderColor1, 0x808080);
  EXPECT_EQ(m.SliderColor2, 0x404040);
  EXPECT_EQ(m.Sliders[widgets::PreviewRecord].FaceColor, 0x808080);
  EXPECT_EQ(m.Sliders[0].FaceColor, 0xFFFFFF) << "the main window only with Apply";
  c->Command1.InputClick();
  EXPECT_EQ(ui::Forms::find<SelButF>(), nullptr);
}

}  // namespace
}  // namespace widgetstest
