// The text-file reader that goes a block at a time (files::ReadLinesBy, the reader of
// rig.ini and of the CSV imports), against the whole file split at once (files::SplitLines).
// The input stands a chosen distance before the end of the reader's first block, after
// filler lines of a chosen length, and the bound on what is held of a line is chosen near
// the length of the line that runs across the block's end: a line, or a CR LF, across the
// block and a line at its bound are as near as any other input.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr size_t kBlock = 1 << 16;  // what the reader takes at a time
const char* const kName = "lines.txt";

using Lines = std::vector<std::pair<std::string, size_t>>;

[[noreturn]] void Differs(const char* what, size_t maxHeld, size_t index) {
  std::fprintf(stderr, "files::ReadLinesBy (%s, bound %zu): line %zu differs from files::SplitLines\n", what,
               maxHeld, index);
  std::abort();
}

void Compare(const char* what, const Lines& got, const Lines& expected, size_t maxHeld) {
  for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
    if (i >= got.size() || i >= expected.size() || got[i] != expected[i]) Differs(what, maxHeld, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t before = in.ConsumeIntegralInRange<size_t>(0, 1000);  // of the input, before the block's end
  // the filler's lines: this long each, or (0) one line that runs into the input
  const size_t fillerLine = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange<size_t>(1, kBlock + 16);
  const int bound = in.ConsumeIntegralInRange<int>(0, 3);
  const int near = in.ConsumeIntegralInRange<int>(-4, 4);
  const size_t small = in.ConsumeIntegral<uint8_t>();
  const size_t stopAfter = in.ConsumeIntegral<uint16_t>();
  std::string text(kBlock - before, 'x');
  if (fillerLine > 0)
    for (size_t i = fillerLine; i < text.size(); i += fillerLine + 1) text[i] = '\n';
  text += in.ConsumeRemainingBytesAsString();

  const std::vector<std::string> split = files::SplitLines(text);
  // the line the block's end falls in (or after)
  size_t across = 0, offset = 0;
  for (size_t i = 0; i < split.size() && offset < kBlock; ++i) {
    across = split[i].size();
    offset += split[i].size() + 1;
  }
  size_t maxHeld = std::string::npos;
  if (bound == 1) maxHeld = small;
  if (bound == 2) maxHeld = static_cast<size_t>(std::max<long long>(0, static_cast<long long>(across) + near));
  if (bound == 3) maxHeld = static_cast<size_t>(static_cast<long long>(kBlock) + near);

  fuzz::Put(kName, text);
  // kept from input to input: the filler makes up to tens of thousands of lines, and the
  // memory of lists that large goes back to the system, a costly step, once freed
  static Lines expected, got;
  expected.clear();
  for (const std::string& line : split) expected.emplace_back(line.size() <= maxHeld ? line : std::string(), line.size());

  got.clear();
  if (!files::ReadLinesBy(kName, maxHeld, [&](std::string& line, size_t length) {
        got.emplace_back(std::move(line), length);
        return true;
      }))
    std::abort();
  Compare("bounded", got, expected, maxHeld);

  // without a bound every line comes whole; asked to stop, it stops after that line
  got.clear();
  if (!files::ReadLinesBy(kName, [&](std::string& line) {
        got.emplace_back(std::move(line), 0);
        return got.size() <= stopAfter;
      }))
    std::abort();
  expected.clear();
  for (size_t i = 0; i < split.size() && i <= stopAfter; ++i) expected.emplace_back(split[i], 0);
  Compare("whole lines", got, expected, std::string::npos);
  return 0;
}
