// How long SendData takes to turn a symbolic name into the bytes for the rig port: a plain
// text command, a CI-V command with rig address and slider value, and a function key that
// takes its value. The port stays closed and the serial monitor hidden, so only the
// expansion is measured.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "main/rig_form.h"
#include "platform/files/files.h"
#include "platform/ui/form.h"

namespace {

mainwin::RigForm& Window() {
  static mainwin::RigForm* f = [] {
    auto& m = ui::Forms::get<mainwin::RigForm>();
    m.Timer1.Enabled = false;
    m.Timer2.Enabled = false;
    m.StartedFlag = true;
    m.Rport.Text = "1";
    m.RIGNUMBER = "1";
    return &m;
  }();
  return *f;
}

void TextCommand(benchmark::State& state) {
  auto& f = Window();
  f.RigName = "TS-2000";
  f.RigType = "Kenwood";
  f.RigDef = {};
  f.RigDef.USB = "MD2;";
  for (auto _ : state) f.SendData("XUSB");
}
BENCHMARK(TextCommand);

void CivCommandWithAddressAndSlider(benchmark::State& state) {
  auto& f = Window();
  f.RigName = "IC-7300";
  f.RigType = "Icom";
  f.RigDef = {};
  f.RigDef.SendAsHex = true;
  f.RigDef.Add[1] = "94";
  f.RigDef.AFGain = "FEFE<ADDR>E01401<AFGAIN>FD";
  f.Sliders[5].Value = 128;
  for (auto _ : state) f.SendData("XAFGAIN");
}
BENCHMARK(CivCommandWithAddressAndSlider);

void FunctionKeyWithValue(benchmark::State& state) {
  auto& f = Window();
  f.RigName = "TS-2000";
  f.RigType = "Kenwood";
  f.RigDef = {};
  f.RigDef.Function[4] = "KS<F?VAL>;";
  f.Text5(3).Text = "025";
  for (auto _ : state) f.SendData("XFN4");
}
BENCHMARK(FunctionKeyWithValue);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "torvin-bench";
  std::filesystem::create_directories(folder);
  files::SetWorkingFolder(folder);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::Forms::Reset();
  std::filesystem::remove_all(folder);
  return 0;
}
