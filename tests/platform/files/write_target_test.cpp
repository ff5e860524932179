// What a save finds under the name of the file it writes, and under the name of its
// temporary file: the file itself, a symbolic link (into another folder, a chain of them, one
// that leads nowhere or round in a circle), a file with other names, a read-only file, a
// file of another user or group, a FIFO, a folder. A link is kept and its target is written
// through a temporary file beside the target; the target keeps its mode, owner and group;
// what cannot be written so is left exactly as it was and the save says why. Nothing is
// written anywhere else, nothing through a link under a temporary name, and no save waits
// on a FIFO. Generated cases against a plain model of the rule, run as the user the tests
// run as and, under root, as an ordinary user too.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace write_target {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Every entry under the folders as it stands: type, mode, owner, group, names, and the
// contents of a file or the text of a link (a FIFO is never opened).
struct Entry {
  mode_t mode;
  uid_t uid;
  gid_t gid;
  nlink_t links;
  std::string data;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot Take(const std::vector<fs::path>& folders) {
  Snapshot s;
  for (const auto& folder : folders) {
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
      struct stat st {};
      if (::lstat(it->path().c_str(), &st) != 0) {
        ADD_FAILURE() << it->path() << " cannot be looked at";
        continue;
      }
      Entry e{st.st_mode, st.st_uid, st.st_gid, st.st_nlink, {}};
      if (S_ISREG(st.st_mode)) e.data = Read(it->path());
      if (S_ISLNK(st.st_mode)) e.data = fs::read_symlink(it->path()).string();
      s[it->path().string()] = e;
    }
  }
  return s;
}

// What stands at a place: under the file's name, at the end of its links, or under the
// name of a temporary file.
enum class Kind {
  Absent,
  File,              // of the writer, with `mode`
  OtherUsersFile,    // of another user
  OtherGroupsFile,   // of the writer, in a group the writer may not be in
  SecondName,        // a file that has another name elsewhere (a hard link)
  Fifo,
  Folder,
  Link,              // a link (chain) to `end`
  Loop,              // links that lead round in a circle
  LinkToVictim,      // (temporary names) a link to a file that must not change
  SecondNameOfVictim // (temporary names) another name of that file
};

const char* Name(Kind k) {
  static const char* names[] = {"absent", "file",   "other user's file", "other group's file",
                                "second name", "FIFO", "folder", "link", "loop", "link to victim",
                                "second name of victim"};
  return names[static_cast<int>(k)];
}

struct Writer {
  const char* what;
  const char* name;   // the file written, in the working folder
  const char* temp;   // its temporary file there
  bool reports;       // tells the open SaveReport
  std::function<bool(std::string* why)> save;  // writes "NEW\r\n"
};

std::vector<Writer> Writers() {
  return {
      {"WriteAtomic", "RIGform.Pos", "RIGform.Pos.tmp~", true,
       [](std::string* why) { return files::WriteAtomic("RIGform.Pos", "NEW\r\n", why); }},
      {"TextWriter", "KeyScreen.pos", "KeyScreen.pos.tmp~", true,
       [](std::string* why) {
         files::TextWriter w("KeyScreen.pos");
         w.Line("NEW");
         return w.Close(why);
       }},
      {"ReplaceThrough", "rig.ini", "Rig.$$$", true,
       [](std::string* why) { return files::ReplaceThrough("rig.ini", "Rig.$$$", "NEW\r\n", 6.0, why); }},
      {"AtomicWriter", "RIGMEM.MEM", "RIGMEM.MEM.tmp~", true,
       [](std::string* why) {
         files::AtomicWriter w("RIGMEM.MEM");
         const bool ok = w.Write("NE") && w.Write("W\r\n") && w.Commit();
         if (why) *why = w.Error();
         return ok;
       }},
      {"ReplaceFile", "cw.wav", "cw.wav.tmp~", false,
       [](std::string* why) { return files::ReplaceFile(files::WorkingFolder() / "cw.wav", "NEW\r\n", why); }},
  };
}

struct Result {
  bool ok = false;
  std::string why, reported;
};

// Runs the save as the user `uid` (the tests' own user, or an ordinary one under root) in a
// child process, with a report open.
Result SaveAs(uid_t uid, const Writer& w) {
  auto run = [&] {
    Result r;
    files::SaveReport report;
    r.ok = w.save(&r.why);
    if (!report.Failures().empty()) r.reported = report.Failures()[0].why;
    return r;
  };
  if (uid == ::geteuid()) return run();
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return {false, "no pipe", ""};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFd[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(uid) != 0) ::_exit(2);
    const Result r = run();
    const std::string out = std::string(r.ok ? "1" : "0") + r.why + '\n' + r.reported + '\n';
    [[maybe_unused]] ssize_t n = ::write(pipeFd[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  std::string got;
  char buf[512];
  for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Result r;
  if (got.empty()) return {false, "the child said nothing", ""};
  r.ok = got[0] == '1';
  const size_t nl = got.find('\n');
  r.why = got.substr(1, nl - 1);
  r.reported = got.substr(nl + 1, got.find('\n', nl + 1) - nl - 1);
  return r;
}

class WriteTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(outside.path(), fs::perms(0755));
    fs::permissions(folder.path(), fs::perms(0755));
  }
  TempFolder outside;  // made first: the working folder is the one made last
  TempFolder folder;
  clk::TestClock clock;
};

// One generated case: what stands under the file's name (through links, in which folder)
// and under the temporary name beside the file that is written.
struct Case {
  Kind at = Kind::Absent;   // under the name in the working folder
  Kind end = Kind::File;    // at the end of the links (at == Link)
  int hops = 1;             // links in the chain
  bool endOutside = true;   // the end lies in the other folder
  bool relative = false;    // link texts relative to the link's folder
  mode_t mode = 0644;       // of the file (File, and at the end of links)
  Kind temp = Kind::Absent; // under the temporary name beside what is written
  Kind wdTemp = Kind::Absent;  // under the working folder's temporary name (links: not used)
  bool outsideWritable = true;  // the other folder, for an ordinary user

  std::string Describe() const {
    std::string d = std::string("at ") + Name(at);
    if (at == Kind::Link)
      d += std::string(" (") + std::to_string(hops) + (relative ? " relative" : "") + " to " + Name(end) +
           (endOutside ? " outside" : " inside") + ")";
    char m[16];
    std::snprintf(m, sizeof m, " mode %03o", static_cast<unsigned>(mode));
    return d + m + ", temp " + Name(temp) + ", working temp " + Name(wdTemp) +
           (outsideWritable ? "" : ", outside not writable");
  }
};

Case Generate(std::mt19937& rng) {
  auto pick = [&](std::initializer_list<Kind> ks) {
    std::vector<Kind> v(ks);
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
  };
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  Case c;
  c.at = pick({Kind::Absent, Kind::File, Kind::File, Kind::OtherUsersFile, Kind::OtherGroupsFile, Kind::SecondName,
               Kind::Fifo, Kind::Folder, Kind::Link, Kind::Link, Kind::Link, Kind::Link, Kind::Loop});
  c.end = pick({Kind::File, Kind::File, Kind::File, Kind::Absent, Kind::OtherUsersFile, Kind::OtherGroupsFile,
                Kind::SecondName, Kind::Fifo, Kind::Folder});
  c.hops = chance(30) ? 2 : 1;
  c.endOutside = chance(75);
  c.relative = chance(50);
  static const mode_t modes[] = {0644, 0600, 0640, 0664, 0444, 0400, 0660};
  c.mode = modes[std::uniform_int_distribution<size_t>(0, std::size(modes) - 1)(rng)];
  const auto temps = {Kind::Absent, Kind::Absent, Kind::Absent, Kind::File, Kind::LinkToVictim, Kind::Link,
                      Kind::SecondNameOfVictim, Kind::Folder, Kind::Fifo, Kind::OtherUsersFile};
  c.temp = pick(temps);
  c.wdTemp = pick(temps);
  c.outsideWritable = chance(60);
  return c;
}

// What the rule does with a case: true when the save goes through; else the words one of
// which the reason holds.
bool Expected(const Case& c, bool root, std::vector<std::string>& said) {
  const bool viaLink = c.at == Kind::Link;
  const Kind k = viaLink ? c.end : c.at;
  if (c.at == Kind::Loop) said.push_back("circle");
  if (viaLink && k == Kind::Absent) said.push_back("does not exist");
  if (k == Kind::File && !(c.mode & S_IWUSR)) said.push_back("read-only");
  if (k == Kind::OtherUsersFile && !root) said.push_back("another user");
  if (k == Kind::SecondName) said.push_back("names");
  if (k == Kind::Fifo) said.push_back("FIFO");
  if (k == Kind::Folder) said.push_back("folder");
  if (!said.empty()) return false;
  // the temporary file is made beside what is written
  if (!root && viaLink && c.endOutside && !c.outsideWritable) said.push_back("Permission denied");
  if (c.temp == Kind::Folder) said.push_back("a folder");
  if (c.temp == Kind::Fifo) said.push_back("not a plain file");
  if (c.temp == Kind::OtherUsersFile) said.push_back("another user");
  if (!said.empty()) return false;
  // the new file takes the old one's group, when its writer may give it
  if (k == Kind::OtherGroupsFile && !root) said.push_back("group");
  return said.empty();
}

// Generated cases for every writer: what the model says happens, happens; nothing else
// changes anywhere; every failure is said.
TEST_F(WriteTarget, ALinkIsKeptItsTargetWrittenBesideItAndWhatCannotBeIsSaid) {
  const bool root = ::geteuid() == 0;
  std::vector<uid_t> users{::geteuid()};
  if (root) users.push_back(kNobody);
  std::mt19937 rng(20240611);
  const int rounds = 60;
  for (const uid_t user : users) {
    const bool asRoot = user == 0;
    const uid_t other = asRoot ? kNobody : 0;
    const gid_t ownGroup = asRoot ? 0 : kNobody, otherGroup = asRoot ? kNobody : 0;
    for (const Writer& w : Writers()) {
      for (int round = 0; round < rounds; ++round) {
        const Case c = Generate(rng);
        SCOPED_TRACE(std::string(w.what) + (asRoot ? "" : " as an ordinary user") + ", round " +
                     std::to_string(round) + ": " + c.Describe());
        for (const auto& f : {folder.path(), outside.path()})
          for (const auto& e : fs::directory_iterator(f)) fs::remove_all(e.path());
        const fs::path wd = folder.path(), od = outside.path() / "dots";
        fs::create_directory(od);
        const fs::path victim = outside.path() / "victim.txt";
        Put(victim, "victim\r\n");
        const fs::path name = wd / w.name;
        const fs::path endDir = c.endOutside ? od : wd;
        const fs::path end = endDir / (std::string(w.name) + (c.endOutside ? "" : ".real"));

        // plants kind k at p (a file of the writer unless said otherwise)
        auto plant = [&](Kind k, const fs::path& p) {
          switch (k) {
            case Kind::Absent: break;
            case Kind::File: Put(p, "OLD\r\n"); ::chmod(p.c_str(), c.mode); break;
            case Kind::OtherUsersFile: Put(p, "OLD\r\n"); ::chown(p.c_str(), other, otherGroup); break;
            case Kind::OtherGroupsFile: Put(p, "OLD\r\n"); ::chown(p.c_str(), user, otherGroup); return;
            case Kind::SecondName:
              Put(p, "OLD\r\n");
              fs::create_hard_link(p, outside.path() / ("second-" + p.filename().string()));
              break;
            case Kind::Fifo: ::mkfifo(p.c_str(), 0644); break;
            case Kind::Folder: fs::create_directory(p); break;
            case Kind::LinkToVictim: fs::create_symlink(victim, p); return;
            case Kind::SecondNameOfVictim: fs::create_hard_link(victim, p); return;
            case Kind::Link: fs::create_symlink(outside.path() / "absent.txt", p); return;
            default: return;
          }
          if (k != Kind::Absent && k != Kind::OtherUsersFile) ::lchown(p.c_str(), user, ownGroup);
        };
        // a link at `from` to `to`, with the case's kind of text
        auto link = [&](const fs::path& to, const fs::path& from) {
          fs::create_symlink(c.relative ? fs::relative(to, from.parent_path()) : to, from);
          ::lchown(from.c_str(), user, ownGroup);
        };

        fs::path written = name;  // the file a save writes
        switch (c.at) {
          case Kind::Link: {
            plant(c.end, end);
            written = end;
            fs::path to = end;
            if (c.hops == 2) {
              const fs::path middle = od / ("middle-" + std::string(w.name));
              link(end, middle);
              to = middle;
            }
            link(to, name);
            break;
          }
          case Kind::Loop:
            link(wd / "loop-b", name);
            link(name, wd / "loop-b");
            break;
          default: plant(c.at, name);
        }
        const bool viaLink = c.at == Kind::Link;
        const fs::path temp = viaLink ? fs::path(written) += ".tmp~" : wd / w.temp;
        plant(c.temp, temp);
        if (viaLink) plant(c.wdTemp, wd / w.temp);
        for (const auto& f : {wd, outside.path(), od}) ::chown(f.c_str(), user, ownGroup);
        if (!c.outsideWritable) ::chown(od.c_str(), other, otherGroup);

        struct stat before {};
        const bool existed = ::stat(written.c_str(), &before) == 0;
        const Snapshot was = Take({wd, outside.path()});
        std::vector<std::string> said;
        const bool expect = Expected(c, asRoot, said);

        const Result r = SaveAs(user, w);

        Snapshot now = Take({wd, outside.path()});
        EXPECT_EQ(r.ok, expect) << r.why;
        if (!r.ok) {
          EXPECT_FALSE(r.why.empty());
          bool named = false;
          for (const auto& s : said) named = named || r.why.find(s) != std::string::npos;
          EXPECT_TRUE(named) << "said: " << r.why;
          EXPECT_EQ(r.reported, w.reports ? r.why : "");
        }
        if (r.ok) {
          struct stat after {};
          ASSERT_EQ(::lstat(written.c_str(), &after), 0);
          EXPECT_TRUE(S_ISREG(after.st_mode));
          EXPECT_EQ(Read(written), "NEW\r\n");
          EXPECT_EQ(after.st_nlink, 1u);
          if (existed) {
            EXPECT_EQ(after.st_mode, before.st_mode) << "its mode is kept";
            EXPECT_EQ(after.st_uid, before.st_uid) << "its owner is kept";
            EXPECT_EQ(after.st_gid, before.st_gid) << "its group is kept";
          }
          now.erase(written.string());
        }
        // nothing else changed, but what stood under the temporary name and could go
        Snapshot expected = was;
        if (r.ok) expected.erase(written.string());
        const bool tempGoes = c.temp == Kind::File || c.temp == Kind::LinkToVictim || c.temp == Kind::Link ||
                              c.temp == Kind::SecondNameOfVictim;
        if (tempGoes && !now.count(temp.string())) expected.erase(temp.string());
        if (c.temp == Kind::SecondNameOfVictim && !now.count(temp.string()))
          expected[victim.string()].links = 1;  // its other name went
        EXPECT_EQ(now.size(), expected.size());
        for (const auto& [path, e] : expected) {
          auto it = now.find(path);
          if (it == now.end()) {
            ADD_FAILURE() << path << " went";
            continue;
          }
          EXPECT_TRUE(it->second == e) << path << " changed";
        }
        for (const auto& [path, e] : now)
          if (!expected.count(path)) ADD_FAILURE() << path << " appeared";
        if (HasFailure()) return;
      }
    }
  }
}

// The operator's settings kept in a dotfiles folder, linked into the working folder: the
// link stays, its target gets the new text and keeps its mode; a link that leads nowhere
// and a read-only file are left as they were, and the save says why.
TEST_F(WriteTarget, SettingsLinkedFromADotfilesFolder) {
  const fs::path dots = outside.path() / "dots";
  fs::create_directory(dots);
  struct Example {
    const char* what;
    const char* target;  // in dots ("": none)
    mode_t mode;
    bool ok;
    const char* said;
  } examples[] = {
      {"a private file", "rig.ini", 0600, true, ""},
      {"a group's file", "rig.ini", 0664, true, ""},
      {"a read-only file", "rig.ini", 0444, false, "is read-only"},
      {"a link to nothing", "", 0644, false, "which does not exist"},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(e.what);
    fs::remove(folder.path() / "rig.ini");
    fs::remove(dots / "rig.ini");
    if (*e.target) {
      Put(dots / e.target, "XRIG=OLD\r\n");
      fs::permissions(dots / e.target, fs::perms(e.mode));
    }
    fs::create_symlink("../" + outside.path().filename().string() + "/dots/rig.ini", folder.path() / "rig.ini");
    files::SaveReport report;
    std::string why;
    EXPECT_EQ(files::ReplaceThrough("rig.ini", "Rig.$$$", "XRIG=NEW\r\n", 6.0, &why), e.ok) << why;
    EXPECT_TRUE(fs::is_symlink(folder.path() / "rig.ini")) << "the link stays";
    EXPECT_EQ(files::ReadAll("rig.ini").value_or("(none)"), e.ok ? "XRIG=NEW\r\n" : *e.target ? "XRIG=OLD\r\n" : "(none)");
    if (*e.target) {
      EXPECT_EQ(fs::status(dots / e.target).permissions(), fs::perms(e.mode));
    }
    EXPECT_NE(why.find(e.said), std::string::npos) << why;
    EXPECT_EQ(report.Failures().size(), e.ok ? 0u : 1u);
    std::vector<std::string> there;
    for (const auto& f : fs::directory_iterator(dots)) there.push_back(f.path().filename().string());
    EXPECT_EQ(there, *e.target ? std::vector<std::string>{"rig.ini"} : std::vector<std::string>{}) << "no temporary file left";
  }
}

// Reading never waits on what is no file: a FIFO (with no writer, or one that holds it
// open), a device, a folder, a link to any of them, a link that leads nowhere. The read
// fails and says what stands there.
TEST_F(WriteTarget, ReadingRefusesWhatIsNoFileWithoutWaiting) {
  struct Example {
    const char* what;
    std::function<void(const fs::path&)> plant;
    const char* said;
  } examples[] = {
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "a FIFO"},
      {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "a device"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
      {"a link to a FIFO",
       [&](const fs::path& p) {
         ::mkfifo((outside.path() / "fifo").c_str(), 0644);
         fs::create_symlink(outside.path() / "fifo", p);
       },
       "a FIFO"},
      {"a link to nothing", [&](const fs::path& p) { fs::create_symlink(outside.path() / "none", p); }, "does not exist"},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(e.what);
    for (const auto& f : {folder.path(), outside.path()})
      for (const auto& x : fs::directory_iterator(f)) fs::remove_all(x.path());
    e.plant(folder.path() / "RIGform.Pos");
    std::string why;
    EXPECT_EQ(files::ReadAll("RIGform.Pos", &why), std::nullopt);
    EXPECT_NE(why.find(e.said), std::string::npos) << why;
    EXPECT_EQ(files::ReadLines("RIGform.Pos"), std::nullopt);
    EXPECT_FALSE(files::ReadLinesBy("RIGform.Pos", [](std::string&) { return true; }));
    EXPECT_NE(files::NotAFile(files::Resolve("RIGform.Pos")).find(e.said), std::string::npos);
  }
  Put(folder.path() / "RIGform.Pos", "a\r\nb\r\n");
  EXPECT_EQ(files::NotAFile(files::Resolve("RIGform.Pos")), "");
  EXPECT_EQ(files::ReadLines("RIGform.Pos"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace write_target
