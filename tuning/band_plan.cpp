// The band-plan pass: band memory and lamp of the current band, the band-plan text and the
// licence-class indicators for the displayed frequency.
#include <algorithm>
#include <string>
#include <vector>

#include "station_if/hub.h"
#include "tuning/mode_setters.h"
#include "platform/basic/vb.h"
#include "tuning/tuning.h"

namespace tuning {

namespace {

// A range of frequencies (kHz); each end included or not.
struct Range {
  double lo;
  double hi;
  bool loIn = true;
  bool hiIn = true;
  // Both tests must hold, so an open end shuts out its own value: Open(3559, 3561) takes 3559.01
  // but not 3559, while In(3500, 3750) takes 3500 and 3750 themselves.
  bool has(double f) const { return (loIn ? f >= lo : f > lo) && (hiIn ? f <= hi : f < hi); }
};
constexpr Range In(double lo, double hi) { return {lo, hi, true, true}; }
constexpr Range Open(double lo, double hi) { return {lo, hi, false, false}; }  // lo < f < hi
constexpr Range OpenLo(double lo, double hi) { return {lo, hi, false, true}; } // lo < f <= hi
// With equal ends, both included, just the exact value passes: At(5348) takes 5348 but not
// 5348.01.
constexpr Range At(double v) { return {v, v, true, true}; }

// One bit per licence class, so that rows can be combined with |. The bit position is also the
// index into the indicators array of SetPriv (N is bit 0, E is bit 3), so a new order here needs
// the same order there. GAE is 14 and All is 15.
enum : int { N = 1, G = 2, A = 4, E = 8, GAE = G | A | E, All = N | G | A | E };

struct Indicator {
  Range range;
  int classes;
};
struct Text {
  Range range;
  const char* text;
};
// The class rows that hold the frequency add up, but of the matching texts the last one is left
// showing. Broad segments therefore stand first in texts and narrow ones after them.
struct Block {
  Range range;
  std::vector<Indicator> indicators;
  std::vector<Text> texts;
};

// The block ranges do not overlap, so a frequency falls into one block at most. At 14105.5 three
// texts of the 20 m block match in turn, "CW,RTTY,Data", "Automatically controlled data stations"
// and "OLIVIA 1000/32", and the last stays on show.
const Block kBlocks[] = {
    // 2 m
    {In(144000, 148000), {{In(144000, 148000), All}},
     {{In(144000, 144100), "CW"}, {In(144100, 148000), "CW, Phone, Image, RTTY/Data"}}},
    // 6 m
    {In(50000, 54000), {{In(50000, 54000), All}},
     {{In(50000, 51000), "CW, Data/RTTY"}, {In(51000, 54000), "CW, Phone, Image"}}},
    // 12 m
    {In(24890, 24990), {{In(24890, 24990), GAE}},
     {{In(24890, 24930), "CW, Data/RTTY"}, {In(24930, 24990), "CW, Phone, Image"}}},
    // 17 m
    {In(18068, 18168), {{In(18068, 18168), GAE}},
     {{In(18068, 18110), "CW, Data/RTTY"}, {In(18110, 18168), "CW, Phone, Image"}}},
    // 30 m
    {In(10100, 10150), {{In(10100, 10150), GAE}}, {{In(10100, 10150), "CW, data and other narrow band modes"}}},
    // 60 m: five channels
    {In(5332, 5405),
     {{At(5332), GAE}, {At(5348), GAE}, {At(5368), GAE}, {At(5373), GAE}, {At(5405), GAE}},
     {{At(5332), "USB Only PH "},
      {At(5348), "USB Only PH "},
      {At(5368), "USB Only PH "},
      {At(5373), "USB Only PH "},
      {At(5405), "USB Only PH "}}},
    // 160 m
    {In(1800, 2000), {{In(1800, 2000), GAE}},
     {{In(1800, 1830), "CW, data and other narrow band modes"},
      {In(1809, 1811), "QRP CW Calling Frequency"},
      {In(1830, 1840), "CW, intercontinental QSOs only"},
      {In(1840, 1850), "CW,SSB,SSTV , intercontinental QSOs only"},
      {In(1850, 2000), "CW,Phone,SSTV and other wideband modes"},
      {In(1909, 1911), "QRP SSB calling frequency"}}},
    // 80 m
    {In(3500, 4000),
     {{In(3525, 3600), N}, {In(3525, 3600), G}, {In(3800, 4000), G}, {In(3525, 3600), A}, {In(3700, 4000), A},
      {In(3500, 4000), E}},
     {{In(3500, 3750), "CW,RTTY,Data"},
      {In(3750, 4000), "SSB(Phone), CW Image"},
      {Open(3559, 3561), "QRP CW calling frequency"},
      {Open(3589, 3591), "RTTY DX"},
      {In(3620, 3635), "Automatically controlled data stations"},
      {Open(3709, 3711), "QRP Novice/Tech CW callling Frequency"},
      {In(3790, 3800), "DX window"},
      {Open(3844, 3846), "SSTV"},
      {Open(3884, 3886), "AM calling frequency"},
      {Open(3984, 3986), "CW,RTTY,Data"},
      {At(3583), "OLIVIA 500/8"}}},
    // 40 m
    {In(7000, 7300),
     {{In(7025, 7125), N}, {In(7025, 7125), G}, {In(7175, 7300), G}, {In(7025, 7300), A}, {In(7000, 7300), E}},
     {{In(7000, 7150), "CW,RTTY,Data"},
      {In(7150, 7300), "SSB(Phone), CW, Image"},
      {In(7100, 7150), "CW,RTTY,Data and Novice/Tech 5wpm"},
      {Open(7039, 7041), "RTTY DX; QRP CW calling frequency"},
      {In(7080, 7100), "Data"},
      {In(7100, 7105), "Automatically controlled data stations"},
      {Open(7109, 7111), "QRP Novice/Tech CW calling frequency"},
      {Open(7170, 7172), "SSTV"},
      {Open(7284, 7286), "QRP SSB calling frequency"},
      {Open(7289, 7291), "AM calling frequency"}}},
    // 20 m
    {In(14000, 14350),
     {{In(14025, 14150), G}, {In(14225, 14350), G}, {In(14025, 14150), A}, {In(14175, 14350), A},
      {In(14000, 14350), E}},
     {{In(14000, 14150), "CW,RTTY,Data"},
      {In(14150, 14350), "SSB(Phone), CW, Image"},
      {Open(14059, 14061), "QRP CW calling frequency"},
      {In(14070, 14095), "cw,rtty,DATA"},
      {In(14095, 14099.5), "Automatically controlled data stations"},
      {Open(14099, 14101), "NCDXF/IARU beacons"},
      {In(14100, 14112), "Automatically controlled data stations"},
      {Open(14229, 14231), "SSTV"},
      {Open(14284, 14286), "QRP SSB calling frequency"},
      {OpenLo(14285, 14287), "AM calling frequency"},
      {At(14104.5), "OLIVIA 1000/32"},
      {At(14105.5), "OLIVIA 1000/32"},
      {At(14106.5), "OLIVIA 1000/32"},
      {At(14107.5), "OLIVIA 1000/32"},
      {At(14108.5), "OLIVIA 1000/32"}}},
    // 15 m
    {In(21000, 21450),
     {{In(21025, 21200), N}, {In(21025, 21200), G}, {In(21275, 21450), G}, {In(21025, 21200), A},
      {In(21225, 21450), A}, {In(21000, 21450), E}},
     {{In(21000, 21200), "CW,RTTY,Data"},
      {In(21200, 21450), "SSB(Phone),CW,Image"},
      {OpenLo(21059, 21061), "QRP CW calling frequency"},
      {In(21070, 21100), "cw,rtty,DATA"},
      {In(21090, 21100), "Automatically controlled data stations"},
      {Open(21339, 21341), "SSTV"},
      {Open(21384, 21386), "QRP SSB calling frequency"}}},
    // 10 m
    {In(28000, 29700), {{In(28000, 28500), N}, {In(28000, 29700), GAE}},
     {{In(28000, 28300), "CW,RTTY,Data"},
      {In(28300, 29700), "SSB(Phone),CW,Image"},
      {Open(28059, 28061), "QRP CW calling frequency"},
      {In(28070, 28120), "cw,rtty,DATA"},
      {In(28120, 28129), "Automatically controlled data stations"},
      {In(28190, 28225), "Beacons"},
      {Open(28384, 28386), "QRP SSB calling frequency"},
      {OpenLo(28679, 28681), "SSTV"},
      {In(29000, 29200), "AM"},
      {In(29300, 29510), "Satellite downlinks"},
      {In(29520, 29580), "Repeater inputs"},
      {Open(29599, 29601), "FM simples"},
      {In(29620, 29680), "Repeater outputs"}}},
};

// Services outside the amateur bands, the first match decides.
struct Service {
  Range range;
  const char* text;
  // True ends the pass after the text, with the class indicators dark; false shows the text and
  // lets the pass go on to the blocks.
  bool ends;
};
// Some ranges overlap or share an end, so the order of the rows counts: 150 lies in the first two
// and reads "Maritime Mobile", and 535 reads "Radio Navigation".
constexpr Service kServices[] = {
    {In(14, 200), "Maritime Mobile", true},          {In(100, 300), "Aeronautical", true},
    {In(300, 325), "Radio Beacons", true},           {In(325, 335), "Areonautical Mobile", true},
    {In(405, 535), "Radio Navigation", true},        {In(535, 1705), "AM Radio Broadcast", true},
    {In(1705, 1799), "AM Radio Broadcast", false},   {In(2000, 2850), "Maritime Mobile", true},
    {In(2850, 3000), "Aeronautical Mobile", true},
};

// Range of each band code in which its memory slot and lamp follow the display.
struct MemoryRow {
  int16_t code;
  double lo, hi;
  int slot;  // also the number of the band's button (15: none)
};
constexpr MemoryRow kMemory[] = {
    {160, 1800, 2000, 1},      {80, 3500, 4000, 2},       {40, 7000, 7300, 3},       {20, 14000, 14350, 4},
    {15, 21000, 21450, 5},     {10, 28000, 29700, 6},     {60, 5300, 5405, 7},       {30, 10100, 10150, 8},
    {17, 18068, 18168, 9},     {12, 24880, 24950, 10},    {6, 50000, 54000, 11},     {2, 144000, 148000, 12},
    {220, 222000, 225000, 13}, {440, 420000, 450000, 14}, {35, 902000, 925000, 15},
};

// What a band memory keeps of the display: the text as shown when it is a plain number
// ("14025.50"), else only its number, so that typed text never reaches rig.ini.
std::string MemoryText(const std::string& shown, double freq) {
  const std::string t = vb::Trim(shown);
  // One decimal point or none is accepted: find and rfind agree on a single point, and both give
  // npos without one. "14025.50" keeps its last zero, while a text with a letter, a sign or two
  // points is stored as the number.
  const bool plain = !t.empty() && t.find_first_not_of("0123456789.") == std::string::npos &&
                     t.find('.') == t.rfind('.');
  return plain ? t : vb::CStr(freq);
}

}  // namespace

namespace {

// The newest notice covers the older ones and the band-plan text. With no notice left, the text
// kept in BandPlanText comes back and the tooltip is emptied.
void DrawMessageArea(station::Hub& f) {
  if (f.Notices.empty()) {
    f.MsgArea.ToolTipText = "";
    f.MsgArea.Text = f.BandPlanText;
    return;
  }
  const NoticeText& n = f.Notices.back();
  f.MsgArea.ToolTipText = n.detail.empty() ? n.text : n.detail;
  f.MsgArea.Text = n.text;
}

}  // namespace

void Tuning::ShowNotice(Notice which, const std::string& text, const std::string& detail) {
  auto& f = F();
  // Taking out the earlier entry of the same kind keeps one entry per kind in the list, and a
  // repeated notice moves to the end, where DrawMessageArea picks it up.
  std::erase_if(f.Notices, [which](const NoticeText& n) { return n.which == which; });
  f.Notices.push_back({which, text, detail});
  DrawMessageArea(f);
}

void Tuning::EndNotice(Notice which) {
  auto& f = F();
  // The area is redrawn only if an entry was removed; what appears then is the next newest notice
  // or the band-plan text.
  if (std::erase_if(f.Notices, [which](const NoticeText& n) { return n.which == which; }) > 0) DrawMessageArea(f);
}

bool Tuning::NoticeStands(Notice which) {
  const auto& n = F().Notices;
  return std::any_of(n.begin(), n.end(), [which](const NoticeText& t) { return t.which == which; });
}

void Tuning::ShowBandPlan(const std::string& text) {
  auto& f = F();
  // Stored even while a notice covers the area, so that DrawMessageArea later brings back the text
  // of the present frequency and not an outdated one.
  f.BandPlanText = text;
  if (f.Notices.empty()) f.MsgArea.Text = text;
}

// Runs in a fixed order: indicators off, text cleared, band memory and lamp, services, then the
// amateur blocks. The string argument is not used. Writing a text can set off other code, so me is
// tested after each write before the form is touched again.
void Tuning::SetPriv(std::string_view) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  const double freq = f.Frequency.KHz();
  ui::Lamp* indicators[] = {&f.Novice, &f.General, &f.Advanced, &f.Extra};  // N, G, A, E
  // All four go dark first, so an early return below leaves no indicator of the previous frequency
  // lit.
  for (ui::Lamp* s : indicators) s->Visible = false;
  if (f.ActiveScreenColor == 0) return;  // panel switched off
  // a notice (a port away) stays in the message area until its cause is gone
  auto plan = [&f](const char* text) { f.ShowBandPlan(text); };
  // Cleared first because a frequency that matches no row, such as 5350 between two 60 m channels,
  // gets no text further down.
  plan("");
  if (!me) return;

  // band buttons 1..14 by slot number
  widgets::CandyButton* buttons[] = {nullptr,      &f.Command8,  &f.Command9, &f.Command10, &f.Command11,
                                     &f.Command12, &f.Command13, &f.Sixty,    &f.Thirty,    &f.seventeen,
                                     &f.twelve,    &f.six,       &f.two,      &f.Command24, &f.Command23};
  // Stays 0 when the band's lamp was already on; cleanUp then has nothing to do, as in ordinary
  // tuning within a band.
  int lit = 0;
  for (const MemoryRow& m : kMemory) {
    // Code and frequency must both fit: with BandCode 40 and 14100 on the display, no memory is
    // written and no lamp changes.
    if (m.code != f.BandCode || freq < m.lo || freq > m.hi) continue;
    f.BandMemory[m.slot] = {MemoryText(f.Frequency.Text(), freq), f.CurrentMode.Caption()};
    if (m.slot <= 14 && !f.KeyLit(*buttons[m.slot])) {
      f.Light(*buttons[m.slot], true);
      lit = m.slot;
    }
  }
  // The lamp of the band lit now is the only one lit: every end of the pass puts out the
  // others (also where a service row ends the pass early).
  auto cleanUp = [&] {
    if (lit == 0) return;
    for (int i = 1; i <= 14; ++i)
      if (i != lit && f.KeyLit(*buttons[i])) f.Light(*buttons[i], false);
  };

  for (const Service& s : kServices) {
    if (!s.range.has(freq)) continue;
    plan(s.text);
    if (!me) return;
    // The amateur blocks are skipped, but the lamps of the other bands still have to go out.
    if (s.ends) return cleanUp();
    break;
  }

  // Above 148000 all four bits are set from the start; the blocks end there. Below that, the
  // matching class rows are joined by |: 14230 gives G, A and E, which is 2 | 4 | 8 = 14.
  int show = freq > 148000 ? All : 0;
  for (const Block& b : kBlocks) {
    if (!b.range.has(freq)) continue;
    for (const Indicator& i : b.indicators)
      if (i.range.has(freq)) show |= i.classes;
    for (const Text& t : b.texts)
      if (t.range.has(freq)) {
        // There is no break after a match, so a later and narrower text replaces the broader one
        // written just before.
        plan(t.text);
        if (!me) return;
      }
  }
  // Bit i belongs to indicators[i]; 14 lights entries 1 to 3 and leaves Novice dark.
  for (int i = 0; i < 4; ++i)
    if (show & (1 << i)) indicators[i]->Visible = true;
  cleanUp();
}

}  // namespace tuning
