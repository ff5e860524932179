// How long the reply parser takes for a Kenwood status reply and a VFO frequency reply
// already read from the rig port (no waits), and how long the set-frequency command takes
// to build its bytes for an 11-digit text rig and a CI-V rig with reversed digits. The
// port stays closed, no rig port is selected (so the display's change handling sends
// nothing) and the serial monitor is not loaded.
#include <string>

#include "bench/rig_bench.h"
#include "rig/origin.h"
#include "rig/rig_def.h"

namespace {

mainwin::RigForm& Window() { return bench::Window("0"); }

void Kenwood(mainwin::RigForm& f) {
  rig::RigDefinition& d = bench::UseRig(f, "TS-2000", "Kenwood");
  d.SetFreq = "FA<FREQ11>;";
  d.PowerOnText = "PS1;";
  d.GetAF = "AG0;";
  d.GetRF = "RG;";
  f.RigSession().RcvBuffer.clear();
}

// Parses `reply` over and over; the display must then show `shown`.
void ParseReply(benchmark::State& state, const std::string& reply, const std::string& shown) {
  auto& f = Window();
  Kenwood(f);
  for (auto _ : state) {
    f.TakeReply(reply);
    benchmark::DoNotOptimize(f.RigSession().RcvBuffer);
  }
  if (f.Frequency.Text() != shown) state.SkipWithError("not parsed");
}

void KenwoodStatusReply(benchmark::State& state) {
  ParseReply(state, "IF00014250000     -001011000030000000;", "14250.00");
}
BENCHMARK(KenwoodStatusReply);

void VfoFrequencyReply(benchmark::State& state) { ParseReply(state, "FA00014250000;", "14250"); }
BENCHMARK(VfoFrequencyReply);

// Builds the set-frequency command for 14070.5 kHz over and over; it must come out as `want`.
void BuildFreqCommand(benchmark::State& state, mainwin::RigForm& f, const std::string& want) {
  {
    rig::OriginScope fromRig(f.Changes(), rig::Value::Frequency, rig::Origin::Rig);
    f.ShowFrequency(rig::FrequencyValue::Read("14070.5"));
  }
  std::string out;
  for (auto _ : state) {
    out = f.BuildFreqCommand("");
    benchmark::DoNotOptimize(out);
  }
  if (out != want) state.SkipWithError("wrong command");
}

void SetFrequencyEleven(benchmark::State& state) {
  auto& f = Window();
  Kenwood(f);
  BuildFreqCommand(state, f, "FA00014070500;");
}
BENCHMARK(SetFrequencyEleven);

void SetFrequencyTenReversed(benchmark::State& state) {
  auto& f = Window();
  rig::RigDefinition& d = bench::UseRig(f, "IC-7300", "Icom");
  d.SendAsHex = true;
  d.RevData = true;
  d.Add[1] = "94";
  d.SetFreq = "FEFE<ADDR>E005<FREQ10>FD";
  BuildFreqCommand(state, f, std::string("\xFE\xFE\x94\xE0\x05\x00\x05\x07\x14\x00\xFD", 11));
}
BENCHMARK(SetFrequencyTenReversed);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
