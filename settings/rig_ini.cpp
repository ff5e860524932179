#include "settings/rig_ini.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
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

// The lines kept of a file, within the bounds, and what was left out.
struct Kept {
  std::vector<std::string> lines;
  uintmax_t droppedBytes = 0;
};

// Splits the file into lines as files::SplitLines does, a block at a time; a line that no
// longer fits what is kept of its kind is passed over without being held.
std::optional<Kept> ReadBounded(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  Kept kept;
  struct Budget {
    size_t bytes = 0, lines = 0;
  } keys, others;
  std::string line;
  size_t length = 0;  // of the line, also when not all of it is held
  bool held = true;
  auto end = [&] {
    const bool isKey = KeyShaped(line);
    Budget& b = isKey ? keys : others;
    const size_t bytes = length + 2;  // as written, with CR LF
    if (held && b.bytes + bytes <= kMaxKeptBytes && b.lines < kMaxKeptLines) {
      b.bytes += bytes;
      ++b.lines;
      kept.lines.push_back(std::move(line));
    } else {
      kept.droppedBytes += bytes;
    }
    line.clear();
    length = 0;
    held = true;
  };
  std::vector<char> block(1 << 16);
  bool afterCr = false;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const char* p = block.data();
    const char* const stop = p + in.gcount();
    while (p < stop) {
      if (afterCr && *p == '\n') {  // the LF of a CR LF
        afterCr = false;
        ++p;
        continue;
      }
      const char* e = std::find_if(p, stop, [](char c) { return c == '\r' || c == '\n'; });
      const auto n = static_cast<size_t>(e - p);
      length += n;
      if (held && length > kMaxKeptBytes) {  // too long to be kept whatever it is
        held = false;
        line.clear();
      }
      if (held) line.append(p, n);
      p = e;
      afterCr = false;
      if (p < stop) {
        afterCr = *p == '\r';
        end();
        ++p;
      }
    }
  }
  if (length > 0) end();
  return kept;
}

// A damaged file is said once (for each state of it: a file written anew and damaged
// again is said again).
void SayDamaged(const fs::path& p, uintmax_t dropped) {
  static std::string said;
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  const auto when = fs::last_write_time(p, ec).time_since_epoch().count();
  const std::string state = p.string() + "|" + std::to_string(size) + "|" + std::to_string(when);
  if (state == said) return;
  said = state;
  char text[320];
  std::snprintf(text, sizeof text,
                "%s is damaged: %.1f MB of it are lines that are no settings, far more than a settings file "
                "holds, and are left out. The settings found in it are kept; the file is written again without "
                "that rest.",
                std::string(FileName).c_str(), static_cast<double>(dropped) / (1024.0 * 1024.0));
  ui::MsgBox(text, ui::vbOKOnly | ui::vbExclamation);
}

// The file's raw lines: empty when missing, nullopt when present but unreadable.
std::optional<std::vector<std::string>> rawLines() {
  fs::path p = files::Resolve(FileName);
  std::error_code ec;
  if (!fs::exists(p, ec)) return std::vector<std::string>{};
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  auto kept = ReadBounded(p);
  if (!kept) return std::nullopt;
  if (kept->droppedBytes > 0) SayDamaged(p, kept->droppedBytes);
  return std::move(kept->lines);
}

}  // namespace

std::optional<std::vector<std::string>> ReadLines() {
  auto lines = rawLines();
  if (!lines) return std::nullopt;
  for (auto& l : *lines) l = vb::UCase(l);
  return lines;
}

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
    std::string line = plan.upperCaseCopies ? vb::UCase(original) : original;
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

void WaitForTemp() {
  clk::WaitUntil([] { return !files::Exists(TempName); }, TempWaitSeconds);
}

bool RewriteNow(const RewritePlan& plan, std::string* error) {
  auto lines = rawLines();
  if (!lines) {
    files::SaveReport::Note(FileName, "it cannot be read");
    if (error) *error = "cannot read rig.ini";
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

RewritePlan PlanFor(const std::vector<std::pair<std::string, std::string>>& keyValues, bool upperCaseCopies) {
  RewritePlan plan;
  plan.upperCaseCopies = upperCaseCopies;
  for (const auto& [key, value] : keyValues) plan.keys.push_back({vb::UCase(key), key + value, {}});
  return plan;
}

}  // namespace rigini
