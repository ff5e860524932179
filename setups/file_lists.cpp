/*
 * Fills three list controls from the file system: mount points, a folder with its ancestors and
 * sub-folders, and the files of a folder that match a pattern. A text assigned to a Path first
 * goes through NormalFolder, which refuses it or makes it absolute, and the property's handler
 * then rebuilds the rows. The directory reading is shared by both folder-based lists through
 * Entries. No list refers to another, so an owner has to carry a new drive or folder from one to
 * the next.
 */
#include "setups/file_lists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/basic/vb.h"

namespace setups {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are folded, so the bytes of other characters must match exactly, whatever the
// locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One pattern against the whole name, "*" and "?" as wildcards.
bool Match(std::string_view name, std::string_view pat) {
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || Lower(pat[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest star takes one more character and the pattern after it is tried
      // again. "a.txt.txt" against "*.txt" fits the first ".txt", finds the pattern used up at
      // position 5, and backs up until the star covers "a.txt".
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  // Only stars may be left once the name is used up: "abc" fits "abc*" but not "abc?".
  return p == pat.size();
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

// An absolute, normal form of a folder path; false when it is no readable folder.
bool NormalFolder(std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) return false;
  // This works on the text alone, without following links: "/a/link/.." becomes "/a/", which the
  // loop below trims to "/a". The size test there keeps the root as "/".
  p = p.lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  if (!fs::is_directory(s, ec)) return false;
  // Written only on success, so a refused text leaves the caller's string as it was.
  path = s;
  return true;
}

// The names of the entries of a folder that are folders (dirs true) or files, hidden ones
// left out, in name order; a folder that cannot be read gives none.
std::vector<std::string> Entries(const std::string& folder, bool dirs) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return out;
  // increment(ec) is used because ++ would throw; a failure midway ends the list with the names
  // found so far.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A separate error code lets one unreadable entry be skipped without ending the loop, which
    // tests ec.
    std::error_code ec2;
    const bool isDir = it->is_directory(ec2);
    if (ec2) continue;
    // Sockets, devices and FIFOs are neither folders nor regular files, so they appear in neither
    // list.
    if (isDir == dirs && (dirs || it->is_regular_file(ec2))) out.push_back(name);
  }
  std::sort(out.begin(), out.end(), LessNoCase);
  return out;
}

// "\040" and the like in /proc/mounts.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size()) {
      const std::string oct = s.substr(i + 1, 3);
      if (oct.size() == 3 && std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        // Octal 040 is 32, a space. A backslash without three octal digits behind it is copied as
        // it stands.
        out += static_cast<char>(std::stoi(oct, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view patterns) {
  bool any = false;
  size_t start = 0;
  // For "a;b" start runs 0, 2, 4 and stops beyond the size of 3.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    const std::string pat = vb::Trim(patterns.substr(start, end - start));
    if (!pat.empty()) {
      any = true;
      // "*.*" needs its own test: Match would demand a dot and leave out a name such as "README".
      if (pat == "*.*" || Match(name, pat)) return true;
    }
    start = end + 1;
  }
  // A list with nothing but blanks and semicolons counts as empty and matches too.
  return !any;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::vector<std::string> MountPoints() {
  // The root is entered beforehand, so the list has it even when /proc/mounts cannot be read.
  std::vector<std::string> out{"/"};
  std::ifstream in("/proc/mounts");
  std::string device, point, rest;
  while (in >> device >> point && std::getline(in, rest)) {
    // Entries whose device is not under /dev/, such as proc or tmpfs, are passed over.
    if (device.rfind("/dev/", 0) != 0) continue;
    point = Unescape(point);
    if (std::find(out.begin(), out.end(), point) == out.end()) out.push_back(point);
  }
  std::sort(out.begin() + 1, out.end());
  return out;
}

// ---------------------------------------------------------------- drives

DriveListBox::DriveListBox(ui::Control& parent, std::string name)
    : ui::ComboBox(parent, std::move(name)),
      Drive(this, "Drive", std::string(), [this] { Raise(Change); }) {
  Style = 2;
}

void DriveListBox::Fill(const std::string& folder) {
  Clear();
  std::string best = "/";
  for (const std::string& m : MountPoints()) {
    AddItem(m);
    // The longest mount point holding the folder wins. The added "/" keeps "/mnt/a" from claiming
    // "/mnt/ab".
    if ((folder == m || folder.rfind(m == "/" ? m : m + "/", 0) == 0) && m.size() > best.size()) best = m;
  }
  Drive.store(best);
  for (int i = 0; i < ListCount(); ++i)
    if (List(i) == best) ListIndex.store(i);
  // The base version is called, not the override below, which would assign Drive again.
  ComboBox::IndexChanged();
}

void DriveListBox::IndexChanged() {
  ComboBox::IndexChanged();
  if (ListIndex() >= 0) Drive = List(ListIndex());
}

// ---------------------------------------------------------------- folders

DirListBox::DirListBox(ui::Control& parent, std::string name)
    : ui::ListBox(parent, std::move(name)),
      Path(
          this, "Path", std::string(),
          [this] {
            // The rows are rebuilt before Change is raised, so its handlers find the new folder's
            // entries.
            Fill();
            Raise(Change);
          },
          [](std::string& p) { return NormalFolder(p); }) {
  DblClick.connect([this] { OpenSelected(); });
}

std::string DirListBox::EntryPath(int index) const {
  if (index < 0 || index >= static_cast<int>(paths_.size())) return {};
  return paths_[static_cast<size_t>(index)];
}

void DirListBox::OpenSelected() {
  const std::string p = EntryPath(ListIndex());
  // p is a copy, since the assignment runs Fill, which empties paths_.
  if (!p.empty()) Path = p;
}

void DirListBox::Fill() {
  Clear();
  paths_.clear();
  const std::string& current = Path();
  // ancestors from the root down to the folder itself
  std::vector<std::string> chain;
  for (fs::path p(current);; p = p.parent_path()) {
    chain.push_back(p.string());
    // The root is its own parent, which ends the climb.
    if (p == p.parent_path()) break;
  }
  std::reverse(chain.begin(), chain.end());
  int depth = 0;
  for (const std::string& a : chain) {
    const std::string name = a == "/" ? "/" : fs::path(a).filename().string();
    // Each level indents by two spaces: "/usr/lib" gives "/", "usr" after two and "lib" after
    // four, with sub-folders after six. Each AddItem is paired with a push to paths_, because
    // EntryPath looks up by row number.
    AddItem(std::string(static_cast<size_t>(depth) * 2, ' ') + name);
    paths_.push_back(a);
    ++depth;
  }
  // Taken before the sub-folders are added, this is the row of the current folder itself.
  const int here = ListCount() - 1;
  for (const std::string& sub : Entries(current, true)) {
    AddItem(std::string(static_cast<size_t>(depth) * 2, ' ') + sub);
    paths_.push_back(JoinPath(current, sub));
  }
  ListIndex.store(here);
  IndexChanged();
}

// ---------------------------------------------------------------- files

FileListBox::FileListBox(ui::Control& parent, std::string name)
    : ui::ListBox(parent, std::move(name)),
      Path(
          this, "Path", std::string(), [this] { Fill(); }, [](std::string& p) { return NormalFolder(p); }),
      Pattern(this, "Pattern", std::string("*.*"), [this] { Fill(); }) {}

void FileListBox::Fill() {
  Clear();
  // Tested after Clear, so without a folder the list ends up empty.
  if (Path().empty()) return;
  for (const std::string& name : Entries(Path(), false))
    if (MatchesPattern(name, Pattern())) AddItem(name);
}

}  // namespace setups
