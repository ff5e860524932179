#pragma once
// The settings file rig.ini, shared by every window that keeps settings in it.
//
// Reading: each line is upper-cased; a key counts only at the start of a line, after any
// leading blanks, and its value is the rest of the line behind it. Every line is tested
// against every key, so the last line holding a key wins. The program writes every line
// with its key first, so an operator's text kept in a value (a band memory, a note) is
// never taken for another key, and a key is never found inside a longer one ("INVERT=" in
// "DIRECTINVERT=").
//
// Rewriting: wait (at most 6 s, serving events) for a leftover "Rig.$$$", copy the file
// line by line, replace each line that starts with one of the writer's keys (in any case) by
// a fresh line, append lines for the keys no line held, then write the result to "Rig.$$$"
// and rename it over rig.ini in one step. Every other line is written back as it was read,
// byte for byte: the file is shared with other programs, whose values (paths, names) are
// theirs. A byte-order mark at the start is read past and not written back.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rigini {

inline constexpr std::string_view FileName = "rig.ini";
inline constexpr std::string_view TempName = "Rig.$$$";
inline constexpr double TempWaitSeconds = 6.0;

// What is kept of a file far larger than any the program writes. The program's own keys
// (OwnKey) are read wherever they stand. Of the other lines, of each kind (lines with the
// shape of a key, "WORD=...", and all other lines), at most this many bytes (counted with
// CR LF) and lines are kept; a line longer than kMaxKeptBytes is no setting and is left out
// too. What is left out is left out from reading and from every rewrite, and the file is
// said to be damaged, once, saying what was left out. Should the program's own key lines
// themselves exceed the bound, of those beyond it only the last line of each key is kept.
inline constexpr size_t kMaxKeptBytes = 1024 * 1024;
inline constexpr size_t kMaxKeptLines = 10000;

// True when the line starts (after blanks, in any case) with a key that some window of the
// program reads or writes: "XRIG=", "SPEED 3=", "BANDREM07=", "HOSTNAME=" ...
bool OwnKey(std::string_view line);

// The file's lines, upper-cased, within the bounds above. Empty when the file is missing;
// nullopt when it exists but cannot be read.
std::optional<std::vector<std::string>> ReadLines();
// The same lines as they stand in the file, for a writer that copies them.
std::optional<std::vector<std::string>> ReadLinesAsWritten();

// True when the upper-cased line starts with the key, after any leading blanks.
bool StartsWithKey(std::string_view upperLine, std::string_view key);
// The value of key in an upper-cased line (the rest of the line behind the key), or nullopt
// when the line does not start with the key.
std::optional<std::string> ValueOf(std::string_view upperLine, std::string_view key);

// Keys with a port number: "SPEED 3=" (word, blank, port, "=") and "RTSON3=" (no blank).
std::string PortKey(std::string_view word, int port);
std::string PortKeyNoBlank(std::string_view word, int port);
// Band keys: "BANDREM03=", "BANDMODE15=".
std::string BandKey(std::string_view word, int slot);

// A COM port number as a port key's value holds it ("3", " 3", "3.0"): its whole part; 0
// (no port) for no number and for one beyond 16 bits.
int PortNumber(std::string_view value);

// One key of a writer.
struct RewriteKey {
  std::string match;  // the key, tested at the start of the upper-cased line
  std::string line;   // the fresh line that replaces a line holding the key, or is appended
  // Keys that share a group name are appended together, and only when none of them
  // replaced a line. An empty group: the key is appended when it replaced no line.
  std::string group;
};

struct RewritePlan {
  std::vector<RewriteKey> keys;     // in the order each line is tested
  std::vector<size_t> appendOrder;  // indexes into keys; empty: the order of keys
};

// The new lines for the old ones (no file access). Each test sees the line as the earlier
// replacements left it; a line that holds none of the keys is copied as it stands.
std::vector<std::string> ApplyRewrite(const std::vector<std::string>& lines, const RewritePlan& plan);

// Waits while another writer's "Rig.$$$" exists, at most 6 s of clock time, serving events.
void WaitForTemp();

// Rewrites the file now (no wait). A missing rig.ini counts as empty and is created.
// False (nothing written, no temporary file) when rig.ini cannot be read, or when writing
// or renaming fails.
bool RewriteNow(const RewritePlan& plan, std::string* error = nullptr);

// WaitForTemp, then RewriteNow: the whole rewrite of a window that writes its own keys.
bool Rewrite(const RewritePlan& plan, std::string* error = nullptr);

// A plan whose keys are replaced by key + value and appended in the given order (the
// usual writer: "replace my keys, append missing keys").
RewritePlan PlanFor(const std::vector<std::pair<std::string, std::string>>& keyValues);

}  // namespace rigini
