// Character error rate of the Morse decoder on recordings it did not shape, beside Debian's
// multimon-ng (its MORSE_CW demodulator) on the same audio in the same run. A measurement,
// not a test: it prints tables.
//
// Each recording: random five-character groups (A-Z, 0-9) from tests/support/cw_generator,
// 5 ms raised-cosine edges, white Gaussian noise at the ratio measured in 2500 Hz over the
// whole band, 48000 samples a second, 1.5 s of noise before the first mark. It is written
// as a 16-bit WAV (clipped at full scale, as a sound card delivers it), read back with the
// program's WAV reader and fed to the headless listener as the "file:" capture feeds the
// analyser, with the settings "Decode CW" makes. Columns:
//   AGC @ level   the decoder with AGC on, the tone's peak at that fraction of full scale
//   plain         AGC off, the recording at its own level (peak 0.3)
//   locked        AGC off, peak 0.3, "Lock Freq" pressed 3 s after the first mark
//   hand-set      AGC off, the level set as the decoder's help asks: the noise floor 10 dB
//                 under the threshold line of "Decode CW" (the spectrum bins average +5 dB)
//   multimon-ng   the peak-0.3 recording, resampled by sox to 22050 samples a second
// The error rate is the edit distance between the characters sent and written, over the
// number sent; blanks are left out.
//
//   morse_cer [--groups=100] [--keep=FOLDER] [--show] [--no-multimon] [--table=snr|speed|tone|fading]
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/morse_listener.h"
#include "tests/support/cw_generator.h"

namespace {

namespace fs = std::filesystem;

const double kLevels[] = {0.03, 0.1, 0.3, 0.7};
constexpr double kOwnLevel = 0.3;

struct Options {
  size_t groups = 100;
  fs::path folder;
  bool keep = false, show = false;
  std::string multimon;
  std::string table;
};

struct Row {
  std::string label;
  cwgen::Params p;
};

std::string Percent(double cer) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %%", 100 * cer);
  return buf;
}

// The recording at `peak` as the capture reads it back from its WAV file.
std::optional<audio::Wave> Recorded(const std::vector<float>& unit, double peak, const fs::path& wav) {
  std::vector<float> s(unit.size());
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(unit[i] * peak);
  if (!cwgen::WriteWav(wav.string(), s, 48000)) return std::nullopt;
  // read a block at a time, as the capture reads it: a row's recording may be longer than a
  // whole read takes
  auto reader = audio::WaveReader::Open(wav.string());
  if (!reader) return std::nullopt;
  audio::Wave w{reader->Rate(), {}};
  std::vector<float> block(65536);
  while (const size_t got = reader->Read(block.data(), block.size()))
    w.samples.insert(w.samples.end(), block.begin(), block.begin() + static_cast<long>(got));
  return w;
}

std::string Listen(const audio::Wave& w, bool agc, double lockAtMs = -1) {
  sound::MorseListener l;
  l.State().AgcOn = agc;
  if (lockAtMs >= 0) l.LockFreqAt(lockAtMs);
  return l.Decode(w);
}

// multimon-ng on the recording resampled by sox; nullopt when either cannot run.
std::optional<std::string> Multimon(const Options& o, const fs::path& wav) {
  if (o.multimon.empty()) return std::nullopt;
  const fs::path raw = fs::path(wav).replace_extension(".raw");
  QProcess sox;
  sox.start("sox", {QString::fromStdString(wav.string()), "-t", "raw", "-r", "22050", "-e", "signed", "-b", "16",
                    "-c", "1", QString::fromStdString(raw.string())});
  if (!sox.waitForFinished(600000) || sox.exitCode() != 0) return std::nullopt;
  QProcess p;
  p.start(QString::fromStdString(o.multimon),
          {"-q", "-c", "-a", "MORSE_CW", "-t", "raw", QString::fromStdString(raw.string())});
  if (!p.waitForStarted(5000) || !p.waitForFinished(600000)) return std::nullopt;
  std::error_code ec;
  if (!o.keep) fs::remove(raw, ec);
  return p.readAllStandardOutput().toStdString();
}

void RunTable(const Options& o, const char* title, const std::vector<Row>& rows) {
  std::printf("\n%s\n", title);
  std::printf("%-26s %6s", "condition", "chars");
  for (double level : kLevels) std::printf("  AGC@%-5g", level);
  std::printf("  %8s  %8s  %8s  %8s  %s\n", "plain", "locked", "hand-set", "multimon", "clipped@0.7");
  for (const Row& row : rows) {
    const std::string text = cwgen::RandomGroups(o.groups, row.p.seed);
    cwgen::Params unitParams = row.p;
    unitParams.peak = 1;
    const std::vector<float> unit = cwgen::Render(text, unitParams);
    const double firstMarkMs = row.p.leadSeconds * 1000;
    std::string file = row.label;
    for (char& c : file)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    std::printf("%-26s %6zu", row.label.c_str(), o.groups * 5);
    if (o.show) std::printf("\n  sent:   %s\n", text.c_str());
    std::fflush(stdout);
    std::string plain = "-", locked = "-", hand = "-", other = "-";
    for (double level : kLevels) {
      const fs::path wav = o.folder / (file + "_" + std::to_string(static_cast<int>(level * 100)) + ".wav");
      auto w = Recorded(unit, level, wav);
      if (!w) {
        std::printf("  %9s", "no file");
        continue;
      }
      const std::string agc = Listen(*w, true);
      std::printf("  %9s", Percent(cwgen::Cer(text, agc)).c_str());
      std::fflush(stdout);
      if (o.show) std::printf("\n  AGC@%g: %s\n", level, agc.c_str());
      if (level == kOwnLevel) {
        plain = Percent(cwgen::Cer(text, Listen(*w, false)));
        locked = Percent(cwgen::Cer(text, Listen(*w, false, firstMarkMs + 3000)));
        if (auto heard = Multimon(o, wav)) {
          other = Percent(cwgen::Cer(text, *heard));
          if (o.show) std::printf("\n  multimon: %s\n", heard->c_str());
        }
      }
      std::error_code ec;
      if (!o.keep) fs::remove(wav, ec);
    }
    // the operator's level: noise bins of 256 points average +5 dB (noise sigma 0.111)
    const double handSigma = std::sqrt(std::pow(10.0, 0.5) / 256);
    const double handPeak = handSigma / cwgen::NoiseSigma(1, row.p.snrDb, row.p.rate);
    const fs::path wav = o.folder / (file + "_hand.wav");
    if (auto w = Recorded(unit, handPeak, wav)) hand = Percent(cwgen::Cer(text, Listen(*w, false)));
    std::error_code ec;
    if (!o.keep) fs::remove(wav, ec);
    std::vector<float> loud(unit.size());
    for (size_t i = 0; i < unit.size(); ++i) loud[i] = static_cast<float>(unit[i] * 0.7);
    std::printf("  %8s  %8s  %8s  %8s  %.1f %%\n", plain.c_str(), locked.c_str(), hand.c_str(), other.c_str(),
                100 * cwgen::ClippedShare(loud));
  }
}

cwgen::Params Base(unsigned seed) {
  cwgen::Params p;
  p.wpm = 20;
  p.toneHz = 700;
  p.snrDb = 10;
  p.seed = seed;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  bool useMultimon = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--groups=", 9) == 0) o.groups = static_cast<size_t>(std::atoi(argv[i] + 9));
    if (std::strncmp(argv[i], "--keep=", 7) == 0) {
      o.folder = argv[i] + 7;
      o.keep = true;
    }
    if (std::strncmp(argv[i], "--table=", 8) == 0) o.table = argv[i] + 8;
    if (std::strcmp(argv[i], "--show") == 0) o.show = true;
    if (std::strcmp(argv[i], "--no-multimon") == 0) useMultimon = false;
  }
  if (!o.keep) o.folder = fs::temp_directory_path() / ("torvin-cer-" + std::to_string(::getpid()));
  fs::create_directories(o.folder);
  if (useMultimon && !QStandardPaths::findExecutable("sox").isEmpty())
    o.multimon = QStandardPaths::findExecutable("multimon-ng").toStdString();

  std::printf("Morse character error rate: %zu random five-character groups a row, 5 ms raised-cosine edges,\n"
              "white Gaussian noise (SNR in 2500 Hz), 48000 samples a second, 16-bit WAV through the\n"
              "listener as the file capture feeds it, \"Decode CW\" settings; multimon-ng %s\n",
              o.groups, o.multimon.empty() ? "not run" : "on the same audio at 22050 (sox)");

  // each table draws its own texts and noise from its first seed, whichever tables run
  struct Table {
    const char* name;
    const char* title;
    unsigned seed;
    std::vector<double> values;
    void (*set)(cwgen::Params&, double);
  };
  const Table tables[] = {
      {"snr", "Signal-to-noise ratio (20 wpm, 700 Hz)", 11, {20, 10, 5, 0, -5},
       [](cwgen::Params& p, double v) { p.snrDb = v; }},
      {"speed", "Speed (700 Hz, +10 dB)", 21, {12, 15, 25, 30, 35}, [](cwgen::Params& p, double v) { p.wpm = v; }},
      {"tone", "Tone (20 wpm, +10 dB)", 31, {400, 500, 600, 800, 850, 1000},
       [](cwgen::Params& p, double v) { p.toneHz = v; }},
      {"fading", "10 % timing jitter and Rayleigh fading of 0.5 Hz Doppler spread (20 wpm, 700 Hz)", 41, {20, 10},
       [](cwgen::Params& p, double v) {
         p.snrDb = v;
         p.jitter = 0.1;
         p.fadingHz = 0.5;
       }},
  };
  for (const Table& t : tables) {
    if (!o.table.empty() && o.table != t.name) continue;
    std::vector<Row> rows;
    unsigned seed = t.seed;
    for (double v : t.values) {
      Row r{"", Base(seed++)};
      t.set(r.p, v);
      char label[64];
      std::snprintf(label, sizeof label, "%g wpm %g Hz %+g dB%s", r.p.wpm, r.p.toneHz, r.p.snrDb,
                    r.p.fadingHz > 0 ? " QSB" : "");
      r.label = label;
      rows.push_back(r);
    }
    RunTable(o, t.title, rows);
  }
  if (!o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}
