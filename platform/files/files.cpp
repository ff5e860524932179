#include "platform/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"

namespace files {
namespace {

fs::path working;
BeforeRenameHook beforeRename = nullptr;

bool sameNoCase(const std::string& a, const std::string& b) { return vb::UCase(a) == vb::UCase(b); }

bool writeFileSynced(const fs::path& p, std::string_view content, std::string* error) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 && error) *error = std::strerror(errno);
  return ::close(fd) == 0;
}

bool renameOver(const fs::path& from, const fs::path& to, std::string* error) {
  if (beforeRename && !beforeRename(from)) {
    if (error) *error = "interrupted";
    return false;
  }
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  return true;
}

}  // namespace

fs::path WorkingFolder() {
  if (working.empty()) {
    std::error_code ec;
    return fs::current_path(ec);
  }
  return working;
}

void SetWorkingFolder(const fs::path& folder) { working = folder; }

fs::path Resolve(std::string_view name) {
  fs::path given(std::string{name});
  fs::path base = given.is_absolute() ? given.root_path() : WorkingFolder();
  fs::path rel = given.is_absolute() ? given.relative_path() : given;
  fs::path cur = base;
  bool exists = true;
  for (const auto& part : rel) {
    std::string p = part.string();
    if (p.empty() || p == ".") continue;
    if (exists) {
      std::error_code ec;
      if (fs::exists(cur / part, ec)) {
        cur /= part;
        continue;
      }
      bool found = false;
      if (fs::is_directory(cur, ec)) {
        for (const auto& e : fs::directory_iterator(cur, ec)) {
          if (sameNoCase(e.path().filename().string(), p)) {
            cur = e.path();
            found = true;
            break;
          }
        }
      }
      if (found) continue;
      exists = false;
    }
    cur /= part;
  }
  return cur;
}

bool Exists(std::string_view name) {
  std::error_code ec;
  return fs::is_regular_file(Resolve(name), ec);
}

bool Remove(std::string_view name) {
  std::error_code ec;
  return fs::remove(Resolve(name), ec);
}

bool Rename(std::string_view from, std::string_view to) {
  fs::path src = Resolve(from);
  fs::path dst = Resolve(to);
  std::error_code ec;
  fs::rename(src, dst, ec);
  return !ec;
}

std::optional<std::string> ReadAll(std::string_view name) {
  std::ifstream in(Resolve(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      lines.push_back(cur);
      cur.clear();
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::optional<std::vector<std::string>> ReadLines(std::string_view name) {
  auto all = ReadAll(name);
  if (!all) return std::nullopt;
  return SplitLines(*all);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

bool WriteAtomic(std::string_view name, std::string_view content, std::string* error) {
  fs::path target = Resolve(name);
  fs::path temp = target;
  temp += ".tmp~";
  if (!writeFileSynced(temp, content, error)) {
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
  }
  return renameOver(temp, target, error);
}

bool ReplaceThrough(std::string_view name, std::string_view tempName, std::string_view content,
                    double waitSeconds, std::string* error) {
  // another writer may still be busy with its copy: give it time
  clk::WaitUntil([&] { return !Exists(tempName); }, waitSeconds);
  fs::path temp = Resolve(tempName);
  fs::path target = Resolve(name);
  if (!writeFileSynced(temp, content, error)) return false;
  return renameOver(temp, target, error);
}

void SetBeforeRenameHook(BeforeRenameHook hook) { beforeRename = hook; }

}  // namespace files
