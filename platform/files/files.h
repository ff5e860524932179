#pragma once
// Files of the working folder. Names are found without regard to case ("RIG.INI" opens
// "rig.ini"); a new file gets the spelling the caller gives. Text is bytes: lines are
// written with CR LF and read with CR LF or LF.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

namespace fs = std::filesystem;

// The working folder (the program's current folder unless set).
fs::path WorkingFolder();
void SetWorkingFolder(const fs::path& folder);

// The path of a file named relative to the working folder (or absolute), matching each
// element without regard to case; elements that do not exist keep the given spelling.
fs::path Resolve(std::string_view name);
bool Exists(std::string_view name);  // a regular file
bool Remove(std::string_view name);
bool Rename(std::string_view from, std::string_view to);  // replaces an existing target

// Why what stands under a path (through its links) is no plain file to read: "it is a FIFO",
// "it is a folder", "it is a device", "it is a link to P, which does not exist", "there is no
// such file" ...; "" for a plain file.
std::string NotAFile(const fs::path& path);
// Opens a plain file to read. What is no plain file is not opened (opening a FIFO would wait
// for a writer): -1 with why as NotAFile says it, or the system's reason.
int OpenToRead(const fs::path& path, std::string* why = nullptr);

// The UTF-8 byte-order mark that editors and spreadsheets put before a text. It is no part of
// the text: every reader of lines below reads past it at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The text without a byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);

// Whole file as bytes, a byte-order mark included; nullopt when it cannot be read (why says
// why). The readers here read plain files only: none waits on a FIFO or reads a device.
std::optional<std::string> ReadAll(std::string_view name, std::string* why = nullptr);
// Lines without their ends (CR LF, LF or a lone CR end a line); a last line without an
// end counts; a byte-order mark at the start is passed over. nullopt when the file cannot be
// read.
std::optional<std::vector<std::string>> ReadLines(std::string_view name);
// Reads the file a block at a time and hands each line to take, in order, split as
// ReadLines splits them; take may keep the line (move it away) and returns false to stop.
// For long files read on the user-interface thread: take can serve events meanwhile.
// False when the file cannot be read.
bool ReadLinesBy(std::string_view name, const std::function<bool(std::string& line)>& take);
// The same, holding at most maxHeld bytes of a line: a longer line is passed over without
// being held and handed to take empty; take gets each line with its full length.
bool ReadLinesBy(std::string_view name, size_t maxHeld,
                 const std::function<bool(std::string& line, size_t length)>& take);
// The same, telling take whether the line had its end: false only for a last line that the
// file stops in (a file cut short, or written without its last line end).
bool ReadLinesBy(std::string_view name, size_t maxHeld,
                 const std::function<bool(std::string& line, size_t length, bool ended)>& take);
// Splits text into lines as ReadLines does (a byte-order mark at its start passed over).
std::vector<std::string> SplitLines(std::string_view text);
// Lines joined with CR LF after each.
std::string JoinLines(const std::vector<std::string>& lines);

// Writes the file through a temporary file in the same folder, flushed to disk, and a
// rename, then flushes the folder, so that a reader sees either the old or the new
// contents, also after a power cut. False with a reason on failure: the old file stays as
// it was and the temporary file is removed. The temporary file is "NAME.tmp~", made as
// CreateTemporary makes it.
//
// Every writer below replaces a file by this rule. A symbolic link under the name stays: the
// file at the end of its links is written, through its own "NAME.tmp~" beside it. The new
// file keeps the mode, owner and group of the old one. What cannot be replaced so without
// loss is left exactly as it is and the write fails saying why: a link that leads nowhere
// or round in a circle, a folder, FIFO or device, a file with other names (hard links; a
// new file would part them), a read-only file, a file whose owner or group cannot be kept,
// a folder where the temporary file cannot be made.
bool WriteAtomic(std::string_view name, std::string_view content, std::string* error = nullptr);
// The same for a path that is not looked up (any folder), and without telling the open
// SaveReport: for writers on another thread.
bool ReplaceFile(const fs::path& target, std::string_view content, std::string* error = nullptr);
// Whether ReplaceFile could replace the target now: each of its steps up to the write is
// tried (the temporary file is made and removed again); false with its reason otherwise.
bool CanReplace(const fs::path& target, std::string* error = nullptr);

// The settings-file replacement: waits as WaitForTemporary waits, then writes the whole
// content to tempName as CreateTemporary makes it and renames it over name (a link under
// name: as WriteAtomic says).
bool ReplaceThrough(std::string_view name, std::string_view tempName, std::string_view content,
                    double waitSeconds = 6.0, std::string* error = nullptr);
// Waits (yielding, at most waitSeconds of clock time) while another writer's copy stands
// under tempName (any case): a regular file of this user. A link, another user's file or
// anything else there is no writer's copy and is not waited for (the write says at once
// that it is in the way).
void WaitForTemporary(std::string_view tempName, double waitSeconds);

// Creates a temporary file of the program's for writing: always a new file, never through a
// link and never over a file that is not the program's. What stands under the name first
// goes when removing its name loses nothing: a leftover of a writer stopped half-way (a
// regular file of this user), a symbolic link (what it points to is left untouched) or one
// name of a file that has others (a hard link). Anything else (a folder, a file of another
// user) stays, and the creation fails saying so. The open descriptor, or -1 with the
// reason.
int CreateTemporary(const fs::path& path, std::string* error = nullptr);
// The same rule for a file the database engine writes beside a database ("-journal"): a
// symbolic link under the name is removed, so that nothing is written through it; a plain
// file (the engine's own, which it may need to finish an interrupted change) stays. What
// else stands there is in the way and stays: "" when nothing is, else what it is ("a
// FIFO", "a folder", "a device").
std::string MakeWayBeside(const fs::path& path);

// When the program started (before anything of it wrote a file).
fs::file_time_type ProgramStart();

// The temporary file of WriteAtomic for a file: its name with this ending.
inline constexpr std::string_view kTempEnding = ".tmp~";

// Removes what the program's writers leave behind when they are stopped half-way (a kill, a
// power cut) under the names given (matched without regard to case), in the working folder
// only: regular files of this user, not links, last written before `before` (the target of
// an unfinished write still holds its old contents). Nothing else is touched: a leftover
// "NAME.tmp~" goes when NAME is next written. The names removed.
std::vector<std::string> RemoveLeftovers(fs::file_time_type before, const std::vector<std::string_view>& names);

// Saves that fail while a report is open are gathered in it (by WriteAtomic,
// ReplaceThrough, TextWriter::Close and whoever calls Note), so that they can be said
// together, once; a file is listed once, with the first reason. Reports nest: the
// innermost one gathers.
class SaveReport {
 public:
  struct Failure {
    std::string file;
    std::string why;
  };
  SaveReport();
  ~SaveReport();
  SaveReport(const SaveReport&) = delete;
  SaveReport& operator=(const SaveReport&) = delete;
  // True while a report is open: a failed save is said by the report's owner.
  static bool Open();
  // Adds a failure to the open report; nothing when none is open.
  static void Note(std::string_view file, std::string_view why);
  const std::vector<Failure>& Failures() const { return failures_; }
  // "Cannot write FILE: WHY" for each failure, one a line; "" when none failed.
  std::string Text() const;

 private:
  SaveReport* outer_;
  std::vector<Failure> failures_;
};

// Test hook: called after the temporary file is complete and before the rename; returning
// false stops there as a crash would.
using BeforeRenameHook = bool (*)(const fs::path& temp);
void SetBeforeRenameHook(BeforeRenameHook hook);

// Test hook for failures of the system: called before each step of a write with the path
// it works on; an error number (ENOSPC, EIO ...) makes that step fail with it, 0 lets it go on.
enum class WriteStep { Open, Write, Sync, Rename, SyncFolder };
using WriteFaultHook = std::function<int(WriteStep step, const fs::path& path)>;
void SetWriteFaultHook(WriteFaultHook hook);

// A file written a piece at a time through its temporary file "NAME.tmp~" (made as
// CreateTemporary makes it) and put in place whole by Commit, as WriteAtomic does: for large
// files written while events are served. Ended without Commit (or after a failure), its
// temporary file goes and the old file stays as it was.
class AtomicWriter {
 public:
  explicit AtomicWriter(std::string_view name);
  ~AtomicWriter();
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;
  // The temporary file is made and no step failed yet (else Error() says why).
  bool IsOpen() const;
  // False once a step failed.
  bool Write(std::string_view text);
  bool Commit();
  const std::string& Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Line-by-line writer with CR LF, written atomically when Close() is called.
class TextWriter {
 public:
  explicit TextWriter(std::string name) : name_(std::move(name)) {}
  void Line(std::string_view text = {}) {
    buf_.append(text);
    buf_ += "\r\n";
  }
  void Raw(std::string_view text) { buf_.append(text); }
  const std::string& Content() const { return buf_; }
  bool Close(std::string* error = nullptr) { return WriteAtomic(name_, buf_, error); }

 private:
  std::string name_;
  std::string buf_;
};

}  // namespace files
