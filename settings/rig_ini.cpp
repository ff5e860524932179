#include "settings/rig_ini.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace rigini {

namespace fs = std::filesystem;

namespace {

// True when the line has the shape of a key line: after blanks, a key word of letters,
// digits, blanks and "_" (the shape of every key), then "=".
bool KeyShaped(std::string_view line) {
  size_t i = line.find_first_not_of(' ');
  const size_t start = i;
  for (; i < line.size() && i - start <= 40; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '=') return i > start;
    if (!std::isalnum(c) && c != ' ' && c != '_') return false;
  }
  return false;
}

// The key of a line: from its first non-blank to its first "=", upper-cased; "" when the
// line has no "=" near its start.
std::string KeyOfLine(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const size_t eq = line.substr(start, 25).find('=');
  if (eq == std::string_view::npos) return {};
  return vb::UCase(line.substr(start, eq + 1));
}

const std::unordered_set<std::string>& OwnKeys() {
  static const std::unordered_set<std::string> keys = [] {
    std::unordered_set<std::string> k = {
        // the main window
        "XRIG=", "RIGTYPE=", "BODYCOLOR=", "SCREENCOLOR=", "SCREENMETER=", "CWSKIMMER=", "PDOFFSET=", "PADDLECOM=",
        "PADDLELPT=", "INVERT=", "RIGSPEED=", "RIGPORT=", "RIGSTART=", "RIGSTOP=", "RIGNUMBER=",
        // the port settings window
        "WINKEY1=", "WINKEY2=", "ANTLPT1=", "ANTLPT2=", "XPADJUST=", "KYMODX=", "POT2=", "PIN5=", "SIDETONE=",
        "SIDETONE2=", "REVPADDLE=", "IGNOREPOT=", "HANGTIME=", "XLEADTIME=", "XTAILTIME=", "PTTLEADTIME=",
        "PTTTAILTIME=", "FIRSTCHARZ=", "KEYINGCOMPX=", "USE2ND=", "PADONLYSIDE=",
        // the cluster terminal
        "COMMPORT=", "COMMSPEED=", "HOSTNAME=", "PACKETUSERIG=", "FONTNAME=", "FONTSIZE=",
        // the rotator window
        "ANTPORT=", "ANTSPEED=", "ANTSTART=", "ANTSTOP=", "ANTCOMMSTR=", "ANTUSERIG=", "MICROSEC=", "ANT1FROM=",
        "ANT1TO=", "ANT2FROM=", "ANT2TO=", "ANT3FROM=", "ANT3TO=", "ANT4FROM=", "ANT4TO=",
        // the direct-line window
        "DIRECTTEXT=", "DIRECTTEXT1=", "DIRECTINVERT=", "DIRECTOPT1=", "DIRECTOPT2="};
    for (int n = 1; n <= 8; ++n) {
      for (const char* word : {"KEYERPORT", "RIG", "SPEED", "STARTBIT", "STOPBIT"}) k.insert(PortKey(word, n));
      for (const char* word : {"RTSON", "DTRON"}) k.insert(PortKeyNoBlank(word, n));
    }
    for (int slot = 1; slot <= 15; ++slot)
      for (const char* word : {"BANDREM", "BANDMODE"}) k.insert(BandKey(word, slot));
    return k;
  }();
  return keys;
}

// What was left out of a file, for the message.
struct LeftOut {
  uintmax_t bytes = 0;       // of every line left out
  size_t foreignLines = 0;   // lines that are no settings of the program, beyond the bound
  uintmax_t foreignBytes = 0;
  size_t firstForeign = 0;   // line number (from 1) of the first of them
  size_t longLines = 0;      // lines longer than any setting
  size_t repeatedOwn = 0;    // own key lines beyond the bound with a later line of their key
  size_t ownBeyond = 0;      // own key lines beyond even that (more than the bound of them)
  bool any() const { return bytes > 0; }
};

// The lines kept of a file, within the bounds, and what was left out.
struct Kept {
  std::vector<std::string> lines;
  LeftOut out;
};

// The file's lines within the bounds; a line longer than any that is kept is passed over
// without being held.
std::optional<Kept> ReadBounded(const fs::path& p) {
  Kept kept;
  struct Budget {
    size_t bytes = 0, lines = 0;
    bool Takes(size_t more) const { return bytes + more <= kMaxKeptBytes && lines < kMaxKeptLines; }
    void Take(size_t more) {
      bytes += more;
      ++lines;
    }
  } own, keys, others;
  // own key lines beyond their bound: the last line of each key, in the order first seen
  std::vector<std::string> lateOwn;
  std::unordered_map<std::string, size_t> lateAt;
  size_t lateBytes = 0;
  size_t number = 0;  // of the line, from 1
  auto take = [&](std::string& line, size_t length) {
    ++number;
    const size_t bytes = length + 2;  // as written, with CR LF
    if (length > kMaxKeptBytes) {
      ++kept.out.longLines;
      kept.out.bytes += bytes;
    } else if (const std::string key = KeyOfLine(line); !key.empty() && OwnKeys().count(key)) {
      if (own.Takes(bytes)) {
        own.Take(bytes);
        kept.lines.push_back(std::move(line));
      } else {
        const auto at = lateAt.find(key);
        const size_t before = at == lateAt.end() ? 0 : lateOwn[at->second].size();
        if (lateBytes - before + line.size() > kMaxKeptBytes) {
          ++kept.out.ownBeyond;
          kept.out.bytes += bytes;
        } else if (at != lateAt.end()) {
          ++kept.out.repeatedOwn;
          kept.out.bytes += before + 2;
          lateBytes = lateBytes - before + line.size();
          lateOwn[at->second] = std::move(line);
        } else {
          lateAt.emplace(key, lateOwn.size());
          lateBytes += line.size();
          lateOwn.push_back(std::move(line));
        }
      }
    } else {
      Budget& b = KeyShaped(line) ? keys : others;
      if (b.Takes(bytes)) {
        b.Take(bytes);
        kept.lines.push_back(std::move(line));
      } else {
        if (kept.out.foreignLines++ == 0) kept.out.firstForeign = number;
        kept.out.foreignBytes += bytes;
        kept.out.bytes += bytes;
      }
    }
    return true;
  };
  if (!files::ReadLinesBy(p.string(), kMaxKeptBytes, take)) return std::nullopt;
  // the last line of each own key beyond the bound comes after every earlier line of it
  for (auto& l : lateOwn) kept.lines.push_back(std::move(l));
  return kept;
}

// "42 KB", "3.5 MB".
std::string Size(uintmax_t bytes) {
  if (bytes < 1024 * 1024) return std::to_string((bytes + 1023) / 1024) + " KB";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// What was left out, in words: "2000 lines (42 KB) that are no settings of this program,
// from line 10001 on; 1 line longer than 1.0 MB".
std::string LeftOutText(const LeftOut& out) {
  auto lines = [](size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); };
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  if (out.foreignLines > 0)
    add(lines(out.foreignLines) + " (" + Size(out.foreignBytes) + ") that are no settings of this program, from line " +
        std::to_string(out.firstForeign) + " on");
  if (out.longLines > 0) add(lines(out.longLines) + " longer than " + Size(kMaxKeptBytes));
  if (out.repeatedOwn > 0)
    add(lines(out.repeatedOwn) + " repeating a setting of this program that a later line sets again");
  if (out.ownBeyond > 0) add(lines(out.ownBeyond) + " of settings of this program beyond " + Size(kMaxKeptBytes) + " of them");
  return text;
}

// A damaged file is said once (for each state of it: a file written anew and damaged
// again is said again), in a message box and on standard error.
void SayDamaged(const fs::path& p, const LeftOut& out) {
  static std::string said;
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  const auto when = fs::last_write_time(p, ec).time_since_epoch().count();
  const std::string state = p.string() + "|" + std::to_string(size) + "|" + std::to_string(when);
  if (state == said) return;
  said = state;
  const std::string text = std::string(FileName) + " is damaged: it holds far more than a settings file. Left out: " +
                           LeftOutText(out) +
                           ". The settings of this program in it are kept; the file is written again without what "
                           "was left out.";
  ui::Note(text);
  ui::MsgBox(text, ui::vbOKOnly | ui::vbExclamation);
}

// The file's raw lines: empty when missing, nullopt when present but unreadable (why says
// why: a FIFO, a folder or a device under the name is not read).
std::optional<std::vector<std::string>> rawLines(std::string* why = nullptr) {
  fs::path p = files::Resolve(FileName);
  std::error_code ec;
  if (!fs::exists(p, ec)) return std::vector<std::string>{};  // also a link to nothing (a write says so)
  if (std::string no = files::NotAFile(p); !no.empty()) {
    if (why) *why = no;
    return std::nullopt;
  }
  auto kept = ReadBounded(p);
  if (!kept) {
    if (why) *why = "it cannot be read";
    return std::nullopt;
  }
  if (kept->out.any()) SayDamaged(p, kept->out);
  return std::move(kept->lines);
}

}  // namespace

bool OwnKey(std::string_view line) {
  const std::string key = KeyOfLine(line);
  return !key.empty() && OwnKeys().count(key) > 0;
}

std::optional<std::vector<std::string>> ReadLines() {
  auto lines = rawLines();
  if (!lines) return std::nullopt;
  for (auto& l : *lines) l = vb::UCase(l);
  return lines;
}

std::optional<std::vector<std::string>> ReadLinesAsWritten() { return rawLines(); }

bool StartsWithKey(std::string_view upperLine, std::string_view key) {
  const size_t start = upperLine.find_first_not_of(' ');
  return !key.empty() && start != std::string_view::npos && upperLine.substr(start, key.size()) == key;
}

std::optional<std::string> ValueOf(std::string_view upperLine, std::string_view key) {
  if (!StartsWithKey(upperLine, key)) return std::nullopt;
  return std::string(upperLine.substr(upperLine.find_first_not_of(' ') + key.size()));
}

std::string PortKey(std::string_view word, int port) {
  return std::string(word) + " " + std::to_string(port) + "=";
}

std::string PortKeyNoBlank(std::string_view word, int port) {
  return std::string(word) + std::to_string(port) + "=";
}

int PortNumber(std::string_view value) {
  const double v = vb::Int(vb::Val(value));
  return v >= -32768 && v <= 32767 ? static_cast<int>(v) : 0;
}

std::string BandKey(std::string_view word, int slot) {
  char two[8];
  std::snprintf(two, sizeof two, "%02d", slot);
  return std::string(word) + two + "=";
}

std::vector<std::string> ApplyRewrite(const std::vector<std::string>& lines, const RewritePlan& plan) {
  std::vector<std::string> out;
  out.reserve(lines.size() + plan.keys.size());
  std::vector<bool> held(plan.keys.size(), false);
  for (const auto& original : lines) {
    std::string line = original;
    std::string upper = vb::UCase(line);
    for (size_t k = 0; k < plan.keys.size(); ++k) {
      const auto& key = plan.keys[k];
      if (StartsWithKey(upper, key.match)) {
        line = key.line;
        upper = vb::UCase(line);
        held[k] = true;
      }
    }
    out.push_back(std::move(line));
  }

  auto groupHeld = [&](const std::string& group) {
    for (size_t k = 0; k < plan.keys.size(); ++k)
      if (plan.keys[k].group == group && held[k]) return true;
    return false;
  };
  auto append = [&](size_t k) {
    if (k >= plan.keys.size()) return;
    const auto& key = plan.keys[k];
    bool skip = key.group.empty() ? held[k] : groupHeld(key.group);
    if (!skip) out.push_back(key.line);
  };
  if (plan.appendOrder.empty()) {
    for (size_t k = 0; k < plan.keys.size(); ++k) append(k);
  } else {
    for (size_t k : plan.appendOrder) append(k);
  }
  return out;
}

void WaitForTemp() { files::WaitForTemporary(TempName, TempWaitSeconds); }

bool RewriteNow(const RewritePlan& plan, std::string* error) {
  std::string why;
  auto lines = rawLines(&why);
  if (!lines) {
    files::SaveReport::Note(FileName, why);
    if (error) *error = why;
    return false;
  }
  std::string content = files::JoinLines(ApplyRewrite(*lines, plan));
  // the wait is done; a temporary file still there is a leftover and is overwritten
  return files::ReplaceThrough(FileName, TempName, content, 0.0, error);
}

bool Rewrite(const RewritePlan& plan, std::string* error) {
  WaitForTemp();
  return RewriteNow(plan, error);
}

RewritePlan PlanFor(const std::vector<std::pair<std::string, std::string>>& keyValues) {
  RewritePlan plan;
  for (const auto& [key, value] : keyValues) plan.keys.push_back({vb::UCase(key), key + value, {}});
  return plan;
}

}  // namespace rigini
