// The tuner memo window: the segment key of a frequency, the row shown at load, Update and
// Close, and the database made from its template or afresh.
#include <signal.h>

#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "accessories/tuner_f.h"
#include "main/menus.h"
#include "tests/accessories/acc_fixture.h"
#include "tests/support/faces.h"

namespace acctest {
namespace {

using accessories::TunerF;
using accessories::TunerSegmentKey;

// Keys are the lower edge of a segment, as text, and "1" stands for a frequency outside the listed
// segments. The rows probe the edges: below 30000 the lower edge belongs to the segment it opens
// (14200 gives "14200"), while from 50000 up an exact edge still belongs to the segment below, so
// 50000 gives "30000" and 50000.01 gives "50000".
TEST(TunerSegmentKey, Table) {
  struct Case {
    double kHz;
    const char* key;
  } cases[] = {{14000.00, "14000"}, {14199.99, "14000"}, {14200, "14200"},       {18114.99, "18000"},
               {18115, "18115"},    {29999.995, "1"},    {999, "1"},             {25500, "1"},
               {1899.995, "1"},     {1000, "1000"},      {3700, "3700"},         {5360, "5360"},
               {7149.99, "7000"},   {7150, "7150"},      {28800, "28800"},       {30000, "30000"},
               {50000, "30000"},    {50000.01, "50000"}, {52000, "50000"},       {54000, "52000"},
               {146000, "54000"},   {146000.5, "146000"}, {420000, "148000"},    {480000, "420000"},
               {500000000, "480000"}, {500000001, "1"},  {0, "1"},               {-14000, "1"}};
  for (const Case& c : cases) EXPECT_EQ(TunerSegmentKey(c.kHz), c.key) << c.kHz;
}

class Tuner : public AccTest {
 protected:
  // The main window has to be visible before the tuner window loads; otherwise loading raises the
  // prompt that MainWindowNotShown expects.
  void SetUp() override {
    AccTest::SetUp();
    f().Show();
  }
  void Tune(const std::string& freq) { ReadFace(f().FreqDisp).Text = freq; }
  // Rows of TunerSUB.MDB as "freq|Desc1|xmtr1|ant3".
  std::vector<std::string> Rows() {
    // Reads the file directly instead of through the window, so the result is what was really
    // stored. Rows come in table order, and an empty table gives an empty vector because MoveFirst
    // returns false.
    std::vector<std::string> out;
    db::Database base("TunerSUB.MDB");
    auto rs = base.OpenTable("Tuner");
    for (bool ok = rs.MoveFirst(); ok && !rs.Eof(); ok = rs.MoveNext()) {
      auto text = [&](const char* c) {
        // A missing column reads "?", a null one "<null>" and empty text "", so an expected row
        // such as "14200|Beam||7" also proves that the blank was stored as text and not as null.
        auto v = rs.Field(c);
        return !v ? std::string("?") : v->IsNull() ? std::string("<null>") : v->Text();
      };
      out.push_back(text("freq") + "|" + text("Desc1") + "|" + text("xmtr1") + "|" + text("ant3"));
    }
    return out;
  }
  // The reference holds only while that window is loaded. Update and Close unload it, so tests
  // call Open again afterwards.
  TunerF& Open() {
    f().ATS_Click();  // the menu: always a fresh window
    return ui::Forms::get<TunerF>();
  }
};

TEST_F(Tuner, SegmentWithoutARowShowsEmptyBoxesAndUpdateAddsIt) {
  Tune("14205.00");
  auto& t = Open();
  EXPECT_TRUE(t.Visible());
  EXPECT_EQ(t.Desc1.Text(), "");
  t.Desc1.Text = "Dipole";
  t.Xmtr1.Text = "3.5";
  t.Ant3.Text = "7";
  t.Command1.InputClick();
  EXPECT_EQ(ui::Forms::find<TunerF>(), nullptr);  // Update closes
  EXPECT_EQ(Rows(), (std::vector<std::string>{"14200|Dipole|3.5|7"}));
  // shown again on the same segment; a second Update edits the row
  Tune("14399.99");
  auto& u = Open();
  EXPECT_EQ(u.Desc1.Text(), "Dipole");
  EXPECT_EQ(u.Ant3.Text(), "7");
  u.Desc1.Text = "Beam";
  u.Xmtr1.Text = "";
  u.Command1.InputClick();
  // Still one row, so the second Update found the existing key. The emptied box replaced the
  // earlier 3.5.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"14200|Beam||7"}));
}

TEST_F(Tuner, NotesComeBackInTheirSegmentOnly) {
  Tune("14070.00");
  auto& t = Open();
  t.Desc3.Text = "Doublet, balun 4:1";
  t.Xmtr3.Text = "42";
  t.Command1.InputClick();
  struct Case {
    const char* freq;
    const char* desc;
  } cases[] = {{"14150.00", "Doublet, balun 4:1"},  // segment 14000 to 14199.99
               {"14000", "Doublet, balun 4:1"},
               {"14200.00", ""},  // the next segment starts at 14200
               {"7050.00", ""}};
  for (const Case& c : cases) {
    Tune(c.freq);
    auto& u = Open();
    EXPECT_EQ(u.Desc3.Text(), c.desc) << c.freq;
    // *c.desc is the first character, which is zero for "", so the number is expected just where
    // the description is.
    EXPECT_EQ(u.Xmtr3.Text(), *c.desc ? "42" : "") << c.freq;
  }
}

// The child of the next test: stores the boxes over and over, each time with a new number
// in all twelve, until it is killed.
TEST_F(Tuner, DISABLED_UpdatesUntilKilled) {
  // The variable carries the parent's folder. Without it the test skips, since the loop below has
  // no end of its own.
  const char* folder = std::getenv("TORVIN_TUNER_FOLDER");
  if (!folder) GTEST_SKIP() << "run by DatabaseSurvivesAKillDuringUpdate";
  // Must come before Open, because the database is named relative to the working folder and has to
  // be the parent's file.
  files::SetWorkingFolder(folder);
  Tune("14070.00");
  auto& t = Open();
  ui::TextBox* boxes[] = {&t.Desc1, &t.Xmtr1, &t.Ind1, &t.Ant1, &t.Desc2, &t.Xmtr2,
                          &t.Ind2,  &t.Ant2,  &t.Desc3, &t.Xmtr3, &t.Ind3, &t.Ant3};
  for (long n = 1;; ++n) {
    // One number in all the boxes makes a half-written row visible: it would mix two numbers.
    for (ui::TextBox* b : boxes) b->Text = "setting " + std::to_string(n);
    // SaveIt is called directly because the Update button would close the window after the first
    // round.
    ASSERT_TRUE(t.SaveIt());
    std::printf("stored %ld\n", n);
    // Output to a pipe is buffered in blocks; without the flush the parent would not see the lines
    // as they are stored.
    std::fflush(stdout);
  }
}

TEST_F(Tuner, DatabaseSurvivesAKillDuringUpdate) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (int round = 0; round < 2; ++round) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TORVIN_TUNER_FOLDER", QString::fromStdString(folder.path().string()));
    child.setProcessEnvironment(env);
    // The child is this same test binary, limited to the one test. The second flag is needed
    // because gtest passes over names that begin with DISABLED_.
    child.start(QString::fromStdString(self),
                {"--gtest_filter=Tuner.DISABLED_UpdatesUntilKilled", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted(bounds::Ms(bounds::kProcessStart)));
    // killed somewhere among its updates
    QByteArray out;
    // Kills after at least 30 stores in the first round and 70 in the second, which starts on the
    // file the first kill left behind.
    const int after = 30 + 40 * round;
    while (out.count("stored ") < after && child.state() == QProcess::Running) {
      child.waitForReadyRead(100);
      out += child.readAllStandardOutput();
    }
    // The loop also ends when the child exits by itself; then there was no kill to survive, and
    // its output explains why.
    ASSERT_EQ(child.state(), QProcess::Running) << out.toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    // the file opens, and the row holds the twelve values of one whole update
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << round;
    const std::string& row = rows[0];
    // Cuts out the second field. In "14000|setting 57|..." the bars are at 5 and 16, so 10
    // characters from position 6 give "setting 57". The search from 6 relies on the five-digit
    // key.
    const std::string value = row.substr(row.find('|') + 1, row.find('|', 6) - row.find('|') - 1);
    EXPECT_EQ(row, "14000|" + value + "|" + value + "|" + value) << round;
    EXPECT_EQ(value.rfind("setting ", 0), 0u) << row;
    Tune("14070.00");
    auto& t = Open();
    // Ind2 is not among the columns Rows reads, so this checks a further box through the window.
    EXPECT_EQ(t.Ind2.Text(), value);
    ui::Forms::Unload(t);
  }
}

TEST_F(Tuner, CloseDiscardsTheEdits) {
  Tune("7100");
  auto& t = Open();
  t.Desc2.Text = "x";
  t.Command2.InputClick();
  EXPECT_EQ(ui::Forms::find<TunerF>(), nullptr);
  // Also shows that loading a segment without a row does not add one.
  EXPECT_TRUE(Rows().empty());
}

TEST_F(Tuner, AllTwelveBoxesRoundTrip) {
  Tune("3750");
  auto& t = Open();
  ui::TextBox* boxes[] = {&t.Desc1, &t.Xmtr1, &t.Ind1, &t.Ant1, &t.Desc2, &t.Xmtr2,
                          &t.Ind2,  &t.Ant2,  &t.Desc3, &t.Xmtr3, &t.Ind3, &t.Ant3};
  // Twelve different values, so two boxes swapped between saving and loading would show up.
  for (int i = 0; i < 12; ++i) boxes[i]->Text = "v" + std::to_string(i);
  t.Command1.InputClick();
  auto& u = Open();
  ui::TextBox* again[] = {&u.Desc1, &u.Xmtr1, &u.Ind1, &u.Ant1, &u.Desc2, &u.Xmtr2,
                          &u.Ind2,  &u.Ant2,  &u.Desc3, &u.Xmtr3, &u.Ind3, &u.Ant3};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(again[i]->Text(), "v" + std::to_string(i));
}

// The texts belong to the segment they were shown for: tuning elsewhere before Update does
// not store them over that other segment's row.
TEST_F(Tuner, UpdateStoresUnderTheSegmentShown) {
  // The 21000 row is stored first, so that a save under the wrong key would have something to
  // overwrite.
  Tune("21100");
  auto& t = Open();
  t.Desc1.Text = "15 m";
  t.Command1.InputClick();
  Tune("14100");
  auto& u = Open();
  u.Desc1.Text = "20 m";
  Tune("21100");  // the operator tunes away with the window open
  u.Command1.InputClick();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"21000|15 m||", "14000|20 m||"}));
}

TEST_F(Tuner, NullColumnsLeaveTheirBoxes) {
  {
    // The inner block closes the database before the window opens it. Columns not set here stay
    // null, and 999 maps to the key "1" used for this row.
    ASSERT_TRUE(db::EnsureDatabase("TunerSUB.MDB", db::TunerSchema()));
    db::Database base("TunerSUB.MDB");
    auto rs = base.OpenTable("Tuner");
    ASSERT_TRUE(rs.AddNew());
    rs.SetField("freq", "1");
    rs.SetField("Desc1", "out of band");
    ASSERT_TRUE(rs.Update());
  }
  Tune("999");
  auto& t = Open();
  EXPECT_EQ(t.Desc1.Text(), "out of band");
  EXPECT_EQ(t.Xmtr1.Text(), "");
}

TEST_F(Tuner, MainWindowNotShown) {
  f().Hide();
  Tune("14000");
  // Loads the form without the menu. The prompt does not stop it from existing or from saving.
  auto& t = ui::Forms::get<TunerF>();
  EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"The rig is not visible"}));
  t.Desc1.Text = "kept";
  EXPECT_TRUE(t.SaveIt());  // stored under the displayed frequency
  EXPECT_EQ(Rows(), (std::vector<std::string>{"14000|kept||"}));
}

TEST_F(Tuner, DatabaseFromTheTemplate) {
  ASSERT_TRUE(db::EnsureDatabase("Tuner.MDB", db::TunerSchema()));
  {
    // The row goes into the template only; TunerSUB.MDB does not exist until the window loads and
    // takes the row over.
    db::Database base("Tuner.MDB");
    auto rs = base.OpenTable("Tuner");
    ASSERT_TRUE(rs.AddNew());
    rs.SetField("freq", "7000");
    rs.SetField("Desc1", "template row");
    ASSERT_TRUE(rs.Update());
  }
  Tune("7000");
  auto& t = Open();
  EXPECT_TRUE(files::Exists("TunerSUB.MDB"));
  EXPECT_EQ(t.Desc1.Text(), "template row");
  t.Desc1.Text = "mine";
  t.Command1.InputClick();
  // the template stays as shipped
  db::Database base("Tuner.MDB");
  auto rs = base.OpenTable("Tuner");
  ASSERT_TRUE(rs.MoveFirst());
  EXPECT_EQ(rs.Text("Desc1"), "template row");
}

TEST_F(Tuner, DatabaseMadeWhenNeitherExists) {
  Tune("10100");
  auto& t = Open();
  EXPECT_TRUE(files::Exists("TunerSUB.MDB"));
  t.Desc1.Text = "30 m";
  t.Command1.InputClick();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"10000|30 m||"}));
}

TEST_F(Tuner, UpdateThatFailsKeepsTheWindow) {
  Tune("14000");
  auto& t = Open();
  t.Desc1.Text = std::string(300, 'x');  // longer than the column allows
  // Drops earlier dialogs, so the count below covers this Update alone.
  dialogs.shown.clear();
  t.Command1.InputClick();
  // Checked first because t is used again below and is valid only if the window stayed open.
  ASSERT_NE(ui::Forms::find<TunerF>(), nullptr);
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(dialogs.prompts()[0].rfind("The tuner settings could not be stored: ", 0), 0u);
  EXPECT_EQ(t.Desc1.Text(), std::string(300, 'x'));
  // The refused save leaves no partial row behind.
  EXPECT_TRUE(Rows().empty());
}

TEST_F(Tuner, PositionFile) {
  // The first line is the top, the second the left. It has to be in place before Open, since it is
  // read as the window loads.
  Put("TunerF.pos", "1500\r\n0\r\n");
  auto& t = Open();
  EXPECT_EQ(t.Top(), 1500);
  EXPECT_EQ(t.Left(), f().Left() + f().Width());  // 0 or less: where it opened, beside the main window
  EXPECT_TRUE(t.TopMost());
  ui::Forms::Unload(t);
  EXPECT_EQ(Get("TunerF.pos").value_or(""), "1500\r\n0\r\n");  // never written
  files::Remove("TunerF.pos");
  auto& u = Open();
  // With the file gone the window is no longer topmost, so it is the file's presence that turns
  // this on.
  EXPECT_FALSE(u.TopMost());
}

}  // namespace
}  // namespace acctest
