// Keying timing and the emulated rig link's answer time.
//
// KeyingTiming/<wpm>: the keying library's core sends "PARIS " on a serial keying line with
// the machine's monotonic clock and sleeps; the line changes are stamped with the real time
// and compared with the element lengths of the library's unit arithmetic (units x 0.00007 x
// scale, whole ms). Counters: mean and worst key-down error in ms against that arithmetic,
// the dits' error against the nominal 1200/wpm ms, and the CPU time used while keying as %
// of the keying time.
//
// LinkAnswer/<kind>: one request already in the link's buffer decoded and answered (the port
// closed, so the answer is built but not written). Target under 20 us.
#include <sys/resource.h>
#include <time.h>

#include <cmath>
#include <vector>

#include "bench/rig_bench.h"
#include "keyer_lib/keyer.h"
#include "keyer_lib/posix_backends.h"
#include "keyer_lib/recording.h"
#include "rig/origin.h"
#include "rig/rig_def.h"

namespace {

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A serial keying line whose DTR changes are stamped with the real time.
class TimedLine : public kvo32::SerialLines {
 public:
  explicit TimedLine(kvo32::Clock& c) : clock_(c) {}
  int Open(const std::string&, bool) override { return 1; }
  void Close(int) override {}
  void SetDtr(int, bool on) override {
    if (on != level_) changes.push_back({clock_.NowUs(), on});
    level_ = on;
  }
  void DropLinesOnClose(int, bool) override {}
  uint8_t ModemStatus(int) override { return 0; }
  struct Change {
    int64_t us;
    bool on;
  };
  std::vector<Change> changes;

 private:
  kvo32::Clock& clock_;
  bool level_ = false;
};

void KeyingTiming(benchmark::State& state) {
  const int wpm = static_cast<int>(state.range(0));
  constexpr int16_t scale = 7000;
  kvo32::SteadyClock clock;
  kvo32::RecordingBackend rec;  // ports, volume and messages: recorded, never touched
  rec.recordReads = false;
  TimedLine line(clock);
  kvo32::Keyer keyer({&clock, &rec, &line, &rec, &rec});
  const std::string word = "PARIS ";
  // the key-down lengths the library's arithmetic gives, in sending order
  std::vector<int64_t> expected;
  for (char c : word) {
    const char* p = kvo32::MorsePattern(c);
    for (; p && *p; ++p) expected.push_back(kvo32::Keyer::ElementMs(*p == '.' ? 2400 / wpm : 8000 / wpm, scale));
  }
  double sum = 0, worst = 0, sumNominal = 0, worstNominal = 0, cpu = 0, wall = 0;
  size_t n = 0, dits = 0;
  for (auto _ : state) {
    line.changes.clear();
    const double cpu0 = CpuSeconds();
    const int64_t t0 = clock.NowUs();
    for (char c : word) keyer.SendChar(700, static_cast<int16_t>(wpm), c, 3, 0, scale, 0, 0, 0, 0);
    wall += static_cast<double>(clock.NowUs() - t0) * 1e-6;
    cpu += CpuSeconds() - cpu0;
    size_t k = 0;
    for (size_t i = 0; i + 1 < line.changes.size(); ++i) {
      if (!line.changes[i].on || line.changes[i + 1].on || k >= expected.size()) continue;
      const double ms = static_cast<double>(line.changes[i + 1].us - line.changes[i].us) / 1000.0;
      const double err = std::fabs(ms - static_cast<double>(expected[k]));
      sum += err;
      worst = std::max(worst, err);
      ++n;
      // the dit against its nominal length (the library's dah is 8000 units, not three dits)
      if (expected[k] == kvo32::Keyer::ElementMs(2400 / wpm, scale)) {
        const double errNominal = std::fabs(ms - 1200.0 / wpm);
        sumNominal += errNominal;
        worstNominal = std::max(worstNominal, errNominal);
        ++dits;
      }
      ++k;
    }
  }
  state.counters["mean_err_ms"] = n ? sum / static_cast<double>(n) : 0;
  state.counters["worst_err_ms"] = worst;
  state.counters["mean_dit_err_nominal_ms"] = dits ? sumNominal / static_cast<double>(dits) : 0;
  state.counters["worst_dit_err_nominal_ms"] = worstNominal;
  state.counters["cpu_pct"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.counters["elements"] = static_cast<double>(n);
}
BENCHMARK(KeyingTiming)->Arg(20)->Arg(40)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void LinkAnswer(benchmark::State& state, const char* request, const char* other) {
  mainwin::RigForm& f = bench::Window("1");
  rig::RigDefinition& d = bench::UseRig(f, "TS-2000", "KENWOOD");
  d.SetFreq = "FA<FREQ11>;";
  d.Alpha = "TX;";
  d.Bravo = "RX;";
  f.SetRigLink(true);
  f.Mode.Caption = " USB";
  {
    rig::OriginScope fromRig(f.Changes(), rig::Value::Frequency, rig::Origin::Rig);
    f.ShowFrequency(rig::FrequencyValue::Read("14025"));
  }
  bool flip = false;
  for (auto _ : state) {
    f.LinkBuffer = flip && other ? other : request;
    flip = !flip;
    f.GetDatax();
  }
}
BENCHMARK_CAPTURE(LinkAnswer, FA, "FA;", nullptr);
BENCHMARK_CAPTURE(LinkAnswer, FB, "FB;", nullptr);
BENCHMARK_CAPTURE(LinkAnswer, IF, "IF;", nullptr);
BENCHMARK_CAPTURE(LinkAnswer, FA_FB_IF, "FA;FB;IF;", nullptr);
BENCHMARK_CAPTURE(LinkAnswer, AI, "AI1;", nullptr);
BENCHMARK_CAPTURE(LinkAnswer, TX, "TX;", nullptr);
BENCHMARK_CAPTURE(LinkAnswer, FA_set, "FA00007025500;", "FA00007030000;");

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
