#pragma once
// The values of the CSV files the program exchanges with spreadsheets, editors and other
// programs ("RIGNAME.CSV", "RigFunctions.CSV"): every value in double quotes, joined by
// single commas. A quote inside a value is written doubled, as spreadsheets write and read
// it, so that every value comes back as it was written; a value without quotes in it is
// written as it stands.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rigdb {

// The value in double quotes, each quote inside it doubled.
std::string QuotedValue(std::string_view value);

// The values of one line. Blanks before a value are skipped. A value in quotes runs to the
// quote that a comma (blanks allowed) or the line end follows; inside it two quotes in a row
// are one quote, and another quote stands for itself (as files written before quotes were
// doubled hold it). A value without quotes runs to the next comma, without its outer blanks.
// Nothing when a value in quotes is not closed.
std::optional<std::vector<std::string>> ReadCsvValues(std::string_view line);

// The same for a line written before quotes were doubled: two quotes in a row inside a
// value stand for themselves.
std::optional<std::vector<std::string>> ReadUndoubledCsvValues(std::string_view line);

// The first character of a value that no line of the file can carry (a line end), or
// nothing.
std::optional<char> LineBreakIn(std::string_view value);

// The lines an import leaves out, for its last message: how many, and the first ten by
// their number and why.
class LeftOutLines {
 public:
  static constexpr size_t kNamed = 10;
  explicit LeftOutLines(std::string file) : file_(std::move(file)) {}
  // Line index (from 0) and why ("it holds 4 values; ...").
  void Add(size_t index, std::string why);
  size_t Count() const { return count_; }
  // "FILE, line 3: why." for a line.
  std::string At(size_t index, std::string why) const;
  // "" when no line was left out; else "\r\nLeft out: 2 lines:\r\nFILE, line 3: why. ..."
  std::string Text() const;

 private:
  std::string file_;
  size_t count_ = 0;
  std::string named_;
};

}  // namespace rigdb
