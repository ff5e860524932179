// Loading the selected model's definition from the rig database.
#include <utility>

#include "platform/basic/vb.h"
#include "platform/db/db.h"
#include "rig/commands.h"
#include "rig/rig_database.h"
#include "rig/family.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

namespace {

constexpr const char* kDefaultTitles =
    "CW SPeed, CW Tone, N/A, N/A, N/A, SH Filter, Audio Gain, RF Gain, Power, Filter, Notch";

using D = RigDefinition;
// the text columns of table rigsetup and the fields they fill
const std::pair<std::string D::*, const char*> kColumns[] = {
    {&D::AFGain, "AFGain"}, {&D::USER4, "USER4"}, {&D::user5, "user5"}, {&D::user6, "user6"},
    {&D::user7, "user7"}, {&D::user8, "user8"}, {&D::US7, "US7"}, {&D::SET_ALPHA, "SET ALPHA"},
    {&D::SET_BRAVO, "SET BRAVO"}, {&D::SET_CHAR, "SET CHAR"}, {&D::GET_CHAR, "GET CHAR"},
    {&D::GET_ALPHA, "GET ALPHA"}, {&D::GET_BRAVO, "GET BRAVO"}, {&D::RFGain, "RFGain"}, {&D::Power, "Power"},
    {&D::Filter, "Filter"}, {&D::Notch, "Notch"}, {&D::Band, "Band"}, {&D::Adesc, "Adesc"},
    {&D::Bdesc, "Bdesc"}, {&D::Memo3, "Memo3"}, {&D::Memo6, "Memo6"}, {&D::Memo5, "Memo5"},
    {&D::Memo4, "Memo4"}, {&D::GENOFF, "GENOFF"}, {&D::VFOA, "VFOA"}, {&D::VFOB, "VFOB"},
    {&D::RITON, "RITON"}, {&D::RITDOWN, "RITDOWN"}, {&D::RITUP, "RITUP"}, {&D::XITON, "XITON"},
    {&D::XITOFF, "XITOFF"}, {&D::XITDOWN, "XITDOWN"}, {&D::XITUP, "XITUP"}, {&D::SSScan, "SSScan"},
    {&D::SetFreq, "SetFreq"}, {&D::ReadFreq, "ReadFreq"}, {&D::ReadMode, "ReadMode"}, {&D::RTTY, "RTTY"},
    {&D::FMw, "FMw"}, {&D::FMn, "FMn"}, {&D::AM, "AM"}, {&D::CWn, "CWn"}, {&D::CWw, "CWw"}, {&D::LSB, "LSB"},
    {&D::USB, "USB"}, {&D::Alpha, "Alpha"}, {&D::Bravo, "Bravo"}, {&D::GetAF, "GetAF"}, {&D::GetRF, "GetRF"},
    {&D::USR1, "USR1"}, {&D::User1, "User1"}, {&D::User2, "User2"}, {&D::User3, "User3"},
    {&D::GetSMeter, "GetSMeter"}, {&D::GetFreq, "GetFreq"}, {&D::GenON, "GenON"},
};

}  // namespace

SliderRange RangeOf(const std::string& s) {
  SliderRange r;
  long long brace = vb::InStr(s, "{");
  if (brace == 0) return r;
  long long dash = vb::InStr(s, "-");
  auto top = vb::CInt(vb::Val(vb::Mid(s, brace + 1)));
  auto bottom = vb::CInt(vb::Val(dash ? vb::Mid(s, dash + 1) : s));
  r.given = true;
  r.fits = top && bottom;
  if (r.fits) r.top = *top, r.bottom = *bottom;
  return r;
}

std::string SliderTitlesTextOf(const RigDefinition& d) { return d.Memo3.size() < 6 ? kDefaultTitles : d.Memo3; }

std::vector<std::string> SliderTitlesFrom(const std::string& text) {
  std::vector<std::string> titles;
  for (size_t from = 0;;) {
    size_t comma = text.find(',', from);
    std::string title = vb::LTrim(vb::LCase(text.substr(from, comma - from)));
    if (!title.empty()) title = vb::UCase(title.substr(0, 1)) + title.substr(1);
    titles.push_back(std::move(title));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return titles;
}

LoadedRig Session::LoadRig(std::string_view name) {
  LoadedRig out;
  auto unread = [&](std::string message) {
    out.Problem = std::move(message);
    return out;
  };
  if (std::string damage = db::CheckRigDatabase(); !damage.empty()) return unread(RigDatabaseMessage(damage));
  db::Database base;
  if (!base.Open(db::kRigDatabase)) return unread(RigDatabaseMessage(base.Error()));
  // the name is a bound value: a quote in it cannot change the search
  db::Recordset rs = base.OpenQuery("SELECT * FROM rigsetup WHERE RigName = ?", {db::Value(std::string(name))});
  if (!rs.IsOpen()) return unread(RigDatabaseMessage(rs.Error()));
  if (!rs.HasCurrent()) return unread(MissingRigMessage(name));

  auto text = [&](std::string_view column) -> std::string {
    std::optional<db::Value> v = rs.Field(column);  // a column the table lacks reads as empty
    return v ? v->Text() : std::string();
  };
  auto flag = [&](std::string_view column) {
    std::optional<db::Value> v = rs.Field(column);
    return v && !v->IsNull() && v->ToBool();
  };

  // A new model starts from empty fields: a column without value never leaves the
  // previous model's command in place.
  RigDefinition d;
  out.Name = text("RigName");
  const std::string type = text("RigType");
  for (const auto& [field, column] : kColumns) d.*field = text(column);
  for (int n = 1; n <= 6; ++n) d.Meter[n] = text("Meter" + std::to_string(n));
  for (int n = 1; n <= 5; ++n) d.AGC[n] = text("AGC" + std::to_string(n));
  for (int n = 1; n <= 9; ++n) {
    d.Cap[n] = text("Cap" + std::to_string(n));
    d.FNT[n] = text("FNT" + std::to_string(n));
    d.Function[n] = text("Function" + std::to_string(n));
    d.Fdesc[n] = text("F" + std::to_string(n) + "desc");
  }
  for (int n = 1; n <= 7; ++n) d.Add[n] = text("Add" + std::to_string(n));
  d.SendAsHex = flag("SendAsHex");
  d.RevData = flag("RevData");

  // power texts: on before the first "/", off behind it
  if (d.Memo5.size() > 3) Halves(d.Memo5, d.PowerOnText, d.PowerOffText);

  RigDef = std::move(d);
  RigType = type;
  KeepModel(out.Name);
  // the side tone's range gives its scale, unless the family has its own
  if (SliderRange r = RangeOf(RigDef.Memo4); r.fits && r.given) ToneScale = r.top;
  if (std::optional<double> scale = Family().ToneScale()) ToneScale = *scale;
  out.Loaded = true;
  return out;
}

}  // namespace rig
