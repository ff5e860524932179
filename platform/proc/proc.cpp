/*
 * Finds out whether a named program runs by walking the numeric entries of /proc and collecting
 * the names of each process. IsProcessRunning asks ProcessNames for one pid at a time, compares
 * without regard to case and stops at the first match. Nothing is kept between calls, so each
 * answer comes from a new scan. A process that ends during the scan merely yields fewer names or
 * none, because an unreadable file counts as empty.
 */
#include "platform/proc/proc.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace proc {
namespace {

// A small file of /proc, read whole; empty when it cannot be read.
std::string ReadSmall(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string out;
  char buf[4096];
  // The size of a /proc file is not known in advance, so it is read in pieces until read gives 0
  // or an error; once 64 KiB are held no further piece is fetched.
  while (out.size() < 65536) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string LastElement(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<std::string> ProcessNames(int pid) {
  std::vector<std::string> names;
  std::string base = "/proc/" + std::to_string(pid) + "/";
  std::string comm = ReadSmall(base + "comm");  // cut at 15 characters by the kernel
  while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.pop_back();
  if (!comm.empty()) names.push_back(comm);

  char target[4096];
  ssize_t n = ::readlink((base + "exe").c_str(), target, sizeof target - 1);
  // readlink writes no terminating NUL, so the string is built from the returned length. The link
  // is often unreadable for processes of other users, and then the other names must do.
  if (n > 0) {
    std::string exe(target, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
      exe.erase(exe.size() - deleted.size());
    names.push_back(LastElement(exe));
  }

  std::string cmdline = ReadSmall(base + "cmdline");
  // Arguments are separated by NUL bytes, so the part before the first one is the program as it
  // was started. Kernel threads have an empty cmdline and add no name here.
  std::string first = cmdline.substr(0, cmdline.find('\0'));
  if (!first.empty()) names.push_back(LastElement(first));
  return names;
}

bool IsProcessRunning(std::string_view name) {
  if (name.empty()) return false;
  DIR* dir = ::opendir("/proc");
  if (!dir) return false;
  bool found = false;
  while (!found) {
    dirent* e = ::readdir(dir);
    if (!e) break;
    const char* s = e->d_name;
    if (!std::isdigit(static_cast<unsigned char>(s[0]))) continue;
    char* end = nullptr;
    long pid = std::strtol(s, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    for (const auto& n : ProcessNames(static_cast<int>(pid))) {
      if (SameNoCase(n, name)) {
        found = true;
        break;
      }
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace proc
