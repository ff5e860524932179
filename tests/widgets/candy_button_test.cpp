// The drawn button as the program sees it: property sets, the stored property set, the
// order of its events and the hover state.
#include <functional>

#include "tests/widgets/widgets_fixture.h"
#include "tests/support/faces.h"

namespace widgetstest {
namespace {

using widgets::CandyButton;
using widgets::PropertyBag;

using Log = std::vector<std::string>;

TEST_F(ButtonTest, PropertySetsRecordAndLimit) {
  b->BorderBrightness = 150;
  EXPECT_EQ(b->BorderBrightness(), 100);
  b->BorderBrightness = -250;
  EXPECT_EQ(b->BorderBrightness(), -100);

  b->ColorScheme = 3;
  EXPECT_EQ(b->ColorScheme(), 3);
  EXPECT_EQ(UpColour(*b), 0x800000);
  EXPECT_EQ(b->ColorButtonHover(), 0xA00000);
  EXPECT_EQ(b->ColorButtonDown(), 0xF00000);
  EXPECT_EQ(b->ColorBright(), 0xFF0000);
  // Only the up colour changes here. The other three keep the values scheme 3 gave them, although
  // the scheme number falls back to 0.
  b->ColorButtonUp = 65280;
  EXPECT_EQ(b->ColorScheme(), 0) << "a colour set by hand ends the scheme";
  EXPECT_EQ(b->ColorButtonHover(), 0xA00000);
  EXPECT_EQ(b->ColorButtonDown(), 0xF00000);
  EXPECT_EQ(b->ColorBright(), 0xFF0000);

  // 9 is stored as given but brings no up colour with it, so the one set by hand stays.
  b->ColorScheme = 9;
  EXPECT_EQ(b->ColorScheme(), 9);
  EXPECT_EQ(UpColour(*b), 65280);

  // the panel's on/off state is the number exactly as written, system colours included
  for (vb::Colour lit : {vb::Colour{65280}, vb::Colour{-2147483633}, vb::Colour{16777215}, vb::Colour{0}}) {
    b->ColorButtonUp = lit;
    EXPECT_EQ(UpColour(*b), lit);
  }

  // the same Style again neither redraws nor rebuilds the shape
  b->Style = 7;
  // This is a copy, so the later comparison is with the shape as it was before the second set.
  const ui::PixelRegion shape = b->WindowShape();
  Watch(*b);
  b->Style = 7;
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(b->WindowShape(), shape);
  b->PictureAlignment = 0;
  EXPECT_TRUE(log.empty());
  // a set that draws draws the normal face, also while hovered
  Move(5, 5);
  // Drops the move, the enter and the hover face, leaving only what the caption set draws.
  log.clear();
  b->Caption = "PR";
  EXPECT_EQ(log, (Log{"draw 0"}));
  // the old name of Style
  b->ButtonStyle = 2;
  EXPECT_EQ(b->Style(), 2);
  EXPECT_EQ(b->ButtonStyle(), 2);
}

// Each case: what the test does, then the events and faces in order.
TEST_F(ButtonTest, EventOrder) {
  struct Case {
    const char* name;
    std::function<void(ButtonTest&)> run;
    Log expected;
  };
  // The face numbers in these logs are 0 normal, 1 pressed, 2 focused, 3 hover and 4 checked.
  // Faces and events share one log, so the lists also fix that the pressed face is drawn before
  // MouseDown is raised, and the released face before MouseUp.
  const std::vector<Case> cases = {
      {"plain click",
       [](ButtonTest& t) {
         // The press also takes the focus, but a hovered button draws no focused face for it, so
         // draw 3 is followed directly by draw 1.
         t.Move(5, 5);
         t.ClickAt();
       },
       {"MouseMove 0 0 5 5", "MouseEnter", "draw 3", "draw 1", "MouseDown 1 0 5 5", "draw 3", "MouseUp 1 0 5 5",
        "Click"}},
      {"double click",
       [](ButtonTest& t) {
         // No move comes first, so the button isn't hovered: taking the focus draws 2 before the
         // press draws 1. The double click draws the pressed face again but raises no second
         // MouseDown.
         t.ClickAt();
         t.b->InputDblClick();
         t.Up();
       },
       {"draw 2", "draw 1", "MouseDown 1 0 5 5", "draw 2", "MouseUp 1 0 5 5", "Click", "draw 1", "DblClick", "draw 2",
        "MouseUp 1 0 5 5"}},
      {"Enter key",
       [](ButtonTest& t) {
         t.b->SetFocus();
         // The key stands in for the left button at position 0, 0. Its release raises Click by
         // itself, whereas a mouse click needs a separate InputClick.
         t.b->InputKeyDown(13, 0);
         t.b->InputKeyUp(13, 0);
       },
       {"draw 2", "draw 1", "MouseDown 1 0 0 0", "draw 2", "MouseUp 1 0 0 0", "Click"}},
      {"Enter key repeating",
       [](ButtonTest& t) {
         t.b->SetFocus();
         t.b->InputKeyDown(13, 0);
         // A held key repeats the press, face and event included. Click waits for the release.
         t.b->InputKeyDown(13, 0);
       },
       {"draw 2", "draw 1", "MouseDown 1 0 0 0", "draw 1", "MouseDown 1 0 0 0"}},
      {"Enter released without its press (a box took the press)",
       [](ButtonTest& t) {
         t.b->SetFocus();
         t.log.clear();
         // The button remembers whether it saw the key go down, so a lone release must not raise
         // Click.
         t.b->InputKeyUp(13, 0);
       },
       {}},
      {"Space and other keys",
       [](ButtonTest& t) {
         t.b->SetFocus();
         t.log.clear();
         for (int key : {32, 65, 27}) {
           t.b->InputKeyDown(key, 0);
           t.b->InputKeyUp(key, 0);
         }
       },
       {}},
      {"right press",
       [](ButtonTest& t) {
         t.Down(2);
         t.Up(2);
       },
       {"draw 2", "draw 1", "MouseDown 2 0 5 5", "draw 2", "MouseUp 2 0 5 5"}},
      {"disabled: hover only",
       [](ButtonTest& t) {
         t.b->Enabled = false;
         t.log.clear();
         t.Move(5, 5);
         // The press raises nothing but still takes the focus, which is why leaving ends with the
         // focused face, draw 2, and not draw 0.
         t.ClickAt();
         t.b->InputDblClick();
         t.b->InputKeyDown(13, 0);
         t.b->InputKeyUp(13, 0);
         t.b->InputMouseLeave();
       },
       {"MouseEnter", "draw 3", "MouseLeave", "draw 2"}},
      {"press, drag out and back, release",
       [](ButtonTest& t) {
         t.Move(5, 5);
         t.Down();
         t.log.clear();
         // Column 40 is past the width of 32, so the hover ends with the normal face, even though
         // the button has the focus. Coming back with the left button held doesn't start it again,
         // so the release draws 2 instead of 3.
         t.Move(40, 5, 1);
         t.Move(5, 5, 1);
         t.Up();
       },
       {"MouseMove 1 0 40 5", "draw 0", "MouseMove 1 0 5 5", "draw 2", "MouseUp 1 0 5 5"}},
      {"focus in and out",
       [](ButtonTest& t) {
         t.b->SetFocus();
         t.f->Other.SetFocus();
         // With the pointer over the button, taking the focus again draws nothing: the hover face
         // stays.
         t.Move(5, 5);
         t.b->SetFocus();
       },
       {"draw 2", "draw 0", "MouseMove 0 0 5 5", "MouseEnter", "draw 3"}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh window, since focus, hover and handlers would carry over. Watch must
    // come after this, because b then points to a new button.
    SetUp();
    Watch(*b);
    c.run(*this);
    EXPECT_EQ(log, c.expected) << c.name;
    log.clear();
    TearDown();
  }
}

TEST_F(ButtonTest, DisabledButtonStillTakesTheFocus) {
  b->Enabled = false;
  Watch(*b);
  Down();
  EXPECT_TRUE(b->HasFocus());
  EXPECT_EQ(f->ActiveControl(), static_cast<ui::Control*>(b));
  EXPECT_TRUE(log.empty()) << "no face and no event";
}

TEST_F(ButtonTest, CheckedAlwaysDrawsTheCheckedFace) {
  Watch(*b);
  b->Checked = true;
  Move(5, 5);
  ClickAt();
  f->Other.SetFocus();
  b->InputMouseLeave();
  // Setting Checked, entering and pressing each draw face 4. The release, the loss of focus while
  // hovered and the leave draw nothing.
  EXPECT_EQ(log, (Log{"draw 4", "MouseMove 0 0 5 5", "MouseEnter", "draw 4", "draw 4", "MouseDown 1 0 5 5",
                      "MouseUp 1 0 5 5", "Click", "MouseLeave"}));
  // unchecked while hovered: hover face; otherwise normal, also with the focus
  Move(5, 5);
  log.clear();
  b->Checked = false;
  EXPECT_EQ(log, (Log{"draw 3"}));
  b->InputMouseLeave();
  b->SetFocus();
  b->Checked = true;
  log.clear();
  b->Checked = false;
  EXPECT_EQ(log, (Log{"draw 0"}));
}

TEST_F(ButtonTest, HoverStartsStrictlyInsideAndNotWithTheLeftButtonAlone) {
  Watch(*b);
  Move(0, 5);
  Move(5, 0);
  // The button is 32 pixels wide, so 32 is the first column past it. Columns 1 to 31 count as
  // inside.
  Move(32, 5);
  EXPECT_EQ(log, (Log{"MouseMove 0 0 0 5", "MouseMove 0 0 5 0", "MouseMove 0 0 32 5"})) << "edges are outside";
  log.clear();
  Move(5, 5, 1);  // left button alone held
  Move(6, 5, 1);
  EXPECT_EQ(log, (Log{"MouseMove 1 0 5 5", "MouseMove 1 0 6 5"}));
  log.clear();
  Move(6, 6, 1, ui::vbShiftMask);  // with shift it is not the left button alone
  EXPECT_EQ(log, (Log{"MouseMove 1 1 6 6", "MouseEnter", "draw 3"}));
  log.clear();
  Move(7, 7);
  EXPECT_EQ(log, (Log{"MouseMove 0 0 7 7"})) << "further moves only move";
  // leaving: once, the focused face when focused
  b->SetFocus();
  log.clear();
  b->InputMouseLeave();
  // The first leave has already ended the hover, so a second one adds neither event nor face.
  b->InputMouseLeave();
  EXPECT_EQ(log, (Log{"MouseLeave", "draw 2"}));
  EXPECT_FALSE(b->MouseOver());
}

TEST_F(ButtonTest, StoredPropertySetRoundTrip) {
  PropertyBag defaults;
  b->WriteProperties(defaults);
  // the last eight are always written; the others only when they differ from the default
  std::vector<std::string> names;
  for (const auto& [n, v] : defaults.Items()) names.push_back(n);
  // The comparison is ordered, so it fixes the order of writing as well as the choice of names.
  EXPECT_EQ(names, (std::vector<std::string>{"Font", "IconHighLiteColor", "CaptionHighLiteColor", "Checked",
                                             "ColorButtonHover", "ColorButtonUp", "ColorButtonDown", "BorderBrightness",
                                             "ColorBright", "DisplayHand", "ColorScheme"}))
      << "Tahoma 9 differs from the window's font, the highlight colours start at 0, the caption is the name";

  // This equals the button's own name, which is the default, so no caption is stored. The reading
  // button then falls back to its own name, not to this one.
  b->Caption = "Btn";
  b->Font = f->Font();
  b->Style = 7;
  b->ColorButtonUp = -2147483633;
  b->Enabled = false;
  PropertyBag bag;
  b->WriteProperties(bag);
  EXPECT_FALSE(bag.Has("Caption"));
  EXPECT_TRUE(bag.Has("enabled")) << "names without regard to case";

  // This button was built with LoadLater, so it holds back drawing until a property set has been
  // read and a resize follows.
  CandyButton& later = f->Later;
  Watch(later);
  later.Caption = "before";  // no stored set read yet: nothing drawn
  EXPECT_TRUE(log.empty());
  later.ReadProperties(bag);
  EXPECT_TRUE(log.empty()) << "reading draws nothing";
  EXPECT_TRUE(later.PropertiesLoaded());
  EXPECT_EQ(later.Style(), 7);
  EXPECT_EQ(UpColour(later), -2147483633);
  EXPECT_FALSE(later.Enabled());
  EXPECT_EQ(later.Caption(), "Later") << "a missing caption: the button's name";
  later.Move(0, 0, 32 * Px, 15 * Px);
  EXPECT_FALSE(log.empty()) << "the first resize draws";

  // missing names give the defaults; a stored value is taken as it is
  PropertyBag sparse;
  sparse.WriteProperty("BORDERBRIGHTNESS", int64_t{150});
  // A second read replaces the whole state: the colour and the disabled flag from the first set
  // return to their defaults. The upper-case name still matches, and 150 gets past the limit of
  // 100 that the property set applies.
  later.ReadProperties(sparse);
  EXPECT_EQ(UpColour(later), 0xE99950);
  EXPECT_EQ(later.ColorButtonHover(), 0xFFC090);
  EXPECT_EQ(later.ColorBright(), 0xFFEDB0);
  EXPECT_TRUE(later.Enabled());
  EXPECT_EQ(later.BorderBrightness(), 150) << "no limit on reading";
}

}  // namespace
}  // namespace widgetstest
