#include "main/state_files.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "settings/number_forms.h"
#include "main/rig_form.h"
#include "station_if/window_place.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "rigwin/debug_form.h"
#include "sound/kvovarif.h"
#include "tuning/ldisplay.h"

namespace mainwin {

namespace {

constexpr const char* PosFile = "RIGform.Pos";
constexpr const char* MemFile = "RIGMEM.MEM";
constexpr double MainHeightAfterPos = 4545;

// A window position in twips; nullopt when it does not fit.
std::optional<double> Twips(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
  return v;
}

// A memory channel text: what follows the first "=", or the whole line; 255 characters at most.
std::string MemoryText(const std::string& line) { return vb::Mid(line, vb::InStr(line, "=") + 1, 255); }

// A window never loaded is not shown: asking must not load it (loading some drives port lines)
template <class Window>
bool Flagged() {
  const Window* w = ui::Forms::find<Window>();
  return w && w->Visible();
}

// Loads a window flagged open (it reads its own file) for ShowReopened.
template <class Window>
void Reopen(std::vector<station::Reopened>& list) {
  ui::FormRef<ui::Form> w(&ui::Forms::get<Window>());
  list.push_back({w, [w] {
                    if (w) w->Show();
                  }});
}

}  // namespace

bool StateFiles::ReadFormPos() {
  auto& f = F();
  // a first start (no file, or none readable) gets the same defaults as a file without them
  if (!files::Exists(PosFile)) return ApplyPosDefaults(), false;
  auto read = files::ReadLines(PosFile);
  if (!read) return ApplyPosDefaults(), false;
  const std::vector<std::string>& lines = *read;
  size_t next = 0;
  auto eof = [&] { return next >= lines.size(); };
  auto take = [&] { return eof() ? std::string() : lines[next++]; };

  // the position is taken without looking for the end of the file: no lines give 0, 0;
  // a place off the screen (a monitor gone, a damaged file) comes back on it before the
  // windows reopened are placed around it
  if (auto t = Twips(vb::Val(take()))) f.Top = *t;
  if (auto l = Twips(vb::Val(take()))) f.Left = *l;
  f.Height = MainHeightAfterPos;
  station::KeepPlaceFree(f);

  // the windows flagged open are loaded at their lines (their own files read) and shown
  // together after the last of them, those with a place of their own first
  std::vector<station::Reopened> reopened;
  auto showReopened = [&] {
    station::ShowReopened(reopened);
    reopened.clear();
  };

  for (int n = 1; n <= 100; ++n) {
    if (eof()) return ApplyPosDefaults(), true;
    f.MemoryChannel[n].Freq = MemoryText(take());
  }
  for (int n = 1; n <= 100; ++n) {
    if (eof()) return ApplyPosDefaults(), true;
    f.MemoryChannel[n].Mode = MemoryText(take());
  }

  // each of lines 203..231 only while the file has lines; a value that does not fit its
  // target is skipped
  for (int no = 203; no <= 231 && !eof(); ++no) {
    const std::string line = take();
    const double v = vb::Val(line);
    switch (no) {
      case 203:
        if (auto n = vb::CInt(v)) f.Front.Value.set(*n);
        break;
      case 204:
        if (v >= 1) Reopen<accessories::AntContF>(reopened);
        break;
      case 205:
        if (v > 1) Reopen<keying::KeyScreen>(reopened);
        break;
      case 206:
        if (v > 1) Reopen<keying::EditF>(reopened);
        break;
      case 207:
        if (v > 1) Reopen<cluster::CommForm>(reopened);
        break;
      case 208:
        if (v > 1) Reopen<sound::KVOVARIF>(reopened);
        break;
      case 209:
        if (v > 1) Reopen<rig::DebugFormF>(reopened);
        break;
      case 210:
        if (v > 1) Reopen<accessories::DirectPF>(reopened);
        break;
      case 211:
        if (v > 1) reopened.push_back({&ui::Forms::get<tuning::LDisplay>(), [&f] { tuning::DispLarge(f); }});
        showReopened();
        break;
      case 212:
        if (auto n = vb::CInt(v)) f.SoundOutDevice = *n;
        break;
      case 213:
        f.LoggerProgram = line;
        break;
      case 214:
        if (auto n = vb::CInt(v)) f.WinkeyInPort = *n;
        break;
      case 215:
        if (auto n = vb::CInt(v)) f.SavedSlider1 = *n;
        break;
      case 216:
        if (auto n = vb::CInt(v)) f.SavedSlider3 = *n;
        break;
      case 217:
        if (auto n = vb::CInt(v)) f.ButtonStyle = *n;
        break;
      case 218:
        f.BodyColourLetter = line;
        break;
      case 219:
        if (auto n = vb::CInt(v)) f.SliderSet = *n;
        break;
      case 220:
        if (auto c = rigini::ColourOf(v)) f.SavedUnlitColor = *c;
        break;
      case 221:
        if (auto c = rigini::ColourOf(v)) f.ButtonForeColor = *c;
        break;
      case 222:
        if (auto c = rigini::ColourOf(v)) f.BodyColor = *c;
        break;
      case 223:
        if (auto c = rigini::ColourOf(v)) f.ButtonBrightColor = *c;
        break;
      case 224:
        if (auto c = rigini::ColourOf(v)) f.LitColor = *c;
        break;
      case 225:
        if (auto n = vb::CLng(v)) f.HScroll2.Value.set(*n);
        f.HScroll2_Change();  // Label21 shows the pitch
        break;
      case 226:
        f.SetAutoMode(line == "True");
        break;
      case 227:  // always "True"; not used
        break;
      case 228:
        if (auto c = rigini::ColourOf(v)) f.SliderColor2 = *c;
        break;
      case 229:
        if (auto c = rigini::ColourOf(v)) f.SliderColor1 = *c;
        break;
      case 230:
        f.OperatorCall = line;
        break;
      case 231:
        f.OperatorName = line;
        break;
    }
  }
  showReopened();  // a file that ends before the last window's line
  ApplyPosDefaults();
  return true;
}

void StateFiles::ApplyPosDefaults() {
  auto& f = F();
  if (f.LoggerProgram.empty()) f.LoggerProgram = "N1MMLogger.net.exe";
  if (f.BodyColourLetter.empty()) f.BodyColourLetter = "d";
}

bool StateFiles::WriteFormPos() {
  auto& f = F();
  files::TextWriter w(PosFile);
  w.Line(vb::PrintNumber(f.Top()));
  w.Line(vb::PrintNumber(f.Left()));
  for (int n = 1; n <= 100; ++n) w.Line(f.MemoryChannel[n].Freq);
  for (int n = 1; n <= 100; ++n) w.Line(f.MemoryChannel[n].Mode);
  w.Line(rigini::PrintWhole(f.Front.Value()));
  w.Line(rigini::PrintWhole(Flagged<accessories::AntContF>() ? 1 : 0));
  w.Line(rigini::PrintWhole(Flagged<keying::KeyScreen>() ? 2 : 0));
  w.Line(rigini::PrintWhole(Flagged<keying::EditF>() ? 3 : 0));
  w.Line(rigini::PrintWhole(Flagged<cluster::CommForm>() ? 4 : 0));
  w.Line(rigini::PrintWhole(Flagged<sound::KVOVARIF>() ? 5 : 0));
  w.Line(rigini::PrintWhole(Flagged<rig::DebugFormF>() ? 6 : 0));
  w.Line(rigini::PrintWhole(Flagged<accessories::DirectPF>() ? 7 : 0));
  w.Line(rigini::PrintWhole(Flagged<tuning::LDisplay>() ? 8 : 0));
  w.Line(rigini::PrintWhole(f.SoundOutDevice));
  w.Line(f.LoggerProgram);
  w.Line(rigini::PrintWhole(f.WinkeyInPort));
  w.Line(vb::StrSingle(f.Sliders[1].Value) + " ");
  w.Line(vb::PrintNumber(vb::Int(f.Sliders[3].Value)));
  w.Line(rigini::PrintWhole(f.ButtonStyle));
  w.Line(f.BodyColourLetter);
  w.Line(rigini::PrintWhole(f.SliderSet));
  w.Line(rigini::PrintWhole(f.SavedUnlitColor));
  w.Line(rigini::PrintWhole(f.ButtonForeColor));
  w.Line(rigini::PrintWhole(f.BodyColor));
  w.Line(rigini::PrintWhole(f.ButtonBrightColor));
  w.Line(rigini::PrintWhole(f.LitColor));
  w.Line(rigini::PrintWhole(f.HScroll2.Value()));
  w.Line(f.AutoMode ? "True" : "False");
  w.Line("True");
  w.Line(rigini::PrintWhole(f.SliderColor2));
  w.Line(rigini::PrintWhole(f.SliderColor1));
  w.Line(f.OperatorCall);
  w.Line(f.OperatorName);
  return w.Close();
}

void StateFiles::GetMem() {
  auto& f = F();
  if (!files::Exists(MemFile)) return;
  auto lines = files::ReadLines(MemFile);
  if (!lines) return;
  CoreState::MemTable* tables[] = {&f.MemTable1, &f.MemTable2, &f.MemTable3, &f.MemTable4};
  size_t next = 0;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j)
      for (auto* t : tables) {
        // a file that ends early or a number that does not fit ends the reading
        if (next >= lines->size()) return;
        auto v = rigini::FixedOf(vb::Val((*lines)[next++]));
        if (!v) return;
        (*t)[i][j] = *v;
      }
}

bool StateFiles::SaveMem() {
  auto& f = F();
  CoreState::MemTable* tables[] = {&f.MemTable1, &f.MemTable2, &f.MemTable3, &f.MemTable4};
  files::TextWriter w(MemFile);
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j)
      for (auto* t : tables) w.Line(rigini::PrintFixed((*t)[i][j]));
  return w.Close();
}

}  // namespace mainwin
