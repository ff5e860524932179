// Where the tool windows open: each new window hides no other window's title or menu bar and
// stays clear of the main window while there is room, whatever order they are opened in,
// also after a restart that reopens several of them and for a window made hidden long
// before it is shown.
#include <sstream>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/set_scan_f.h"
#include "accessories/tuner_f.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "station_if/window_place.h"
#include "panel/sel_but_f.h"
#include "ports/rig_speed_f.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_form.h"
#include "rigwin/debug_form.h"
#include "sound/kvovarif.h"
#include "sound/sound_devices.h"
#include "sound/spec_display.h"
#include "tests/main/core_fixture.h"
#include "tuning/ldisplay.h"

namespace coretest {
namespace {

using mainwin::RigForm;

struct Box {
  double left, top, width, height;
  bool meets(const Box& o) const {
    return left < o.left + o.width && o.left < left + width && top < o.top + o.height && o.top < top + height;
  }
};

Box Outer(const ui::Form& f) { return {f.Left(), f.Top(), f.Width(), f.Height()}; }
Box Bars(const ui::Form& f) { return {f.Left(), f.Top(), f.Width(), f.Height() - f.ScaleHeight()}; }

std::string Where(const ui::Form& f) {
  std::ostringstream s;
  s << f.Name() << " at " << f.Left() << ", " << f.Top() << " (" << f.Width() << " x " << f.Height() << ")";
  return s.str();
}

class WindowPlace : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ui::Screen::SetSize(1280 * 15, 1024 * 15);
  }
  void TearDown() override {
    CoreTest::TearDown();
    ui::Screen::SetSize(1920 * 15, 1080 * 15);
  }
  // The windows on the screen, the main window first.
  static std::vector<const ui::Form*> Shown() {
    std::vector<const ui::Form*> out;
    for (const ui::Form* w : ui::Forms::Loaded())
      if (w->Visible() && w->WindowState() != ui::vbMinimized) out.push_back(w);
    return out;
  }
  // `w`, just shown on top of its layer (the windows kept on top over the others), hides no
  // title or menu bar of the windows shown before it that are now under it, none of those
  // kept above it hides its own, and it does not cover the main window.
  void ExpectFree(const ui::Form& w, const std::vector<const ui::Form*>& before) {
    for (const ui::Form* o : before) {
      if (o == &w) continue;
      if (o == &f()) {
        EXPECT_FALSE(Outer(w).meets(Outer(*o))) << Where(w) << " covers the main window " << Where(*o);
      } else if (o->TopMost() && !w.TopMost()) {
        EXPECT_FALSE(Outer(*o).meets(Bars(w))) << Where(*o) << ", kept on top, hides the bars of " << Where(w);
      } else {
        EXPECT_FALSE(Outer(w).meets(Bars(*o))) << Where(w) << " hides the title or menu bar of " << Where(*o);
      }
    }
    EXPECT_GE(w.Left(), 0);
    EXPECT_GE(w.Top(), 0);
    EXPECT_LE(w.Left() + w.Width(), ui::Screen::Width()) << Where(w);
    EXPECT_LE(w.Top() + w.Height(), ui::Screen::Height()) << Where(w);
  }
  // Shows a window as the view does: it comes up over the windows of its layer (the windows
  // the rule brings up while it is shown come up after it).
  static void Up(ui::Form& w) {
    w.ZOrder(0);
    w.Show();
  }
  template <class W>
  static W& Up() {
    W& w = ui::Forms::get<W>();
    Up(w);
    return w;
  }
  // Whether `a` stands over `b`: a window kept on top over the others, else the one that
  // came up last.
  static bool Over(const ui::Form& a, const ui::Form& b) {
    if (a.TopMost() != b.TopMost()) return a.TopMost();
    return a.ZOrderSequence() > b.ZOrderSequence();
  }
  // What of `lower` no window over it may cover: the large display's face, the main window's
  // title and menu bar (all of it, from the large display), another window's title and menu
  // bar.
  static Box Kept(const ui::Form& lower, const ui::Form& upper) {
    const auto* large = ui::Forms::find<tuning::LDisplay>();
    if (&lower == large || (&lower == ui::Forms::find<RigForm>() && &upper == large)) return Outer(lower);
    return Bars(lower);
  }
  // Every window over another on the screen that hides what Kept names, and every window
  // not wholly on the screen.
  static std::string HiddenOnScreen() {
    std::string hidden;
    const auto shown = Shown();
    for (const ui::Form* a : shown) {
      if (a->Left() < 0 || a->Top() < 0 || a->Left() + a->Width() > ui::Screen::Width() ||
          a->Top() + a->Height() > ui::Screen::Height())
        hidden += Where(*a) + " leaves the screen; ";
      for (const ui::Form* b : shown)
        if (a != b && Over(*a, *b) && Outer(*a).meets(Kept(*b, *a))) hidden += Where(*a) + " over " + Where(*b) + "; ";
    }
    return hidden;
  }
  // The windows on the screen that `w` overlaps.
  static std::string Covered(const ui::Form& w) {
    std::string covered;
    for (const ui::Form* o : Shown())
      if (o != &w && Outer(w).meets(Outer(*o))) covered += Where(*o) + "; ";
    return covered;
  }
  // Whether `w`, on top of its layer, has a place on the screen where it hides nothing Kept
  // names and no window over it hides its own: every pixel tried (the large display only
  // below the main window's left edge).
  static bool SomeFreePlace(const ui::Form& w) {
    const auto* main = ui::Forms::find<RigForm>();
    const bool large = &w == ui::Forms::find<tuning::LDisplay>();
    std::vector<const ui::Form*> others;
    for (const ui::Form* o : Shown())
      if (o != &w) others.push_back(o);
    const double lastLeft = std::max(0.0, ui::Screen::Width() - w.Width());
    const double lastTop = std::max(0.0, ui::Screen::Height() - w.Height());
    const double firstLeft = large ? std::clamp(main->Left(), 0.0, lastLeft) : 0;
    for (double left = firstLeft; left <= (large ? firstLeft : lastLeft); left += 15)
      for (double top = 0; top <= lastTop; top += 15) {
        const Box at{left, top, w.Width(), w.Height()};
        const Box own = large ? at : Box{left, top, w.Width(), w.Height() - w.ScaleHeight()};
        const bool hides = std::any_of(others.begin(), others.end(), [&](const ui::Form* o) {
          if (o->TopMost() && !w.TopMost()) return Outer(*o).meets(own);
          return at.meets(Kept(*o, w));
        });
        if (!hides) return true;
      }
    return false;
  }
  // Whether `w` has a place on the screen where it covers no other window shown: every pixel
  // tried.
  static bool SomeEmptyPlace(const ui::Form& w) {
    const double lastLeft = ui::Screen::Width() - w.Width(), lastTop = ui::Screen::Height() - w.Height();
    const auto shown = Shown();
    for (double top = 0; top <= lastTop; top += 15)
      for (double left = 0; left <= lastLeft; left += 15) {
        const Box at{left, top, w.Width(), w.Height()};
        if (std::none_of(shown.begin(), shown.end(), [&](const ui::Form* o) { return o != &w && at.meets(Outer(*o)); }))
          return true;
      }
    return false;
  }
  // Every window on the screen and its place, from the lowest up.
  static std::string Places() {
    auto shown = Shown();
    std::sort(shown.begin(), shown.end(), [](const ui::Form* a, const ui::Form* b) { return Over(*b, *a); });
    std::string out;
    for (const ui::Form* w : shown) out += Where(*w) + (w->TopMost() ? " on top" : "") + "\n";
    return out;
  }
  // Ends the program as Exit does (every window writes its file) and starts it again.
  RigForm& Restart() {
    EXPECT_TRUE(ui::Forms::Unload(f()));
    ui::Forms::Collect();
    RigForm& w = f();
    Up(w);
    return w;
  }
  template <class W>
  void Open() {
    const auto before = Shown();
    ui::Forms::Show<W>();
    auto* w = ui::Forms::find<W>();
    ASSERT_NE(w, nullptr);
    ExpectFree(*w, before);
  }
};

TEST_F(WindowPlace, EachNewWindowHidesNoTitleOrMenuBar) {
  RigForm& w = f();
  w.Move(0, 0);
  w.Show();
  Open<rig::DebugFormF>();
  Open<accessories::DirectPF>();
  Open<cluster::CommForm>();
  Open<accessories::AntContF>();
  Open<rigdb::FNForm>();
}

// After a restart: the terminal stands where its file keeps it (the first place beside the
// main window); the serial monitor and the parallel-line window reopened with it do not
// cover its menu bar.
TEST_F(WindowPlace, WindowsReopenedAtStartLeaveTheTerminalsMenuBarFree) {
  const double mainWidth = f().Width();
  ui::Forms::Reset();
  // the terminal's file: top, left (the first place beside the main window), height
  Put("CommForm.Pos", " 0 \r\n " + vb::CStr(mainWidth) + " \r\n 4000 \r\n");
  // the main window's file: at the top left; the terminal (line 207), the serial monitor
  // (209) and the parallel-line window (210) were open
  std::string pos = " 0 \r\n 0 \r\n";
  for (int line = 3; line <= 202; ++line) pos += "0000\r\n";
  for (int line = 203; line <= 210; ++line)
    pos += line == 207 ? " 4 \r\n" : line == 209 ? " 6 \r\n" : line == 210 ? " 7 \r\n" : " 0 \r\n";
  Put("RIGform.Pos", pos);
  RigForm& w = f();
  w.Show();
  const auto* t = ui::Forms::find<cluster::CommForm>();
  const auto* monitor = ui::Forms::find<rig::DebugFormF>();
  const auto* lines = ui::Forms::find<accessories::DirectPF>();
  ASSERT_TRUE(t && monitor && lines);
  ASSERT_TRUE(t->Visible() && monitor->Visible() && lines->Visible());
  EXPECT_EQ(t->Left(), w.Left() + w.Width()) << "its saved place";
  ExpectFree(*monitor, {&w, t});
  ExpectFree(*lines, {&w, t, monitor});
}

// The scan settings window is made hidden by the fast timer long before the scan button
// shows it: it is placed among the windows shown by then.
TEST_F(WindowPlace, AWindowMadeHiddenIsPlacedWhenShown) {
  RigForm& w = f();
  w.Move(0, 0);
  w.Show();
  w.Timer1.Fire();  // makes the scan settings window, hidden
  ASSERT_NE(ui::Forms::find<accessories::SetScanF>(), nullptr);
  Open<rig::DebugFormF>();
  Open<keying::KeyScreen>();
  Open<accessories::SetScanF>();
  Open<keying::EditF>();
}

// A place read back from a window's file that hides the bars of a window open before it (or
// puts its own under a window kept on top) is not kept: the window goes where it hides
// nothing. A free saved place stays.
TEST_F(WindowPlace, APlaceReadBackThatHidesABarIsNotKept) {
  RigForm& w = f();
  w.Move(0, 0);
  w.Show();
  Open<keying::EditF>();  // kept on top
  const auto& editor = *ui::Forms::find<keying::EditF>();
  // the terminal's file puts it right under the editor's title
  Put("CommForm.Pos", " " + vb::CStr(editor.Top() + 300) + " \r\n " + vb::CStr(editor.Left()) + " \r\n 4000 \r\n");
  Open<cluster::CommForm>();
  // a free place stays where the file has it
  Put("AntContF.Pos", " 12000 \r\n 15000 \r\n");
  Open<accessories::AntContF>();
  EXPECT_EQ(ui::Forms::find<accessories::AntContF>()->Top(), 12000);
  EXPECT_EQ(ui::Forms::find<accessories::AntContF>()->Left(), 15000);
}

// A window loaded hidden and never shown writes the place it was given (its first place,
// beside or below the main window) where its file holds none, as the files always held: a
// new file, or one with the empty place lines an older copy reads as 0, 0. Loaded again, it
// stands there. A place the window had on the screen before stays in the file.
TEST_F(WindowPlace, AWindowNeverShownStoresItsFirstPlace) {
  RigForm& w = f();
  w.Move(0, 0);
  w.Show();
  struct Case {
    std::string file;
    std::function<ui::Form&()> load;
  };
  const std::vector<Case> cases = {
      {"KeyScreen.pos", [] () -> ui::Form& { return ui::Forms::get<keying::KeyScreen>(); }},
      {"EditF.pos", [] () -> ui::Form& { return ui::Forms::get<keying::EditF>(); }},
      {"MMVARI.POS", [] () -> ui::Form& { return ui::Forms::get<sound::KVOVARIF>(); }},
      {"CommForm.Pos", [] () -> ui::Form& { return ui::Forms::get<cluster::CommForm>(); }},
      {"AntContF.Pos", [] () -> ui::Form& { return ui::Forms::get<accessories::AntContF>(); }},
      {"DirectPF.Pos", [] () -> ui::Form& { return ui::Forms::get<accessories::DirectPF>(); }}};
  for (const Case& c : cases) {
    for (const char* before : {"", "\r\n\r\n"}) {
      SCOPED_TRACE(c.file + (*before ? " with empty place lines" : " anew"));
      if (*before)
        Put(c.file, before);
      else
        files::Remove(c.file);
      ui::Form& hidden = c.load();
      const double left = hidden.Left(), top = hidden.Top();
      ui::Forms::Unload(hidden);
      const auto text = Get(c.file);
      ASSERT_TRUE(text);
      const auto lines = files::SplitLines(*text);
      ASSERT_GE(lines.size(), 2u);
      // each file in its own order of left and top
      const bool topFirst = c.file != "KeyScreen.pos" && c.file != "EditF.pos";
      EXPECT_EQ(vb::Trim(lines[0]), vb::CStr(topFirst ? top : left));
      EXPECT_EQ(vb::Trim(lines[1]), vb::CStr(topFirst ? left : top));
      ui::Form& again = c.load();
      // (the terminal's file takes a left edge below 1 as 1)
      EXPECT_EQ(again.Left(), c.file == "CommForm.Pos" ? std::max(1.0, left) : left);
      EXPECT_EQ(again.Top(), top);
      ui::Forms::Unload(again);
    }
    // a place the window had on the screen before stays in the file
    Put(c.file, " 1500 \r\n 2500 \r\n");
    ui::Forms::Unload(c.load());
    const auto lines = files::SplitLines(Get(c.file).value_or(""));
    ASSERT_GE(lines.size(), 2u) << c.file;
    EXPECT_EQ(vb::Val(lines[0]), 1500) << c.file;
    EXPECT_EQ(vb::Val(lines[1]), 2500) << c.file;
  }
}

// A RIGform.Pos with the main window's place and the windows of the lines given (204 the
// rotator window ... 211 the large display) open.
std::string MainFile(double top, double left, std::initializer_list<int> open) {
  std::string pos = " " + vb::CStr(top) + " \r\n " + vb::CStr(left) + " \r\n";
  for (int line = 3; line <= 202; ++line) pos += "0000\r\n";
  for (int line = 203; line <= 211; ++line) {
    const bool on = std::find(open.begin(), open.end(), line) != open.end();
    pos += on ? " " + std::to_string(line - 203) + " \r\n" : " 0 \r\n";
  }
  return pos;
}

// A RIGform.Pos that puts the main window off the screen (a monitor gone, a damaged file):
// the program starts with the main window on the screen, the windows it reopens around it,
// and Exit writes the place it had there.
TEST_F(WindowPlace, TheMainWindowStoredOffTheScreenComesBackOnIt) {
  const double w = 1280 * 15, h = 1024 * 15;
  struct Case {
    double top, left;
  };
  for (const Case c : {Case{90000, 120000}, Case{-40000, -60000}, Case{16000, 2000}, Case{3000, 19000}}) {
    SCOPED_TRACE("stored at " + vb::CStr(c.left) + ", " + vb::CStr(c.top));
    ui::Forms::Reset();
    Put("RIGform.Pos", MainFile(c.top, c.left, {207}));
    RigForm& main = Up<RigForm>();
    EXPECT_GE(main.Left(), 0);
    EXPECT_GE(main.Top(), 0);
    EXPECT_LE(main.Left() + main.Width(), w);
    EXPECT_LE(main.Top() + main.Height(), h);
    ASSERT_TRUE(ui::Forms::Visible<cluster::CommForm>());
    EXPECT_EQ(HiddenOnScreen(), "");
    ASSERT_TRUE(main.WriteFormPos());
    const auto lines = files::SplitLines(Get("RIGform.Pos").value_or(""));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(vb::Val(lines[0]), main.Top());
    EXPECT_EQ(vb::Val(lines[1]), main.Left());
  }
}

// The menu windows in a row on a station screen, the scan window, then the large display:
// more windows than the screen holds side by side. Nothing covers the large display's face
// or the main window's bars, nothing leaves the screen, and every title and menu bar stays in
// sight, unless the window just shown had no place that hides nothing among the windows as
// they stand (the windows it hides then had none either).
TEST_F(WindowPlace, WithoutRoomForAllEveryBarAndTheLargeDisplayStayInSight) {
  ui::Screen::SetSize(1920 * 15, 1080 * 15);
  RigForm& main = f();
  main.Move(0, 0);
  Up(main);
  const std::vector<std::function<void()>> opens = {
      [] { Up<accessories::TunerF>(); },     [] { Up<ports::RigSpeedF>(); },       [] { Up<rigdb::CmdSetupF>(); },
      [] { Up<rig::DebugFormF>(); },         [] { Up<panel::SelButF>(); },          [] { Up<sound::SoundDevices>(); },
      [] { Up<sound::SpecDisplay>(); },      [] { Up<accessories::AntContF>(); },   [] { Up<keying::KeyScreen>(); },
      [] { Up<sound::KVOVARIF>(); },         [] { Up<keying::EditF>(); },           [] { Up<rigdb::FNForm>(); },
      [] { Up<cluster::CommForm>(); },       [] { Up<accessories::SetScanF>(); },
      [&main] {
        ui::Forms::get<tuning::LDisplay>().ZOrder(0);
        tuning::DispLarge(main);
      }};
  const ui::Form* last = &main;
  for (size_t i = 0; i < opens.size(); ++i) {
    const auto before = Shown();
    opens[i]();
    for (const ui::Form* w : Shown())
      if (std::find(before.begin(), before.end(), w) == before.end()) last = w;
    const std::string hidden = HiddenOnScreen();
    if (hidden.empty()) continue;
    EXPECT_FALSE(SomeFreePlace(*last)) << Where(*last) << " had a free place:\n" << hidden << "\n" << Places();
    const auto* large = ui::Forms::find<tuning::LDisplay>();
    for (const ui::Form* o : Shown()) {
      if (large && large->Visible() && o != large && Over(*o, *large)) {
        EXPECT_FALSE(Outer(*o).meets(Outer(*large))) << Where(*o) << " covers the large display";
      }
      if (o != &main && Over(*o, main)) {
        EXPECT_FALSE(Outer(*o).meets(Bars(main))) << Where(*o);
      }
    }
  }
  ASSERT_TRUE(ui::Forms::Visible<tuning::LDisplay>());
}

// The same on the smaller screen: Command Setup (kept on top) over the terminal and Function
// Definitions, the editor over the keyboard send window.
TEST_F(WindowPlace, KeptOnTopWindowsLeaveTheBarsUnderThemInSight) {
  RigForm& main = f();
  main.Move(0, 0);
  Up(main);
  const std::vector<std::function<void()>> opens = {[] { Up<cluster::CommForm>(); }, [] { Up<rigdb::FNForm>(); },
                                                    [] { Up<keying::KeyScreen>(); }, [] { Up<rigdb::CmdSetupF>(); },
                                                    [] { Up<keying::EditF>(); }};
  for (size_t i = 0; i < opens.size(); ++i) {
    opens[i]();
    EXPECT_EQ(HiddenOnScreen(), "") << "after window " << i;
  }
}

// A window shown that grows ("Decode CW", "Setup" in the analyser) stays on the screen and
// is placed again; a window put on top while shown (the analyser's check box, the terminal's
// "F", the main window's "Front") hides no bar of the windows over its body.
TEST_F(WindowPlace, AWindowThatGrowsOrComesOnTopIsPlacedAgain) {
  RigForm& main = f();
  main.Move(0, 0);
  Up(main);
  auto& analyser = Up<sound::SpecDisplay>();
  analyser.InputMove(main.Width() + 600, ui::Screen::Height() - analyser.Height());  // low on the screen
  analyser.DCW.InputClick();
  EXPECT_GT(analyser.Height(), 5100) << "the decoder's part is shown";
  EXPECT_EQ(HiddenOnScreen(), "");
  analyser.DCW.InputClick();
  ui::Screen::SetSize(1920 * 15, 1080 * 15);
  analyser.InputMove(1920 * 15 - analyser.Width(), 300);  // at the right edge
  analyser.SS.InputClick();
  EXPECT_EQ(analyser.Width(), sound::SpecDisplay::SetupWidth);
  EXPECT_EQ(HiddenOnScreen(), "");
  analyser.SS.InputClick();
  ui::Forms::Unload(analyser);

  // put on top with a window over its body
  struct Case {
    const char* name;
    std::function<ui::Form&()> show;
    std::function<void(ui::Form&)> onTop;
  };
  const Case cases[] = {
      {"the terminal's F", [] () -> ui::Form& { return Up<cluster::CommForm>(); },
       [](ui::Form& w) { static_cast<cluster::CommForm&>(w).Front.InputClick(); }},
      {"the analyser's check box", [] () -> ui::Form& { return Up<sound::SpecDisplay>(); },
       [](ui::Form& w) { static_cast<sound::SpecDisplay&>(w).Check1.InputClick(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Form& lower = c.show();
    ASSERT_FALSE(lower.TopMost());
    auto& upper = Up<rig::DebugFormF>();
    // the operator puts it over the body of the other one
    upper.InputMove(lower.Left() + 600, lower.Top() + Bars(lower).height + 600);
    ASSERT_EQ(HiddenOnScreen(), "");
    c.onTop(lower);
    ASSERT_TRUE(lower.TopMost());
    EXPECT_EQ(HiddenOnScreen(), "");
    ui::Forms::Unload(upper);
    ui::Forms::Unload(lower);
  }

  // the main window put on top, with a tool window over its lower part
  auto& rotator = Up<accessories::AntContF>();
  rotator.InputMove(main.Left() + 1500, main.Top() + main.Height() - 1200);
  ASSERT_EQ(HiddenOnScreen(), "");
  ui::SetTopMost(main, true);
  EXPECT_EQ(HiddenOnScreen(), "");
}

// A new window takes free space on the screen before it covers another window's text, when
// opened from a menu and when reopened at start, on both station screens: it covers another
// window only where no place on the screen covers none.
TEST_F(WindowPlace, NewWindowsTakeFreeSpaceBeforeTheyCoverAnother) {
  struct Screen {
    int width, height;
  };
  for (const Screen screen : {Screen{1280, 1024}, Screen{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    ui::Forms::Reset();
    ui::Screen::SetSize(screen.width * 15, screen.height * 15);
    RigForm& main = f();
    main.Move(0, 0);
    Up(main);
    for (ui::Form* w : std::initializer_list<ui::Form*>{&Up<cluster::CommForm>(), &Up<rig::DebugFormF>(),
                                                        &Up<accessories::DirectPF>(), &Up<accessories::AntContF>(),
                                                        &Up<keying::KeyScreen>()})
      if (!Covered(*w).empty()) {
        EXPECT_FALSE(SomeEmptyPlace(*w)) << Where(*w) << " covers " << Covered(*w);
      }

    // reopened at start without files of their own
    for (const char* file : {"KeyScreen.pos", "EditF.pos", "MMVARI.POS", "CommForm.Pos", "DirectPF.Pos", "AntContF.Pos"})
      files::Remove(file);
    ui::Forms::Reset();
    Put("RIGform.Pos", MainFile(0, 0, {205, 206, 207, 208, 209}));
    Up<RigForm>();
    for (const ui::Form* w : Shown())
      if (!Covered(*w).empty()) {
        EXPECT_FALSE(SomeEmptyPlace(*w)) << Where(*w) << " covers " << Covered(*w) << "\n" << Places();
      }
  }
}

// A restart keeps every window where it stood: the windows with a place of their own are
// placed before those without one, which go around them; a second restart changes nothing.
TEST_F(WindowPlace, ARestartKeepsEveryPlace) {
  const double mainWidth = f().Width();
  ui::Forms::Reset();
  // the large display right under the main window, the parallel-line window beside it; the
  // serial monitor and the terminal without a place of their own
  Put("LDisplay.Pos", " 4545 \r\n 0 \r\n");
  Put("DirectPF.Pos", " 0 \r\n " + vb::CStr(mainWidth) + " \r\n");
  files::Remove("CommForm.Pos");
  Put("RIGform.Pos", MainFile(0, 0, {207, 209, 210, 211}));
  Up<RigForm>();
  const auto* large = ui::Forms::find<tuning::LDisplay>();
  const auto* lines = ui::Forms::find<accessories::DirectPF>();
  ASSERT_TRUE(large && lines && large->Visible() && lines->Visible());
  EXPECT_EQ(large->Top(), 4545);
  EXPECT_EQ(large->Left(), 0);
  EXPECT_EQ(lines->Top(), 0);
  EXPECT_EQ(lines->Left(), mainWidth);
  EXPECT_EQ(HiddenOnScreen(), "");

  auto places = [] {
    std::string out;
    for (const ui::Form* w : Shown()) out += Where(*w) + "\n";
    return out;
  };
  const std::string first = places();
  Restart();
  EXPECT_EQ(places(), first);
  Restart();
  EXPECT_EQ(places(), first);
}

// A tool window the operator put over the main window's lower part, hiding no bar, stays
// there after a restart, over the main window.
TEST_F(WindowPlace, AnOperatorsPlaceOverTheMainWindowStays) {
  RigForm& main = f();
  main.Move(0, 0);
  Up(main);
  auto& rotator = Up<accessories::AntContF>();
  const double left = 1500, top = main.Height() - 1200;
  rotator.InputMove(left, top);
  ASSERT_EQ(HiddenOnScreen(), "");
  ASSERT_TRUE(Restart().Visible());
  const auto* again = ui::Forms::find<accessories::AntContF>();
  ASSERT_TRUE(again && again->Visible());
  EXPECT_EQ(again->Left(), left);
  EXPECT_EQ(again->Top(), top);
  EXPECT_TRUE(Over(*again, f())) << "under the main window";
  EXPECT_EQ(HiddenOnScreen(), "");
}

}  // namespace
}  // namespace coretest
