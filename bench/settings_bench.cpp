// A damaged rig.ini of 50 MB (random bytes with settings among them): how long the main
// window's load takes with it (rig.ini read by every window that reads it at start) and
// how long its close takes (the main window's and every tool window's keys written back,
// within the bound on what is kept). Message boxes are answered at once. Not part of ctest:
// run it by hand from a Release build.
#include <cstdlib>
#include <random>
#include <string>

#include "bench/bench_fixture.h"
#include "platform/ui/dialogs.h"

namespace {

std::string HugeRigIni() {
  std::mt19937 random(31);
  std::string text(50 << 20, '\0');
  for (char& c : text) c = static_cast<char>(random());
  const std::string settings = "\r\nXRIG=TS-2000\r\nBANDREM03=7025.00\r\nRIGPORT=3\r\n";
  text.replace(text.size() / 2, settings.size(), settings);
  return text;
}

// A fresh start on the damaged file: the time of the load alone, or of the close alone.
void StartOrClose(benchmark::State& state, bool close) {
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);  // no sound card needed
  ui::ScriptedDialogs dialogs;
  static const std::string text = HugeRigIni();
  uintmax_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ui::Forms::Reset();
    files::WriteAtomic("rig.ini", text);
    if (close) ui::Forms::get<mainwin::RigForm>();
    state.ResumeTiming();
    if (close)
      ui::Forms::Unload(ui::Forms::get<mainwin::RigForm>());
    else
      ui::Forms::get<mainwin::RigForm>();
    state.PauseTiming();
    std::error_code ec;
    after = std::filesystem::file_size(files::Resolve("rig.ini"), ec);
    if (!close && mainwin::Main().RigName != "TS-2000") state.SkipWithError("the settings were not read");
    state.ResumeTiming();
  }
  state.counters["rig_ini_MB_after"] = static_cast<double>(after) / (1 << 20);
  double damaged = 0;
  for (const auto& p : dialogs.prompts()) damaged += p.rfind("rig.ini is damaged", 0) == 0 ? 1 : 0;
  state.counters["damaged_messages"] = damaged / static_cast<double>(state.iterations());
  ui::Forms::Reset();
}

void BM_StartWith50MBRigIni(benchmark::State& state) { StartOrClose(state, false); }
BENCHMARK(BM_StartWith50MBRigIni)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CloseWith50MBRigIni(benchmark::State& state) { StartOrClose(state, true); }
BENCHMARK(BM_CloseWith50MBRigIni)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
