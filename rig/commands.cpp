// Symbolic commands: a name chooses a template of the rig definition (or one half of an
// on/off pair), the template is expanded from the values the window gives, and the bytes
// are written to the rig port.
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "rig/commands.h"
#include "rig/family.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"

namespace rig {

// How a symbolic name chooses its template text.
struct CommandEntry {
  enum Kind {
    Field,         // a field of the rig definition
    Manual,        // the serial monitor's typed command
    Transmit,      // "XSETALPHA"
    Receive,       // "XSETBRAVO"
    Nothing,       // known, no template
    FlagToggle,    // on/off halves chosen by a flag of the session
    StateToggle,   // ... by a toggle of Toggles, switched here
    SetToggle,     // ... by a toggle of Toggles the caller set
    FunctionKey,   // "XFN1".."XFN9"
    Meter,         // "ALC".."COMP", taken after the expansion
    Agc,           // "AGCOFF".."AGCSLOW", likewise
  };
  Kind kind = Nothing;
  std::string RigDefinition::* field = nullptr;
  bool query = false;   // only the text before "[" is sent
  bool clears = false;  // empties RcvBuffer
  int index = 0;        // toggle, key, meter or AGC number
  ToggleButton button = ToggleButton::None;
  Toggle toggle = Toggle::AutoInfo;  // StateToggle, SetToggle
};

namespace {

using Entry = CommandEntry;
using vb::Contains;
using vb::InStr;
using vb::Left;
using vb::Mid;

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
  void toggle(std::string_view name, Entry::Kind kind, std::string RigDefinition::* f, int index,
              ToggleButton button) {
    add(name, {kind, f, false, false, index, button});
  }
  void toggle(std::string_view name, Entry::Kind kind, std::string RigDefinition::* f, Toggle t) {
    add(name, {kind, f, false, false, 0, ToggleButton::None, t});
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

    // on/off toggles; index: the flag toggle's number
    toggle("xBand", Entry::FlagToggle, &D::Band, 0, ToggleButton::Band);
    toggle("XAUTOINFO", Entry::StateToggle, &D::GENOFF, Toggle::AutoInfo);
    toggle("XRCV", Entry::StateToggle, &D::Adesc, Toggle::Receive);
    toggle("XPROC", Entry::StateToggle, &D::Bdesc, Toggle::Processor);
    toggle("XRIT", Entry::SetToggle, &D::RITON, Toggle::Rit);
    toggle("XXIT", Entry::SetToggle, &D::XITON, Toggle::Xit);
    toggle("xUSER5", Entry::FlagToggle, &D::user5, 5, ToggleButton::User);
    toggle("xUSER6", Entry::FlagToggle, &D::user6, 6, ToggleButton::User);
    toggle("xUSER7", Entry::FlagToggle, &D::user7, 7, ToggleButton::User);
    toggle("xUSER8", Entry::FlagToggle, &D::user8, 8, ToggleButton::User);

    static const char* keys[] = {"XFN1", "XFN2", "XFN3", "XFN4", "XFN5", "XFN6", "XFN7", "XFN8", "XFN9"};
    for (int n = 1; n <= 9; ++n) toggle(keys[n - 1], Entry::FunctionKey, nullptr, n, ToggleButton::FunctionKey);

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

// The number of a text (leading number, blanks skipped), rounded half to even into 16 bits.
std::optional<int16_t> NumberOf(std::string_view s) { return vb::CInt(vb::Val(s)); }

// Decimal text of a whole number, "-" in front when negative, the same in every locale.
std::string WholeText(double v) {
  if (std::isfinite(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return vb::CStr(v);
}

// Filter offset of the "<FILTER>" value: -1100 .. +1100 over the slider's 0 .. 255.
std::string FilterOffset(float value) {
  double off = vb::RoundHalfEven(vb::Int(value) * 8.627451 + -1100);
  std::string digits = WholeText(std::fabs(off));
  while (digits.size() < 4) digits = "0" + digits;
  return (off < 0 ? "-" : "+") + digits;
}

struct Placeholder {
  using enum Level::Kind;
  const char* tag;
  int record;
  Level::Kind kind;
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

std::optional<bool> TransmitSwitchOf(std::string_view name) {
  if (name == "XSETALPHA") return true;
  if (name == "XSETBRAVO") return false;
  return std::nullopt;
}

std::optional<bool> KeySwitchOf(std::string_view name) {
  if (name == "XAL") return true;
  if (name == "XBR") return false;
  return TransmitSwitchOf(name);
}

bool Halves(const std::string& field, std::string& on, std::string& off) {
  long long p = InStr(field, "/");
  if (p == 0) return false;
  on = Left(field, p - 1);
  off = Mid(field, p + 1, 255);
  return true;
}

std::string Session::AddressText(const std::string& rigNumber) const {
  const std::string& n = rigNumber;
  if (n.size() == 1 && n[0] >= '1' && n[0] <= '7') return RigDef.Add[n[0] - '0'];
  return {};
}

bool Session::IsSplitKey(int n) const {
  return n >= 1 && n <= 9 && vb::UCase(RigDef.Cap[static_cast<size_t>(n)]) == "SPLT";
}

bool Session::SplitOn() const {
  for (int n = 1; n <= 9; ++n)
    if (IsSplitKey(n) && FunctionKeyOn[static_cast<size_t>(n)]) return true;
  return false;
}

void Session::SetSplitOn(bool on) {
  for (int n = 1; n <= 9; ++n)
    if (IsSplitKey(n)) FunctionKeyOn[static_cast<size_t>(n)] = on;
}

CommandResult Session::Command(std::string_view name, const CommandInputs& in) {
  CommandResult r;
  std::string cmd(name);
  const auto& words = Words().table;
  auto it = words.find(cmd);
  const Entry* entry = it == words.end() ? nullptr : &it->second;
  if (entry && !SelectTemplate(*entry, in, cmd, r)) return r;
  Expand(entry, in, cmd, r.Bytes);
  if (!r.Bytes.empty()) r.Written = Write(r.Bytes);
  // the frequency queries: the report of the frequency that comes next answers this one
  if (r.Written && (cmd == "XGETFREQ" || cmd == "XGETFREQB" || cmd == "XREADFREQ" || cmd == "XREADMODE"))
    Changes.Asked(Value::Frequency, Sequence);
  r.VfoSwap = r.Bytes == "SV;" && Quirks.Ftdx;
  // a family whose rig answers each command on its own: replies start afresh
  if (Family().RepliesPerCommand()) {
    RcvBuffer.clear();
    CivFrame.clear();
  }
  return r;
}

std::string Session::ReceiveCommand(const CommandInputs& in) {
  const ReplySpecRec kept = ReplySpec;
  std::string bytes = RigDef.Bravo;
  Expand(&Words().table.at("XSETBRAVO"), in, "XSETBRAVO", bytes);
  ReplySpec = kept;
  return bytes;
}

std::vector<LevelSetting> Session::LevelsSetBy(std::string_view bytes, CommandInputs in) {
  std::vector<LevelSetting> out;
  if (RigDef.SendAsHex) return out;
  static const struct {
    const char* name;
    const char* tag;
    int record;
  } kLevelCommands[] = {
      {"XAFGAIN", "<AFGAIN>", 5}, {"XMISC", "<MISC>", 4},        {"XRFGAIN", "<RFGAIN>", 6},
      {"XPOWER", "<POWER>", 7},   {"XFILTER", "<FILTER>", 8},    {"XNOTCH", "<NOTCH>", 9},
      {"XSENDALPHA", "<ALPHA>", 10}, {"XSENDBRAVO", "<BRAVO>", 2}, {"XSENDCHAR", "<CHAR>", 0},
  };
  const auto& words = Words().table;
  const ReplySpecRec kept = ReplySpec;  // the expansions below leave the expected reply as it was
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find(';', start);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string command(bytes.substr(start, end - start));
    start = end;
    for (const auto& l : kLevelCommands) {
      auto it = words.find(l.name);
      if (it == words.end() || !it->second.field) continue;
      const std::string& tpl = RigDef.*(it->second.field);
      const size_t tag = tpl.find(l.tag);
      if (tag == 0 || tag == std::string::npos || command.compare(0, tag, tpl, 0, tag) != 0) continue;
      // the number behind the command's own letters, then the template's own text again
      size_t i = tag;
      if (i < command.size() && (command[i] == '+' || command[i] == '-')) ++i;
      const size_t digits = i;
      while (i < command.size() && command[i] >= '0' && command[i] <= '9') ++i;
      if (i == digits || i - digits > 9) continue;
      const double v = std::stod(command.substr(tag, i - tag));
      in.Sliders[static_cast<size_t>(l.record)].Value = static_cast<float>(v);
      std::string again = tpl;
      Expand(&it->second, in, l.name, again);
      if (again == command) out.push_back({l.record, v});
    }
  }
  ReplySpec = kept;
  return out;
}

bool Session::SelectTemplate(const CommandEntry& e, const CommandInputs& in, std::string& cmd, CommandResult& r) {
  RigDefinition& d = RigDef;
  std::string& tpl = r.Bytes;

  // toggles: the on half or the off half, as the flag or the toggle state says; a field
  // without both halves is sent whole
  std::string on, off;
  auto halves = [&](const std::string& field) {
    if (Halves(field, on, off)) return true;
    tpl = field;
    return false;
  };
  auto light = [&](bool state) {
    r.Toggle = e.button;
    r.ToggleIndex = e.index;
    r.ToggleOn = state;
  };
  auto byFlag = [&](const std::string& field, bool& flag) {
    if (!halves(field)) return;
    flag = !flag;
    light(flag);
    tpl = flag ? on : off;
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
    case Entry::Receive:
      tpl = e.kind == Entry::Transmit ? RigDef.Alpha : RigDef.Bravo;
      RcvBuffer.clear();
      break;
    case Entry::Nothing:
      if (e.clears) RcvBuffer.clear();
      break;
    case Entry::FlagToggle:
      byFlag(d.*(e.field), e.index == 0 ? BandToggleOn : UserToggleOn[e.index]);
      break;
    case Entry::StateToggle: {
      if (!halves(d.*(e.field))) break;
      bool& state = Toggles[e.toggle];
      state = !state;
      r.Switched = e.toggle;
      tpl = state ? on : off;
      break;
    }
    case Entry::SetToggle:
      if (halves(d.*(e.field))) tpl = Toggles[e.toggle] ? on : off;
      break;
    case Entry::FunctionKey: {
      int n = e.index;
      const std::string text = d.Function[n];
      byFlag(text, FunctionKeyOn[n]);
      // a key described as a query asks for the frequency, the S-meter or the mode
      std::string desc = vb::UCase(d.Fdesc[n]);
      if (Contains(desc, "GET FREQ")) cmd = "XGETFREQ";
      if (Contains(desc, "GET S METER")) cmd = "XGETSMETER";
      if (Contains(desc, "GET MODE")) cmd = "XREADMODE";
      // the value marker gives way to the key's value, the text behind it stays
      long long p = InStr(text, "<");
      if (p > 0) {
        const std::string& value = in.KeyValues[n];
        if (value.empty()) {
          tpl.clear();
          r.Refusal = kValueNotSet;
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

void Session::Expand(const CommandEntry* e, const CommandInputs& in, const std::string& cmd, std::string& tpl) {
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

  // 3. the rig address chosen by the rig number
  if (size_t p = tpl.find("<ADDR>"); p != std::string::npos)
    tpl = vb::Trim(tpl.substr(0, p) + AddressText(in.RigNumber) + tpl.substr(p + 6));

  // 4. slider values, first occurrence of each placeholder
  const bool ftdx = Quirks.Ftdx;
  const RigFamily& family = Family();
  for (const Placeholder& ph : kPlaceholders) {
    size_t pos = tpl.find(ph.tag);
    if (pos == std::string::npos) continue;
    const size_t tagLength = std::char_traits<char>::length(ph.tag);
    const SliderValues& rec = in.Sliders[ph.record];
    const bool tone = ph.kind == Placeholder::Tone;
    // a side-tone scale of 0 makes every scaled value 0
    auto scaled = [&](double v) { return ToneScale == 0 ? 0.0 : v / (1000.0 / ToneScale); };

    // the command in front of the placeholder (behind a ";" of a command before it): a
    // family may know its scale better than the range can say
    std::string command = tpl.substr(0, pos);
    if (size_t semicolon = command.rfind(';'); semicolon != std::string::npos) command.erase(0, semicolon + 1);
    auto own = [&] { return family.OwnScale(command, ph.kind, rec.Value, ToneScale); };
    if (std::optional<std::string> steps = tone ? own() : std::nullopt) {
      if (size_t brace = tpl.find('{'); brace != std::string::npos) tpl.resize(brace);
      tpl = vb::Trim(Left(tpl, static_cast<long long>(pos)) + *steps +
                     Mid(tpl, static_cast<long long>(pos + tagLength) + 1, 255));
      continue;
    }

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
    if (d.SendAsHex || family.HexLevel(ph.kind)) {  // hexadecimal
      double n = vb::Val(v);
      if (const double step = family.LevelStep(ph.kind); step != 1) n = vb::Int(n / step);
      if (std::fabs(n) < 2147483648.0) {
        v = vb::Hex(static_cast<long long>(n));
        if (v.size() == 1) v = "0" + v;
      }
    }
    if (ph.kind == Placeholder::Power && ftdx) ranged = false;
    const bool threeDigits =
        ph.kind == Placeholder::Gain || ph.kind == Placeholder::Misc || ph.kind == Placeholder::Power;
    if (threeDigits && !d.SendAsHex && !ranged && v.size() == 2) v = "0" + v;
    if (ph.kind == Placeholder::Filter && !d.SendAsHex && !ranged) v = own().value_or(FilterOffset(rec.Value));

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

}  // namespace rig
