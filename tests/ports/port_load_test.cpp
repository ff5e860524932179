// Loading the port settings window: its lists, the tables and what rig.ini gives them.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/clock/clock.h"
#include "platform/db/db.h"
#include "rigdb/cmd_setup_f.h"
#include "tests/ports/ports_fixture.h"
#include "tests/support/faces.h"

namespace portstest {
namespace {

using ports::RigSpeedF;

// The rigs are added against name order, TS-2000 before IC-7300, so a list that merely kept the
// order of entry would fail the sorted check.
TEST_F(PortsTest, ListsHoldTheFiveDevicesThenTheRigModelsInNameOrder) {
  AddRig("TS-2000", {{"RigType", "KENWOOD"}});
  AddRig("IC-7300", {{"RigType", "ICOM"}});
  auto& w = Load();
  ASSERT_TRUE(clk::WaitUntil([&] { return !w.ListingModels(); }, 10));  // the models follow the load
  for (auto& list : w.ComPort) {
    // Seven is the five devices plus the two rigs added above. The ASSERT stops the test on a
    // shorter list, where stepping five items in from the start could run past the end.
    ASSERT_GE(list.ListCount(), 7);
    const std::vector<std::string> fixed(list.Items().begin(), list.Items().begin() + 5);
    EXPECT_EQ(fixed, (std::vector<std::string>{"NONE", "PADDLE", "ANTENNA", "PACKET", "Winkey"}));
    std::vector<std::string> models(list.Items().begin() + 5, list.Items().end());
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end()));
    EXPECT_NE(std::find(models.begin(), models.end(), "IC-7300"), models.end());
    EXPECT_NE(std::find(models.begin(), models.end(), "TS-2000"), models.end());
  }
}

// A rig database of thousands of models: the window shows the stored devices at once and
// answers while the models are read into its lists (a timer, the operator's choice of a
// device meanwhile); the lists end as one read gives them: the five devices, then the
// models in name order, each port's stored rig selected, the device chosen meanwhile kept.
// Closed mid-fill and opened again before the fill ended, the window lists every model once.
TEST_F(PortsTest, ManyRigModelsAreListedWhileTheWindowAnswers) {
  ASSERT_TRUE(db::EnsureRigDatabase());
  {
    db::Database base(db::kRigDatabase);
    base.BeginTrans();
    {
      // The writer lives in its own block so that it is destroyed before the transaction is
      // committed.
      db::TableWriter rigs(base, "rigsetup");
      for (long k = 0; k < 3000; ++k) {
        char name[32];
        // 7919 is prime and shares no factor with 3000, so the remainders run through 0 to 2999
        // once each, in a scattered order: k = 0, 1, 2 gives 0, 1919, 838. The five padded digits
        // make name order the same as number order.
        std::snprintf(name, sizeof name, "RIG-%05ld", (k * 7919) % 3000);  // not in name order
        rigs.Add({{"RigName", name}, {"RigType", "Kenwood"}});
      }
    }
    ASSERT_TRUE(base.CommitTrans());
  }
  std::vector<std::string> expected = {"NONE", "PADDLE", "ANTENNA", "PACKET", "Winkey"};
  {
    db::Database base(db::kRigDatabase);
    db::TableReader names(base, "rigsetup", {"RigName"}, "rigname");
    while (names.Next()) expected.push_back(names.Field(0).Text());
  }
  // Gives the position a name must have in each list, devices included. A name that is not there
  // gives the size of the list, which no selected item can have, so a comparison with it fails.
  const auto at = [&](const std::string& name) {
    return static_cast<int>(std::find(expected.begin(), expected.end(), name) - expected.begin());
  };
  // Port n is shown by ComPort(n - 1), so these lines concern ComPort(2) and ComPort(4). The first
  // names a rig written above, the second a rig that the database does not hold.
  Put("rig.ini", "RIG 3=RIG-01234\nRIG 5=NO-SUCH-RIG\n");
  const auto full = static_cast<int>(expected.size());

  auto& w = Open();
  EXPECT_EQ(w.ComPort(2).Text(), "RIG-01234") << "the stored rig shows at once";
  // -1 means that the callback has not run. It keeps a timer that never fired apart from one that
  // fired on an empty list.
  int listedAtTimer = -1, listedAtChoice = -1;
  clk::After(0, [&] { listedAtTimer = w.ComPort(0).ListCount(); });
  // Plays the operator choosing a device on port 2 before the lists are complete. The count is
  // taken first, to prove below that the models were still being read at that moment.
  clk::After(0.005, [&] {
    listedAtChoice = w.ComPort(1).ListCount();
    w.ComPort(1).SetFocus();
    w.ComPort(1).InputSelect(1);  // "PADDLE", listed from the start
  });
  // Waiting for the choice as well as for the eighth list makes sure both counts are set before
  // they are judged. Without the first condition a fast read could end the wait while
  // listedAtChoice is still -1.
  ASSERT_TRUE(clk::WaitUntil([&] { return listedAtChoice >= 0 && w.ComPort(7).ListCount() == full; }, 60));
  EXPECT_TRUE(listedAtTimer >= 0 && listedAtTimer < full) << "no timer ran while the models were read";
  EXPECT_TRUE(listedAtChoice >= 0 && listedAtChoice < full) << "the choice waited for the whole read";
  for (auto& list : w.ComPort) EXPECT_EQ(list.Items(), expected) << list.Index();
  EXPECT_EQ(w.ComPort(0).ListIndex(), 0);
  EXPECT_EQ(w.ComPort(1).Text(), "PADDLE");
  EXPECT_EQ(w.ComPort(1).ListIndex(), 1);
  EXPECT_EQ(w.ComPort(2).Text(), "RIG-01234");
  // The stored rig was shown before its model was listed, so the selection has to be found once
  // the model arrives. With only these 3000 rigs in the database the index would be 5 + 1234 =
  // 1239.
  EXPECT_EQ(w.ComPort(2).ListIndex(), at("RIG-01234"));
  EXPECT_EQ(w.ComPort(4).Text(), "NO-SUCH-RIG");
  // A stored rig without a model keeps its text but selects no item.
  EXPECT_EQ(w.ComPort(4).ListIndex(), -1);

  // closed while it reads, and opened again while the second window reads
  ui::Forms::Unload(w);
  // Pointers are used from here on because this window is closed inside the callback, after which
  // a reference to it would be dangling. The callback captures both pointers by reference, so they
  // have to live until the wait below has ended.
  auto* second = &Open();
  ports::RigSpeedF* third = nullptr;
  clk::After(0, [&] {
    ui::Forms::Unload(*second);
    third = &Open();
  });
  // The test is for at least the full count, not the exact one: a list with doubled names may jump
  // past it, and the wait would then time out instead of letting the comparison show the doubles.
  ASSERT_TRUE(clk::WaitUntil([&] { return third && third->ComPort(7).ListCount() >= full; }, 60));
  // Gives a fill left over from one of the closed windows time to add its rows, so that it would
  // show up in the comparison.
  clk::Wait(0.1);
  for (auto& list : third->ComPort) EXPECT_EQ(list.Items(), expected) << list.Index();
  EXPECT_EQ(third->ComPort(2).ListIndex(), at("RIG-01234"));
  EXPECT_EQ(third->ComPort(1).Text(), "NONE") << "a choice of a closed window is not kept";
}

// Command Setup deletes a rig behind the port settings window's paced read of the models
// (and copies one into a new row behind it): every rig stays listed once, the read's later
// pages neither skip a name nor show one twice.
TEST_F(PortsTest, ARigDeletedOrAddedWhileTheModelsAreReadShiftsNoOtherName) {
  ASSERT_TRUE(db::EnsureRigDatabase());
  {
    db::Database base(db::kRigDatabase);
    base.BeginTrans();
    {
      db::TableWriter rigs(base, "rigsetup");
      for (long k = 0; k < 5000; ++k) {  // pages of the read: three
        char name[32];
        // The same scattering as in the test above, now over 5000 numbers: 7919 shares no factor
        // with 5000, so each name is written once, beginning with 0, 2919, 838.
        std::snprintf(name, sizeof name, "RIG-%05ld", (k * 7919) % 5000);
        rigs.Add({{"RigName", name}, {"RigType", "Kenwood"}});
      }
    }
    ASSERT_TRUE(base.CommitTrans());
  }
  // The names present before either case changes anything. Whatever Command Setup does meanwhile,
  // these have to be listed.
  std::vector<std::string> before;
  {
    db::Database base(db::kRigDatabase);
    db::TableReader names(base, "rigsetup", {"RigName"}, "rigname");
    while (names.Next()) before.push_back(names.Field(0).Text());
  }
  // Each change drives the Command Setup window as an operator would. It is run from a timer while
  // the port settings window is still reading.
  struct Case {
    const char* what;
    std::function<void(rigdb::CmdSetupF&)> change;
  } cases[] = {
      {"Delete", [this](rigdb::CmdSetupF& setup) {
         setup.ContestCombo.Text = "AA-TEST";
         setup.FindIt();
         // The answer is queued before the click, because the message box is opened and answered
         // while the click is being handled.
         dialogs.msgBoxAnswers = {ui::vbYes};
         setup.Command3_Click();
       }},
      {"Copy to New Record", [this](rigdb::CmdSetupF& setup) {
         setup.ContestCombo.Text = "AA-TEST";
         dialogs.msgBoxAnswers = {ui::vbOK};
         setup.Command2_Click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Its place at the front is what makes the case hard. Deleting it moves the later rows up by
    // one, so a read that continued by row count would skip a name at the next page. "New Record"
    // also sorts before the "RIG-" names, and adding it moves them down by one, which would show a
    // name twice.
    AddRig("AA-TEST", {{"RigType", "ICOM"}});  // before every other name
    auto& w = Open();
    bool changed = false;
    // Runs when the wait below first serves timers, after Open() has returned. The flag is set
    // last, so the wait cannot end halfway through the change.
    clk::After(0, [&] {
      auto& setup = ui::Forms::get<rigdb::CmdSetupF>();
      c.change(setup);
      ui::Forms::Unload(setup);
      changed = true;
    });
    ASSERT_TRUE(clk::WaitUntil([&] { return changed && !w.ListingModels(); }, 120));
    // A reference into the window's own list, so it must not be used after the window is unloaded
    // below.
    const auto& items = w.ComPort(0).Items();
    std::vector<std::string> models(items.begin() + 5, items.end());
    std::map<std::string, int> listed;
    for (const auto& m : models) ++listed[m];
    for (const auto& [name, n] : listed) EXPECT_EQ(n, 1) << name;
    // AA-TEST and "New Record" are not required here, since whether they are listed depends on how
    // far the read had come when they were changed. The check before this one still forbids
    // listing them twice.
    for (const auto& name : before) EXPECT_EQ(listed.count(name), 1u) << name << " is missing";
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end()));
    ui::Forms::Unload(w);
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigsetup");
    // Removes what the case left behind, searching afresh after each delete until no row matches.
    // An AA-TEST left by one case would be doubled by the AddRig of the next and break the count
    // of one.
    for (const char* name : {"AA-TEST", "New Record"})
      while (rs.FindFirst(db::Eq("RigName", name)) && !rs.NoMatch()) ASSERT_TRUE(rs.Delete()) << rs.Error();
  }
}

TEST_F(PortsTest, WithoutTheRigDatabaseTheListsHoldTheFiveDevices) {
  std::filesystem::remove(files::Resolve(db::kRigDatabase));
  auto& w = Load();
  for (auto& list : w.ComPort) EXPECT_EQ(list.ListCount(), 5);
}

TEST_F(PortsTest, EmptyFileGivesDefaultsAndTheMainWindowsPort) {
  f().Rspeed.Text = "4800";
  f().SetRigPort(3);
  // Set to something other than the default, so that the 9600 expected below proves a reset and
  // not an untouched value.
  f().PortSpeeds[5] = "1200";
  f().KeyerPorts[5] = "LPT2";  // not reset
  f().CWSKIMMER = 0;
  auto& w = Load();
  for (int n = 1; n <= 8; ++n) {
    // Port 3 is the main window's port. It gets its own checks below, because it takes its speed
    // from the main window's box and not from the defaults.
    if (n == 3) continue;
    EXPECT_EQ(w.ComPort(n - 1).Text(), "NONE") << n;
    EXPECT_EQ(f().PortDevices[n], "NONE") << n;
    EXPECT_EQ(f().PortSpeeds[n], "9600") << n;
    EXPECT_EQ(f().PortStartBits[n], "1") << n;
    EXPECT_EQ(f().PortStopBits[n], "1") << n;
  }
  EXPECT_EQ(f().KeyerPorts[5], "LPT2");
  // no "XRIG=" line: the default port's list and slot are emptied
  EXPECT_EQ(w.ComPort(2).Text(), "");
  EXPECT_EQ(f().PortDevices[3], "");
  EXPECT_EQ(f().PortSpeeds[3], "4800");
  EXPECT_TRUE(w.Option3.Value());  // "4800"
  EXPECT_TRUE(w.Option9.Value());  // "Com3"
  EXPECT_EQ(f().CWSKIMMER, 19);
  EXPECT_EQ(w.CurrentPort, 0);  // no "XRIG=" line: kept from before
  EXPECT_TRUE(w.DiscardOnClose);
  EXPECT_TRUE(w.TopMost());
  EXPECT_TRUE(w.KeyPreview());
  EXPECT_EQ(Selected(w.Option18), std::vector<int>{0});
  EXPECT_EQ(f().PADDLECOM, 0);
  EXPECT_EQ(f().PADDLELPT, 0);
}

// Each case is a small rig.ini and a check of what the load makes of it. Together they show that
// keys match in either case, that text values are shown in capitals ("Winkey" becomes "WINKEY")
// and that blanks around a value are dropped.
TEST_F(PortsTest, KeysOfTheFileSetTheWindowAndTheTables) {
  struct Case {
    std::vector<std::string> lines;
    std::function<void(RigSpeedF&)> check;
  } cases[] = {
      {{"Rig 3=Winkey"},
       [&](RigSpeedF& w) {
         EXPECT_EQ(w.ComPort(2).Text(), "WINKEY");
         EXPECT_EQ(f().PortDevices[3], "WINKEY");
       }},
      {{"KYMODX=Iambic B", "sidetone=752", "HANGTIME= 1.33 ", "PIN5=Side Tone", "PTTLEADTIME=5", "FIRSTCHARZ=7"},
       [](RigSpeedF& w) {
         EXPECT_EQ(w.KEYMODEx.Text(), "IAMBIC B");
         EXPECT_EQ(w.SideToneF.Text(), "752");
         EXPECT_EQ(w.HangTimex.Text(), "1.33");
         EXPECT_EQ(w.PIN5x.Text(), "SIDE TONE");
         EXPECT_EQ(w.PTTLead.Text(), "5");
         EXPECT_EQ(w.FirstCharz.Text(), "7");
       }},
      {{"SIDETONE2=FALSE", "USE2ND=True", "REVPADDLE=TRUE", "IGNOREPOT=no"},
       [](RigSpeedF& w) {
         EXPECT_EQ(w.Sidetone2x.Value(), 0);
         EXPECT_EQ(w.SecOutput.Value(), 1);
         EXPECT_EQ(w.RevPaddlex.Value(), 1);
         EXPECT_EQ(w.IgnoreSpeedPot.Value(), 0);
       }},
      {{"USE2ND=TRUE"}, [](RigSpeedF& w) { EXPECT_EQ(w.Sidetone2x.Value(), 1) << "no line leaves it ticked"; }},
      {{"PADDLECOM=3", "PADDLELPT=1"},
       [&](RigSpeedF& w) {
         // The two paddle lines exclude each other. The parallel one comes second and wins, so the
         // serial port is cleared and its list goes back to "NONE".
         EXPECT_EQ(f().PADDLECOM, 0);
         EXPECT_EQ(f().PADDLELPT, 1);
         EXPECT_EQ(Selected(w.Option18), std::vector<int>{1});
         EXPECT_EQ(w.ComPort(2).Text(), "NONE");
       }},
      {{"PADDLECOM= 4"},
       [&](RigSpeedF& w) {
         EXPECT_EQ(f().PADDLECOM, 4);
         EXPECT_EQ(w.ComPort(3).Text(), "PADDLE");
       }},
      {{"RIG 1=IC-706", "RIG 1=TS-2000"}, [&](RigSpeedF& w) { EXPECT_EQ(w.ComPort(0).Text(), "TS-2000"); }},
      {{"CWSKIMMER=15"},
       [&](RigSpeedF& w) {
         EXPECT_EQ(f().CWSKIMMER, 15);
         // The options start at port 9, so the index is the port less 9: 15 - 9 = 6.
         EXPECT_EQ(Selected(w.Option24), std::vector<int>{6});
       }},
      {{"RIGPORT=2", "RIGSPEED=19200", "XRIG=IC-706"},
       [&](RigSpeedF& w) {
         // The "XRIG=" value goes to the list of the port that "RIGPORT=" names, here port 2 and
         // so ComPort(1). That port also becomes the current one.
         EXPECT_EQ(w.ComPort(1).Text(), "IC-706");
         EXPECT_EQ(f().PortDevices[2], "IC-706");
         EXPECT_EQ(f().PortSpeeds[2], "19200");
         EXPECT_EQ(w.CurrentPort, 2);
         EXPECT_TRUE(w.Option8.Value());
         EXPECT_TRUE(w.Option6.Value());
       }},
      {{"RTSON3=1", "DTRON3=0", "DTRON4= 1", "RTSON 5=1"},
       [&](RigSpeedF&) {
         EXPECT_TRUE(f().PortRtsOn[3]);
         EXPECT_FALSE(f().PortDtrOn[3]);
         EXPECT_TRUE(f().PortDtrOn[4]);
         EXPECT_FALSE(f().PortRtsOn[5]) << "a blank before the port is another key";
       }},
      {{"SPEED 2=4800", "KEYERPORT 2=com3", "STARTBIT 2=2", "STOPBIT 2= 2 "},
       [&](RigSpeedF&) {
         EXPECT_EQ(f().PortSpeeds[2], "4800");
         EXPECT_EQ(f().KeyerPorts[2], "COM3");
         EXPECT_EQ(f().PortStartBits[2], "2");
         EXPECT_EQ(f().PortStopBits[2], "2");
       }},
      {{"COMMPORT=4", "COMMSPEED=1200", "ANTPORT=5", "ANTSPEED=4800", "ANTSTART=1", "ANTSTOP=2", "ANTLPT2=TRUE"},
       [&](RigSpeedF& w) {
         EXPECT_EQ(Comm().TncPort(), 4);
         EXPECT_EQ(Ant().RotatorPort(), 5);
         EXPECT_EQ(w.ComPort(3).Text(), "PACKET");
         EXPECT_EQ(f().PortSpeeds[4], "1200");
         EXPECT_EQ(f().PortDevices[4], "NONE") << "the list only";
         EXPECT_EQ(w.ComPort(4).Text(), "ANTENNA");
         EXPECT_EQ(f().PortSpeeds[5], "4800");
         EXPECT_EQ(f().PortStopBits[5], "2");
         EXPECT_TRUE(w.Option17.Value());
         EXPECT_EQ(Ant().PPort.Text(), "2");
       }},
      {{"RIGNUMBER=3", "WINKEY1=2", "WINKEY2=4.6"},
       [&](RigSpeedF&) {
         EXPECT_EQ(f().RIGNUMBER, "3");
         EXPECT_EQ(ReadFace(f().Rig3).ForeColor(), 255);
         EXPECT_EQ(f().WINKEY1, 2);
         // A fraction is rounded, not cut off: 4.6 gives 5.
         EXPECT_EQ(f().WINKEY2, 5);
       }},
      // the keying sense is read back (it is written at every save)
      {{"INVERT= 1"},
       [&](RigSpeedF& w) {
         // The case after this one has the same text behind "DIRECT" and must not tick the box, so
         // the key has to be matched from the start of the line and not found inside it.
         EXPECT_EQ(f().INVERT, 1);
         EXPECT_EQ(w.XPser.Value(), 1);
       }},
      {{"DIRECTINVERT= 1"}, [&](RigSpeedF& w) { EXPECT_EQ(w.XPser.Value(), 0); }},
      // values that name no control: the window opens all the same
      {{"PADDLECOM=x", "PADDLELPT=7", "CWSKIMMER=99", "RIGPORT=12", "COMMPORT=30", "ANTLPT1=maybe"},
       [&](RigSpeedF& w) {
         // A number outside the range of the options is stored as it stands; it just selects no
         // control.
         EXPECT_EQ(f().PADDLELPT, 7);
         EXPECT_EQ(f().CWSKIMMER, 99);
         EXPECT_EQ(w.ComPort(0).Text(), "NONE");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    ui::Forms::Reset();
    ports::RigSpeedF::ResetKept();
    files::Remove("rig.ini");
    // The main window is created while rig.ini is absent because it reads the file at start-up
    // too. Creating it after the Put would hide whether a value came from the port settings
    // window's load.
    f();
    std::string content;
    for (const auto& l : c.lines) content += l + "\r\n";
    Put("rig.ini", content);
    c.check(Load());
  }
}

TEST_F(PortsTest, ActivationSelectsNoVirtualPortWhenNoneIsSet) {
  auto& w = Load();
  // The load already sets CWSKIMMER to 19, yet no option is chosen until the window is shown. Then
  // index 10 lights up, which is 19 - 9.
  EXPECT_EQ(Selected(w.Option24), std::vector<int>{});
  w.Show();
  EXPECT_EQ(Selected(w.Option24), std::vector<int>{10});
  EXPECT_EQ(f().CWSKIMMER, 19);
}

TEST_F(PortsTest, KeyerInputPortIsShown) {
  for (int port : {8, 14, 7}) {
    ui::Forms::Reset();
    f().WinkeyInPort = static_cast<int16_t>(port);
    auto& w = Load();
    // Here the option index is the port number itself, beginning at 8. A stored 7 has no option,
    // so nothing is selected, and showing the window leaves the value alone.
    EXPECT_EQ(Selected(w.Option42), port > 7 ? std::vector<int>{port} : std::vector<int>{}) << port;
    EXPECT_EQ(f().WinkeyInPort, port);
  }
}

TEST_F(PortsTest, LoggerNameIsShown) {
  f().LoggerProgram = "logger.exe";
  EXPECT_EQ(Load().N1MMEXE.Text(), "logger.exe");
}

TEST_F(PortsTest, EscF2AndCloseDiscardButKeepWhatChangedInMemory) {
  const std::string file = Crlf({"CWSKIMMER=15", "rig 2=Winkey"});
  // 27 and 113 are the key codes of Esc and F2. 0 is no key and stands for a press of the Close
  // button.
  for (int how : {27, 113, 0}) {
    Put("rig.ini", file);
    auto& w = Open();
    w.Option24(3).InputClick();  // "Com 12"
    w.XPser.InputClick();
    if (how)
      w.Option1.InputKeyDown(how, 0);
    else
      w.Command3.InputClick();
    EXPECT_EQ(ui::Forms::find<RigSpeedF>(), nullptr) << how;
    EXPECT_EQ(Get("rig.ini"), file);
    EXPECT_EQ(f().CWSKIMMER, 12);
    EXPECT_EQ(f().INVERT, 1);
    // the next load reads the file again
    Load();
    EXPECT_EQ(f().CWSKIMMER, 15);
    EXPECT_EQ(f().INVERT, 1) << "no line holds it";
    ui::Forms::Unload<RigSpeedF>();
    // The click on XPser toggles, so a 1 left from this round would turn into 0 in the next one
    // and fail its check.
    f().INVERT = 0;
  }
}

TEST_F(PortsTest, OtherKeysDoNothing) {
  auto& w = Open();
  // 28 and 112 lie right beside the two closing keys, 27 and 113, so a comparison that is off by
  // one would close the window.
  w.Option1.InputKeyDown(27 + 1, 0);
  w.Option1.InputKeyDown(112, 0);
  EXPECT_NE(ui::Forms::find<RigSpeedF>(), nullptr);
}

}  // namespace
}  // namespace portstest
