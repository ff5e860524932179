// The rig definitions that ship in data/rigsetup.sql, loaded by the main window: every
// template expands cleanly, and commands reach only the selected open port. What each
// family's commands put on the wire is tested on the session
// (tests/rig/session/shipped_rows_test.cpp).
#include <regex>

#include "rigwin/engine.h"
#include "rig/commands.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "tests/rig/rig_fixture.h"
#include "tests/support/pty_pair.h"
#include "tests/support/faces.h"

namespace {

// Fixture over the shipped database. Models() reads the row names straight from the table, while
// Templates() looks at the definition the session holds, so a test calls Load(model) before it
// uses Templates().
class ShippedRows : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    ASSERT_TRUE(db::EnsureRigDatabase());
  }

  std::vector<std::string> Models() {
    std::vector<std::string> names;
    db::Database base(db::kRigDatabase);
    // Takes each row, including "NONE", which the tests must skip themselves because Load refuses
    // it.
    for (auto rs = base.OpenTable("rigsetup"); !rs.Eof(); rs.MoveNext()) names.push_back(rs.Text("RigName"));
    return names;
  }

  // Every template field with the name of its column.
  std::vector<std::pair<std::string, const std::string*>> Templates() {
    // The pairs built from this hold pointers into the session's definition, not copies, so they
    // are good only while that definition stands.
    const rig::RigDefinition& d = f->RigSession().RigDef;
    std::vector<std::pair<std::string, const std::string*>> t = {
        {"AFGain", &d.AFGain},       {"USER4", &d.USER4},         {"user5", &d.user5},       {"user6", &d.user6},
        {"user7", &d.user7},         {"user8", &d.user8},         {"SET ALPHA", &d.SET_ALPHA}, {"SET BRAVO", &d.SET_BRAVO},
        {"SET CHAR", &d.SET_CHAR},   {"GET CHAR", &d.GET_CHAR},   {"GET ALPHA", &d.GET_ALPHA}, {"GET BRAVO", &d.GET_BRAVO},
        {"RFGain", &d.RFGain},       {"Power", &d.Power},         {"Filter", &d.Filter},     {"Notch", &d.Notch},
        {"Band", &d.Band},           {"Adesc", &d.Adesc},         {"Bdesc", &d.Bdesc},       {"Memo6", &d.Memo6},
        {"Memo4", &d.Memo4},         {"GENOFF", &d.GENOFF},       {"VFOA", &d.VFOA},         {"VFOB", &d.VFOB},
        {"RITON", &d.RITON},         {"RITDOWN", &d.RITDOWN},     {"RITUP", &d.RITUP},       {"XITON", &d.XITON},
        {"XITOFF", &d.XITOFF},       {"XITDOWN", &d.XITDOWN},     {"XITUP", &d.XITUP},       {"SetFreq", &d.SetFreq},
        {"ReadFreq", &d.ReadFreq},   {"ReadMode", &d.ReadMode},   {"RTTY", &d.RTTY},         {"FMw", &d.FMw},
        {"FMn", &d.FMn},             {"AM", &d.AM},               {"CWn", &d.CWn},           {"CWw", &d.CWw},
        {"LSB", &d.LSB},             {"USB", &d.USB},             {"Alpha", &d.Alpha},       {"Bravo", &d.Bravo},
        {"GetAF", &d.GetAF},         {"GetRF", &d.GetRF},         {"USR1", &d.USR1},         {"User1", &d.User1},
        {"User2", &d.User2},         {"User3", &d.User3},         {"GetSMeter", &d.GetSMeter}, {"GetFreq", &d.GetFreq},
        {"GenON", &d.GenON},
    };
    // These arrays are used from index 1, so the index matches the number in the column name:
    // Function[1] is "Function1".
    for (int n = 1; n <= 9; ++n) t.push_back({"Function" + std::to_string(n), &d.Function[n]});
    for (int n = 1; n <= 6; ++n) t.push_back({"Meter" + std::to_string(n), &d.Meter[n]});
    for (int n = 1; n <= 5; ++n) t.push_back({"AGC" + std::to_string(n), &d.AGC[n]});
    return t;
  }
};

// The command of a template as a hexadecimal rig would send it, with its placeholders
// filled by digits of their width ("" when a part is not hexadecimal).
std::string HexCommand(std::string t, const std::string& address) {
  // Drops a "[" or "{" suffix, which is not part of the bytes sent. Without such a character find
  // gives npos and substr keeps the whole text.
  t = t.substr(0, t.find('['));
  t = t.substr(0, t.find('{'));
  // Each tag is replaced wherever it occurs; the inner loop ends because no fill contains its own
  // tag. Ten frequency digits make five bytes and eight make four. "<F?VAL>" is matched here as
  // plain text, since its "?" would be an operator in the regex below.
  for (auto [tag, fill] : std::initializer_list<std::pair<std::string, std::string>>{
           {"<ADDR>", address}, {"<FREQ10>", "0000000000"}, {"<FREQ8>", "00000000"}, {"<F?VAL>", "00"}})
    for (size_t p; (p = t.find(tag)) != std::string::npos;) t.replace(p, tag.size(), fill);
  // Each of these stands for one byte, hence two digits. A tag not listed stays in the text, and
  // its angle brackets then fail the caller's digit check.
  t = std::regex_replace(t, std::regex("<(AFGAIN|TONE|MISC|RFGAIN|POWER|FILTER|NOTCH|ALPHA|BRAVO|CHAR)>"), "00");
  return t;
}

TEST_F(ShippedRows, EveryFamilyIsThere) {
  std::vector<std::string> models = Models();
  for (const char* m : {"NONE", "TS-2000", "FT-DX5000", "IC-7300", "FT-817", "TT-538"})
    EXPECT_NE(std::find(models.begin(), models.end(), m), models.end()) << m;
  EXPECT_FALSE(Load("NONE")) << "the row of no rig is never loaded";
}

TEST_F(ShippedRows, EveryTemplateExpandsCleanly) {
  // Whole-template pattern: no "{" or "-" before the suffix, unsigned whole numbers in it, nothing
  // after it. "AB;{100-5}" matches; "A-B;{100-5}" and "AB;{100-5};" do not.
  const std::regex range(R"(^[^{\-]*\{[0-9]+-[0-9]+\}$)");
  for (const std::string& model : Models()) {
    if (model == "NONE") continue;
    SCOPED_TRACE(model);
    // A model that fails to load ends the test here, because the checks below would otherwise read
    // another model's definition.
    ASSERT_TRUE(Load(model));
    const rig::RigDefinition& d = f->RigSession().RigDef;

    // range suffixes: {top-bottom} at the end, no "-" in front of them
    struct Ranged {
      const std::string& tpl;
      // Index into f->Sliders of the slider whose ends come from this template.
      int record;
    } ranged[] = {{d.Notch, 9}, {d.Power, 7},  {d.SET_ALPHA, 10}, {d.SET_BRAVO, 2}, {d.SET_CHAR, 0},
                  {d.Filter, 8}, {d.AFGain, 5}, {d.USER4, 4},      {d.RFGain, 6}};
    for (const Ranged& r : ranged) {
      if (r.tpl.find('{') == std::string::npos) continue;
      if (!std::regex_match(r.tpl, range)) {
        ADD_FAILURE() << "range suffix of " << r.tpl;
        // The failure is recorded without stopping the test; skipping on keeps std::stof away from
        // text that may hold no number.
        continue;
      }
      // std::stof stops at the first character that is no part of the number: for "{100-5}" it
      // reads 100 after the brace and 5 after the dash.
      size_t brace = r.tpl.find('{'), dash = r.tpl.find('-', brace);
      EXPECT_EQ(f->Sliders[r.record].TopValue, std::stof(r.tpl.substr(brace + 1))) << r.tpl;
      EXPECT_EQ(f->Sliders[r.record].BottomValue, std::stof(r.tpl.substr(dash + 1))) << r.tpl;
    }
    // Stricter than the list above: a filled Memo4 must carry a range, so one without "{" fails
    // instead of being skipped.
    if (!d.Memo4.empty()) {
      EXPECT_TRUE(std::regex_match(d.Memo4, range)) << d.Memo4;
    }

    // hexadecimal rigs: an even number of hexadecimal digits in every part of every template
    if (d.SendAsHex) {
      for (const auto& [column, tpl] : Templates()) {
        if (tpl->empty()) continue;
        std::string whole = *tpl;
        // "A/B" gives "A", then "B". For the last part slash is npos, and the oversized length
        // makes substr run to the end. Splitting comes before HexCommand because a suffix on the
        // first half would otherwise cut off the second.
        for (size_t from = 0;;) {  // each half of an on/off pair
          size_t slash = whole.find('/', from);
          std::string part = HexCommand(whole.substr(from, slash - from), d.Add[1]);
          // Two digits make a byte, so an odd count would leave half a byte. An empty half passes.
          EXPECT_TRUE(part.size() % 2 == 0 && part.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos)
              << column << ": " << *tpl;
          if (slash == std::string::npos) break;
          from = slash + 1;
        }
      }
    }
    // a function key that takes a value ships one
    for (int n = 1; n <= 9; ++n) {
      if (d.Function[n].find('<') != std::string::npos) {
        EXPECT_FALSE(d.FNT[n].empty()) << "Function" << n;
      }
    }

    // every name, each toggle both ways, at both ends of each slider
    for (float value : {0.0f, 1000.0f}) {
      // For a range of 100 to 5, value 0 becomes 5 and 1000 becomes 100. Min and max are needed
      // because a top may lie below its bottom, and std::clamp requires its bounds in order.
      for (auto& rec : f->Sliders) rec.Value = std::clamp(value, std::min(rec.TopValue, rec.BottomValue),
                                                         std::max(rec.TopValue, rec.BottomValue));
      for (std::string_view name : rig::SymbolicNames()) {
        // SetFreq's frequency digits are the set-frequency command's; SSScan doubles as the
        // slider names list
        if (name == "XSETFREQ" || name == "XSETHAM" || name == "XSSSCAN") continue;
        for (bool lamp : {true, false}) {
          // Both lamps are set again before each name, so a toggle starts from a known state
          // whatever the previous command did to it.
          f->SetToggle(rig::Toggle::Rit, lamp);
          f->SetToggle(rig::Toggle::Xit, lamp);
          f->RigSession().MessageText.clear();
          std::string out = Sent(name);
          EXPECT_EQ(f->RigSession().MessageText, "") << name;
          // Hexadecimal rigs send raw bytes, and a valid one can equal a bracket: 0x5B is "[".
          if (!d.SendAsHex) {
            EXPECT_EQ(out.find_first_of("<>{}[]"), std::string::npos) << name << " sent " << out;
          }
        }
      }
    }
    // The message is built only when the check fails, so at(0) is not reached on an empty list.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.at(0).prompt;
  }
}

// ---- the rig port ------------------------------------------------------------------------

class RigPort : public ShippedRows {
 protected:
  // Port number 3 is tied to the slave end of the pty before the port is opened, so the test reads
  // at the master end what the rig would receive. Opening the port and selecting it as rig port
  // are separate steps, which the tests vary one at a time.
  void SetUp() override {
    ShippedRows::SetUp();
    ASSERT_TRUE(pty.ok()) << pty.error();
    WriteComportsIni(3, pty.slavePath());
    ASSERT_TRUE(f->MSComm1.CommPortNumber(3));
    ASSERT_TRUE(f->MSComm1.PortOpen(true)) << f->MSComm1.LastError();
    f->SetRigPort(3);
  }
  void TearDown() override {
    // Closed before the base teardown, and while the pty, a member of this fixture, still exists.
    f->MSComm1.PortOpen(false);
    ShippedRows::TearDown();
  }
  PtyPair pty;
};

TEST_F(RigPort, CommandsReachOnlyTheSelectedOpenPort) {
  ASSERT_TRUE(Load("TS-2000"));
  // This read also empties the pty, so the next one begins at the mode command.
  EXPECT_EQ(pty.readMaster(4), "RM3;") << "loading the model selects its ALC meter";
  EXPECT_EQ(Sent("XUSB"), "MD2;");
  EXPECT_EQ(pty.readMaster(4), "MD2;");

  f->SetRigPort(2);
  EXPECT_EQ(Sent("XUSB"), "MD2;") << "the monitor still shows the command";
  f->SetRigPort(0);
  EXPECT_EQ(Sent("XUSB"), "") << "no rig port: nothing at all";
  f->SetRigPort(3);
  f->StartedFlag = false;
  EXPECT_EQ(Sent("XUSB"), "");
  f->StartedFlag = true;
  // One byte is enough to ask for: output from any of the three sends above would show up here.
  EXPECT_EQ(pty.readMaster(1, 0.3), "") << "none of these reached the rig";

  ASSERT_TRUE(Load("IC-7300"));
  EXPECT_EQ(HexOf(pty.readMaster(7)), "FE FE 94 E0 15 13 FD");
  Sent("XVFOA");
  EXPECT_EQ(HexOf(pty.readMaster(7)), "FE FE 94 E0 07 00 FD") << "zero bytes pass unchanged";

  f->MSComm1.PortOpen(false);
  EXPECT_EQ(HexOf(Sent("XVFOA")), "FE FE 94 E0 07 00 FD");
  // Opened again so that a command held back while the port was closed would also be noticed.
  ASSERT_TRUE(f->MSComm1.PortOpen(true));
  EXPECT_EQ(pty.readMaster(1, 0.3), "") << "a closed port received nothing";
}

TEST_F(RigPort, FtDxVfoSwapAsksForTheStatusAfterHalfASecond) {
  AddRow("FT-DX9000", {{"RigType", "Kenwood"}, {"VFOB", "SV;"}});
  ASSERT_TRUE(Load("FT-DX9000"));
  // Starting on B makes the swap end on A, although the command sent is XVFOB.
  f->SetVfo(rig::Vfo::B);
  bool darkMeanwhile = false;
  double started = clock.monotonic();
  // Scheduled before the command, because Sent returns only after the half second has passed. The
  // flag starts false, so the check below also fails if this callback never runs.
  clock.after(0.25, [&] {
    darkMeanwhile = !ReadFace(f->Shape29).Visible() && !ReadFace(f->Shape30).Visible() && f->RigSession().VfoInUse == rig::Vfo::None;
  });
  EXPECT_EQ(Sent("XVFOB"), "SV;") << "the status query is not echoed";
  EXPECT_GE(clock.monotonic() - started, 0.5);
  EXPECT_TRUE(darkMeanwhile);
  EXPECT_EQ(f->RigSession().VfoInUse, rig::Vfo::A);
  EXPECT_TRUE(ReadFace(f->Shape29).Visible());
  EXPECT_EQ(UpColour(f->VFOA), f->LitColor);
  EXPECT_FALSE(ReadFace(f->Shape30).Visible());
  EXPECT_EQ(UpColour(f->VFOB), f->UnlitColor);
  // The wire carries both commands, while Sent returned only the first.
  EXPECT_EQ(pty.readMaster(6), "SV;IF;");
}

}  // namespace
