// How long the cluster terminal's receive path takes to take in a busy node's text, as it
// arrives in pieces from Telnet (1460 bytes) or from a TNC (100 bytes): 2 MB without a line
// break, 500 spots, and 16 MB of spots ended by LF alone, with the memory the process gains
// while the 16 MB pass (counters "MB/s" and "rss_gain_MB"). The terminal has no ports open;
// the pieces are handed over as the socket's arrival handler does.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_fixture.h"
#include "cluster/comm_form.h"

namespace {

cluster::CommForm& Terminal() {
  bench::Window("0");
  auto& t = ui::Forms::get<cluster::CommForm>();
  t.Timer1.Enabled = false;
  return t;
}

// Resident memory of the process in MB.
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Feeds `text` to the receive path in pieces of `piece` bytes.
void Feed(cluster::CommForm& t, const std::string& text, size_t piece) {
  for (size_t at = 0; at < text.size(); at += piece) {
    t.TelnetBuffer.assign(text, at, piece);
    t.DisplayRCV();
  }
}

std::string Spots(size_t bytes, const char* end) {
  std::string text;
  for (int n = 0; text.size() < bytes; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "DX de K1ABC:     14025.0  W1AW         spot number %06d         1200Z%s", n, end);
    text += line;
  }
  return text;
}

void Run(benchmark::State& state, const std::string& text) {
  auto& t = Terminal();
  const size_t piece = static_cast<size_t>(state.range(0));
  const double before = ResidentMB();
  for (auto _ : state) Feed(t, text, piece);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["rss_gain_MB"] = ResidentMB() - before;
  state.counters["line_buffer"] = static_cast<double>(t.LineBuffer.size());
  state.counters["box"] = static_cast<double>(t.PacketRCV.Text().size());
}

void NoLineBreak2MB(benchmark::State& state) {
  std::string text;
  for (size_t i = 0; i < 2 * 1024 * 1024; ++i) text += static_cast<char>('A' + i % 26);
  Run(state, text);
}
BENCHMARK(NoLineBreak2MB)->Arg(1460)->Arg(100)->Unit(benchmark::kMillisecond);

void SpotBurst500(benchmark::State& state) { Run(state, Spots(500 * 77, "\r\n")); }
BENCHMARK(SpotBurst500)->Arg(1460)->Arg(100)->Unit(benchmark::kMillisecond);

void LineFeedOnly16MB(benchmark::State& state) { Run(state, Spots(16 * 1024 * 1024, "\n")); }
BENCHMARK(LineFeedOnly16MB)->Arg(1460)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
