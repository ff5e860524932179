#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// What an entry is when it is no plain file, in words ("a FIFO"); "" for a plain file.
std::string kindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a link";
  return "not a plain file";
}

// A regular file of this user: what a writer of the program leaves under a temporary name,
// and may still be busy with.
bool writersCopy(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

// Where a write of a file lands: the file under its name or, through its symbolic links,
// their target, with what it must keep.
struct Landing {
  fs::path path;
  bool viaLink = false;
  bool exists = false;
  struct stat st {};
};

// Follows the links from `named` to the file a write replaces. "" when it can be replaced
// by a new file of the same mode, owner and group without loss; else why not: a link that
// leads nowhere or round in a circle, no plain file at the end, a file with other names
// (a new file would part them), a read-only file, a file of another user that this user
// cannot give back to its owner.
std::string findLanding(const fs::path& named, Landing& out) {
  fs::path p = named;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      const int e = errno;
      if (e == ENOENT && hops == 0) {
        out.path = p;
        return {};
      }
      if (e == ENOENT) return "it is a link to " + p.string() + ", which does not exist";
      return (hops ? p.string() : std::string("it")) + " cannot be looked at: " + std::strerror(e);
    }
    if (S_ISLNK(st.st_mode)) {
      if (hops >= 40) return "its links lead round in a circle";
      std::error_code ec;
      const fs::path to = fs::read_symlink(p, ec);
      if (ec) return "its link cannot be read: " + ec.message();
      p = to.is_absolute() ? to : p.parent_path() / to;
      out.viaLink = true;
      continue;
    }
    out.path = p;
    out.exists = true;
    out.st = st;
    const std::string it = out.viaLink ? p.string() : std::string("it");
    if (std::string kind = kindOf(st.st_mode); !kind.empty())
      return out.viaLink ? "it is a link to " + kind + ", " + p.string() : "it is " + kind;
    if (st.st_nlink > 1)
      return it + " has " + std::to_string(st.st_nlink) +
             " names (hard links): a new file in its place would part them, so it is left as it was";
    if (!(st.st_mode & S_IWUSR)) return it + " is read-only";
    if (st.st_uid != ::geteuid() && ::geteuid() != 0) return it + " belongs to another user";
    return {};
  }
}

// Why an entry stands in the way of a temporary file of that name, "" when its name can go
// without loss: it is a symbolic link, a name of a file that has others, or a file of this
// user (a writer's leftover).
std::string inTheWay(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return {};
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "a folder" : "not a plain file";
  if (st.st_nlink > 1 || st.st_uid == ::geteuid()) return {};
  return "a file of another user";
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

}  // namespace

// The steps of a write through a temporary file: made new, written, flushed to disk and
// renamed over its target. A step that fails removes the temporary file (only ever one the
// step made) and keeps the reason; the target stays as it was.
class Pending {
 public:
  // A link under the target's name stays: its target is written, through a temporary file
  // beside it named as WriteAtomic names one.
  Pending(std::string_view name, fs::path temp, fs::path target, bool report)
      : name_(name), temp_(std::move(temp)), target_(std::move(target)), report_(report) {
    Landing landing;
    if (why_ = findLanding(target_, landing); !why_.empty()) {
      fail(0);
      return;
    }
    target_ = landing.path;
    if (landing.viaLink) temp_ = fs::path(landing.path) += std::string(kTempEnding);
    const int e = injected(WriteStep::Open, temp_);
    fd_ = e ? -1 : CreateTemporary(temp_, &why_);
    if (e) {
      fail(e);
    } else if (fd_ < 0) {
      if (landing.viaLink) why_ = "no temporary file can be made beside " + landing.path.string() + ": " + why_;
      fail(0);
    } else if (landing.exists) {
      keep(landing.st);
    }
  }
  ~Pending() { drop(); }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& why() const { return why_; }

  bool write(std::string_view content) {
    size_t done = 0;
    while (ok() && done < content.size()) {
      if (int e = injected(WriteStep::Write, temp_)) return fail(e);
      const ssize_t n = ::write(fd_, content.data() + done, content.size() - done);
      if (n < 0) {
        if (errno != EINTR) return fail(errno);
        continue;
      }
      done += static_cast<size_t>(n);
    }
    return ok();
  }

  bool commit() {
    if (!ok()) return false;
    // what is not on the disk is not saved: the old file must stay
    if (int e = injected(WriteStep::Sync, temp_)) return fail(e);
    if (::fsync(fd_) != 0) return fail(errno);
    const int fd = fd_;
    fd_ = -1;
    made_ = true;
    if (::close(fd) != 0) return fail(errno);
    made_ = false;  // the rename removes it when it fails
    if (!renameOver(temp_, target_, &why_)) return fail(0);
    return true;
  }

 private:
  // The new file gets the mode, owner and group of the one it replaces.
  bool keep(const struct stat& old) {
    struct stat now {};
    if (::fstat(fd_, &now) != 0) return fail(errno);
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
      const bool owner = now.st_uid != old.st_uid;
      if (::fchown(fd_, owner ? old.st_uid : static_cast<uid_t>(-1), now.st_gid != old.st_gid ? old.st_gid : static_cast<gid_t>(-1)) != 0) {
        why_ = std::string(owner ? "its owner" : "its group") + " cannot be kept: " + std::strerror(errno);
        return fail(0);
      }
    }
    if (::fchmod(fd_, old.st_mode & 07777) != 0) return fail(errno);
    return true;
  }

  // e: the system's error number, 0 when why_ says it already.
  bool fail(int e) {
    if (e) why_ = std::strerror(e);
    drop();
    if (report_) SaveReport::Note(name_, why_);
    return false;
  }
  void drop() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
      made_ = true;
    }
    if (made_) {
      std::error_code ec;
      fs::remove(temp_, ec);
      made_ = false;
    }
  }

  std::string name_;
  fs::path temp_, target_;
  bool report_;
  int fd_ = -1;
  bool made_ = false;  // a temporary file of ours that is closed and not yet renamed
  std::string why_;
};

namespace {

// Writes temp and renames it over target; on failure no temporary file of ours is left and
// the open report (when told) learns of it.
bool replace(std::string_view name, const fs::path& temp, const fs::path& target, std::string_view content,
             std::string* error, bool report = true) {
  Pending p(name, temp, target, report);
  const bool ok = p.write(content) && p.commit();
  if (!ok && error) *error = p.why();
  return ok;
}

}  // namespace

int CreateTemporary(const fs::path& path, std::string* error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (std::string why = inTheWay(st); !why.empty()) {
      if (error) *error = path.filename().string() + " is in the way and is not the program's: " + why;
      return -1;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      failed(error, errno);
      return -1;
    }
  }
  // a new file only: whatever appeared under the name meanwhile is not written through
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    if (error) *error = e == EEXIST ? path.filename().string() + " is in the way" : std::strerror(e);
  }
  return fd;
}

std::string MakeWayBeside(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) {
    ::unlink(path.c_str());
    return {};
  }
  return kindOf(st.st_mode);
}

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

std::string NotAFile(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    const std::string kind = kindOf(st.st_mode);
    return kind.empty() ? std::string() : "it is " + kind;
  }
  const int e = errno;
  if (e == ELOOP) return "its links lead round in a circle";
  struct stat lst {};
  if (e == ENOENT && ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    std::error_code ec;
    fs::path to = fs::read_symlink(path, ec);
    if (!to.is_absolute()) to = path.parent_path() / to;
    return "it is a link to " + to.lexically_normal().string() + ", which does not exist";
  }
  return e == ENOENT ? "there is no such file" : std::string(std::strerror(e));
}

int OpenToRead(const fs::path& path, std::string* why) {
  // what is no file is not opened at all: opening a FIFO waits for a writer, a device may act
  if (std::string no = NotAFile(path); !no.empty()) {
    if (why) *why = no;
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failed(why, errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // replaced meanwhile
    if (why) *why = "it is " + kindOf(st.st_mode);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace {

// Reads a block; false on a failure of the system.
bool readBlock(int fd, char* into, size_t size, size_t& got) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::optional<std::string> ReadAll(std::string_view name, std::string* why) {
  const int fd = OpenToRead(Resolve(name), why);
  if (fd < 0) return std::nullopt;
  std::string all;
  std::vector<char> block(1 << 16);
  size_t got = 0;
  bool ok = true;
  while ((ok = readBlock(fd, block.data(), block.size(), got)) && got > 0) all.append(block.data(), got);
  if (!ok) failed(why, errno);
  ::close(fd);
  if (!ok) return std::nullopt;
  return all;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

std::vector<std::string> SplitLines(std::string_view text) {
  text = WithoutByteOrderMark(text);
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
  return ReadLinesBy(name, maxHeld, [&](std::string& line, size_t length, bool) { return take(line, length); });
}

bool ReadLinesBy(std::string_view name, size_t maxHeld,
                 const std::function<bool(std::string& line, size_t length, bool ended)>& take) {
  const int fd = OpenToRead(Resolve(name));
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  std::vector<char> block(1 << 16);
  std::string line;
  size_t length = 0;  // of the line, also when it is not held
  bool afterCr = false;
  bool atStart = true;  // nothing of the file handed on yet
  size_t kept = 0;       // bytes at the block's start from a read too short to tell the mark
  for (;;) {
    size_t got = 0;
    if (!readBlock(fd, block.data() + kept, block.size() - kept, got)) return false;
    const char* p = block.data();
    const char* const stop = p + kept + got;
    if (atStart) {
      // a byte-order mark is passed over at the start of the file, also when it comes in pieces
      const std::string_view head(p, static_cast<size_t>(stop - p));
      if (got > 0 && head.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(head)) {
        kept = head.size();
        continue;
      }
      if (head.starts_with(kByteOrderMark)) p += kByteOrderMark.size();
      atStart = false;
      kept = 0;
    }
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
      if (!take(line, length, true)) return true;
      line.clear();
      length = 0;
    }
    if (got == 0) break;
  }
  if (length > 0) take(line, length, false);  // a last line without its end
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

bool ReplaceFile(const fs::path& target, std::string_view content, std::string* error) {
  fs::path temp = target;
  temp += std::string(kTempEnding);
  return replace(target.filename().string(), temp, target, content, error, false);
}

bool CanReplace(const fs::path& target, std::string* error) {
  fs::path temp = target;
  temp += std::string(kTempEnding);
  const Pending p(target.filename().string(), temp, target, false);
  if (!p.ok() && error) *error = p.why();
  return p.ok();
}

void WaitForTemporary(std::string_view tempName, double waitSeconds) {
  // another writer may still be busy with its copy: give it time
  clk::WaitUntil(
      [&] {
        struct stat st {};
        return !(::lstat(Resolve(tempName).c_str(), &st) == 0 && writersCopy(st));
      },
      waitSeconds);
}

bool ReplaceThrough(std::string_view name, std::string_view tempName, std::string_view content,
                    double waitSeconds, std::string* error) {
  WaitForTemporary(tempName, waitSeconds);
  return replace(name, Resolve(tempName), Resolve(name), content, error);
}

fs::file_time_type ProgramStart() { return programStart; }

std::vector<std::string> RemoveLeftovers(fs::file_time_type before, const std::vector<std::string_view>& names) {
  std::vector<std::string> removed;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(WorkingFolder(), ec)) {
    const std::string name = e.path().filename().string();
    if (std::none_of(names.begin(), names.end(), [&](std::string_view n) { return sameNoCase(name, std::string(n)); }))
      continue;
    struct stat st {};
    // only what the program's writers leave: a regular file of this user
    if (::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    std::error_code fec;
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

struct AtomicWriter::Impl {
  static constexpr size_t kBlock = 1 << 16;
  Impl(std::string_view name, const fs::path& target)
      : pending(name, fs::path(target) += std::string(kTempEnding), target, true) {}
  Pending pending;
  std::string held;  // written in blocks
};

AtomicWriter::AtomicWriter(std::string_view name) : d_(std::make_unique<Impl>(name, Resolve(name))) {}
AtomicWriter::~AtomicWriter() = default;

bool AtomicWriter::IsOpen() const { return d_->pending.ok(); }

bool AtomicWriter::Write(std::string_view text) {
  d_->held.append(text);
  if (d_->held.size() < Impl::kBlock) return d_->pending.ok();
  const bool ok = d_->pending.write(d_->held);
  d_->held.clear();
  return ok;
}

bool AtomicWriter::Commit() {
  const bool ok = d_->pending.write(d_->held) && d_->pending.commit();
  d_->held.clear();
  return ok;
}

const std::string& AtomicWriter::Error() const { return d_->pending.why(); }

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
