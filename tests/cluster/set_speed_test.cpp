// "Port Settings": loading the stored settings at activation, "Go" filling the host menu,
// storing at every close and reopening the terminal's port.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "tests/cluster/cluster_fixture.h"
#include "tests/support/faces.h"

namespace clustertest {
namespace {

using cluster::CommForm;
using cluster::SetSpeed;

class SetSpeedTest : public ClusterTest {
 protected:
  // The terminal shown, then the settings window shown from its menu.
  SetSpeed& Open() {
    T().Show();
    T().speed_Click();
    return ui::Forms::get<SetSpeed>();
  }
  static void TypeHosts(SetSpeed& s, const std::string& text) { s.TelHostName.Text = text; }
};

TEST_F(SetSpeedTest, CreationAndActivationLoadTheStoredSettings) {
  Put("rig.ini", Crlf({"commspeed=9600", "CommPort=4", "HostName=dxc.example.org,k1abc-2:7300,",
                       "PACKETUSERIG= 1", "other=x"}));
  auto& s = Open();
  EXPECT_EQ(s.Caption(), "Port Settings");
  EXPECT_TRUE(s.TopMost());
  EXPECT_TRUE(s.KeyPreview());
  EXPECT_EQ(T().Cspeed.Text(), "9600");
  EXPECT_EQ(T().TncPort(), 4);
  EXPECT_EQ(ReadFace(T().Cport).Text(), "4");
  EXPECT_TRUE(s.Option4.Value());
  EXPECT_FALSE(s.Option1.Value());
  EXPECT_TRUE(s.PortOption(4).Value());
  EXPECT_EQ(s.UseRig.Value(), 1);
  EXPECT_EQ(T().UseRig.Value(), 1);  // the tick handler hands it to the terminal
  EXPECT_EQ(s.TelHostName.Text(), "DXC.EXAMPLE.ORG\r\nK1ABC-2:7300\r\n");

  // coming back to the window discards edits
  s.TelHostName.Text = "edited";
  T().InputActivate();  // closes the settings window (it stores)
  auto& again = Open();
  EXPECT_EQ(again.TelHostName.Text(), "EDITED");  // stored by the close, read back in capitals
  again.TelHostName.Text = "edited twice";
  ui::Forms::get<cluster::SETCOLOR>().Show();
  again.InputActivate();
  EXPECT_EQ(again.TelHostName.Text(), "EDITED");
}

TEST_F(SetSpeedTest, CloseStoresEveryKeyAndCopiesTheOtherLines) {
  Put("rig.ini", Crlf({"FontName=Courier New", "HOSTNAME=old", "CommSpeed=2400", "Rport=3", "xhostname=dup"}));
  auto& s = Open();
  const std::string firstItem = T().one.Caption();  // "OLD": "xhostname=" is no key
  s.Option6.Value = true;
  s.PortOption(2).Value = true;
  s.UseRig.Value = 1;
  TypeHosts(s, "hostA\r\nhostB\r\nhostC");
  ui::Forms::Unload(s, ui::vbFormControlMenu);
  EXPECT_EQ(Get("rig.ini"), Crlf({"FontName=Courier New", "HOSTNAME=hostA,hostB,hostC", "COMMSPEED=19200", "Rport=3",
                                  "xhostname=dup", "COMMPORT=2", "PACKETUSERIG= 1"}));
  EXPECT_EQ(T().Cspeed.Text(), "19200");
  EXPECT_EQ(T().TncPort(), 2);
  // the close box leaves the host menu alone
  EXPECT_EQ(T().one.Caption(), firstItem);
}

TEST_F(SetSpeedTest, CloseAppendsMissingKeysInOrder) {
  auto& s = Open();  // no rig.ini
  TypeHosts(s, "a\r\nb\r\n");
  ui::Forms::Unload(s);
  EXPECT_EQ(Get("rig.ini"), Crlf({"COMMPORT=0", "COMMSPEED=1200", "PACKETUSERIG= 0", "HOSTNAME=a,b,"}));
  // the trailing "," comes back as a trailing line break
  auto& again = Open();
  EXPECT_EQ(again.TelHostName.Text(), "A\r\nB\r\n");
  again.Command1_Click();
  EXPECT_EQ(T().one.Caption(), "A");
  EXPECT_EQ(T().two.Caption(), "B");
  EXPECT_EQ(T().three.Caption(), "") << "the empty entry behind the last line break, not the design caption";
}

// "Go" draws the whole host menu from the list as it stores it: the menu is the one the
// terminal reads from rig.ini when it is made again, and a host taken off the list (a
// shorter list, an empty one) leaves the menu.
TEST_F(SetSpeedTest, GoDrawsTheHostMenuFromTheStoredList) {
  struct Case {
    const char* hosts;
    const char* stored;
  };
  const Case cases[] = {
      {"a\r\nb\r\nc\r\nd\r\ne", "HOSTNAME=a,b,c,d,e"},
      {"hostA\r\nhostB", "HOSTNAME=hostA,hostB"},  // shorter: c, d and e leave the menu
      {"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni", "HOSTNAME=a,b,c,d,e,f,g,h,i"},
      {"node:7300\r\n", "HOSTNAME=node:7300,"},
      {"", "HOSTNAME="},  // empty: no item names a host (choosing one asks for a host)
      {"a\r\n\r\nb", "HOSTNAME=a,,b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hosts);
    auto& s = Open();
    TypeHosts(s, c.hosts);
    s.Command1.Click();
    EXPECT_EQ(ui::Forms::find<SetSpeed>(), nullptr);
    EXPECT_EQ(files::SplitLines(*Get("rig.ini")).back(), c.stored);
    std::vector<std::string> shown;
    for (int n = 1; n <= 20; ++n) shown.push_back(T().HostItem(n).Caption());
    // every caption is an entry of the list now stored
    std::vector<std::string> entries;
    for (std::string rest = vb::UCase(std::string(c.stored).substr(9)) + ","; !rest.empty();) {
      entries.push_back(rest.substr(0, rest.find(',')));
      rest.erase(0, rest.find(',') + 1);
    }
    for (const std::string& caption : shown)
      EXPECT_NE(std::find(entries.begin(), entries.end(), caption), entries.end()) << caption;
    // the terminal made again shows the same menu
    ui::Forms::Unload(T());
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(T().HostItem(n).Caption(), shown[static_cast<size_t>(n - 1)]) << n;
  }
}

TEST_F(SetSpeedTest, EscAndF2StoreAsGoButLeaveTheMenu) {
  for (int key : {27, 113}) {
    ui::Forms::Reset();
    files::Remove("rig.ini");
    auto& s = Open();
    TypeHosts(s, "node");
    s.Option3.Value = true;
    s.TelHostName.InputKeyDown(key, 0);  // the window sees the key first
    EXPECT_EQ(ui::Forms::find<SetSpeed>(), nullptr) << key;
    EXPECT_EQ(Get("rig.ini"), Crlf({"COMMPORT=0", "COMMSPEED=4800", "PACKETUSERIG= 0", "HOSTNAME=node"})) << key;
    EXPECT_EQ(T().one.Caption(), "1") << key;
  }
}

TEST_F(SetSpeedTest, UnknownStoredSpeedFallsBackTo1200AndReopensThePort) {
  auto& pty = Pty(5);
  Put("rig.ini", Crlf({"COMMSPEED=57600", "COMMPORT=5", "PACKETUSERIG= 1"}));
  auto& s = Open();
  EXPECT_FALSE(T().MSComm1.PortOpen());  // using the rig's port: not opened at creation
  EXPECT_TRUE(s.Option1.Value());
  EXPECT_TRUE(s.PortOption(5).Value());
  ui::Forms::Unload(s);
  EXPECT_EQ(Get("rig.ini"), Crlf({"COMMSPEED=1200", "COMMPORT=5", "PACKETUSERIG= 1", "HOSTNAME="}));
  // the terminal's own port is reopened with the stored settings, also with the rig's port in use
  auto& p = T().MSComm1;
  ASSERT_TRUE(p.PortOpen()) << p.LastError();
  EXPECT_EQ(p.CommPortNumber(), 5);
  EXPECT_EQ(p.Settings(), "1200,N,8,1");
  EXPECT_EQ(p.InputLen(), 0);
  (void)pty;
}

TEST_F(SetSpeedTest, NoPortChosenOpensNoPort) {
  auto& s = Open();
  ui::Forms::Unload(s);
  EXPECT_EQ(T().TncPort(), 0);
  EXPECT_FALSE(T().MSComm1.PortOpen());
}

TEST_F(SetSpeedTest, TickFollowsToTheVisibleTerminal) {
  auto& s = Open();
  s.UseRig.Value = 1;
  EXPECT_EQ(T().UseRig.Value(), 1);
  s.UseRig.Value = 0;
  EXPECT_EQ(T().UseRig.Value(), 0);
  T().Hide();
  s.UseRig.Value = 1;
  EXPECT_EQ(T().UseRig.Value(), 0);
}

TEST_F(SetSpeedTest, ClosingAfterTheTerminalHasGoneStoresWithoutRecreatingIt) {
  Put("rig.ini", Crlf({"COMMPORT=2", "COMMSPEED=4800"}));
  auto& s = Open();
  s.Option5.Value = true;
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  ui::Forms::Unload(s);
  EXPECT_EQ(Loaded(), nullptr);
  EXPECT_EQ(Get("rig.ini"), Crlf({"COMMPORT=2", "COMMSPEED=14400", "PACKETUSERIG= 0", "HOSTNAME="}));
}

// The operator's hosts and speed survive every order in which the window can be opened,
// activated and closed. Only a window whose activation has read rig.ini stores on close;
// one the terminal closes before that (its activation yields while it reads the host
// list), or one that was never shown, leaves rig.ini as it was.
TEST_F(SetSpeedTest, TheStoredHostsSurviveEveryOrderOfOpeningAndClosing) {
  const std::string stored =
      Crlf({"COMMPORT=4", "COMMSPEED=9600", "PACKETUSERIG= 0", "HOSTNAME=dxc.a.org,dxc.b.org:7300"});
  struct Case {
    const char* name;
    std::function<void()> act;
    std::string after;  // rig.ini afterwards
  };
  // shown from the terminal's menu; the terminal becomes the active window at the settings
  // window's first yield, while it reads the host list
  auto openClosedWhileReading = [this] {
    T().Show();
    clock.after(0, [] {
      if (auto* term = Loaded()) term->InputActivate();
    });
    T().speed_Click();
    EXPECT_EQ(ui::Forms::find<SetSpeed>(), nullptr);
  };
  const Case cases[] = {
      {"opened, closed, reopened, closed",
       [this] {
         ui::Forms::Unload(Open());
         Open().Command1_Click();
       },
       Crlf({"COMMPORT=4", "COMMSPEED=9600", "PACKETUSERIG= 0", "HOSTNAME=DXC.A.ORG,DXC.B.ORG:7300"})},
      {"closed by the terminal's activation while it reads the host list", openClosedWhileReading, stored},
      {"opened again after one use, closed by the terminal while it reads",
       [&] {
         Open().Command1_Click();
         ASSERT_TRUE(files::WriteAtomic("rig.ini", stored));
         openClosedWhileReading();
       },
       stored},
      {"loaded hidden (never activated), then closed by the terminal",
       [this] {
         T().Show();
         ui::Forms::get<SetSpeed>();
         ui::Forms::get<cluster::SETCOLOR>().Show();
         T().InputActivate();
         EXPECT_EQ(ui::Forms::find<SetSpeed>(), nullptr);
       },
       stored},
      {"loaded hidden, unloaded at shutdown",
       [this] {
         T().Show();
         ui::Forms::get<SetSpeed>();
         windows.Close();
       },
       stored},
      {"read, then edited and closed by the terminal: the edits are stored",
       [this] {
         auto& s = Open();
         TypeHosts(s, "node1\r\nnode2");
         s.Option6.Value = true;
         T().InputActivate();
       },
       Crlf({"COMMPORT=4", "COMMSPEED=19200", "PACKETUSERIG= 0", "HOSTNAME=node1,node2"})},
      {"read, then activated again and closed by the terminal while it reads",
       [this] {
         auto& s = Open();
         ui::Forms::get<cluster::SETCOLOR>().Show();
         clock.after(0, [] { T().InputActivate(); });
         s.InputActivate();
         EXPECT_EQ(ui::Forms::find<SetSpeed>(), nullptr);
       },
       Crlf({"COMMPORT=4", "COMMSPEED=9600", "PACKETUSERIG= 0", "HOSTNAME=DXC.A.ORG,DXC.B.ORG:7300"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Forms::Reset();
    ASSERT_TRUE(files::WriteAtomic("rig.ini", stored));
    c.act();
    EXPECT_EQ(Get("rig.ini"), c.after);
  }
}

}  // namespace
}  // namespace clustertest
