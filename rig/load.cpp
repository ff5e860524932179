// Loading the selected model's definition from the rig database.
#include "platform/basic/vb.h"
#include "platform/db/db.h"
#include "rig/rig_database.h"
#include "rig/session.h"

namespace rig {

namespace {

constexpr const char* kDefaultTitles =
    "CW SPeed, CW Tone, N/A, N/A, N/A, SH Filter, Audio Gain, RF Gain, Power, Filter, Notch";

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
  d.AFGain = text("AFGain");
  d.USER4 = text("USER4");
  d.user5 = text("user5");
  d.user6 = text("user6");
  d.user7 = text("user7");
  d.user8 = text("user8");
  d.US7 = text("US7");
  d.SET_ALPHA = text("SET ALPHA");
  d.SET_BRAVO = text("SET BRAVO");
  d.SET_CHAR = text("SET CHAR");
  d.GET_CHAR = text("GET CHAR");
  d.GET_ALPHA = text("GET ALPHA");
  d.GET_BRAVO = text("GET BRAVO");
  d.RFGain = text("RFGain");
  d.Power = text("Power");
  d.Filter = text("Filter");
  d.Notch = text("Notch");
  d.Band = text("Band");
  d.Adesc = text("Adesc");
  d.Bdesc = text("Bdesc");
  d.Memo3 = text("Memo3");
  d.Memo6 = text("Memo6");
  d.Memo5 = text("Memo5");
  d.Memo4 = text("Memo4");
  for (int n = 1; n <= 6; ++n) d.Meter[n] = text("Meter" + std::to_string(n));
  for (int n = 1; n <= 5; ++n) d.AGC[n] = text("AGC" + std::to_string(n));
  d.GENOFF = text("GENOFF");
  d.VFOA = text("VFOA");
  d.VFOB = text("VFOB");
  d.RITON = text("RITON");
  d.RITDOWN = text("RITDOWN");
  d.RITUP = text("RITUP");
  d.XITON = text("XITON");
  d.XITOFF = text("XITOFF");
  d.XITDOWN = text("XITDOWN");
  d.XITUP = text("XITUP");
  d.SSScan = text("SSScan");
  for (int n = 1; n <= 9; ++n) {
    d.Cap[n] = text("Cap" + std::to_string(n));
    d.FNT[n] = text("FNT" + std::to_string(n));
  }
  d.SetFreq = text("SetFreq");
  d.ReadFreq = text("ReadFreq");
  d.ReadMode = text("ReadMode");
  d.RTTY = text("RTTY");
  d.FMw = text("FMw");
  d.FMn = text("FMn");
  std::string type = text("RigType");
  d.AM = text("AM");
  d.CWn = text("CWn");
  d.CWw = text("CWw");
  d.LSB = text("LSB");
  d.USB = text("USB");
  for (int n = 1; n <= 9; ++n) {
    d.Function[n] = text("Function" + std::to_string(n));
    d.Fdesc[n] = text("F" + std::to_string(n) + "desc");
  }
  d.Alpha = text("Alpha");
  d.Bravo = text("Bravo");
  d.SendAsHex = flag("SendAsHex");
  d.RevData = flag("RevData");
  d.GetAF = text("GetAF");
  d.GetRF = text("GetRF");
  d.USR1 = text("USR1");
  d.User1 = text("User1");
  d.User2 = text("User2");
  d.User3 = text("User3");
  d.GetSMeter = text("GetSMeter");
  d.GetFreq = text("GetFreq");
  for (int n = 1; n <= 7; ++n) d.Add[n] = text("Add" + std::to_string(n));
  d.GenON = text("GenON");

  // power texts: on before the first "/", off behind it
  if (d.Memo5.size() > 3) Halves(d.Memo5, d.PowerOnText, d.PowerOffText);

  RigDef = std::move(d);
  RigType = type;
  KeepModel(out.Name);
  // the side tone's range gives its scale; an ICOM rig has its own
  if (SliderRange r = RangeOf(RigDef.Memo4); r.fits && r.given) ToneScale = r.top;
  if (vb::UCase(RigType) == "ICOM") ToneScale = 254;
  out.Loaded = true;
  return out;
}

}  // namespace rig
