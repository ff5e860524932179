// The windows over a large rig database, through the Qt view as the program shows them:
// opening Command Setup and its Export of RIGNAME.CSV, its Update, Delete and Copy to New
// Record, opening the function-record window and the export of RigFunctions.CSV, and the
// rig list of the port settings window. Measured: the time of the whole action, and the
// longest time the program did not answer (the longest gap between two passes of the event
// loop from the click to the end). Message boxes are answered at once. Not part of ctest: run
// it by hand from a Release build:
//
//   rig_table_bench                                  1000, 20000 and 50000 rows
//   rig_table_bench --benchmark_filter=CmdSetupOpen/50000
#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "bench/bench_fixture.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "ports/rig_speed_f.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_form.h"
#include "rigdb/imp_exp.h"

namespace {

// A fresh rig database holding n rig definitions (60 columns filled) and n function records.
void Database(long n) {
  static long made = -1;
  if (made == n) return;
  std::error_code ec;
  std::filesystem::remove(files::Resolve(db::kRigDatabase), ec);
  db::EnsureRigDatabase();
  db::Database base(db::kRigDatabase);
  base.BeginTrans();
  {
    db::TableWriter rigs(base, "rigsetup");
    static const char* const commands[] = {"AFGain", "RFGain",  "Power",  "Filter",    "Notch", "VFOA",  "VFOB",  "SetFreq",
                                           "ReadFreq", "ReadMode", "AM",   "CWn",       "CWw",   "LSB",   "USB",   "FMn",
                                           "FMw",    "RTTY",    "GetFreq", "GetSMeter", "GetAF", "GetRF", "Alpha", "Bravo",
                                           "USER1",  "USER2",   "USER3",  "USER4",     "USER5"};
    std::vector<std::string> texts;
    for (const char* c : commands) texts.push_back(std::string(c) + "<FREQ8>;");
    for (long k = 0; k < n; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "RIG-%06ld", (k * 7919) % n);  // not in name order
      db::TableWriter::Fields fields = {{"RigName", name}, {"RigType", "Kenwood"}};
      for (size_t c = 0; c < std::size(commands); ++c) fields.emplace_back(commands[c], texts[c]);
      for (const char* c : {"Function1", "Function2", "Function3", "F1Desc", "F2Desc", "F3Desc"}) fields.emplace_back(c, "VX1;");
      rigs.Add(fields);
    }
    db::TableWriter records(base, "rigfn");
    for (long k = 0; k < n; ++k) {
      const std::string freq = std::to_string(1800 + k) + ".00";
      const std::string rig = "RIG-" + std::to_string(k % 50);
      records.Add({{"RigName", rig}, {"Freq", freq}, {"Mode", "CW"}, {"FNT1", "0600"}, {"FNP1", "True"}});
    }
  }
  base.CommitTrans();
  made = n;
}

// Runs one action of the operator per iteration, with set-up and clean-up left out of the
// time; the message boxes answer Yes.
template <class Before, class Act, class After>
void Measure(benchmark::State& state, Before before, Act act, After after) {
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);
  ui::qt::InstallView();
  {
    ui::ScriptedDialogs dialogs;  // over the view's message boxes
    bench::Responsiveness answer;
    double longest = 0;
    Database(state.range(0));
    for (auto _ : state) {
      state.PauseTiming();
      before();
      dialogs.msgBoxAnswers = {ui::vbYes};
      answer.Start();
      state.ResumeTiming();
      act();
      QCoreApplication::processEvents();  // what the action left to draw
      state.PauseTiming();
      answer.Stop();
      longest = std::max(longest, answer.LongestMs());
      after();
      state.ResumeTiming();
    }
    state.counters["longest_no_answer_ms"] = longest;
  }
  ui::Forms::UnloadAll();
  ui::qt::RemoveView();
}

void Nothing() {}
rigdb::CmdSetupF& CmdSetup() { return ui::Forms::get<rigdb::CmdSetupF>(); }
void CloseCmdSetup() {
  if (auto* w = ui::Forms::find<rigdb::CmdSetupF>()) ui::Forms::Unload(*w);
}
void Restore(long n) {
  CloseCmdSetup();
  Database(-1);
  Database(n);
}

void BM_CmdSetupOpen(benchmark::State& state) {
  Measure(state, Nothing, [] { CmdSetup().Show(); }, CloseCmdSetup);
}

void BM_CmdSetupExport(benchmark::State& state) {
  Measure(state, [] { CmdSetup().Show(); }, [] { CmdSetup().ExportIt_Click(); }, CloseCmdSetup);
}

void BM_CmdSetupUpdate(benchmark::State& state) {
  const long n = state.range(0);
  Measure(
      state,
      [] {
        auto& w = CmdSetup();
        w.Show();
        w.FieldOf("RigName")->Text = "RIG-ZZZZZZ";
      },
      [] { CmdSetup().Command4_Click(); }, [n] { Restore(n); });
}

void BM_CmdSetupDelete(benchmark::State& state) {
  const long n = state.range(0);
  Measure(state, [] { CmdSetup().Show(); }, [] { CmdSetup().Command3_Click(); }, [n] { Restore(n); });
}

void BM_CmdSetupCopy(benchmark::State& state) {
  const long n = state.range(0);
  Measure(state, [] { CmdSetup().Show(); }, [] { CmdSetup().Command2_Click(); }, [n] { Restore(n); });
}

void BM_FnFormOpen(benchmark::State& state) {
  Measure(
      state, Nothing, [] { ui::Forms::get<rigdb::FNForm>().Show(); },
      [] {
        if (auto* w = ui::Forms::find<rigdb::FNForm>()) ui::Forms::Unload(*w);
      });
}

void BM_FnExport(benchmark::State& state) {
  Measure(state, [] { ui::Forms::get<rigdb::ImpExp>().Show(); }, [] { ui::Forms::get<rigdb::ImpExp>().Command1_Click(); },
          Nothing);
}

// Open until the rig models are listed (they are read from the event loop after the load).
void BM_PortSettingsOpen(benchmark::State& state) {
  Measure(
      state, [] { bench::Window("0"); },
      [] {
        auto& w = ui::Forms::get<ports::RigSpeedF>();
        w.Show();
        while (w.ListingModels()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      },
      [] {
        if (auto* w = ui::Forms::find<ports::RigSpeedF>()) ui::Forms::Unload(*w);
      });
}

#define ROWS ->Arg(1000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(BM_CmdSetupOpen) ROWS;
BENCHMARK(BM_CmdSetupExport) ROWS;
BENCHMARK(BM_CmdSetupUpdate) ROWS;
BENCHMARK(BM_CmdSetupDelete) ROWS;
BENCHMARK(BM_CmdSetupCopy) ROWS;
BENCHMARK(BM_FnFormOpen) ROWS;
BENCHMARK(BM_FnExport) ROWS;
BENCHMARK(BM_PortSettingsOpen) ROWS;

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
