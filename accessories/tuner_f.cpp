/*
 * Shows and stores a memo of tuner settings, one database row per frequency segment. Loading makes
 * the database file if it is missing, then turns the displayed frequency into a segment key and
 * fills the boxes from that key's row. The key is kept in shownKey_, and the update button writes
 * the boxes back under it, adding the row when there is none. One binding table links boxes and
 * columns, so reading and writing use the same pairs.
 */
#include "accessories/tuner_f.h"

#include "station_if/station.h"
#include "station_if/window_place.h"
#include "platform/basic/vb.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace accessories {

namespace {

constexpr const char* kDatabase = "TunerSUB.MDB";
constexpr const char* kTemplate = "Tuner.MDB";
constexpr const char* kPosFile = "TunerF.pos";

struct Segment {
  // The text by which a row is found in the table; changing a key here cuts off the rows already
  // saved under it.
  const char* key;
  double from, to;
};

// Tried in order; the first range holding the frequency (both ends included) gives the key.
constexpr Segment kSegments[] = {
    {"1000", 1000, 1899.99},     {"1900", 1900, 1999.99},     {"2000", 2000, 2999.99},
    {"3000", 3000, 3699.99},     {"3700", 3700, 3999.99},     {"4000", 4000, 4999.99},
    {"5000", 5000, 5359.99},     {"5360", 5360, 5999.99},     {"6000", 6000, 6999.99},
    {"7000", 7000, 7149.99},     {"7150", 7150, 7399.99},     {"7400", 7400, 7999.99},
    {"8000", 8000, 8999.99},     {"9000", 9000, 9999.99},     {"10000", 10000, 10999.99},
    {"11000", 11000, 11999.99},  {"12000", 12000, 12999.99},  {"13000", 13000, 13999.99},
    {"14000", 14000, 14199.99},  {"14200", 14200, 14399.99},  {"14400", 14400, 14999.99},
    {"15000", 15000, 15999.99},  {"16000", 16000, 16999.99},  {"17000", 17000, 17999.99},
    {"18000", 18000, 18114.99},  {"18115", 18115, 18999.99},  {"19000", 19000, 19999.99},
    {"20000", 20000, 20999.99},  {"21000", 21000, 21199.99},  {"21200", 21200, 21999.99},
    {"22000", 22000, 22999.99},  {"23000", 23000, 23999.99},  {"24000", 24000, 24999.99},
    {"26000", 26000, 26999.99},  {"27000", 27000, 27999.99},  {"28000", 28000, 28799.99},
    {"28800", 28800, 28999.99},  {"29000", 29000, 29999.99},  {"30000", 30000, 50000},
    {"50000", 50000, 52000},     {"52000", 52000, 54000},     {"54000", 54000, 146000},
    {"146000", 146000, 148000},  {"148000", 148000, 420000},  {"420000", 420000, 480000},
    {"480000", 480000, 500000000},
};

// The frequency the main window displays, in kHz (0 without a main window).
double DisplayedKHz() {
  return station::FrequencyKHz();
}

}  // namespace

std::string TunerSegmentKey(double kHz) {
  // 14250 gives "14200". Where two ranges share an end the earlier one wins: 50000 gives "30000",
  // not "50000".
  for (const Segment& s : kSegments)
    if (kHz >= s.from && kHz <= s.to) return s.key;
  return "1";
}

TunerF::TunerF() : ui::Form("TunerF") {
  Caption = "Antenna Tuner";
  Move(3000, 2500, 8700, 3500);

  Label1.Move(120, 120, 8300, 450);
  Label1.WordWrap = true;
  Label1.Caption =
      "Record any setting relating to this area of the band. Simply enter the information and click on update. ";
  Label5.Move(1900, 660, 1900, 255);
  Label5.Caption = "Description";
  ui::Label* titles[] = {&Label2, &Label3, &Label4};
  const char* titleTexts[] = {"Group 1 Settings", "Group 2 Settings", "Tuner Settings"};
  ui::Label* headings[] = {&Label6, &Label7, &Label8};
  const char* headingTexts[] = {"Setting One", "Setting Two", "Setting Three"};
  ui::Label* tunerHeadings[] = {&Label9, &Label10, &Label11};
  const char* tunerTexts[] = {"Transmitter", "Inductance", "Antenna"};
  for (int c = 0; c < 3; ++c) {
    headings[c]->Move(3900 + c * 1500, 660, 1400, 255);
    headings[c]->Caption = headingTexts[c];
    tunerHeadings[c]->Move(3900 + c * 1500, 1680, 1400, 255);
    tunerHeadings[c]->Caption = tunerTexts[c];
  }
  ui::TextBox* rows[3][4] = {{&Desc1, &Xmtr1, &Ind1, &Ant1}, {&Desc2, &Xmtr2, &Ind2, &Ant2},
                             {&Desc3, &Xmtr3, &Ind3, &Ant3}};
  // The third row sits lower to leave room for its own headings at 1680.
  const double rowY[] = {960, 1320, 1980};
  for (int r = 0; r < 3; ++r) {
    titles[r]->Move(120, rowY[r] + 30, 1700, 255);
    titles[r]->Caption = titleTexts[r];
    rows[r][0]->Move(1900, rowY[r], 1900, 315);
    for (int c = 1; c < 4; ++c) rows[r][c]->Move(3900 + (c - 1) * 1500, rowY[r], 1400, 315);
  }
  Command1.Move(5400, 2460, 1200, 375);
  Command1.Caption = "Update";
  Command2.Move(6900, 2460, 1200, 375);
  Command2.Caption = "Close";

  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
}

// Column names follow the table, not the boxes: the Ind boxes are stored in inc1 to inc3.
std::array<TunerF::Binding, 12> TunerF::Bindings() {
  return {{{&Desc1, "Desc1"}, {&Desc2, "Desc2"}, {&Desc3, "Desc3"}, {&Xmtr1, "xmtr1"},
           {&Xmtr2, "xmtr2"}, {&Xmtr3, "xmtr3"}, {&Ind1, "inc1"},   {&Ind2, "inc2"},
           {&Ind3, "inc3"},   {&Ant1, "ant1"},   {&Ant2, "ant2"},   {&Ant3, "ant3"}}};
}

void TunerF::Form_Load() {
  if (files::Exists(kPosFile)) {
    ui::SetTopMost(*this, true);
    auto lines = files::ReadLines(kPosFile).value_or(std::vector<std::string>{});
    // The first line is Top, the second Left. A missing, zero or negative number leaves the
    // constructor's position on that axis.
    if (lines.size() >= 1 && vb::Val(lines[0]) > 0) Top = vb::Val(lines[0]);
    if (lines.size() >= 2 && vb::Val(lines[1]) > 0) Left = vb::Val(lines[1]);
    if ((lines.size() >= 1 && vb::Val(lines[0]) > 0) || (lines.size() >= 2 && vb::Val(lines[1]) > 0))
      station::PlaceReadFromFile(*this);
  }
  if (!files::Exists(kDatabase)) {
    // If the template cannot be read nothing is written, and the second Exists test then creates
    // the database from the schema.
    if (auto copy = files::ReadAll(kTemplate)) files::WriteAtomic(kDatabase, *copy);
    // without a template the memo starts with an empty table
    if (!files::Exists(kDatabase)) db::EnsureDatabase(kDatabase, db::TunerSchema());
  }
  // Comes last because it opens the database made above.
  FindIt();
}

void TunerF::FindIt() {
  const ui::Form* main = station::Window();
  if (!main || !main->Visible()) {
    ui::MsgBox("The rig is not visible", ui::vbOKOnly);
    return;
  }
  // Set before the database is opened, so after a failed lookup SaveIt still has the right
  // segment. If the main window is not visible the key stays as it was.
  shownKey_ = TunerSegmentKey(station::FrequencyKHz());
  db::Database base;
  if (!base.Open(kDatabase)) return;
  auto rs = base.OpenTable("Tuner");
  if (!rs.IsOpen() || !rs.SetIndex("Freq")) return;
  // A segment without a row is normal, not an error: the boxes keep what they hold. A null column
  // leaves its box alone in the same way.
  if (!rs.Seek(db::Value(shownKey_)) || rs.NoMatch()) return;
  for (const Binding& b : Bindings()) {
    auto v = rs.Field(b.column);
    if (v && !v->IsNull()) b.box->Text = v->Text();
  }
}

bool TunerF::SaveIt() {
  // the texts belong to the segment they were shown for, even after tuning elsewhere
  const std::string key = shownKey_.empty() ? TunerSegmentKey(DisplayedKHz()) : shownKey_;
  // Shows the message and returns false, so each failing step below can end SaveIt with one
  // statement and the window stays open.
  auto fail = [](const std::string& error) {
    ui::MsgBox("The tuner settings could not be stored: " + error, ui::vbOKOnly);
    return false;
  };
  db::Database base;
  if (!base.Open(kDatabase)) return fail(base.Error());
  auto rs = base.OpenTable("Tuner");
  if (!rs.IsOpen()) return fail(rs.Error().empty() ? base.Error() : rs.Error());
  // Seek returning false is a database error here; a key without a row is reported by NoMatch
  // instead.
  if (!rs.SetIndex("Freq") || !rs.Seek(db::Value(key))) return fail(rs.Error());
  // Editing the found row instead of adding another keeps one row per segment key.
  if (!(rs.NoMatch() ? rs.AddNew() : rs.Edit())) return fail(rs.Error());
  bool ok = rs.SetValue("freq", db::Value(key));
  // After the first failed column the rest are skipped, and Update is then not called.
  for (const Binding& b : Bindings()) ok = ok && rs.SetValue(b.column, db::Value(b.box->Text()));
  if (!ok || !rs.Update()) return fail(rs.Error());
  shownKey_ = key;
  return true;
}

void TunerF::Command1_Click() {
  // nothing typed is lost: the window stays open when the row could not be stored
  if (SaveIt()) ui::Forms::Unload(*this);
}

void TunerF::Command2_Click() { ui::Forms::Unload(*this); }

}  // namespace accessories
