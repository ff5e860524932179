// How long SendData takes to turn a symbolic name into the bytes for the rig port: a plain
// text command, a CI-V command with rig address and slider value, and a function key that
// takes its value. The port stays closed and the serial monitor hidden, so only the
// expansion is measured.
#include "bench/rig_bench.h"
#include "rig/rig_def.h"

namespace {

mainwin::RigForm& Window() { return bench::Window("1"); }

void TextCommand(benchmark::State& state) {
  auto& f = Window();
  bench::UseRig(f, "TS-2000", "Kenwood").USB = "MD2;";
  for (auto _ : state) f.SendData("XUSB");
}
BENCHMARK(TextCommand);

void CivCommandWithAddressAndSlider(benchmark::State& state) {
  auto& f = Window();
  rig::RigDefinition& d = bench::UseRig(f, "IC-7300", "Icom");
  d.SendAsHex = true;
  d.Add[1] = "94";
  d.AFGain = "FEFE<ADDR>E01401<AFGAIN>FD";
  f.Sliders[5].Value = 128;
  for (auto _ : state) f.SendData("XAFGAIN");
}
BENCHMARK(CivCommandWithAddressAndSlider);

void FunctionKeyWithValue(benchmark::State& state) {
  auto& f = Window();
  bench::UseRig(f, "TS-2000", "Kenwood").Function[4] = "KS<F?VAL>;";
  f.Text5(3).Text = "025";
  for (auto _ : state) f.SendData("XFN4");
}
BENCHMARK(FunctionKeyWithValue);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
