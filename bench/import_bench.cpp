// The two CSV imports of the rig database as the operator starts them, on a fresh rig
// database: Command Setup's "Import" of RIGNAME.CSV (every line a new rig definition) and
// the function-record window's "Import" of RigFunctions.CSV (ImpExp, 20 values a line, every
// line a new record); and the two exports of the tables so filled. Measured: the time of
// the whole exchange, the longest time the window did not answer (the longest gap between
// two passes of the event loop from the click to the end), and the program's anonymous
// memory (RssAnon) before the first click and after each exchange once the event loop has
// run again: what the exchange left held. Message boxes are answered at once. Not part of
// ctest: run it by hand from a Release build (without sanitizers, whose allocator holds
// freed memory):
//
//   import_bench                                   1000, 4000 and 20000 lines of each
//   import_bench --benchmark_filter=RigCsv/1000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bench/bench_fixture.h"
#include "platform/files/files.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "ports/rig_speed_f.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_form.h"
#include "rigdb/imp_exp.h"

namespace {

// n rig definitions as the export writes them: 71 quoted values, a new name on each line.
std::string RigCsv(long n) {
  std::string text;
  for (long k = 0; k < n; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "RIG-%06ld", (k * 7919) % n);  // not in name order
    for (int p = 1; p <= 71; ++p) {
      std::string value;
      if (p == 1) value = name;
      else if (p == 16) value = "Kenwood";
      else if (p == 32 || p == 33) value = "False";
      else if (p < 70) value = "CMD" + std::to_string(p) + ";";
      text += (p > 1 ? ",\"" : "\"") + value + "\"";
    }
    text += "\r\n";
  }
  return text;
}

// n function records of the short form (20 values): a new rig and frequency on each line.
std::string FnCsv(long n) {
  std::string text;
  for (long k = 0; k < n; ++k) {
    for (int v = 1; v <= 20; ++v) {
      std::string value;
      if (v <= 9) value = "FN" + std::to_string(v);
      else if (v <= 18) value = v % 2 ? "True" : "False";
      else if (v == 19) value = "RIG-" + std::to_string(k % 50);
      else value = std::to_string(1800 + k) + ".00";
      text += (v > 1 ? ",\"" : "\"") + value + "\"";
    }
    text += "\r\n";
  }
  return text;
}

void FreshDatabase() {
  std::error_code ec;
  std::filesystem::remove(files::Resolve(db::kRigDatabase), ec);
  db::EnsureRigDatabase();
}

long Rows(const char* table) {
  db::Database base(db::kRigDatabase);
  return base.OpenTable(table).RecordCount();
}

// A line of /proc/self/status in MB ("RssAnon:", "VmRSS:"), after the event loop has run
// (a trim the exchange asked for runs from it).
double StatusMb(const char* line) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key) {
    if (key == line) {
      status >> kb;
      break;
    }
    status.ignore(1 << 12, '\n');
  }
  return static_cast<double>(kb) / 1024.0;
}
double AnonMb() { return StatusMb("RssAnon:"); }
double RssMb() { return StatusMb("VmRSS:"); }
// Before the first exchange.
double StartAnonMb() {
  static const double mb = AnonMb();
  return mb;
}

template <class Click>
void Import(benchmark::State& state, const char* file, const std::string& text, const char* table, Click click) {
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);
  StartAnonMb();
  ui::ScriptedDialogs dialogs;
  bench::Responsiveness answer;
  double longest = 0;
  long added = 0, passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshDatabase();
    const long before = Rows(table);
    files::WriteAtomic(file, text);
    dialogs.msgBoxAnswers = {ui::vbYes};
    dialogs.shown.clear();
    answer.Start();
    state.ResumeTiming();
    click();
    state.PauseTiming();
    answer.Stop();
    longest = std::max(longest, answer.LongestMs());
    passes += answer.Passes();
    added = Rows(table) - before;
    const auto said = dialogs.prompts();
    if (said.empty() || said.back() != "DONE") state.SkipWithError(said.empty() ? "nothing said" : said.back().c_str());
    state.ResumeTiming();
  }
  state.counters["rows_added"] = static_cast<double>(added);
  state.counters["longest_no_answer_ms"] = longest;
  state.counters["event_loop_passes"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
  state.counters["anon_mb_at_start"] = StartAnonMb();
  state.counters["anon_mb_after"] = AnonMb();
}

template <class Click>
void Export(benchmark::State& state, const char* file, const std::string& text, const char* table,
            const char* importName, Click importClick, Click exportClick) {
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);
  StartAnonMb();
  ui::ScriptedDialogs dialogs;
  bench::Responsiveness answer;
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshDatabase();
    files::WriteAtomic(importName, text);
    dialogs.msgBoxAnswers = {ui::vbYes};
    importClick();
    files::Remove(file);
    dialogs.msgBoxAnswers = {ui::vbYes};
    dialogs.shown.clear();
    answer.Start();
    state.ResumeTiming();
    exportClick();
    state.PauseTiming();
    answer.Stop();
    longest = std::max(longest, answer.LongestMs());
    const auto said = dialogs.prompts();
    if (said.empty() || (said.back() != "Done" && said.back() != "DONE. "))
      state.SkipWithError(said.empty() ? "nothing said" : said.back().c_str());
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(Rows(table));
  state.counters["longest_no_answer_ms"] = longest;
  state.counters["anon_mb_at_start"] = StartAnonMb();
  state.counters["anon_mb_after"] = AnonMb();
}

void BM_RigCsvImport(benchmark::State& state) {
  const std::string text = RigCsv(state.range(0));
  Import(state, "RIGNAME.CSV", text, "rigsetup", [] { ui::Forms::get<rigdb::CmdSetupF>().ImportIt_Click(); });
}
BENCHMARK(BM_RigCsvImport)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FnCsvImport(benchmark::State& state) {
  const std::string text = FnCsv(state.range(0));
  Import(state, "RigFunctions.CSV", text, "rigfn", [] { ui::Forms::get<rigdb::ImpExp>().Command2_Click(); });
}
BENCHMARK(BM_FnCsvImport)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RigCsvExport(benchmark::State& state) {
  const std::string text = RigCsv(state.range(0));
  std::function<void()> import = [] { ui::Forms::get<rigdb::CmdSetupF>().ImportIt_Click(); };
  std::function<void()> exportRigs = [] { ui::Forms::get<rigdb::CmdSetupF>().ExportIt_Click(); };
  Export(state, "RIGNAME.CSV", text, "rigsetup", "RIGNAME.CSV", import, exportRigs);
}
BENCHMARK(BM_RigCsvExport)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FnCsvExport(benchmark::State& state) {
  const std::string text = FnCsv(state.range(0));
  std::function<void()> import = [] { ui::Forms::get<rigdb::ImpExp>().Command2_Click(); };
  std::function<void()> exportFns = [] { ui::Forms::get<rigdb::ImpExp>().Command1_Click(); };
  Export(state, "RigFunctions.CSV", text, "rigfn", "RigFunctions.CSV", import, exportFns);
}
BENCHMARK(BM_FnCsvExport)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// n rows put straight into a table of a fresh database (rig names, or function records of
// 50 rigs), in one transaction.
void FillTable(const char* table, long n) {
  FreshDatabase();
  db::Database base(db::kRigDatabase);
  base.BeginTrans();
  db::TableWriter w(base, table);
  for (long k = 0; k < n; ++k) {
    char name[32], freq[32];
    std::snprintf(name, sizeof name, "RIG-%06ld", std::string_view(table) == "rigsetup" ? (k * 7919) % n : k % 50);
    std::snprintf(freq, sizeof freq, "%ld.00", 1800 + k);
    if (std::string_view(table) == "rigsetup")
      w.Add({{"RigName", name}, {"RigType", "Kenwood"}, {"SetFreq", "FA<FREQ11>;"}});
    else
      w.Add({{"RigName", name}, {"Freq", freq}, {"FNT1", "0600"}});
  }
  w.Close();
  base.CommitTrans();
}

// A window over a table of n rows opened (its lists filled) and closed as the operator
// closes it; the anonymous memory before the window and once the event loop has run after
// its close. The window's lists and sets go with it: what it held is handed back.
template <class Window, class Close>
void WindowOverRows(benchmark::State& state, const char* table, Close close) {
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);
  ui::ScriptedDialogs dialogs;
  FillTable(table, state.range(0));
  double before = 0, open = 0, after = 0, rssBefore = 0, rssAfter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before = AnonMb();
    rssBefore = RssMb();
    state.ResumeTiming();
    auto& w = ui::Forms::get<Window>();
    w.Show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // lists filled meanwhile
    open = AnonMb();
    dialogs.msgBoxAnswers = {ui::vbOK};
    close(w);
    state.PauseTiming();
    after = AnonMb();
    rssAfter = RssMb();
    state.ResumeTiming();
  }
  state.counters["rss_mb_before"] = rssBefore;
  state.counters["rss_mb_after_close"] = rssAfter;
  state.counters["anon_mb_before"] = before;
  state.counters["anon_mb_open"] = open;
  state.counters["anon_mb_after_close"] = after;
}

void BM_CommandSetupOverRows(benchmark::State& state) {
  WindowOverRows<rigdb::CmdSetupF>(state, "rigsetup", [](rigdb::CmdSetupF& w) { w.Command1_Click(); });
}
BENCHMARK(BM_CommandSetupOverRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FunctionRecordsOverRows(benchmark::State& state) {
  WindowOverRows<rigdb::FNForm>(state, "rigfn", [](rigdb::FNForm& w) { ui::Forms::Unload(w); });
}
BENCHMARK(BM_FunctionRecordsOverRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConfigurationOverRows(benchmark::State& state) {
  WindowOverRows<ports::RigSpeedF>(state, "rigsetup", [](ports::RigSpeedF& w) { ui::Forms::Unload(w); });
}
BENCHMARK(BM_ConfigurationOverRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
