/*
 * Maps a port name such as COM3 to a device path. ComDevicePath checks the name through ComNumber,
 * looks for comports.ini in the folder with FindNoCase, and scans its lines for that port's
 * number; without a matching line it falls back to a /dev/ttyS name. The functions share no state,
 * and every failure along the way ends in the fallback or an empty string.
 */
#include "keyer_lib/comports.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace kvo32 {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Folds only A to Z by hand, so the result does not depend on the locale; bytes of other letters
// must match exactly.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// A decimal number of at most 9 digits; -1 when not that.
long DecimalOf(std::string_view s) {
  // Nine digits stay at or below 999999999, so v cannot overflow even where long has 32 bits.
  if (s.empty() || s.size() > 9) return -1;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  if (::getcwd(buf.data(), buf.size())) return buf.data();
  return ".";
}

// The file of that name in the folder, found without regard to case; "" when none.
std::string FindNoCase(const std::string& folder, std::string_view name) {
  std::string exact = folder + "/" + std::string(name);
  // The exact spelling wins when it is readable; otherwise the first entry that readdir returns
  // decides, so with several spellings in one folder the choice follows directory order.
  if (::access(exact.c_str(), R_OK) == 0) return exact;
  std::string found;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (SameNoCase(e->d_name, name)) {
        found = folder + "/" + e->d_name;
        break;
      }
    }
    ::closedir(d);
  }
  return found;
}

}  // namespace

int ComNumber(std::string_view name) {
  if (name.size() < 4 || name.size() > 5 || !SameNoCase(name.substr(0, 3), "com")) return -1;
  long n = DecimalOf(name.substr(3));
  return n >= 1 && n <= 99 ? static_cast<int>(n) : -1;
}

std::string ComDevicePath(std::string_view name, const std::string& folderIn) {
  const int port = ComNumber(name);
  if (port < 0) return {};
  const std::string folder = folderIn.empty() ? CurrentFolder() : folderIn;
  std::string file = FindNoCase(folder, "comports.ini");
  struct stat st {};
  // only a plain file is read: the open of a FIFO would wait for a writer
  if (!file.empty() && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // saved with a BOM
    size_t pos = 0;
    while (pos < text.size()) {
      // CR and LF each end a line, so a CRLF pair yields an extra empty line, which has no '=' and
      // is skipped.
      size_t end = text.find_first_of("\r\n", pos);
      std::string_view line(text.data() + pos, (end == std::string::npos ? text.size() : end) - pos);
      pos = end == std::string::npos ? text.size() : end + 1;
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      std::string_view key = Trim(line.substr(0, eq));
      std::string_view value = Trim(line.substr(eq + 1));
      if (key.size() < 4 || value.empty() || !SameNoCase(key.substr(0, 3), "com")) continue;
      // Compared as numbers, so a key COM03 also serves port 3.
      if (DecimalOf(key.substr(3)) != port) continue;
      std::string path(value);
      if (path[0] != '/') path = folder + "/" + path;
      return path;  // the first line for a port counts
    }
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "/dev/ttyS%d", port - 1);
  return buf;
}

}  // namespace kvo32
