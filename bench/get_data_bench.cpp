// How long the reply parser takes for a Kenwood status reply and a VFO frequency reply
// already read from the rig port (no waits), and how long the set-frequency command takes
// to build its bytes for an 11-digit text rig and a CI-V rig with reversed digits. The
// port stays closed, no rig port is selected (so the display's change handling sends
// nothing) and the serial monitor is not loaded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    m.Rport.Text = "0";
    m.RIGNUMBER = "1";
    return &m;
  }();
  return *f;
}

void Kenwood(mainwin::RigForm& f) {
  f.RigName = "TS-2000";
  f.RigType = "Kenwood";
  f.RigDef = {};
  f.RigDef.SetFreq = "FA<FREQ11>;";
  f.RigDef.PowerOnText = "PS1;";
  f.RigDef.GetAF = "AG0;";
  f.RigDef.GetRF = "RG;";
  f.RcvBuffer.clear();
}

void KenwoodStatusReply(benchmark::State& state) {
  auto& f = Window();
  Kenwood(f);
  const std::string reply = "IF00014250000     -001011000030000000;";
  for (auto _ : state) {
    f.TakeReply(reply);
    benchmark::DoNotOptimize(f.RcvBuffer);
  }
  if (f.FreqDisp.Text() != "14250.00") state.SkipWithError("not parsed");
}
BENCHMARK(KenwoodStatusReply);

void VfoFrequencyReply(benchmark::State& state) {
  auto& f = Window();
  Kenwood(f);
  const std::string reply = "FA00014250000;";
  for (auto _ : state) {
    f.TakeReply(reply);
    benchmark::DoNotOptimize(f.RcvBuffer);
  }
  if (f.FreqDisp.Text() != "14250") state.SkipWithError("not parsed");
}
BENCHMARK(VfoFrequencyReply);

void SetFrequencyEleven(benchmark::State& state) {
  auto& f = Window();
  Kenwood(f);
  f.FreqEchoLock = true;
  f.FreqDisp.Text = "14070.5";
  f.FreqEchoLock = false;
  std::string out;
  for (auto _ : state) {
    out = f.BuildFreqCommand("");
    benchmark::DoNotOptimize(out);
  }
  if (out != "FA00014070500;") state.SkipWithError("wrong command");
}
BENCHMARK(SetFrequencyEleven);

void SetFrequencyTenReversed(benchmark::State& state) {
  auto& f = Window();
  f.RigName = "IC-7300";
  f.RigType = "Icom";
  f.RigDef = {};
  f.RigDef.SendAsHex = true;
  f.RigDef.RevData = true;
  f.RigDef.Add[1] = "94";
  f.RigDef.SetFreq = "FEFE<ADDR>E005<FREQ10>FD";
  f.FreqEchoLock = true;
  f.FreqDisp.Text = "14070.5";
  f.FreqEchoLock = false;
  std::string out;
  for (auto _ : state) {
    out = f.BuildFreqCommand("");
    benchmark::DoNotOptimize(out);
  }
  if (out != std::string("\xFE\xFE\x94\xE0\x05\x00\x05\x07\x14\x00\xFD", 11)) state.SkipWithError("wrong command");
}
BENCHMARK(SetFrequencyTenReversed);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // a scratch working folder: nothing of the user's is read or written
  auto dir = std::filesystem::temp_directory_path() / ("torvin-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  files::SetWorkingFolder(dir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::Forms::Reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
