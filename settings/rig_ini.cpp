#include "settings/rig_ini.h"

#include <cstdio>
#include <filesystem>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"

namespace rigini {

namespace fs = std::filesystem;

namespace {

// The file's raw lines: empty when missing, nullopt when present but unreadable.
std::optional<std::vector<std::string>> rawLines() {
  fs::path p = files::Resolve(FileName);
  std::error_code ec;
  if (!fs::exists(p, ec)) return std::vector<std::string>{};
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  return files::ReadLines(FileName);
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
    for (size_t k = 0; k < plan.keys.size(); ++k) {
      const auto& key = plan.keys[k];
      if (StartsWithKey(vb::UCase(line), key.match)) {
        line = key.line;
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
