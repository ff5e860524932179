// Key clicks of the sound-card modem: the splatter of its transmissions' edges, measured on
// what it writes to a "file:" sound device (the samples a sound card would play; silence
// before the first and after the last). Prints, for BPSK31 and RTTY 45.45 at 1500 Hz, the
// share of the power further than 100 Hz (BPSK31) or 500 Hz (RTTY) from the carrier in the
// worst 0.256 s window (Blackman-Harris) over the rise, over the fall, and wholly inside the
// transmission, in dBc; for a transmission that ends by asking for receive (the postamble)
// and for one stopped at once (TXOFF).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/modem/engine.h"
#include "tests/support/modem_channel.h"

namespace {

using sndmodem::Mode;

bool WaitFor(const std::function<bool()>& cond, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The text sent through the modem's engine to the file; what the file holds.
std::optional<std::vector<float>> OnAir(Mode mode, double baud, const std::string& text, const std::string& wav,
                                        bool stopAtOnce) {
  std::filesystem::remove(wav);
  {
    sndmodem::Engine e;
    e.Configure(0, mode, baud);
    e.SetTxCarrier(1500);
    e.SetDevices("", "file:" + wav);
    if (!WaitFor([&] { return e.Active(false); }, 10)) return std::nullopt;
    e.Transmit(true);
    e.Send(text);
    if (stopAtOnce) {
      if (!WaitFor([&] { return e.Pending() < static_cast<int>(text.size()) / 2; }, 60)) return std::nullopt;
      e.Transmit(false);
    } else {
      e.RequestReceive();
    }
    if (!WaitFor([&] { return e.State() == 0; }, 120)) return std::nullopt;
  }  // the engine goes: the file is complete
  auto w = audio::ReadWave(wav);
  if (!w) return std::nullopt;
  return w->samples;
}

}  // namespace

int main() {
  char folder[] = "/tmp/torvin-modem-edges-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string wav = std::string(folder) + "/air.wav";
  struct Row {
    const char* name;
    Mode mode;
    double baud, half;
    std::string text;
  } rows[] = {{"BPSK31", Mode::Bpsk, 31.25, 100, "CQ CQ CQ de T0RVN T0RVN T0RVN pse k"},
              {"RTTY 45.45", Mode::Rtty, 45.45, 500, "RYRYRY CQ CQ CQ DE T0RVN T0RVN T0RVN K"}};
  std::printf("Transmit edges on the \"file:\" output: dBc beyond the band around the 1500 Hz carrier,\n"
              "worst 0.256 s Blackman-Harris window over the rise, the fall and inside\n");
  std::printf("%-11s %9s %-22s %8s %8s %8s\n", "mode", "beyond", "ending", "rise", "fall", "inside");
  int failed = 0;
  for (const Row& r : rows)
    for (bool stop : {false, true}) {
      const auto audio = OnAir(r.mode, r.baud, r.text, wav, stop);
      if (!audio) {
        std::printf("%-11s: the transmission did not complete\n", r.name);
        ++failed;
        continue;
      }
      const modemtest::Splatter s = modemtest::EdgeSplatter(*audio, 1500, r.half);
      std::printf("%-11s %6.0f Hz %-22s %8.1f %8.1f %8.1f\n", r.name, r.half, stop ? "stopped at once (TXOFF)" : "receive asked",
                  s.rise, s.fall, s.inside);
      std::fflush(stdout);
    }
  std::filesystem::remove_all(folder);
  return failed;
}
