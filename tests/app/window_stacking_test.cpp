// The real program on an X server (Xvfb, without a window manager and, where installed, under
// openbox): the operator's clicks on the real menus (xdotool), the stacking order and places
// as the X server has them (xwininfo, xprop).
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/basic/vb.h"
#include "tests/app/program_fixture.h"
#include "tests/app/x_server.h"

namespace apptest {
namespace {

// A window mapped on the server: its title and its place (the frame under a window manager).
struct Mapped {
  std::string title;
  QRect rect;
  QString id;  // the X window's
};

class WindowStacking : public ProgramTest {
 public:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xwininfo", "xdotool", "xprop"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    if (manager.state() != QProcess::NotRunning) {
      manager.kill();
      manager.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
  }

  // Starts the X server with a screen of the size given, and openbox on it when asked for;
  // false when openbox is asked for and not installed.
  bool StartServer(const char* size = "1280x1024x24", bool windowManager = false) {
    if (!x.Start(size)) {
      ADD_FAILURE() << "the X server did not start: " << x.Said().toStdString();
      return true;
    }
    display = x.Display();
    if (!windowManager) return true;
    if (QStandardPaths::findExecutable("openbox").isEmpty()) return false;
    // openbox with its own settings and cache folders: none of the user's, none shared
    // with a test running beside this one
    QProcessEnvironment env = x.Environment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((folder.path() / "openbox-config").string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((folder.path() / "openbox-cache").string()));
    manager.setProcessEnvironment(env);
    manager.setProcessChannelMode(QProcess::MergedChannels);
    manager.start("openbox", {"--sm-disable"});
    EXPECT_TRUE(manager.waitForStarted(bounds::Ms(bounds::kProcessStart)));
    // the window manager is up once it names its check window on the root window
    QString check;
    ServeUntil(
        [&] {
          check = Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
          return check.contains("window id") || manager.state() == QProcess::NotRunning;
        },
        bounds::Ms(bounds::kStartUp));
    EXPECT_TRUE(check.contains("window id") && manager.state() == QProcess::Running)
        << "openbox is not up on " << display.toStdString() << ": it "
        << (manager.state() == QProcess::Running ? std::string("runs")
                                                 : "ended with " + std::to_string(manager.exitCode()))
        << " and said: \"" << QString::fromUtf8(manager.readAll()).trimmed().toStdString() << "\"; xprop said: \""
        << check.trimmed().toStdString() << "\"; " << x.Said().toStdString();
    return true;
  }

  // What an X tool writes.
  QString Tool(const QString& name, const QStringList& args) { return x.Tool(name, args); }

  bool StartOnDisplay() {
    if (!Launch([&](QProcessEnvironment& env) {
          env.insert("QT_QPA_PLATFORM", "xcb");
          env.insert("DISPLAY", display);
          env.insert("TORVIN_AUDIO_OUT", "null");
        }))
      return false;
    return Reply("ready", bounds::kStartUp) == "ready";
  }

  std::string Ask(const std::string& command, const std::string& start) {
    Send(command);
    return Reply(start);
  }

  // The place of a window or menu item on the screen (test hook "where"); `inner` takes the
  // top of a window's inner area, under its title and menu bar.
  std::optional<QRect> Where(const std::string& name, int* inner = nullptr) {
    std::istringstream in(Ask("where " + name, "where "));
    std::string word;
    int x, y, w, h;
    if (!(in >> word >> x >> y >> w >> h)) return std::nullopt;
    if (inner && !(in >> *inner)) *inner = y;
    return QRect(x, y, w, h);
  }
  std::optional<QRect> WhenShown(const std::string& name) {
    std::optional<QRect> r;
    ServeUntil([&] { return (r = Where(name)).has_value(); }, bounds::Ms(bounds::kEvent));
    return r;
  }

  // A click of the left button in the middle of `r`, through the X server.
  void Click(const QRect& r) {
    Tool("xdotool", {"mousemove", "--sync", QString::number(r.center().x()), QString::number(r.center().y()),
                     "click", "1"});
  }

  // The window that has the keyboard (xdotool's name for it).
  QString Focused() { return Tool("xdotool", {"getwindowfocus", "getwindowname"}).trimmed(); }

  // The active window's name once the window titled `title` has the keyboard and the
  // program has served every event the X server sent it by then; empty when that does not
  // happen in time.
  std::string ActiveOnceFocused(const QString& title) {
    std::string active;
    ServeUntil(
        [&] {
          if (Focused() != title) return false;
          active = Ask("sync", "synced ").substr(7);
          return true;
        },
        bounds::Ms(bounds::kEvent));
    return active;
  }

  // The windows mapped, the topmost first.
  std::vector<Mapped> Stacking() {
    std::vector<Mapped> out;
    if (manager.state() == QProcess::Running) {
      // under a window manager the root's children are its frames: its own list instead
      const QString list = Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
      QStringList ids = list.mid(list.indexOf('#') + 1).split(',', Qt::SkipEmptyParts);
      std::reverse(ids.begin(), ids.end());
      for (const QString& id : ids) {
        const QString info = Tool("xwininfo", {"-id", id.trimmed(), "-frame"});
        out.push_back({Title(info), Geometry(info), id.trimmed()});
      }
      return out;
    }
    for (const QString& line : Tool("xwininfo", {"-root", "-children"}).split('\n')) {
      const qsizetype open = line.indexOf('"');
      const qsizetype close = open < 0 ? -1 : line.indexOf('"', open + 1);
      if (close <= open + 1) continue;
      // "  0x200010 "Title": ("torvin" "Torvin")  596x328+0+303  +0+303"
      const QStringList words = line.mid(line.indexOf(')', close) + 1).split(' ', Qt::SkipEmptyParts);
      if (words.isEmpty()) continue;
      const QStringList sizeAt = words[0].split(QRegularExpression("[x+]"));
      if (sizeAt.size() != 4) continue;
      const QRect r(sizeAt[2].toInt(), sizeAt[3].toInt(), sizeAt[0].toInt(), sizeAt[1].toInt());
      if (r.width() > 1 && r.height() > 1 && !line.contains("Qt Selection Owner"))
        out.push_back({line.mid(open + 1, close - open - 1).toStdString(), r, line.trimmed().section(' ', 0, 0)});
    }
    return out;
  }
  static std::string Title(const QString& info) {
    const qsizetype open = info.indexOf('"');
    const qsizetype close = open < 0 ? -1 : info.indexOf('"', open + 1);
    return close > open ? info.mid(open + 1, close - open - 1).toStdString() : std::string();
  }
  static QRect Geometry(const QString& info) {
    auto value = [&](const QString& key) {
      const qsizetype at = info.indexOf(key);
      return at < 0 ? 0 : info.mid(at + key.size()).section('\n', 0, 0).trimmed().toInt();
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
                 value("Height:"));
  }

  // The order, topmost first, once `upper` and `lower` are shown and `upper` is above (the
  // window system takes the program's requests in its own time), or when the time is up.
  std::vector<std::string> StackingOf(const std::string& upper, const std::string& lower) {
    std::vector<std::string> order;
    ServeUntil(
        [&] {
          order.clear();
          for (const Mapped& m : Stacking()) order.push_back(m.title);
          const auto u = std::find(order.begin(), order.end(), upper);
          const auto l = std::find(order.begin(), order.end(), lower);
          return u != order.end() && l != order.end() && u < l;
        },
        bounds::Ms(bounds::kEvent));
    return order;
  }

  // The windows mapped, topmost first, with their places: what a failed click or focus
  // check met.
  std::string Placed() {
    std::string s;
    for (const Mapped& m : Stacking())
      s += "\"" + m.title + "\" " + std::to_string(m.rect.width()) + "x" + std::to_string(m.rect.height()) +
           "+" + std::to_string(m.rect.x()) + "+" + std::to_string(m.rect.y()) + "; ";
    return s;
  }

  static std::string Text(const std::vector<std::string>& order) {
    std::string s;
    for (const std::string& t : order) s += "\"" + t + "\" ";
    return s;
  }

  XServer x;
  QProcess manager;
  QString display;
};

TEST_F(WindowStacking, TheScanWindowStaysAboveWindowsOpenedAfterIt) {
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(StartOnDisplay());
  const std::string scan = "Set Scan Parameters";
  Send("click Command37");  // the scan button shows the scan settings window
  // each later window, as it comes up, stays under the scan window
  for (const auto& [menu, title] : {std::pair<const char*, const char*>{"DebugWindow", "Debug Window"},
                                   {"FND", "Function Definitions"}, {"Pack", "Packet or Telnet 1"}}) {
    Send(std::string("menu ") + menu);
    ASSERT_TRUE(Answers(menu, bounds::Ms(bounds::kEvent)));
    const auto order = StackingOf(scan, title);
    const auto above = std::find(order.begin(), order.end(), scan);
    const auto below = std::find(order.begin(), order.end(), title);
    ASSERT_TRUE(above != order.end() && below != order.end()) << Text(order);
    EXPECT_LT(above, below) << title << " came over the scan window: " << Text(order);
  }
  ExpectNoSanitizerReport();
}

// The cluster terminal's "Port Settings and Host Name", picked on the real menu while the
// settings window is open, shows the window and brings it forward, three picks in a row;
// with and without a window manager.
class PortSettingsPicks : public WindowStacking, public ::testing::WithParamInterface<bool> {};

TEST_P(PortSettingsPicks, EachPickShowsTheSettingsWindow) {
  if (!StartServer("1280x1024x24", GetParam())) GTEST_SKIP() << "openbox is not installed";
  ASSERT_TRUE(StartOnDisplay());
  Send("menu Pack");
  ASSERT_TRUE(WhenShown("CommForm"));
  // on the screen where the window manager put it
  ASSERT_EQ(ActiveOnceFocused("Packet or Telnet 1"), "CommForm");
  for (int pick = 1; pick <= 3; ++pick) {
    const auto setup = Where("CommForm.setup");
    ASSERT_TRUE(setup) << "pick " << pick;
    Click(*setup);
    const auto item = WhenShown("CommForm.speed");  // the menu is open
    ASSERT_TRUE(item) << "pick " << pick << ": the Setup menu did not open";
    Click(*item);
    EXPECT_EQ(ActiveOnceFocused("Port Settings"), "SetSpeed") << "pick " << pick;
    EXPECT_TRUE(Where("SetSpeed")) << "pick " << pick << " closed the settings window";
    const auto order = StackingOf("Port Settings", "Packet or Telnet 1");
    EXPECT_EQ(order.empty() ? "" : order.front(), "Port Settings") << "pick " << pick << ": " << Text(order);
  }
  // a click into the terminal right after a window was shown acts: the terminal becomes the
  // active window and closes the settings window (which stores them); the click goes to the
  // free end of its menu bar, which no window covers
  Send("menu DebugWindow");
  ASSERT_TRUE(WhenShown("DebugFormF"));
  int inner = 0;
  const QRect terminal = Where("CommForm", &inner).value_or(QRect());
  const QRect spot(terminal.right() - 12, inner - 8, 4, 4);
  Click(spot);
  EXPECT_EQ(ActiveOnceFocused("Packet or Telnet 1"), "CommForm")
      << "the click at " << spot.center().x() << "," << spot.center().y() << " left the keyboard with \""
      << Focused().toStdString() << "\"; the program had the terminal at " << terminal.width() << "x"
      << terminal.height() << "+" << terminal.x() << "+" << terminal.y() << ", its inner area from " << inner
      << "; the windows, topmost first: " << Placed();
  EXPECT_FALSE(Where("SetSpeed")) << "the click into the terminal did nothing";
  ExpectNoSanitizerReport();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, PortSettingsPicks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "None"; });

// The windows the main window's menus open (menu item, window), in the menus' order.
const std::vector<std::pair<std::string, std::string>> kMenuWindows = {
    {"ATS", "TunerF"},           {"PSetting", "RigSpeedF"}, {"CmdSetup", "CmdSetupF"}, {"DebugWindow", "DebugFormF"},
    {"Buttons", "SelButF"},      {"SND", "SoundDevices"},   {"AC", "SpecDisplay"},     {"Antcontrol", "AntContF"},
    {"SSS", "KeyScreen"},        {"Digit", "KVOVARIF"},     {"EDD", "EditF"},
    {"FND", "FNForm"},           {"Pack", "CommForm"}};

class ToolWindows : public WindowStacking {
 public:
  // Starts the program, closing the message boxes its start may show (a port that is not
  // there); true once it is ready.
  bool StartAnswering() {
    if (!Launch([&](QProcessEnvironment& env) {
          env.insert("QT_QPA_PLATFORM", "xcb");
          env.insert("DISPLAY", display);
          env.insert("TORVIN_AUDIO_OUT", "null");
        }))
      return false;
    bool ready = false;
    ServeUntil(
        [&] {
          Send("answer");
          ready = !Reply("ready", bounds::kEvent / 20).empty();
          return ready || program.state() == QProcess::NotRunning;
        },
        bounds::Ms(bounds::kStartUp));
    return ready;
  }

  // Closes the message boxes shown (a port that is not there); true once none is left.
  bool AnswerBoxes() {
    return ServeUntil(
        [&] {
          if (Ask("modal", "modal") == "modal none") return true;
          Send("answer");
          return false;
        },
        bounds::Ms(bounds::kEvent));
  }

  // Opens a window from the main window's menu and waits until it is shown, closing the
  // message box it may show (no sound input, no parallel port).
  void Open(const std::string& menu, const std::string& window) {
    Send("menu " + menu);
    EXPECT_TRUE(ServeUntil(
        [&] {
          Send("answer");
          return Where(window).has_value();
        },
        bounds::Ms(bounds::kEvent)))
        << window << " from " << menu << ": " << Ask("modal", "modal");
    EXPECT_TRUE(AnswerBoxes());
  }

  // What on the screen hides a title or menu bar, or the face of the main window or the
  // large display, of the windows named: for each of them, every window the X server has
  // above it stays clear of its title strip (the height a window manager's title takes,
  // also where none runs) and its menu bar, and of the whole face of a display.
  std::string Hidden(const std::vector<std::string>& windows) {
    struct Kept {
      std::string name;
      QRect rect, kept;
    };
    std::vector<Kept> kept;
    std::optional<QRect> large;
    for (const std::string& name : windows) {
      int inner = 0;
      const auto r = Where(name, &inner);
      if (!r) continue;
      const bool display = name == "LDisplay";
      if (display) large = r;
      const int bottom = display ? r->bottom() + 1 : std::max(inner, r->top() + kTitle);
      kept.push_back({name, *r, QRect(r->left(), r->top(), r->width(), bottom - r->top())});
    }
    const std::vector<Mapped> order = Stacking();
    auto level = [&](const QRect& r) {
      for (size_t i = 0; i < order.size(); ++i)
        if (order[i].rect == r) return static_cast<int>(i);
      return -1;
    };
    std::string hidden;
    for (const Kept& lower : kept) {
      const int below = level(lower.rect);
      if (below < 0) {
        hidden += lower.name + " is not where the X server has a window; ";
        continue;
      }
      for (int above = 0; above < below; ++above) {
        const QRect& upper = order[static_cast<size_t>(above)].rect;
        // the large display covers no part of the main window
        const QRect& keptRect = lower.name == "RigForm" && large && upper == *large ? lower.rect : lower.kept;
        if (upper.intersects(keptRect))
          hidden += "\"" + order[static_cast<size_t>(above)].title + "\" over the bars of " + lower.name + "; ";
      }
      const QRect screen(0, 0, screenWidth, screenHeight);
      if (!screen.contains(lower.rect)) hidden += lower.name + " leaves the screen; ";
    }
    return hidden;
  }

  // Whether the large display, where the X server has it among the windows named, had a
  // place below the main window's left edge that hides nothing: no window over it (kept on
  // top) on its face, none of the main window and no title or menu bar of a window under it
  // covered. Every pixel row tried.
  bool LargeDisplayHadAFreePlace(const std::vector<std::string>& windows) {
    int inner = 0;
    const auto large = Where("LDisplay"), main = Where("RigForm");
    if (!large || !main) return false;
    const std::vector<Mapped> order = Stacking();
    auto level = [&](const QRect& r) {
      for (size_t i = 0; i < order.size(); ++i)
        if (order[i].rect == r) return static_cast<int>(i);
      return -1;
    };
    const int largeLevel = level(*large);
    std::vector<QRect> over, bars;
    for (const std::string& name : windows) {
      if (name == "LDisplay" || name == "RigForm") continue;
      const auto r = Where(name, &inner);
      if (!r) continue;
      if (level(*r) >= 0 && level(*r) < largeLevel)
        over.push_back(*r);
      else
        bars.push_back(QRect(r->left(), r->top(), r->width(), std::max(inner, r->top() + kTitle) - r->top()));
    }
    for (int top = 0; top + large->height() <= screenHeight; ++top) {
      const QRect at(large->left(), top, large->width(), large->height());
      if (at.intersects(*main)) continue;
      if (std::none_of(over.begin(), over.end(), [&](const QRect& o) { return o.intersects(at); }) &&
          std::none_of(bars.begin(), bars.end(), [&](const QRect& b) { return b.intersects(at); }))
        return true;
    }
    return false;
  }

  // The places of the windows named, as the program has them.
  std::string Places(const std::vector<std::string>& windows) {
    std::string out;
    for (const std::string& name : windows) {
      const auto r = Where(name);
      out += name + (r ? " " + std::to_string(r->x()) + "," + std::to_string(r->y()) : std::string(" not shown")) + "\n";
    }
    return out;
  }

  int screenWidth = 1280, screenHeight = 1024;

  std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& tools) {
    std::vector<std::string> names = {"RigForm", "LDisplay"};
    for (const auto& t : tools) names.push_back(t.second);
    return names;
  }

  static constexpr int kTitle = 31;
};

// Every tool window the menus open, opened in a row on a station screen, hides no title or
// menu bar of another and none of the main window; so do the windows reopened after Exit
// and a new start. The state files hold the places the windows had on the screen.
TEST_F(ToolWindows, EveryMenuWindowInARowThenAfterARestart) {
  ASSERT_TRUE(StartServer("1920x1080x24"));
  screenWidth = 1920;
  screenHeight = 1080;
  ASSERT_TRUE(StartAnswering());
  auto all = Names(kMenuWindows);
  all.push_back("SetScanF");
  for (const auto& [menu, window] : kMenuWindows) {
    Open(menu, window);
    Ask("sync", "synced");
    EXPECT_EQ(Hidden(all), "") << "after " << window;
  }
  // more windows than the screen holds side by side: the scan window, then the large display
  Send("click Command37");
  EXPECT_TRUE(WhenShown("SetScanF"));
  Ask("sync", "synced");
  EXPECT_EQ(Hidden(all), "") << "after SetScanF";
  // nothing covers the large display's face; it hides a bar only where every place below
  // the main window would (the windows under it had no free place to give way to)
  Send("click Command44");
  EXPECT_TRUE(WhenShown("LDisplay"));
  Ask("sync", "synced");
  const std::string hidden = Hidden(all);
  EXPECT_EQ(hidden.find("of LDisplay"), std::string::npos) << hidden;
  EXPECT_EQ(hidden.find("of RigForm"), std::string::npos) << hidden;
  if (!hidden.empty()) {
    EXPECT_FALSE(LargeDisplayHadAFreePlace(all)) << hidden;
    size_t from = 0, count = 0, byLarge = 0;
    for (size_t at; (at = hidden.find("; ", from)) != std::string::npos; from = at + 2, ++count)
      if (hidden.compare(from, std::string("\"Large").size(), "\"Large") == 0) ++byLarge;
    EXPECT_EQ(byLarge, count) << "only the large display hides a bar: " << hidden;
  }
  const std::vector<std::string> kept = {"AntContF", "KeyScreen", "EditF", "CommForm", "KVOVARIF", "LDisplay"};
  const std::string places = Places(kept);
  Send("grab " + (folder.path() / "in-a-row.png").string());
  EXPECT_EQ(Reply("grab "), "grab saved");
  // the send windows' files keep the places they had on the screen (left, top in twips)
  const QRect keys = Where("KeyScreen").value_or(QRect()), editor = Where("EditF").value_or(QRect());
  Send("menu exit");
  const int code = EndsWithin(bounds::Ms(bounds::kProcessEnd));
  const std::string errors = ExpectNoSanitizerReport();
  ASSERT_EQ(code, 0) << errors;
  for (const auto& [file, place] : {std::pair{"KeyScreen.pos", keys}, std::pair{"EditF.pos", editor}}) {
    const auto lines = files::SplitLines(files::ReadAll(file).value_or(""));
    ASSERT_GE(lines.size(), 2u) << file;
    EXPECT_EQ(vb::Val(lines[0]), place.left() * 15) << file;
    EXPECT_EQ(vb::Val(lines[1]), place.top() * 15) << file;
  }

  ASSERT_TRUE(StartAnswering());
  std::vector<std::pair<std::string, std::string>> reopened;
  for (const char* window : {"AntContF", "KeyScreen", "EditF", "CommForm", "KVOVARIF", "DebugFormF"}) {
    EXPECT_TRUE(WhenShown(window)) << window << " was not reopened";
    reopened.emplace_back("", window);
  }
  EXPECT_TRUE(AnswerBoxes());
  Ask("sync", "synced");
  EXPECT_EQ(Hidden(Names(reopened)), "");
  // every window with a place of its own comes back where it stood
  EXPECT_EQ(Places(kept), places);
  Send("grab " + (folder.path() / "reopened.png").string());
  EXPECT_EQ(Reply("grab "), "grab saved");
  ExpectNoSanitizerReport();
}

// The windows of the operator's report, on the test screen without a window manager, in the
// order opened: the packet terminal, the keyboard send window over it, the editor (kept on
// top), the digital window under it, the function definitions; on a new station with the
// large display open first.
TEST_F(ToolWindows, TheSendWindowsLeaveTheTerminalTheDigitalWindowAndTheLargeDisplayFree) {
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(StartAnswering());
  Send("click Command44");  // the large display
  ASSERT_TRUE(WhenShown("LDisplay"));
  const std::vector<std::pair<std::string, std::string>> tools = {
      {"Pack", "CommForm"}, {"SSS", "KeyScreen"},      {"EDD", "EditF"},   {"Digit", "KVOVARIF"},
      {"FND", "FNForm"},    {"DebugWindow", "DebugFormF"}, {"Antcontrol", "AntContF"}};
  for (const auto& [menu, window] : tools) {
    Open(menu, window);
    Ask("sync", "synced");
    EXPECT_EQ(Hidden(Names(tools)), "") << "after " << window;
  }
  Send("grab " + (folder.path() / "report.png").string());
  EXPECT_EQ(Reply("grab "), "grab saved");
  ExpectNoSanitizerReport();
}

// On the smaller screen, Command Setup and the editor (kept on top) come after the terminal,
// Function Definitions and the keyboard send window: no title or menu bar is hidden (where
// Command Setup has no free place, the tool windows go into a cascade).
TEST_F(ToolWindows, KeptOnTopWindowsOnTheSmallerScreenLeaveEveryBarInSight) {
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(StartAnswering());
  const std::vector<std::pair<std::string, std::string>> tools = {
      {"Pack", "CommForm"}, {"FND", "FNForm"}, {"SSS", "KeyScreen"}, {"CmdSetup", "CmdSetupF"}, {"EDD", "EditF"}};
  // the window system takes the raises in its own time
  auto settled = [&] {
    Ask("sync", "synced");
    std::string hidden;
    ServeUntil(
        [&] {
          hidden = Hidden(Names(tools));
          return hidden.empty();
        },
        bounds::Ms(bounds::kEvent));
    return hidden;
  };
  for (const auto& [menu, window] : tools) {
    Open(menu, window);
    EXPECT_EQ(settled(), "") << "after " << window << "\n" << Places(Names(tools));
  }
  Send("grab " + (folder.path() / "kept-on-top.png").string());
  EXPECT_EQ(Reply("grab "), "grab saved");
  ExpectNoSanitizerReport();
}

// The main window stored far off the screen (a monitor gone, a damaged file) opens on it, and
// Exit writes the place it had there. The analyser low on the screen grows with "Decode CW"
// and stays on the screen. After a restart, a tool window the operator put over the main
// window's lower part, hiding no bar, stays there, over the main window.
TEST_F(ToolWindows, OffTheScreenGrownAndOverTheMainWindow) {
  ASSERT_TRUE(StartServer());
  std::string pos = " 90000 \r\n 120000 \r\n";  // top, left: far right and below the screen
  for (int line = 3; line <= 231; ++line) pos += line <= 202 ? "0000\r\n" : " 0 \r\n";
  ASSERT_TRUE(files::WriteAtomic("RIGform.Pos", pos));
  ASSERT_TRUE(StartAnswering());
  const auto main = WhenShown("RigForm");
  ASSERT_TRUE(main);
  EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(*main)) << main->x() << "," << main->y();
  bool mapped = false;
  for (const Mapped& m : Stacking()) mapped = mapped || m.rect == *main;
  EXPECT_TRUE(mapped) << "the X server has no window at the main window's place";

  // the analyser, moved low on the screen by the operator, grows with the decoder
  Open("AC", "SpecDisplay");
  const auto analyser = Where("SpecDisplay");
  ASSERT_TRUE(analyser);
  QString id;
  for (const Mapped& m : Stacking())
    if (m.rect == *analyser) id = m.id;
  ASSERT_FALSE(id.isEmpty());
  Tool("xdotool", {"windowmove", "--sync", id, "780", QString::number(1024 - analyser->height())});
  ASSERT_TRUE(ServeUntil([&] { return Where("SpecDisplay").value_or(QRect()).y() == 1024 - analyser->height(); },
                         bounds::Ms(bounds::kEvent)));
  const auto decode = Where("SpecDisplay.DCW");
  ASSERT_TRUE(decode);
  Click(*decode);
  EXPECT_TRUE(ServeUntil([&] { return Where("SpecDisplay").value_or(QRect()).height() > analyser->height(); },
                         bounds::Ms(bounds::kEvent)))
      << "the decoder did not open";
  EXPECT_TRUE(AnswerBoxes());
  Ask("sync", "synced");
  EXPECT_EQ(Hidden({"RigForm", "SpecDisplay"}), "");

  Send("menu exit");
  ASSERT_EQ(EndsWithin(bounds::Ms(bounds::kProcessEnd)), 0) << ExpectNoSanitizerReport();
  auto lines = files::SplitLines(files::ReadAll("RIGform.Pos").value_or(""));
  ASSERT_GE(lines.size(), 231u);
  EXPECT_EQ(vb::Val(lines[0]), main->y() * 15);
  EXPECT_EQ(vb::Val(lines[1]), main->x() * 15);

  // the rotator window over the main window's lower part, below its bars (the main window
  // stands at the foot of the screen)
  const QRect rotatorAt(main->x() + 40, main->y() + 80, 0, 0);
  ASSERT_TRUE(files::WriteAtomic("AntContF.Pos", " " + std::to_string(rotatorAt.y() * 15) + " \r\n " +
                                                     std::to_string(rotatorAt.x() * 15) + " \r\n"));
  lines[203] = " 1 ";  // open at the close
  ASSERT_TRUE(files::WriteAtomic("RIGform.Pos", files::JoinLines(lines)));
  ASSERT_TRUE(StartAnswering());
  const auto rotator = WhenShown("AntContF");
  ASSERT_TRUE(rotator);
  EXPECT_EQ(rotator->topLeft(), rotatorAt.topLeft());
  EXPECT_TRUE(AnswerBoxes());
  Ask("sync", "synced");
  EXPECT_EQ(Hidden({"RigForm", "AntContF"}), "");
  // over the main window, as the X server stacks them (the window system takes the raise
  // in its own time)
  int rotatorLevel = -1, mainLevel = -1;
  ServeUntil(
      [&] {
        rotatorLevel = mainLevel = -1;
        int level = 0;
        for (const Mapped& m : Stacking()) {
          if (m.rect == *rotator) rotatorLevel = level;
          if (m.rect == *main) mainLevel = level;
          ++level;
        }
        return rotatorLevel >= 0 && mainLevel >= 0 && rotatorLevel < mainLevel;
      },
      bounds::Ms(bounds::kEvent));
  EXPECT_GE(rotatorLevel, 0);
  EXPECT_GE(mainLevel, 0);
  EXPECT_LT(rotatorLevel, mainLevel) << "the rotator window is under the main window";
  ExpectNoSanitizerReport();
}

}  // namespace
}  // namespace apptest
