#include "platform/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"

namespace files {
namespace {

fs::path working;
const fs::file_time_type programStart = fs::file_time_type::clock::now();
BeforeRenameHook beforeRename = nullptr;
WriteFaultHook writeFault;
SaveReport* openReport = nullptr;

bool sameNoCase(const std::string& a, const std::string& b) { return vb::UCase(a) == vb::UCase(b); }

// The error the test hook injects at a step (0: none).
int injected(WriteStep step, const fs::path& p) { return writeFault ? writeFault(step, p) : 0; }

bool failed(std::string* error, int code) {
  if (error) *error = std::strerror(code);
  return false;
}

// opened: the file was opened (and emptied), so it is ours to remove when the write fails.
bool writeFileSynced(const fs::path& p, std::string_view content, std::string* error, bool& opened) {
  int e = injected(WriteStep::Open, p);
  const int fd = e ? -1 : ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  opened = fd >= 0;
  if (fd < 0) return failed(error, e ? e : errno);
  auto fail = [&](int code) {
    ::close(fd);
    return failed(error, code);
  };
  size_t done = 0;
  while (done < content.size()) {
    if ((e = injected(WriteStep::Write, p))) return fail(e);
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  // what is not on the disk is not saved: the old file must stay
  if ((e = injected(WriteStep::Sync, p)) || ::fsync(fd) != 0) return fail(e ? e : errno);
  if (::close(fd) != 0) return failed(error, errno);
  return true;
}

// Flushes a folder's entries (a rename in it) to disk. A file system that cannot flush a
// folder, or a folder that cannot be opened for it, leaves nothing more to do.
bool syncFolder(const fs::path& folder, std::string* error) {
  int e = injected(WriteStep::SyncFolder, folder);
  if (!e) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) e = errno;
    ::close(fd);
  }
  if (!e) return true;
  if (error) *error = std::string("the folder could not be flushed to disk: ") + std::strerror(e);
  return false;
}

// The complete temporary file takes the target's place; when it cannot, it is removed.
bool renameOver(const fs::path& from, const fs::path& to, std::string* error) {
  if (beforeRename && !beforeRename(from)) {
    if (error) *error = "interrupted";
    return false;
  }
  std::error_code ec;
  if (int e = injected(WriteStep::Rename, to)) {
    ec = std::error_code(e, std::generic_category());
  } else {
    fs::rename(from, to, ec);
  }
  if (ec) {
    if (error) *error = ec.message();
    fs::remove(from, ec);
    return false;
  }
  return syncFolder(to.parent_path(), error);
}

// Writes temp and renames it over target; on failure no temporary file is left and the
// open report learns of it.
bool replace(std::string_view name, const fs::path& temp, const fs::path& target, std::string_view content,
             std::string* error) {
  std::string why;
  bool opened = false;
  bool ok = writeFileSynced(temp, content, &why, opened);
  if (!ok && opened) {
    std::error_code ec;
    fs::remove(temp, ec);
  } else if (ok) {
    ok = renameOver(temp, target, &why);
  }
  if (!ok) {
    SaveReport::Note(name, why);
    if (error) *error = why;
  }
  return ok;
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
  for (size_t i = 0; i < text.size();) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(i));  // a last line without its end
      break;
    }
    lines.emplace_back(text.substr(i, end - i));
    i = end + 1;
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadLines(std::string_view name) {
  auto all = ReadAll(name);
  if (!all) return std::nullopt;
  return SplitLines(*all);
}

bool ReadLinesBy(std::string_view name, const std::function<bool(std::string& line)>& take) {
  return ReadLinesBy(name, std::string::npos, [&](std::string& line, size_t) { return take(line); });
}

bool ReadLinesBy(std::string_view name, size_t maxHeld,
                 const std::function<bool(std::string& line, size_t length)>& take) {
  std::ifstream in(Resolve(name), std::ios::binary);
  if (!in) return false;
  std::vector<char> block(1 << 16);
  std::string line;
  size_t length = 0;  // of the line, also when it is not held
  bool afterCr = false;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const char* p = block.data();
    const char* const stop = p + in.gcount();
    while (p < stop) {
      if (afterCr) {  // the LF of a CR LF
        afterCr = false;
        if (*p == '\n') {
          ++p;
          continue;
        }
      }
      const char* end = std::find_if(p, stop, [](char c) { return c == '\r' || c == '\n'; });
      const auto n = static_cast<size_t>(end - p);
      const bool held = length <= maxHeld;
      length += n;
      if (length <= maxHeld)
        line.append(p, n);
      else if (held)
        std::string().swap(line);  // too long to hold: its memory goes too
      p = end;
      if (p == stop) break;
      afterCr = *p++ == '\r';
      if (!take(line, length)) return true;
      line.clear();
      length = 0;
    }
  }
  if (in.bad()) return false;
  if (length > 0) take(line, length);  // a last line without its end
  return true;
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
  temp += std::string(kTempEnding);
  return replace(name, temp, target, content, error);
}

bool ReplaceThrough(std::string_view name, std::string_view tempName, std::string_view content,
                    double waitSeconds, std::string* error) {
  // another writer may still be busy with its copy: give it time
  clk::WaitUntil([&] { return !Exists(tempName); }, waitSeconds);
  return replace(name, Resolve(tempName), Resolve(name), content, error);
}

fs::file_time_type ProgramStart() { return programStart; }

std::vector<std::string> RemoveLeftovers(fs::file_time_type before, const std::vector<std::string_view>& names) {
  std::vector<std::string> removed;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(WorkingFolder(), ec)) {
    const std::string name = e.path().filename().string();
    const bool temp = name.size() > kTempEnding.size() && name.ends_with(kTempEnding);
    const bool named = std::any_of(names.begin(), names.end(), [&](std::string_view n) { return sameNoCase(name, std::string(n)); });
    if (!temp && !named) continue;
    std::error_code fec;
    if (!e.is_regular_file(fec) || e.is_symlink(fec)) continue;  // only files the program writes itself
    const auto written = fs::last_write_time(e.path(), fec);
    if (fec || written >= before) continue;  // another writer's, busy now
    removed.push_back(name);
  }
  std::erase_if(removed, [](const std::string& name) {
    std::error_code rec;
    return !fs::remove(WorkingFolder() / name, rec);
  });
  return removed;
}

SaveReport::SaveReport() : outer_(openReport) { openReport = this; }
SaveReport::~SaveReport() { openReport = outer_; }

bool SaveReport::Open() { return openReport != nullptr; }

void SaveReport::Note(std::string_view file, std::string_view why) {
  if (!openReport) return;
  for (const auto& f : openReport->failures_)
    if (sameNoCase(f.file, std::string(file))) return;
  openReport->failures_.push_back({std::string(file), std::string(why)});
}

std::string SaveReport::Text() const {
  std::string text;
  for (const auto& f : failures_) text += (text.empty() ? "" : "\n") + ("Cannot write " + f.file + ": " + f.why);
  return text;
}

void SetBeforeRenameHook(BeforeRenameHook hook) { beforeRename = hook; }
void SetWriteFaultHook(WriteFaultHook hook) { writeFault = std::move(hook); }

}  // namespace files
