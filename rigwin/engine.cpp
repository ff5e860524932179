#include "rigwin/engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "main/rig_form.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "rigwin/debug_form.h"
#include "rigwin/rig_database.h"

namespace rig {

// How a symbolic name chooses its template text.
struct CommandEntry {
  enum Kind {
    Field,         // a field of the rig definition
    Manual,        // the serial monitor's typed command
    Transmit,      // "XSETALPHA"
    Receive,       // "XSETBRAVO"
    Nothing,       // known, no template
    FlagToggle,    // on/off halves chosen by a flag
    ColourToggle,  // ... by the button's face colour
    LampToggle,    // ... by a lamp the caller set
    FunctionKey,   // "XFN1".."XFN9"
    Meter,         // "ALC".."COMP", taken after the expansion
    Agc,           // "AGCOFF".."AGCSLOW", likewise
  };
  Kind kind = Nothing;
  std::string RigDefinition::* field = nullptr;
  bool query = false;   // only the text before "[" is sent
  bool clears = false;  // empties RcvBuffer
  int index = 0;        // toggle, key, meter or AGC number
};

namespace {

using Entry = CommandEntry;
using vb::InStr;
using vb::Left;
using vb::Mid;

constexpr const char* kDefaultShortNames = "cw tn na na na sh af rf pw fl nt";
constexpr const char* kDefaultTitles =
    "CW SPeed, CW Tone, N/A, N/A, N/A, SH Filter, Audio Gain, RF Gain, Power, Filter, Notch";
constexpr const char* kValueNotSet = "Value not set. Right click on button and enter the value to be sent";
// "<F?VAL>", the marker a function text carries for its key's value
constexpr long long kValueMarkerLength = 7;

struct Vocabulary {
  std::unordered_map<std::string_view, Entry> table;
  std::vector<std::string_view> names;  // in the order of the tables

  void add(std::string_view name, Entry e) {
    table.emplace(name, e);
    names.push_back(name);
  }
  void field(std::string_view name, std::string RigDefinition::* f, bool query, bool clears) {
    add(name, {Entry::Field, f, query, clears, 0});
  }

  Vocabulary() {
    using D = RigDefinition;
    // fields of the rig definition; "query" fields are sent without their reply description
    field("XGETALPHA", &D::GET_ALPHA, true, true);
    field("XGETCHAR", &D::GET_CHAR, true, true);
    field("XGETBRAVO", &D::GET_BRAVO, true, true);
    field("XGETAF", &D::GetAF, true, true);
    field("XGETMISC", &D::USR1, true, true);
    field("XGETRF", &D::GetRF, true, true);
    field("XGETPOWER", &D::User1, true, true);
    field("XGETNOTCH", &D::User3, true, true);
    field("XGETFILTER", &D::User2, true, true);
    field("XRITDOWN", &D::RITDOWN, false, true);
    field("XRITUP", &D::RITUP, false, true);
    field("XXITDOWN", &D::XITDOWN, false, true);
    field("XXITUP", &D::XITUP, false, true);
    field("XSETGEN", &D::GenON, false, true);
    field("XSETHAM", &D::SSScan, false, true);
    field("XGETFREQB", &D::ReadFreq, false, true);
    field("XGETFREQ", &D::GetFreq, false, true);
    field("XGETSMETER", &D::GetSMeter, false, true);
    field("XSENDALPHA", &D::SET_ALPHA, false, true);
    field("XSENDBRAVO", &D::SET_BRAVO, false, true);
    field("XSENDCHAR", &D::SET_CHAR, false, true);
    field("XAFGAIN", &D::AFGain, false, false);
    field("XMISC", &D::USER4, false, false);
    field("XSIDETONE", &D::Memo4, false, false);
    field("XRFGAIN", &D::RFGain, false, false);
    field("XPOWER", &D::Power, false, false);
    field("XFILTER", &D::Filter, false, false);
    field("XNOTCH", &D::Notch, false, false);
    field("XVFOA", &D::VFOA, false, false);
    field("XVFOB", &D::VFOB, false, false);
    field("XSETFREQ", &D::SetFreq, false, false);
    field("XSSSCAN", &D::SSScan, false, false);
    field("XREADFREQ", &D::ReadFreq, false, false);
    field("XRTTY", &D::RTTY, false, false);
    field("XFMW", &D::FMw, false, false);
    field("XFMN", &D::FMn, false, false);
    field("XAM", &D::AM, false, false);
    field("XCWN", &D::CWn, false, false);
    field("XCWW", &D::CWw, false, false);
    field("XLSB", &D::LSB, false, false);
    field("XUSB", &D::USB, false, false);
    field("XAL", &D::Alpha, false, false);
    field("XBR", &D::Bravo, false, false);
    field("XREADMODE", &D::ReadMode, false, true);

    add("ManString", {Entry::Manual, nullptr, false, true, 0});
    add("XSETALPHA", {Entry::Transmit, nullptr, false, true, 0});
    add("XSETBRAVO", {Entry::Receive, nullptr, false, true, 0});
    for (auto n : {"XMEMCH", "XMEMTOVFO", "XVFOTOMEM"}) add(n, {Entry::Nothing, nullptr, false, true, 0});
    for (auto n : {"XSETFREQB", "XGEN", "XMEMO6"}) add(n, {Entry::Nothing, nullptr, false, false, 0});

    // on/off toggles; index: the toggle's number (flags), panel button (colours) or lamp
    add("xBand", {Entry::FlagToggle, &D::Band, false, false, 0});
    add("XAUTOINFO", {Entry::ColourToggle, &D::GENOFF, false, false, 13});
    add("XRCV", {Entry::ColourToggle, &D::Adesc, false, false, 12});
    add("XPROC", {Entry::ColourToggle, &D::Bdesc, false, false, 11});
    add("XRIT", {Entry::LampToggle, &D::RITON, false, false, 33});
    add("XXIT", {Entry::LampToggle, &D::XITON, false, false, 34});
    add("xUSER5", {Entry::FlagToggle, &D::user5, false, false, 5});
    add("xUSER6", {Entry::FlagToggle, &D::user6, false, false, 6});
    add("xUSER7", {Entry::FlagToggle, &D::user7, false, false, 7});
    add("xUSER8", {Entry::FlagToggle, &D::user8, false, false, 8});

    static const char* keys[] = {"XFN1", "XFN2", "XFN3", "XFN4", "XFN5", "XFN6", "XFN7", "XFN8", "XFN9"};
    for (int n = 1; n <= 9; ++n) add(keys[n - 1], {Entry::FunctionKey, nullptr, false, false, n});

    static const char* meters[] = {"ALC", "PWR", "SWR", "ID", "VDD", "COMP"};
    for (int n = 1; n <= 6; ++n) add(meters[n - 1], {Entry::Meter, nullptr, false, false, n});
    static const char* agcs[] = {"AGCOFF", "AGCAUTO", "AGCFAST", "AGCMED", "AGCSLOW"};
    for (int n = 1; n <= 5; ++n) add(agcs[n - 1], {Entry::Agc, nullptr, false, false, n});
  }
};

const Vocabulary& Words() {
  static const Vocabulary v;
  return v;
}

using vb::Contains;

// The number of a text (leading number, blanks skipped), rounded half to even into 16 bits.
std::optional<int16_t> NumberOf(std::string_view s) { return vb::CInt(vb::Val(s)); }

// Decimal text of a whole number, "-" in front when negative, the same in every locale.
std::string WholeText(double v) {
  if (std::isfinite(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return vb::CStr(v);
}

// The on half of a toggle field (before the first "/") and the off half (behind it, at
// most 255 characters). False when the field holds no "/".
bool Halves(const std::string& field, std::string& on, std::string& off) {
  long long p = InStr(field, "/");
  if (p == 0) return false;
  on = Left(field, p - 1);
  off = Mid(field, p + 1, 255);
  return true;
}

// Filter offset of the "<FILTER>" value: -1100 .. +1100 over the slider's 0 .. 255.
std::string FilterOffset(float value) {
  double off = vb::RoundHalfEven(vb::Int(value) * 8.627451 + -1100);
  std::string digits = WholeText(std::fabs(off));
  while (digits.size() < 4) digits = "0" + digits;
  return (off < 0 ? "-" : "+") + digits;
}

struct Placeholder {
  const char* tag;
  int record;
  enum Kind { Gain, Tone, Misc, Power, Filter, Plain } kind;
};

// In the order in which they are filled.
constexpr Placeholder kPlaceholders[] = {
    {"<AFGAIN>", 5, Placeholder::Gain},  {"<TONE>", 3, Placeholder::Tone},   {"<MISC>", 4, Placeholder::Misc},
    {"<RFGAIN>", 6, Placeholder::Gain},  {"<POWER>", 7, Placeholder::Power}, {"<FILTER>", 8, Placeholder::Filter},
    {"<NOTCH>", 9, Placeholder::Plain},  {"<ALPHA>", 10, Placeholder::Plain}, {"<BRAVO>", 2, Placeholder::Plain},
    {"<CHAR>", 0, Placeholder::Plain},
};

}  // namespace

const std::vector<std::string_view>& SymbolicNames() { return Words().names; }

// ---------------------------------------------------------------------------- SendData

void Engine::SendData(std::string_view name) {
  mainwin::RigForm& f = F();
  if (!f.StartedFlag) return;
  if (f.Rport.Text() == "0") return;

  std::string cmd(name);
  std::string tpl;
  const auto& words = Words().table;
  auto it = words.find(cmd);
  const Entry* entry = it == words.end() ? nullptr : &it->second;
  if (entry && !SelectTemplate(*entry, cmd, tpl)) return;
  Expand(entry, cmd, tpl);
  Transmit(tpl);
}

bool Engine::SelectTemplate(const CommandEntry& e, std::string& cmd, std::string& tpl) {
  mainwin::RigForm& f = F();
  RigDefinition& d = RigDef;

  // toggles: the on half or the off half, as the flag, the face colour or the lamp says; a
  // field without both halves is sent whole
  std::string on, off;
  auto halves = [&](const std::string& field) {
    if (Halves(field, on, off)) return true;
    tpl = field;
    return false;
  };
  auto byFlag = [&](const std::string& field, bool& flag, widgets::CandyButton& button) {
    if (!halves(field)) return;
    flag = !flag;
    button.ColorButtonUp = flag ? f.LitColor : f.UnlitColor;
    tpl = flag ? on : off;
  };
  // the panel button of a flag toggle: 0 "xBand", 5..8 "xUSER5".."xUSER8"
  auto panelButton = [&](int toggle) -> widgets::CandyButton& {
    switch (toggle) {
      case 0: return f.CandyButton1(6);
      case 5: return f.CandyButton1(0);
      case 6: return f.CandyButton1(1);
      case 7: return f.CandyButton1(4);
      default: return f.Command42;
    }
  };

  switch (e.kind) {
    case Entry::Field: {
      const std::string& v = d.*(e.field);
      tpl = e.query ? v.substr(0, v.find('[')) : v;
      if (e.clears) RcvBuffer.clear();
      break;
    }
    case Entry::Manual:
      tpl = ManualCommand;
      RcvBuffer.clear();
      break;
    case Entry::Transmit:
    case Entry::Receive: {
      const bool transmit = e.kind == Entry::Transmit;
      f.XmitDot1.Visible = transmit;
      f.TuneIt.ColorButtonUp = transmit ? f.LitColor : f.UnlitColor;
      f.Switch();
      tpl = transmit ? RigDef.Alpha : RigDef.Bravo;
      RcvBuffer.clear();
      break;
    }
    case Entry::Nothing:
      if (e.clears) RcvBuffer.clear();
      break;
    case Entry::FlagToggle: {
      bool& flag = e.index == 0 ? BandToggleOn : UserToggleOn[e.index];
      byFlag(d.*(e.field), flag, panelButton(e.index));
      break;
    }
    case Entry::ColourToggle: {
      if (!halves(d.*(e.field))) break;
      auto& button = f.CandyButton1(e.index);
      bool wasOff = button.ColorButtonUp() == f.UnlitColor;
      button.ColorButtonUp = wasOff ? f.LitColor : f.UnlitColor;
      tpl = wasOff ? on : off;
      break;
    }
    case Entry::LampToggle: {
      if (!halves(d.*(e.field))) break;
      bool shown = e.index == 33 ? f.Shape33.Visible() : f.Shape34.Visible();
      tpl = shown ? on : off;
      break;
    }
    case Entry::FunctionKey: {
      int n = e.index;
      widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                      &f.Command7, &f.Command19, &f.Command20, &f.Command21};
      const std::string text = d.Function[n];
      byFlag(text, FunctionKeyOn[n], *keys[n - 1]);
      // a key described as a query asks for the frequency, the S-meter or the mode
      std::string desc = vb::UCase(d.Fdesc[n]);
      if (Contains(desc, "GET FREQ")) cmd = "XGETFREQ";
      if (Contains(desc, "GET S METER")) cmd = "XGETSMETER";
      if (Contains(desc, "GET MODE")) cmd = "XREADMODE";
      // the value marker gives way to the key's value, the text behind it stays
      long long p = InStr(text, "<");
      if (p > 0) {
        std::string value = f.Text5(n - 1).Text();
        if (value.empty()) {
          ui::MsgBox(kValueNotSet, ui::vbOKOnly);
          return false;
        }
        tpl = Left(text, p - 1) + value + Mid(text, p + kValueMarkerLength, 255);
      }
      break;
    }
    case Entry::Meter:
    case Entry::Agc:
      break;  // their texts are taken after the expansion
  }
  return true;
}

void Engine::Expand(const CommandEntry* e, const std::string& cmd, std::string& tpl) {
  mainwin::RigForm& f = F();
  const RigDefinition& d = RigDef;

  // 1. reply description [s-n]t: only the command before "[" is sent
  size_t open = tpl.find('[');
  if (open == std::string::npos) {
    ReplySpec = {};
  } else if (size_t close = tpl.find(']'); close == std::string::npos) {
    tpl.resize(open);
  } else {
    std::string ucmd = vb::UCase(cmd);
    if (ucmd.size() == 4 && ucmd.compare(0, 3, "XFN") == 0 && ucmd[3] >= '1' && ucmd[3] <= '8') {
      const std::string& fn = d.Function[ucmd[3] - '0'];
      if (fn == "0000000003[1-8]10") ReplySpec.Kind = "F";
      else if (fn == "0000000003[9-2]10") ReplySpec.Kind = "M";
    }
    if (auto total = NumberOf(std::string_view(tpl).substr(close + 1))) ReplySpec.Total = *total;
    if (ucmd == "XGETFREQ" || ucmd == "XGETFREQB") ReplySpec.Kind = "F";
    else if (ucmd == "XGETSMETER") ReplySpec.Kind = "S";
    else if (ucmd == "XREADMODE") ReplySpec.Kind = "M";
    size_t dash = tpl.find('-', open + 1);
    if (dash == std::string::npos) {
      if (auto count = NumberOf(std::string_view(tpl).substr(open + 1))) ReplySpec.Count = *count;
    } else {
      if (auto start = NumberOf(std::string_view(tpl).substr(open + 1, dash - open - 1))) ReplySpec.Start = *start;
      if (auto count = NumberOf(std::string_view(tpl).substr(dash + 1))) ReplySpec.Count = *count;
    }
    tpl.resize(open);
  }

  // 2. blanks carry no meaning
  for (size_t p; (p = tpl.find(' ')) != std::string::npos;) tpl = tpl.substr(0, p) + Mid(tpl, p + 2, 255);

  // 3. the rig address chosen by RIGNUMBER
  if (size_t p = tpl.find("<ADDR>"); p != std::string::npos) {
    std::string address;
    const std::string& n = f.RIGNUMBER;
    if (n.size() == 1 && n[0] >= '1' && n[0] <= '7') address = d.Add[n[0] - '0'];
    tpl = vb::Trim(tpl.substr(0, p) + address + tpl.substr(p + 6));
  }

  // 4. slider values, first occurrence of each placeholder
  const bool ftdx = Contains(vb::UCase(f.RigName), "FT-DX");
  const bool tentec = vb::UCase(RigType) == "TEN-TEC";
  for (const Placeholder& ph : kPlaceholders) {
    size_t pos = tpl.find(ph.tag);
    if (pos == std::string::npos) continue;
    const size_t tagLength = std::char_traits<char>::length(ph.tag);
    const widgets::SliderRec& rec = f.Sliders[ph.record];
    const bool tone = ph.kind == Placeholder::Tone;
    // a side-tone scale of 0 makes every scaled value 0
    auto scaled = [&](double v) { return ToneScale == 0 ? 0.0 : v / (1000.0 / ToneScale); };

    const double base = tone ? vb::Int(scaled(rec.Value)) : vb::Int(rec.Value);
    std::string v = WholeText(base);
    bool ranged = false;

    if (v.size() == 1) v = "0" + v;  // two digits
    if (ftdx && v.size() == 2 && (ph.kind == Placeholder::Gain || ph.kind == Placeholder::Plain))
      v = "0" + v;  // FT-DX width
    if (ph.kind == Placeholder::Misc) {
      if (ftdx && Contains(tpl, "+")) {  // signed four-digit form
        if (base >= 0 && v.size() == 2) {
          v = "00" + v;
        } else if (base < 0) {
          std::string digits = v.substr(1);
          while (digits.size() < 4) digits = "0" + digits;
          v = "-" + digits;
        }
      }
      if (base >= 0 && v.size() == 4) v = "+" + v;  // plus sign
    }
    if (size_t brace = tpl.find('{'); brace != std::string::npos) {  // range suffix
      tpl.resize(brace);
      ranged = ph.kind != Placeholder::Plain;
      double top = rec.TopValue, bottom = rec.BottomValue;
      if (tone) top = scaled(top), bottom = scaled(bottom);
      if ((top > 99 || bottom > 99) && v.size() == 2) v = "0" + v;
    }
    const bool alwaysHex = tentec && (ph.kind == Placeholder::Power || ph.kind == Placeholder::Filter ||
                                      ph.kind == Placeholder::Plain);
    if (d.SendAsHex || alwaysHex) {  // hexadecimal
      double n = vb::Val(v);
      if (tentec) n = vb::Int(n / (ph.kind == Placeholder::Filter ? 6.9 : 2));
      if (std::fabs(n) < 2147483648.0) {
        v = vb::Hex(static_cast<long long>(n));
        if (v.size() == 1) v = "0" + v;
      }
    }
    if (ph.kind == Placeholder::Power && ftdx) ranged = false;
    const bool threeDigits =
        ph.kind == Placeholder::Gain || ph.kind == Placeholder::Misc || ph.kind == Placeholder::Power;
    if (threeDigits && !d.SendAsHex && !ranged && v.size() == 2) v = "0" + v;
    if (ph.kind == Placeholder::Filter && !d.SendAsHex && !ranged) v = FilterOffset(rec.Value);

    tpl = vb::Trim(Left(tpl, static_cast<long long>(pos)) + v + Mid(tpl, static_cast<long long>(pos + tagLength) + 1, 255));
  }

  // 5. meter and AGC names take their texts as stored
  if (e && e->kind == Entry::Meter) {
    MeterNumber = "0";
    tpl = d.Meter[e->index];
    if (size_t brace = tpl.find('{'); brace != std::string::npos) {
      MeterNumber = tpl.substr(brace + 1, 1);
      tpl.resize(brace);
    }
  } else if (e && e->kind == Entry::Agc) {
    tpl = d.AGC[e->index];
  }

  // 6. hexadecimal pairs become bytes
  if (d.SendAsHex) tpl = PairsToBytes(tpl);  // a bad pair spoils the whole command
}

void Engine::Transmit(const std::string& out) {
  mainwin::RigForm& f = F();
  // 7. echo
  if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(out);
  // 8. only to the selected rig port, and only while it is open
  comm::CommPort& port = f.MSComm1;
  if (!out.empty() && vb::Val(f.Rport.Text()) == port.CommPortNumber() && port.PortOpen()) port.Output(out);
  // 9. an FT-DX VFO swap: lamps dark, the rig settles, its status refreshes the VFO state
  if (out == "SV;" && Contains(vb::UCase(f.RigName), "FT-DX")) {
    f.Shape29.Visible = false;
    f.VFOA.ColorButtonUp = f.UnlitColor;
    f.Shape30.Visible = false;
    f.VFOB.ColorButtonUp = f.UnlitColor;
    ui::FormRef<mainwin::RigForm> alive(&f);
    clk::Wait(0.5);
    if (!alive) return;
    if (f.MSComm1.PortOpen()) f.MSComm1.Output("IF;");
    f.Shape29.Visible = true;
    f.VFOA.ColorButtonUp = f.LitColor;
  }
  // 10. Ten-Tec replies start afresh after each command
  if (vb::UCase(RigType) == "TEN-TEC") {
    RcvBuffer.clear();
    CivFrame.clear();
  }
}

// ---------------------------------------------------------------------------- SetRig

bool Engine::SetRig(std::string_view) {
  mainwin::RigForm& f = F();
  RigDefProblem.clear();
  if (f.RigName == "NONE") return false;
  if (vb::Trim(f.RigName).empty()) return false;  // no rig chosen either (a port without one)

  // A damaged database, or one without the rig's row: the operator is told once, and the
  // station is not switched on for this rig.
  auto unread = [&](std::string message) {
    RigDefProblem = message;
    SayRigDatabaseProblem(message);
    return false;
  };
  if (std::string damage = db::CheckRigDatabase(); !damage.empty()) return unread(RigDatabaseMessage(damage));
  db::Database base;
  if (!base.Open(db::kRigDatabase)) return unread(RigDatabaseMessage(base.Error()));
  // the name is a bound value: a quote in it cannot change the search
  db::Recordset rs = base.OpenQuery("SELECT * FROM rigsetup WHERE RigName = ?", {db::Value(f.RigName)});
  if (!rs.IsOpen()) return unread(RigDatabaseMessage(rs.Error()));
  if (!rs.HasCurrent()) return unread(MissingRigMessage(f.RigName));
  RigDbMessageSaid.clear();  // a later problem is news again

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
  std::string name = text("RigName");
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
  f.RigName = name;
  RigType = type;

  // short names of the sliders
  f.Label2.Caption = RigDef.SSScan.empty() ? kDefaultShortNames : RigDef.SSScan;

  // slider titles: lower case, leading blanks gone, first letter capital
  SliderTitlesText = RigDef.Memo3;
  if (SliderTitlesText.size() < 6) SliderTitlesText = kDefaultTitles;
  SliderTitles.clear();
  for (size_t from = 0;;) {
    size_t comma = SliderTitlesText.find(',', from);
    std::string title = vb::LTrim(vb::LCase(SliderTitlesText.substr(from, comma - from)));
    if (!title.empty()) title = vb::UCase(title.substr(0, 1)) + title.substr(1);
    SliderTitles.push_back(std::move(title));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }

  // function keys: captions and starting values
  widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                  &f.Command7, &f.Command19, &f.Command20, &f.Command21};
  for (int n = 1; n <= 9; ++n) keys[n - 1]->Caption = RigDef.Cap[n].empty() ? std::to_string(n) : RigDef.Cap[n];
  for (int i = 0; i <= 8; ++i) f.Text5(i).Text = "";
  for (int n = 1; n <= 9; ++n)
    if (!RigDef.FNT[n].empty()) f.Text5(n - 1).Text = RigDef.FNT[n];

  // slider ranges from the range suffixes: {top-bottom}
  struct Range {
    bool given = false;  // the text holds "{"
    bool fits = true;    // both bounds are 16-bit numbers
    int16_t top = 255, bottom = 0;
  };
  auto range = [](const std::string& s) {
    Range r;
    long long brace = InStr(s, "{");
    if (brace == 0) return r;
    long long dash = InStr(s, "-");
    auto top = NumberOf(Mid(s, brace + 1));
    auto bottom = NumberOf(dash ? Mid(s, dash + 1) : s);
    r.given = true;
    r.fits = top && bottom;
    if (r.fits) r.top = *top, r.bottom = *bottom;
    return r;
  };
  // a bound that does not fit leaves that slider as it was
  auto apply = [&](const std::string& s, widgets::SliderRec& rec, ui::ScrollBar& bar) {
    Range r = range(s);
    if (!r.fits) return;
    rec.TopValue = r.top;
    rec.BottomValue = r.bottom;
    bar.Max = r.bottom;
    bar.Min = r.top;
  };
  auto& S = f.Sliders;
  // a bar whose value the new range moves sends nothing to the rig: the operator did not
  // move it
  const bool echoLock = SliderEchoLock;
  SliderEchoLock = true;
  apply(RigDef.Notch, S[9], f.Knotch);
  apply(RigDef.Power, S[7], f.PGain);
  apply(RigDef.SET_ALPHA, S[10], f.VScroll1(2));
  apply(RigDef.SET_BRAVO, S[2], f.VScroll1(1));
  apply(RigDef.SET_CHAR, S[0], f.VScroll1(3));
  apply(RigDef.Filter, S[8], f.Filter);
  apply(RigDef.AFGain, S[5], f.AFGain);
  // the side tone: top 1000 on the record, 999 on its bar; the range's top is the scale
  if (Range r = range(RigDef.Memo4); r.fits) {
    S[3].TopValue = 1000;
    S[3].BottomValue = r.given ? r.bottom : 0;
    f.VScroll2.Max = r.given ? r.bottom : 0;
    f.VScroll2.Min = 999;
    if (r.given) ToneScale = r.top;
  }
  if (vb::UCase(RigType) == "ICOM") ToneScale = 254;
  apply(RigDef.USER4, S[4], f.VOX);
  apply(RigDef.RFGain, S[6], f.RFGain);
  SliderEchoLock = echoLock;

  f.Caption = f.RigName;
  f.Label10.Caption = "ALC";
  SendData("ALC");

  // the TS-520's dial offset follows the mode
  if (vb::UCase(f.RigName) == "TS-520") {
    const std::string& mode = f.Mode.Caption();
    if (Contains(mode, "USB")) DialOffset = "-1.5";
    else if (Contains(mode, "LSB")) DialOffset = "1.5";
    else if (Contains(mode, "CW")) DialOffset = "0";
  }
  return true;
}

}  // namespace rig
