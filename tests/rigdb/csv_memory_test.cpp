// The CSV exchanges hold a bounded amount of memory whatever the size of the file or table:
// the imports read and store a line at a time (no copy of the file is held), the export
// keeps a bounded number of the table's values. Measured as the most heap memory in use at
// any time the exchange served events, above what was in use before it started: files of
// some MB whose records all land on one row, so that the database's own pages stay few, and a
// table of thousands of wide rows.
#include <gtest/gtest.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TORVIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVIN_ASAN 1
#endif
#endif
#ifdef TORVIN_ASAN
// the sanitizer's allocator counts what is in use (its header does not come with every compiler)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_csv.h"
#include "rigdb/imp_exp.h"
#include "rigdb/rig_csv.h"
#include "tests/rigdb/rigdb_fixture.h"

namespace {

using rigdbtest::RigDbTest;

// Heap bytes in use.
size_t InUse() {
#ifdef TORVIN_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

class CsvMemory : public RigDbTest {
 protected:
  // The most heap in use above the start while `work` ran, sampled at each of its yields.
  size_t PeakOf(const std::function<void()>& work) {
    const size_t start = InUse();
    size_t peak = start;
    bool running = true;
    // once a yield: due half a step after the one it runs in
    const double step = std::max(clock.yieldStep / 2, 1e-6);
    std::function<void()> sample = [&] {
      peak = std::max(peak, InUse());
      if (running) clock.after(step, sample);
    };
    clock.after(step, sample);
    work();
    running = false;
    clock.advance(0.01);
    return peak - start;
  }
  static constexpr long kLines = 5000;
  static constexpr size_t kBound = size_t{1} << 20;  // held at most, whatever the file
};

// RIGNAME.CSV of 5,000 definitions of one rig, each line about 1 KB.
TEST_F(CsvMemory, TheRigImportHoldsALineNotTheFile) {
  std::string text;
  for (long k = 0; k < kLines; ++k) {
    for (int p = 1; p <= 71; ++p) {
      std::string value = p == 1 ? "ONE-RIG" : p == 16 ? "Kenwood" : p == 32 || p == 33 ? "False" : "";
      if (value.empty() && p < 70) value = "CMD" + std::to_string(p) + "-" + std::to_string(k % 1000) + ";";
      text += (p > 1 ? ",\"" : "\"") + value + "\"";
    }
    text += "\r\n";
  }
  Put("RIGNAME.CSV", text);
  auto& w = ui::Forms::get<rigdb::CmdSetupF>();
  dialogs.msgBoxAnswers = {ui::vbYes};
  const size_t peak = PeakOf([&] { w.ImportIt_Click(); });
  ASSERT_EQ(dialogs.prompts().back(), "DONE");
  EXPECT_EQ(Value("rigsetup", "RigName", "ONE-RIG", "USB"), "CMD21-999;");
  ASSERT_GT(text.size(), 4 * kBound);
  EXPECT_LT(peak, kBound) << "a file of " << text.size() << " bytes";
}

// RigFunctions.CSV of 8,000 records of one rig and frequency, each line about 650 bytes.
TEST_F(CsvMemory, TheFunctionImportHoldsALineNotTheFile) {
  std::string text;
  const long lines = 8000;
  for (long k = 0; k < lines; ++k) {
    for (int v = 1; v <= 23; ++v) {
      std::string value = v <= 9 ? std::string(40, static_cast<char>('A' + v)) + std::to_string(k)
                          : v <= 18 ? "False"
                          : v == 19 ? "ONE-RIG"
                          : v == 20 ? "14060.00"
                          : v == 21 ? "USB"
                          : v == 22 ? "Y"
                                    : std::string(200, 'n');
      text += (v > 1 ? ",\"" : "\"") + value + "\"";
    }
    text += "\r\n";
  }
  Put("RigFunctions.CSV", text);
  auto& w = ui::Forms::get<rigdb::ImpExp>();
  dialogs.msgBoxAnswers = {ui::vbYes};
  const size_t peak = PeakOf([&] { w.Command2_Click(); });
  ASSERT_EQ(dialogs.prompts().back(), "DONE");
  EXPECT_EQ(Count("rigfn"), 1);
  EXPECT_EQ(Value("rigfn", "RigName", "ONE-RIG", "FNT1"), std::string(40, 'B') + std::to_string(lines - 1));
  ASSERT_GT(text.size(), 4 * kBound);
  EXPECT_LT(peak, kBound) << "a file of " << text.size() << " bytes";
}

// An export of 5,000 rig definitions (a set kept about 1,000 of them before) keeps a bounded
// part of the table's values.
TEST_F(CsvMemory, TheRigExportKeepsABoundedPartOfTheTable) {
  AddMany("rigsetup", kLines, [](int k) {
    std::vector<std::pair<std::string, std::string>> row = {{"RigName", "RIG-" + std::to_string(100000 + k)}};
    for (int p = 2; p <= 69; ++p)
      if (!rigdb::RigCsvColumn(p).empty() && p != 32 && p != 33)
        row.emplace_back(std::string(rigdb::RigCsvColumn(p)), "C" + std::to_string(p));
    return row;
  });
  auto& w = ui::Forms::get<rigdb::CmdSetupF>();
  dialogs.msgBoxAnswers = {ui::vbYes};
  const size_t peak = PeakOf([&] { w.ExportIt_Click(); });
  ASSERT_EQ(dialogs.prompts().back(), "Done");
  const std::string file = Get("RIGNAME.CSV");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), kLines);
  EXPECT_LT(peak, 5 * kBound) << "a file of " << file.size() << " bytes";
}

}  // namespace
