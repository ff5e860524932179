// The file chooser: its lists, the mode's pattern at every activation, its keys, the
// restore through Go, and a text file sent line by line through the digital window's modem.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "devices/send_state.h"
#include "main/rig_form.h"
#include "sound/modem.h"
#include "tests/setups/setups_fixture.h"

namespace {

namespace fs = std::filesystem;
using setups::Directory;

// Expected error messages are built as "Error", a number, a text and this tail. The tail brings
// its own full stop, so the text before it has to come without one.
const std::string kClosing = ". If the error is Permission Denied you might try closing KVO and starting over.";

// The tests press the chooser's controls through their Input calls, then compare what reached the
// modem, the rig and the message boxes. The main window, fake modem, test clock and folder come
// from the base fixture.
class Chooser : public SetupsTest {
 protected:
  // Opened as the main window's "Restore Setup" opens it.
  Directory& OpenForSetup() {
    f->SetPower(panel::Power::On);
    f->RSETUP.Click();
    return ui::Forms::get<Directory>();
  }
  // Opened as the digital window's "Send File" opens it: shown first, the mode set after.
  Directory& OpenForText() {
    // Closing the chooser empties the requester, so it is set again at each opening rather than
    // once per test.
    setups::FileRequester = "MMVARI";
    auto& d = ui::Forms::get<Directory>();
    d.Show();
    d.FSource.Text = "txt";
    return d;
  }
  // InputSelect wants an index, so the name is looked up in the list as it is filtered now. A name
  // not listed is recorded as a failure without stopping the test, which then runs on with the
  // selection unchanged.
  static void Select(Directory& d, const std::string& name) {
    for (int i = 0; i < d.File1.ListCount(); ++i)
      if (d.File1.List(i) == name) {
        d.File1.InputSelect(i);
        return;
      }
    ADD_FAILURE() << name << " is not listed";
  }
  // Asks with find, which gives null when no chooser is loaded. A chooser hidden during a sending
  // still counts as open.
  static bool Open() { return ui::Forms::find<Directory>() != nullptr; }
  // Sends the named text file from the Go button (or a double click on it).
  void Send(const std::string& name, bool doubleClick = false) {
    // The click or double click returns only when the sending is over; the clock's callbacks run
    // inside it. Whatever should happen during a sending must therefore be set up with clock.after
    // before this call.
    auto& d = OpenForText();
    Select(d, name);
    if (doubleClick)
      d.File1.InputDblClick();
    else
      d.Command2.InputClick();
  }
  // Rig commands stand in the same log as the modem's calls, marked "rig", so dropping the
  // SendText entries leaves the order of keying between the two.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const auto& l : modem.log)
      if (l.rfind("SendText", 0) != 0) out.push_back(l);
    return out;
  }
};

// Case is ignored, the whole name must match, a star may stand for nothing, blanks after a
// semicolon do not count, and an empty pattern takes every name. "*.*" also takes a name without a
// dot. With "?b.*", "abc.txt" fails because the dot of the pattern meets the "c".
TEST(FilePattern, Matching) {
  struct Case { const char* name; const char* pattern; bool match; };
  const Case cases[] = {{"a.SST", "*.SST", true},     {"b.sst", "*.SST", true},   {"c.txt", "*.SST", false},
                        {"a.SSTx", "*.SST", false},   {"NOTES.TXT", "*.txt", true}, {"x", "*.*", true},
                        {"x.y", "", true},            {"ab.txt", "?b.*", true},    {"abc.txt", "?b.*", false},
                        {"a.log", "*.txt; *.log", true}, {"a.SST", "a*T", true},   {"aST", "a*S*T", true}};
  for (const auto& c : cases) EXPECT_EQ(setups::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
  EXPECT_EQ(setups::JoinPath("/", "a.txt"), "/a.txt") << "no doubled separator at the root";
  EXPECT_EQ(setups::JoinPath("/home/op", "a.txt"), "/home/op/a.txt");
}

TEST_F(Chooser, OpenedForASetupListsSetupFiles) {
  // Only two of these may be listed: "b.sst" matches in spite of its case, while ".hidden.SST" is
  // left out as a hidden file and "dir.SST", made next, as a folder.
  for (const char* n : {"a.SST", "b.sst", "c.txt", ".hidden.SST"}) Put(n, "1\r\n");
  fs::create_directory(folder.path() / "dir.SST");
  auto& d = OpenForSetup();
  EXPECT_TRUE(d.Visible());
  EXPECT_TRUE(d.TopMost());
  EXPECT_TRUE(d.KeyPreview());
  EXPECT_EQ(d.Caption(), "Directory");
  EXPECT_EQ(d.Filetype.Text(), "*.SST");
  EXPECT_EQ(d.File1.Pattern(), "*.SST");
  EXPECT_EQ(d.File1.Items(), (std::vector<std::string>{"a.SST", "b.sst"}));
  EXPECT_EQ(d.ActiveControl(), &d.File1);
  // The list reports the resolved path, so a temporary folder reached through a symbolic link has
  // to be resolved before comparing.
  EXPECT_EQ(d.File1.Path(), fs::canonical(folder.path()).string());
  EXPECT_EQ(d.Dir1.Path(), d.File1.Path());
  EXPECT_FALSE(d.FSource.Visible());
}

// The form is already on screen when FSource gets its text, so the pattern has to follow that
// change and cannot be settled once in Show.
TEST_F(Chooser, ModeSetAfterShowingStillApplies) {
  Put("c.txt", "x\r\n");
  Put("a.SST", "1\r\n");
  auto& d = OpenForText();
  EXPECT_EQ(d.Filetype.Text(), "*.txt");
  EXPECT_EQ(d.File1.Items(), std::vector<std::string>{"c.txt"});
}

TEST_F(Chooser, ReturningPutsTheModesPatternBack) {
  Put("c.txt", "x\r\n");
  Put("a.SST", "1\r\n");
  auto& d = OpenForSetup();
  d.Filetype.SetFocus();
  d.Filetype.InputText("*.*", 3);
  d.File1.SetFocus();
  EXPECT_EQ(d.File1.Items().size(), 2u) << "the typed pattern applies on leaving the box";
  // Switching to the main window and back activates the chooser anew. That puts "*.SST" over the
  // typed "*.*", and the list drops from two files to one.
  f->InputActivate();
  d.InputActivate();
  EXPECT_EQ(d.Filetype.Text(), "*.SST");
  EXPECT_EQ(d.File1.Items(), std::vector<std::string>{"a.SST"});
}

TEST_F(Chooser, FoldersAndDrives) {
  fs::create_directories(folder.path() / "sub" / "deeper");
  Put("sub/inner.SST", "1\r\n");
  auto& d = OpenForSetup();
  // Stays -1 if the folder is not listed, and the assertion after the loop then stops the test
  // before a row that does not exist is selected.
  int sub = -1;
  for (int i = 0; i < d.Dir1.ListCount(); ++i)
    if (d.Dir1.EntryPath(i) == setups::JoinPath(d.Dir1.Path(), "sub")) sub = i;
  ASSERT_GE(sub, 0);
  d.Dir1.InputSelect(sub);
  d.Dir1.InputDblClick();
  EXPECT_EQ(d.File1.Path(), (fs::canonical(folder.path()) / "sub").string()) << "the file list follows";
  EXPECT_EQ(d.File1.Items(), std::vector<std::string>{"inner.SST"});
  // The first entry of the folder list is the root, so a double click there leads to "/" from a
  // folder at any depth.
  d.Dir1.InputSelect(0);
  d.Dir1.InputDblClick();
  EXPECT_EQ(d.Dir1.Path(), "/");
  EXPECT_FALSE(d.Dir1.Path.set("/no/such/folder")) << "a folder that is not there is refused";

  ASSERT_GE(d.Drive1.ListCount(), 1);
  EXPECT_EQ(d.Drive1.List(0), "/");
  d.Dir1.Path = folder.path().string();
  d.Drive1.Drive = "/no/such/drive";
  ASSERT_EQ(dialogs.prompts(), std::vector<std::string>{"Cannot open /no/such/drive"});
  EXPECT_EQ(d.Dir1.Path(), fs::canonical(folder.path()).string()) << "the folder stays";
  // The held value is emptied first, so that assigning "/" is a change whatever the refused drive
  // left in the box.
  d.Drive1.Drive.store("");
  d.Drive1.Drive = "/";
  EXPECT_EQ(d.Dir1.Path(), "/");
  EXPECT_EQ(d.File1.Path(), "/");
}

TEST_F(Chooser, CloseEscapeAndTheRequester) {
  auto& d = OpenForText();
  EXPECT_EQ(setups::FileRequester, "MMVARI");
  d.Command1.InputClick();
  EXPECT_FALSE(Open());
  EXPECT_EQ(setups::FileRequester, "");

  auto& e = OpenForText();
  // 27 is Esc. It goes to the control with the focus, yet closes the whole form, because the form
  // sees keys before its controls do (KeyPreview).
  e.File1.InputKeyDown(27, 0);
  EXPECT_FALSE(Open()) << "Esc from the file list";
  EXPECT_EQ(setups::FileRequester, "");
  auto& g = OpenForSetup();
  g.Filetype.SetFocus();
  g.Filetype.InputKeyDown(27, 0);
  EXPECT_FALSE(Open()) << "Esc from the pattern box";
}

// With nothing selected, Go in setup mode ends in a path error, shown in a box with just an OK
// button and no title. The chooser closes after the failure as it does after a success.
TEST_F(Chooser, GoWithoutASelectedSetupFails) {
  auto& d = OpenForSetup();
  d.File1.InputKeyDown(113, 0);  // F2 acts as Go
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(dialogs.prompts()[0], "Error 22 Path/File access error" + kClosing);
  EXPECT_EQ(dialogs.shown[0].buttons, ui::vbOKOnly);
  EXPECT_EQ(dialogs.shown[0].title, "");
  EXPECT_FALSE(Open());
}

TEST_F(Chooser, DoubleClickOnAFileThatWentAway) {
  Put("gone.SST", "1\r\n");
  auto& d = OpenForSetup();
  Select(d, "gone.SST");
  fs::remove(folder.path() / "gone.SST");
  d.File1.InputDblClick();
  // The number tells the way in: a double click reports 23, Go and F2 report 22. The list still
  // shows the removed file, so the failure comes only when it is opened.
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error 23 File not found" + kClosing});
  EXPECT_FALSE(Open());
}

TEST_F(Chooser, GoRestoresTheSetupAndCloses) {
  // The slider starts away from 42, so the value seen afterwards can only come from the first line
  // of the file.
  f->Sliders[0].Value = 1;
  Put("run.SST", "42\r\n");
  auto& d = OpenForSetup();
  Select(d, "run.SST");
  d.Command2.InputClick();
  EXPECT_EQ(f->Sliders[0].Value, 42);
  EXPECT_TRUE(dialogs.prompts().empty());
  EXPECT_FALSE(Open());
}

TEST_F(Chooser, ClosingTheChooserEndsARestore) {
  f->Sliders[0].Value = 1;
  f->Sliders[5].Value = 1;
  Put("run.SST", "42\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  auto& d = OpenForSetup();
  Select(d, "run.SST");
  // The restore is spread over clock time. At 0.02 s the first line has reached slider 0 but the
  // sixth has not reached slider 5, and the close arrives inside the Go click below.
  clock.after(0.02, [] {
    if (auto* c = ui::Forms::find<Directory>()) c->Command1.InputClick();
  });
  d.Command2.InputClick();
  EXPECT_FALSE(Open());
  EXPECT_EQ(f->Sliders[0].Value, 42);
  EXPECT_EQ(f->Sliders[5].Value, 1) << "not replayed after the close";
}

// A file without lines still runs the full keying: the rig goes to transmit before the modem, the
// modem stops before the rig goes back to receive, and "RX;" is sent twice.
TEST_F(Chooser, EmptyTextFile) {
  Put("empty.txt", "");
  Send("empty.txt");
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"Begin", "rig TX;", "Transmit True", "RxRequest True",
                                                  "Transmit False", "rig RX;", "rig RX;"}));
  EXPECT_TRUE(modem.Texts().empty());
  EXPECT_FALSE(Open());
  EXPECT_EQ(setups::FileRequester, "");
}

TEST_F(Chooser, LinesGoOutOneByOneAndBlankLinesAsBlanks) {
  Put("qso.txt", "CQ CQ\r\n\r\nDE TEST\n");
  bool hiddenWhileSending = false;
  // Half a second falls within the sending. The chooser has to be found and be invisible then:
  // hidden for the duration, and unloaded only at the end.
  clock.after(0.5, [&] {
    auto* d = ui::Forms::find<Directory>();
    hiddenWhileSending = d && !d->Visible();
  });
  Send("qso.txt");
  // Each line goes out with a single CR, whether it ended in CR LF or LF in the file. A blank line
  // becomes three blanks from Go.
  EXPECT_EQ(modem.Texts(), (std::vector<std::string>{"CQ CQ\r", "   \r", "DE TEST\r"}));
  EXPECT_TRUE(hiddenWhileSending);
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
  EXPECT_FALSE(Open());

  modem.log.clear();
  Send("qso.txt", true);
  EXPECT_EQ(modem.Texts()[1], "    \r") << "four blanks from a double click";
}

TEST_F(Chooser, EachLineWaitsForTheQueueAndASecondOfQuiet) {
  Put("two.txt", "ABCDEFGHIJKLMNOPQRS\r\nX\r\n");  // 20 characters with the CR: 1 s at 20 a second
  Send("two.txt");
  ASSERT_EQ(modem.sendTimes.size(), 2u);
  // The wait counts from one hand-over to the next: 20 characters take 1 s to drain and the quiet
  // second follows, so 2 s is the least. The upper limit catches a wait that is longer than
  // needed.
  const double gap = modem.sendTimes[1] - modem.sendTimes[0];
  EXPECT_GE(gap, 2.0) << "1 s until the queue is empty, then 1 s without anything waiting";
  EXPECT_LT(gap, 2.1);
}

TEST_F(Chooser, ALineNotSentInItsAllowanceEndsTheSending) {
  Put("stuck.txt", "0123456789\r\nnext\r\n");
  // The queue does not drain, so only the allowance can end the wait. It grows with the line, the
  // CR included: 10 digits and the CR give 11 x 0.55 = 6.05 s. "next" is then not tried, and the
  // rig is still put back to receive.
  modem.stuck = true;
  const double start = clk::Monotonic();
  Send("stuck.txt");
  EXPECT_EQ(modem.Texts(), std::vector<std::string>{"0123456789\r"});
  EXPECT_NEAR(clk::Monotonic() - start, 6.05, 0.01) << "11 characters at 0.55 s";
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
  EXPECT_FALSE(Open());
}

TEST_F(Chooser, StopRequestAlreadySetSendsOnlyTheFirstLine) {
  Put("three.txt", "a\r\nb\r\nc\r\n");
  // The stop request is looked at after a line has gone out, not before the first one. "a" is
  // therefore sent although the request was already there, and "b" and "c" are not.
  modem.abort = true;
  Send("three.txt");
  EXPECT_EQ(modem.Texts(), std::vector<std::string>{"a\r"});
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"Begin", "rig TX;", "Transmit True", "RxRequest True",
                                                  "Transmit False", "rig RX;", "rig RX;"}));
}

TEST_F(Chooser, WithoutCommandKeyingTheRigIsOnlyToldToReceive) {
  Put("a.txt", "a\r\n");
  // Mode 0 leaves out "TX;" at the start but not the two "RX;" at the end.
  f->CatPttMode = 0;
  Send("a.txt");
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"RX;", "RX;"}));
}

TEST_F(Chooser, FileNames) {
  // What decides is "txt" or "TXT" in the name, in one of these two spellings. "txtnotes.log" has
  // it at the front and is sent; "a.Txt" has neither and is refused.
  const std::pair<const char*, bool> cases[] = {
      {"a.txt", true}, {"A.TXT", true}, {"a.Txt", false}, {"txtnotes.log", true}, {"notes.log", false}};
  for (const auto& [name, sent] : cases) {
    SCOPED_TRACE(name);
    Put(name, "hello\r\n");
    modem.log.clear();
    dialogs.shown.clear();
    auto& d = OpenForText();
    d.Filetype.SetFocus();
    // Under the mode's own "*.txt" the .log files would not be listed and could not be selected.
    // The wider pattern takes effect when the focus moves on to the file list.
    d.Filetype.InputText("*.*", 3);
    d.File1.SetFocus();
    Select(d, name);
    d.Command2.InputClick();
    EXPECT_FALSE(Open());
    if (sent) {
      EXPECT_EQ(modem.Texts(), std::vector<std::string>{"hello\r"});
      EXPECT_TRUE(dialogs.shown.empty());
    } else {
      EXPECT_TRUE(modem.log.empty()) << "nothing sent, the rig not keyed";
      EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Can only retrieve files with an extent of '.txt'"});
    }
    fs::remove(folder.path() / name);
  }
  // no file selected
  dialogs.shown.clear();
  // In text mode a missing selection gets the same message as a wrong name, not the path error
  // that setup mode gives.
  OpenForText().Command2.InputClick();
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Can only retrieve files with an extent of '.txt'"});
}

TEST_F(Chooser, FailureWhileSendingUnkeysBeforeTheMessage) {
  Put("a.txt", "a\r\n");
  // The modem fails at the first line. The expected keying is the same as for a sending that went
  // well, so a failure has to pass through the same ending.
  modem.failSend = true;
  Send("a.txt");
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"Begin", "rig TX;", "Transmit True", "RxRequest True",
                                                  "Transmit False", "rig RX;", "rig RX;"}));
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error 22 Object required" + kClosing});
  EXPECT_FALSE(Open());
}

TEST_F(Chooser, ATextFileThatCannotBeOpened) {
  Put("a.txt", "a\r\n");
  auto& d = OpenForText();
  Select(d, "a.txt");
  // The file goes away between selecting and opening. The log stays empty, without even "Begin",
  // so the file has to be opened before anything is keyed.
  fs::remove(folder.path() / "a.txt");
  d.File1.InputDblClick();
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error 23 File not found" + kClosing});
  EXPECT_TRUE(modem.log.empty()) << "the rig was never keyed";
  EXPECT_FALSE(Open());
}

TEST_F(Chooser, ClosingTheChooserOrTheDigitalWindowEndsASending) {
  Put("long.txt", "0123456789\r\n0123456789\r\n0123456789\r\n");
  // At 5 characters a second the 11 characters of a line take 2.2 s, so the callbacks at 1.0 s
  // fall within the first line and the second one must not follow.
  modem.rate = 5;
  clock.after(1.0, [] {
    if (auto* d = ui::Forms::find<Directory>()) ui::Forms::Unload(*d);
  });
  Send("long.txt");
  EXPECT_EQ(modem.Texts().size(), 1u);
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
  EXPECT_FALSE(Open());

  modem.log.clear();
  // The second round ends the sending from the other side: the chooser stays, but the modem is no
  // longer available.
  clock.after(1.0, [this] { modem.available = false; });
  Send("long.txt");
  EXPECT_EQ(modem.Texts().size(), 1u);
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
}

TEST_F(Chooser, OneActionAtATime) {
  Put("long.txt", "0123456789\r\n0123456789\r\n");
  modem.rate = 5;
  // A flag in spite of its name: it becomes 1 if the chooser is still busy with the first sending
  // right after the second Go returns. One pass of the file gives two texts; a second pass would
  // show as more.
  int seconds = 0;
  clock.after(0.5, [&] {
    // the digital window's Send File opens the chooser again and Go is pressed
    auto& d = OpenForText();
    Select(d, "long.txt");
    d.Command2.InputClick();
    seconds = d.Busy() ? 1 : 0;
  });
  Send("long.txt");
  EXPECT_EQ(seconds, 1);
  EXPECT_EQ(modem.Texts().size(), 2u) << "the second Go did nothing";
}

// The modem of the digital-mode window itself, and the program-wide stop request.
class RecordingModem : public sound::Modem {
 public:
  // The log belongs to the test, since the modem is handed over to the window that asked for it.
  // The log has to outlive the modem.
  explicit RecordingModem(std::vector<std::string>& log) : log_(log) {}
  bool Available() const override { return true; }
  bool Transmit() const override { return on_; }
  void Transmit(bool on) override {
    log_.push_back(on ? "Transmit True" : "Transmit False");
    on_ = on;
  }
  void RxRequest(bool on) override { log_.push_back(on ? "RxRequest True" : "RxRequest False"); }
  int32_t SendText(const std::string& text) override {
    log_.push_back("SendText " + text);
    return 0;
  }
  // Nothing is ever waiting, so a line is held back only by the quiet second.
  int32_t TxPending() const override { return 0; }
  void DeviceString(const std::string& s) override { log_.push_back("DeviceString " + s); }

 private:
  std::vector<std::string>& log_;
  bool on_ = false;
};

TEST_F(Chooser, SendsThroughTheDigitalWindowsModem) {
  // Without the fixture's link a sending goes to the digital window's own modem, which comes from
  // the factory set below.
  setups::SetDigitalLink(nullptr);
  std::vector<std::string> log;
  sound::SetModemFactory([&log] { return std::make_unique<RecordingModem>(log); });
  Put("a.txt", "a\r\nb\r\n");
  Send("a.txt");
  EXPECT_EQ(log, (std::vector<std::string>{"Transmit True", "SendText a\r", "SendText b\r", "RxRequest True",
                                           "Transmit False"}));
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
  EXPECT_TRUE(dialogs.prompts().empty());

  log.clear();
  // This request is shared by the whole program, so it is taken back right after the sending; left
  // set, it would cut later sendings short after their first line.
  devices::SendAbort = true;
  Send("a.txt");
  devices::SendAbort = false;
  EXPECT_EQ(log, (std::vector<std::string>{"Transmit True", "SendText a\r", "RxRequest True", "Transmit False"}));
  sound::SetModemFactory({});
}

// Text typed into the digital window's transmit window and still waiting when a file is
// sent goes out before the file; text typed there as the last line goes out is sent before
// the modem is stopped at the end.
TEST_F(Chooser, TypedTextInTheDigitalWindowIsSentAroundTheFile) {
  setups::SetDigitalLink(nullptr);
  // The window owns the modem; this pointer holds only until the window is unloaded, so all checks
  // on it come before that.
  FakeModem* fake = nullptr;
  sound::SetModemFactory([&fake] {
    auto m = std::make_unique<FakeModem>();
    fake = m.get();
    m->rate = 10;  // characters a second
    return m;
  });
  auto& w = ui::Forms::get<sound::KVOVARIF>();
  w.Show();
  w.TxWindow.SetFocus();
  for (char c : std::string("TYPED ")) w.TxWindow.InputKeyPress(c);
  Put("a.txt", "line a\r\nline b\r\n");
  // At 10 characters a second "TYPED " and "line a" with its CR take 1.3 s, the quiet second leads
  // to 2.3 s, and "line b" is out at 3.0 s. Typing at 3.5 s thus falls in the last quiet second,
  // before the modem is stopped.
  bool typedLate = false;
  // typed while the last line's end is awaited (the modem's requests are not raised here:
  // the window hands over what waits when the next text or the end comes)
  clock.after(3.5, [&] {
    for (char c : std::string(" MORE")) w.TxWindow.InputKeyPress(c);
    typedLate = true;
  });
  Send("a.txt");
  ASSERT_TRUE(typedLate);
  // Sent and still queued text are joined, so this checks the order alone; that nothing was left
  // behind is checked next.
  EXPECT_EQ(fake->sent + fake->queue, "TYPED line a\rline b\r MORE");
  EXPECT_TRUE(fake->queue.empty()) << "the modem was stopped before the text was out";
  EXPECT_FALSE(fake->Transmit());
  ui::Forms::Unload(w);
  sound::SetModemFactory({});
}

// Without a modem on the system a sending is refused before the rig is keyed.
TEST_F(Chooser, WithoutAModem) {
  setups::SetDigitalLink(nullptr);
  sound::SetModemFactory([] { return std::make_unique<sound::NullModem>(); });
  Put("a.txt", "a\r\n");
  Send("a.txt");
  std::string why = sound::NullModem().Unavailable();
  // The modem's reason may end in a full stop and kClosing starts with one, so one of them has to
  // go.
  if (!why.empty() && why.back() == '.') why.pop_back();
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error 22 " + why + kClosing});
  EXPECT_TRUE(RigLog().empty());
  EXPECT_FALSE(Open());
}

// With a Sound TX that cannot be used (a USB card not there) the sending does not start:
// nothing is keyed and nothing handed to the modem, and the message says why; the file is
// left as it is.
TEST_F(Chooser, WithoutAUsableSoundOutput) {
  setups::SetDigitalLink(nullptr);
  FakeModem* fake = nullptr;
  sound::SetModemFactory([&fake] {
    auto m = std::make_unique<FakeModem>();
    m->txProblem = "Sound TX plughw:1,0: No such device";
    fake = m.get();
    return m;
  });
  ui::Forms::get<sound::KVOVARIF>().Show();
  Put("a.txt", "a\r\n");
  Send("a.txt");
  EXPECT_EQ(dialogs.prompts(),
            std::vector<std::string>{"Error 22 Sound TX plughw:1,0: No such device: nothing is sent" + kClosing});
  EXPECT_TRUE(RigLog().empty()) << "nothing keyed";
  // The pointer is filled only when the factory has run, so it is checked before the calls on it.
  ASSERT_NE(fake, nullptr);
  EXPECT_TRUE(fake->Calls("SendText").empty());
  EXPECT_TRUE(fake->Calls("Transmit True").empty());
  EXPECT_FALSE(Open());
  ui::Forms::Unload<sound::KVOVARIF>();
  sound::SetModemFactory({});
}

// A text file sent through the digital-mode window's own modem, the scriptable fake: it
// drains 20 characters a second of clock time and notes when each line was handed over.
class TimedModem : public FakeModem {
 public:
  std::vector<double> handed;
  int32_t SendText(const std::string& text) override {
    // The time is noted before the fake takes the text, so the gap between two entries holds the
    // whole wait for the earlier line.
    handed.push_back(clk::Monotonic());
    return FakeModem::SendText(text);
  }
};

class ChooserOnModem : public Chooser {
 protected:
  void SetUp() override {
    Chooser::SetUp();
    setups::SetDigitalLink(nullptr);
    // The rate is read when the modem is made, so a test that wants another one sets it before the
    // window first asks for its modem.
    sound::SetModemFactory([this] {
      auto m = std::make_unique<TimedModem>();
      m->rate = rate;
      fake = m.get();
      return m;
    });
  }
  void TearDown() override {
    // A test may end with the request set; cleared here, it does not reach the next test.
    devices::SendAbort = false;
    Chooser::TearDown();
  }
  // The modem's calls about transmitting, in order.
  std::vector<std::string> Keying() const {
    std::vector<std::string> out;
    for (const auto& l : fake->log)
      if (l.rfind("Transmit", 0) == 0 || l.rfind("RxRequest", 0) == 0) out.push_back(l);
    return out;
  }
  // The keying of one complete sending. Aborted and failed sendings are held to the same three
  // calls, which shows that they too end in receive.
  const std::vector<std::string> kEnds{"Transmit True", "RxRequest True", "Transmit False"};
  TimedModem* fake = nullptr;
  double rate = 20;  // characters a second
};

TEST_F(ChooserOnModem, LinesAndTheirTiming) {
  Put("qso.txt", "CQ CQ DE T0RVN\r\n\r\nK\n");
  Send("qso.txt");
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->Calls("SendText"), (std::vector<std::string>{"SendText CQ CQ DE T0RVN\r", "SendText    \r", "SendText K\r"}));
  EXPECT_EQ(fake->sent, "CQ CQ DE T0RVN\r   \rK\r");
  ASSERT_EQ(fake->handed.size(), 3u);
  // 15 characters at 20 a second, then a second with nothing waiting
  EXPECT_GE(fake->handed[1] - fake->handed[0], 0.75 + 1.0);
  EXPECT_LT(fake->handed[1] - fake->handed[0], 0.75 + 1.1);
  EXPECT_EQ(Keying(), kEnds);
  EXPECT_FALSE(fake->Transmit());
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(ChooserOnModem, AnAbortedSendingEndsInReceive) {
  Put("long.txt", "first line\r\nsecond line\r\nthird line\r\n");
  // "first line" and its CR are 11 characters, 0.55 s at 20 a second, so the request comes while
  // the first line is still going out.
  clock.after(0.3, [] { devices::SendAbort = true; });  // Esc in a send window
  Send("long.txt");
  EXPECT_EQ(fake->Calls("SendText"), std::vector<std::string>{"SendText first line\r"});
  EXPECT_EQ(Keying(), kEnds);
  EXPECT_FALSE(fake->Transmit());
  EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
  EXPECT_TRUE(dialogs.prompts().empty());
  EXPECT_FALSE(Open());
}

// The file's descriptor swapped for a folder's while the first line goes out: the next read
// fails as a read from a broken disk or a vanished network share would; within a line, or
// right at the start of the next one (first lines around the stream's 8 KB buffer).
TEST_F(ChooserOnModem, AFileThatBecomesUnreadableEndsInReceiveWithTheMessage) {
  const std::string path = Path("big.txt");
  // Fast enough that even lines of 8 KB drain in under a tenth of a second, while the swap at 0.01
  // s still comes before the second line is read.
  rate = 100000;
  std::vector<std::string> firsts{"first line"};
  // With CR LF these lines end from byte 8188 to byte 8196, on both sides of 8192. At 8190 letters
  // the line end fills the buffer exactly, so the next read starts with the second line; at 8191
  // the CR and LF are parted.
  for (size_t n = 8186; n <= 8194; ++n) firsts.emplace_back(n, 'a');
  for (const std::string& first : firsts) {
    SCOPED_TRACE(first.size());
    // The second line is far longer than the buffer, so it cannot already be in memory and has to
    // be read from the swapped descriptor.
    Put("big.txt", first + "\r\n" + std::string(200000, 'x') + "\r\n");
    fake = nullptr;
    dialogs.shown.clear();
    modem.log.clear();
    clock.after(0.01, [&] {
      // Linux lists the process's open descriptors here as links to their files, which gives the
      // number the stream uses without access to the stream.
      for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // With an error code a link that cannot be read gives an empty path instead of an
        // exception, and the entry is passed over.
        if (fs::read_symlink(entry.path(), ec) != fs::path(path)) continue;
        const int folder = ::open(this->folder.path().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        // dup2 closes the file and puts the folder under the same number in one step. The stream
        // goes on with its number, and reading a folder fails with an error rather than an end of
        // file.
        ASSERT_GE(::dup2(folder, std::stoi(entry.path().filename().string())), 0);
        ::close(folder);
        return;
      }
      ADD_FAILURE() << "the file is not open";
    });
    Send("big.txt");
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->Calls("SendText"), std::vector<std::string>{"SendText " + first + "\r"});
    EXPECT_EQ(Keying(), kEnds);
    EXPECT_FALSE(fake->Transmit());
    EXPECT_EQ(RigLog(), (std::vector<std::string>{"TX;", "RX;", "RX;"}));
    EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error 22 Device I/O error" + kClosing});
    EXPECT_FALSE(Open());
    // Unloading the window drops its modem, so the next round gets a new one with an empty log.
    ui::Forms::Unload<sound::KVOVARIF>();
  }
}

}  // namespace
