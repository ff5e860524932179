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
// SNR throughout: the tone's power while the key is down over the power of the noise in
// 2500 Hz (white noise spread evenly from 0 to half the sample rate).
//
// Tables:
//   snr, speed, tone, fading  machine-sent groups from the generator (as above)
//   hand        the generator keying as a hand on a straight key: dashes of 3.6 dots,
//               letter spaces of 4.6, the speed wandering 16 to 22 wpm (at 19), 10 % jitter
//   start       the signal already there when decoding starts (first mark at the first
//               sample): the characters lost before the first right one, the seconds from
//               the first mark to it, and the error rate over the whole text
//   independent recordings from encoders that are no part of the program: ebook2cw (Debian,
//               machine-sent, OGG/Vorbis at 8000, 22050 or 48000 samples a second) and
//               bench/cw_hand.sh (sox alone, hand-sent timing as in "hand"); noise of our
//               own added at the wanted SNR, which is then measured on the mixed recording
//               alone (noise from its first 1.5 s, the tone from the key-down samples)
//   low         the same encoders at -3 and -5 dB, 12 to 40 wpm, at 8000, 22050 and 48000/s
//
//   morse_cer [--groups=100] [--keep=FOLDER] [--show] [--no-multimon] [--seeds=OFFSET]
//             [--table=snr|speed|tone|fading|hand|start|independent|low] [--row=N]
//   --row=N: of the outside encoders' tables, the N-th row alone (counted from 1)
//   --seeds=N: the tables of the generator's recordings draw other texts and noise (their
//   seeds moved on by N)
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/morse_listener.h"
#include "tests/support/cw_generator.h"

namespace {

namespace fs = std::filesystem;

const double kLevels[] = {0.03, 0.1, 0.3, 0.9};
constexpr double kOwnLevel = 0.3;

struct Options {
  size_t groups = 100;
  std::string handScript;  // bench/cw_hand.sh
  bool ebook2cw = false;
  fs::path folder;
  bool keep = false, show = false;
  std::string multimon;
  std::string table;
  int row = 0;  // of the recordings from the outside encoders: that row alone (1, 2 ...)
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

// A WAV file read a block at a time, as the capture reads it (a row's recording may be
// longer than a whole read takes).
std::optional<audio::Wave> ReadWave(const fs::path& path) {
  auto reader = audio::WaveReader::Open(path.string());
  if (!reader) return std::nullopt;
  audio::Wave w{reader->Rate(), {}};
  std::vector<float> block(65536);
  while (const size_t got = reader->Read(block.data(), block.size()))
    w.samples.insert(w.samples.end(), block.begin(), block.begin() + static_cast<long>(got));
  return w;
}

// The recording at `peak`, written as a 16-bit WAV at `rate` and read back as the capture
// reads it.
std::optional<audio::Wave> Recorded(const std::vector<float>& unit, double peak, int rate, const fs::path& wav) {
  std::vector<float> s(unit.size());
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(unit[i] * peak);
  if (!cwgen::WriteWav(wav.string(), s, rate)) return std::nullopt;
  return ReadWave(wav);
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
  sox.start("sox", {"-R", QString::fromStdString(wav.string()), "-t", "raw", "-r", "22050", "-e", "signed", "-b", "16",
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

// The AGC columns of a row, printed as they come: `unit` at each level through the listener
// with AGC on. The recording at kOwnLevel also goes to `own`, for the columns that use it.
void LevelColumns(const Options& o, const std::string& text, const std::vector<float>& unit, int rate,
                  const std::string& stem, const std::function<void(const audio::Wave&, const fs::path&)>& own) {
  for (double level : kLevels) {
    const fs::path wav = stem + "_" + std::to_string(static_cast<int>(level * 100)) + ".wav";
    auto w = Recorded(unit, level, rate, wav);
    if (!w) {
      std::printf("  %9s", "no file");
      continue;
    }
    const std::string agc = Listen(*w, true);
    std::printf("  %9s", Percent(cwgen::Cer(text, agc)).c_str());
    std::fflush(stdout);
    if (o.show) std::printf("\n  AGC@%g: %s\n", level, agc.c_str());
    if (level == kOwnLevel) own(*w, wav);
    std::error_code ec;
    if (!o.keep) fs::remove(wav, ec);
  }
}

// multimon-ng's error rate on a recording, "-" when it cannot run.
std::string MultimonCer(const Options& o, const std::string& text, const fs::path& wav) {
  auto heard = Multimon(o, wav);
  if (!heard) return "-";
  if (o.show) std::printf("\n  multimon: %s\n", heard->c_str());
  return Percent(cwgen::Cer(text, *heard));
}

void RunTable(const Options& o, const char* title, const std::vector<Row>& rows) {
  std::printf("\n%s\n", title);
  std::printf("%-26s %6s", "condition", "chars");
  for (double level : kLevels) std::printf("  AGC@%-5g", level);
  std::printf("  %8s  %8s  %8s  %8s  %s\n", "plain", "locked", "hand-set", "multimon", "clipped@0.9");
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
    LevelColumns(o, text, unit, row.p.rate, (o.folder / file).string(), [&](const audio::Wave& w, const fs::path& wav) {
      plain = Percent(cwgen::Cer(text, Listen(w, false)));
      locked = Percent(cwgen::Cer(text, Listen(w, false, firstMarkMs + 3000)));
      other = MultimonCer(o, text, wav);
    });
    // the operator's level: noise bins of 256 points average +5 dB (noise sigma 0.111)
    const double handSigma = std::sqrt(std::pow(10.0, 0.5) / 256);
    const double handPeak = handSigma / cwgen::NoiseSigma(1, row.p.snrDb, row.p.rate);
    const fs::path wav = o.folder / (file + "_hand.wav");
    if (auto w = Recorded(unit, handPeak, row.p.rate, wav)) hand = Percent(cwgen::Cer(text, Listen(*w, false)));
    std::error_code ec;
    if (!o.keep) fs::remove(wav, ec);
    std::vector<float> loud(unit.size());
    for (size_t i = 0; i < unit.size(); ++i) loud[i] = static_cast<float>(unit[i] * 0.9);
    std::printf("  %8s  %8s  %8s  %8s  %.1f %%\n", plain.c_str(), locked.c_str(), hand.c_str(), other.c_str(),
                100 * cwgen::ClippedShare(loud));
  }
}


// The samples as the "file:" capture takes them at the listener's rate: the nearest earlier
// sample of the recording.
std::vector<float> AtListenerRate(const audio::Wave& w) {
  constexpr int rate = sound::MorseListener::kRate;
  if (w.rate == rate || w.rate <= 0) return w.samples;
  std::vector<float> out;
  const auto length = static_cast<long long>(w.samples.size());
  for (long long pos = 0;; ++pos) {
    const auto idx = static_cast<long long>(std::floor(static_cast<double>(pos) * w.rate / rate + 1e-9));
    if (idx >= length) break;
    out.push_back(w.samples[static_cast<size_t>(idx)]);
  }
  return out;
}

// The characters of a text without blanks, upper case, a bracketed form as one '#'.
std::string Letters(const std::string& t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (std::isspace(c) || c == '_') continue;
    if (c == '<') {
      const size_t end = t.find('>', i);
      if (end != std::string::npos) {
        out += '#';
        i = end;
        continue;
      }
    }
    out += static_cast<char>(std::toupper(c));
  }
  return out;
}

struct Acquisition {
  double seconds = -1;  // from the first mark to the first right character; -1: none
  long lost = -1;       // characters sent before it
  double cer = 1;
  std::string heard;
};

// Decodes a recording block by block, noting when each character was written. The first
// right character is the first written that starts three in a row found in the text sent.
Acquisition Acquire(const audio::Wave& w, const std::string& sent, double firstMarkMs, bool agc) {
  const std::vector<float> s = AtListenerRate(w);
  sound::MorseListener l;
  l.State().AgcOn = agc;
  std::string all;
  std::vector<double> when;  // for each letter of `all`
  const auto block = static_cast<size_t>(sound::MorseListener::kPoints);
  size_t seen = 0;  // letters of the box already noted
  for (size_t at = 0; at + block <= s.size(); at += block) {
    l.FeedRecorded(&s[at]);
    const std::string box = Letters(l.Panel().text.Text());
    for (size_t k = seen; k < box.size(); ++k) when.push_back(l.NowMs());
    seen = box.size();
    if (l.Panel().text.Length() > 300) {
      all += l.Panel().text.Text();
      l.Panel().text.SetText("");
      seen = 0;
    }
  }
  all += l.Panel().text.Text();
  Acquisition a;
  a.heard = all;
  a.cer = cwgen::Cer(sent, all);
  const std::string heard = Letters(all), text = Letters(sent);
  for (size_t j = 0; j + 3 <= heard.size() && j < when.size(); ++j) {
    const size_t at = text.find(heard.substr(j, 3));
    if (at == std::string::npos) continue;
    a.seconds = (when[j] - firstMarkMs) / 1000;
    a.lost = static_cast<long>(at);
    break;
  }
  return a;
}

void StartTable(const Options& o) {
  std::printf("\nThe signal there when decoding starts: first mark at the first sample, peak 0.3, 48000 a second;\n"
              "characters lost before the first right one / seconds from the first mark to it / error rate\n");
  std::printf("%-30s %6s  %-24s  %-24s  %8s\n", "condition", "chars", "AGC", "plain", "multimon");
  struct StartRow {
    bool hand;
    double wpm, snr;
  } rows[] = {{false, 12, 10}, {false, 20, 10}, {false, 30, 10}, {false, 35, 10}, {false, 40, 10},
              {true, 12, 10},  {true, 19, 10},  {true, 30, 10},  {true, 40, 10},  {false, 20, 0},
              {false, 35, 0},  {true, 19, 0}};
  unsigned seed = 61;
  for (const StartRow& r : rows) {
    cwgen::Params p = r.hand ? cwgen::Params::Hand(r.wpm) : cwgen::Params{};
    p.wpm = r.wpm;
    p.snrDb = r.snr;
    p.seed = seed++;
    p.leadSeconds = 0;
    p.toneHz = 700;
    const size_t groups = std::min<size_t>(o.groups, 20);
    const std::string text = cwgen::RandomGroups(groups, p.seed);
    char label[64];
    std::snprintf(label, sizeof label, "%s %g wpm %+g dB", r.hand ? "hand" : "machine", r.wpm, r.snr);
    std::printf("%-30s %6zu", label, groups * 5);
    std::fflush(stdout);
    const fs::path wav = o.folder / ("start_" + std::to_string(p.seed) + ".wav");
    cwgen::Params unitParams = p;
    unitParams.peak = 1;
    auto w = Recorded(cwgen::Render(text, unitParams), 0.3, unitParams.rate, wav);
    if (!w) {
      std::printf("  no file\n");
      continue;
    }
    for (bool agc : {true, false}) {
      const Acquisition a = Acquire(*w, text, 0, agc);
      char cell[64];
      if (a.seconds < 0)
        std::snprintf(cell, sizeof cell, "none / - / %s", Percent(a.cer).c_str());
      else
        std::snprintf(cell, sizeof cell, "%ld / %.1f s / %s", a.lost, a.seconds, Percent(a.cer).c_str());
      std::printf("  %-24s", cell);
      if (o.show) std::printf("\n  %s: %s\n", agc ? "AGC" : "plain", a.heard.c_str());
      std::fflush(stdout);
    }
    std::printf("  %8s\n", MultimonCer(o, text, wav).c_str());
    std::error_code ec;
    if (!o.keep) fs::remove(wav, ec);
  }
}

// ---- recordings from independent encoders ----

bool Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000) || !p.waitForFinished(1800000)) return false;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A clean recording of `text` from an outside encoder, peak 1, with 1.5 s of silence before
// the first mark and after the last.
std::optional<audio::Wave> Encode(const Options& o, bool hand, const std::string& text, double wpm, int rate,
                                  unsigned seed, const fs::path& stem) {
  const fs::path txt = fs::path(stem).replace_extension(".txt");
  const fs::path clean = fs::path(stem).replace_extension(".clean.wav");
  std::ofstream(txt) << text << "\n";
  if (hand) {
    if (o.handScript.empty() ||
        !Run("sh", {QString::fromStdString(o.handScript), QString::fromStdString(txt.string()), QString::number(wpm),
                    "700", QString::number(rate), QString::number(seed), QString::fromStdString(clean.string())}))
      return std::nullopt;
  } else {
    if (!o.ebook2cw) return std::nullopt;
    // ebook2cw appends the chapter number and the extension to the name it is given; its
    // speed wanders word by word as a sender's does (|w), 16 to 22 wpm around 19
    const fs::path base = fs::path(stem).replace_extension("");
    std::string keyed;
    std::mt19937 gen(seed);
    size_t word = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (i == 0 || text[i - 1] == ' ') {
        const double w = wpm + (wpm * 3 / 19) * std::sin(2 * M_PI * static_cast<double>(word++) / 12 +
                                                          std::uniform_real_distribution<double>(0, 0.3)(gen));
        keyed += "|w" + std::to_string(static_cast<int>(std::lround(w))) + " ";
      }
      keyed += text[i];
    }
    std::ofstream(txt) << keyed << "\n";
    if (!Run("ebook2cw", {"-O", "-s", QString::number(rate), "-w", QString::number(wpm), "-f", "700", "-c", "-",
                          "-p", "-o", QString::fromStdString(base.string()), QString::fromStdString(txt.string())}))
      return std::nullopt;
    const fs::path ogg = base.string() + ".ogg";
    // sox turns it into a WAV with silence around it
    const bool ok = Run("sox", {"-R", QString::fromStdString(ogg.string()), "-b", "16", QString::fromStdString(clean.string()),
                                "pad", "1.5", "1.5"});
    std::error_code ec;
    fs::remove(ogg, ec);
    if (!ok) return std::nullopt;
  }
  auto w = ReadWave(clean);
  std::error_code ec;
  if (!o.keep) {
    fs::remove(clean, ec);
    fs::remove(txt, ec);
  }
  if (!w || w->samples.empty()) return std::nullopt;
  float peak = 0;
  for (float v : w->samples) peak = std::max(peak, std::abs(v));
  if (peak <= 0) return std::nullopt;
  for (float& v : w->samples) v /= peak;
  return w;
}

// The SNR of a recording: the noise's variance from its first 1.4 s (before the first
// mark); the tone's power from the key-down samples (where the encoder's clean output,
// over 5 ms, holds at least half its loudest power), less the noise; the noise in 2500 Hz
// is its variance times 2500 over half the rate.
double MeasuredSnr(const std::vector<float>& s, const std::vector<float>& clean, int rate) {
  const auto lead = static_cast<size_t>(1.4 * rate);
  if (s.size() < 2 * lead || clean.size() != s.size()) return NAN;
  double noise = 0;
  for (size_t i = 0; i < lead; ++i) noise += static_cast<double>(s[i]) * s[i];
  noise /= static_cast<double>(lead);
  const auto half = std::max<size_t>(1, static_cast<size_t>(0.0025 * rate));
  std::vector<double> local(s.size(), 0.0);
  double run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    run += static_cast<double>(clean[i]) * clean[i];
    if (i >= 2 * half) run -= static_cast<double>(clean[i - 2 * half]) * clean[i - 2 * half];
    if (i >= half) local[i - half] = run / static_cast<double>(2 * half);
  }
  const double top = *std::max_element(local.begin(), local.end());
  double down = 0;
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (local[i] >= top / 2) {
      down += static_cast<double>(s[i]) * s[i];
      ++n;
    }
  if (n == 0) return NAN;
  const double tone = down / static_cast<double>(n) - noise;
  const double inBand = noise * 2500 / (rate / 2.0);
  return 10 * std::log10(tone / inBand);
}

struct IndRow {
  bool hand;
  double wpm;
  int rate;
  double snr;
};

// Rows of recordings from the outside encoders, each with its own seed from `seed` on.
void IndependentRows(const Options& o, const char* title, const std::vector<IndRow>& rows, unsigned seed) {
  std::printf("\n%s (%zu groups a row): ebook2cw, machine-sent\n"
              "(speed set word by word, 16 to 22 wpm around 19, or around the speed shown); cw_hand.sh, hand-sent\n"
              "(sox; dashes 3.6 dots, letter spaces 4.6, wandering 16 to 22 wpm); white Gaussian noise added;\n"
              "SNR as measured on the recording\n",
              title, o.groups);
  std::printf("%-30s %6s %7s", "condition", "chars", "SNR");
  for (double level : kLevels) std::printf("  AGC@%-5g", level);
  std::printf("  %8s  %8s  %s\n", "plain", "multimon", "clipped@0.9");
  int number = 0;
  for (const IndRow& r : rows) {
    const unsigned rowSeed = seed++;
    if (o.row > 0 && ++number != o.row) continue;
    const std::string text = cwgen::RandomGroups(o.groups, rowSeed);
    char label[64];
    std::snprintf(label, sizeof label, "%s %g wpm %d/s %+g dB", r.hand ? "cw_hand" : "ebook2cw", r.wpm, r.rate, r.snr);
    std::printf("%-30s %6zu", label, o.groups * 5);
    std::fflush(stdout);
    const fs::path stem = o.folder / ("ind_" + std::to_string(rowSeed));
    const auto clean = Encode(o, r.hand, text, r.wpm, r.rate, rowSeed, stem);
    if (!clean) {
      std::printf("  encoder not run\n");
      continue;
    }
    std::mt19937 gen(rowSeed);
    std::normal_distribution<double> gauss(0, 1);
    // noise for the wanted SNR against a tone of peak 1 (power 1/2)
    const double sigma = cwgen::NoiseSigma(1, r.snr, r.rate);
    std::vector<float> unit(clean->samples.size());
    for (size_t i = 0; i < unit.size(); ++i) unit[i] = static_cast<float>(clean->samples[i] + sigma * gauss(gen));
    std::vector<float> own(unit.size());
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<float>(kOwnLevel * unit[i]);
    std::printf(" %+7.1f", MeasuredSnr(own, clean->samples, r.rate));
    std::string plain = "-", other = "-";
    LevelColumns(o, text, unit, r.rate, stem.string(), [&](const audio::Wave& w, const fs::path& wav) {
      plain = Percent(cwgen::Cer(text, Listen(w, false)));
      other = MultimonCer(o, text, wav);
    });
    std::vector<float> loud(unit.size());
    for (size_t i = 0; i < unit.size(); ++i) loud[i] = static_cast<float>(unit[i] * kLevels[std::size(kLevels) - 1]);
    const double clipped = cwgen::ClippedShare(loud);
    std::printf("  %8s  %8s  %.1f %%\n", plain.c_str(), other.c_str(), 100 * clipped);
  }
}

void IndependentTable(const Options& o) {
  IndependentRows(o, "Recordings from encoders that are no part of the program",
                  {
                      {false, 19, 8000, 30},  {false, 19, 22050, 20}, {false, 19, 48000, 15}, {false, 19, 8000, 10},
                      {false, 19, 22050, 5},  {false, 19, 48000, 0},  {false, 19, 8000, -3},  {false, 19, 22050, -5},
                      {false, 12, 48000, 10}, {false, 30, 8000, 10},  {false, 40, 22050, 10}, {true, 19, 48000, 30},
                      {true, 19, 8000, 20},   {true, 19, 22050, 15},  {true, 19, 48000, 10},  {true, 19, 8000, 5},
                      {true, 19, 22050, 0},   {true, 19, 48000, -3},  {true, 19, 8000, -5},   {true, 12, 22050, 10},
                      {true, 30, 48000, 10},  {true, 40, 8000, 10},
                  },
                  71);
}

// Weak signals from the outside encoders: -3 and -5 dB at 12 to 40 wpm, machine- and hand-sent,
// at each of the three rates.
void LowTable(const Options& o) {
  std::vector<IndRow> rows;
  const int rates[] = {8000, 22050, 48000};
  int k = 0;
  for (bool hand : {false, true})
    for (double snr : {-3.0, -5.0})
      for (double wpm : {12.0, 20.0, 30.0, 40.0}) rows.push_back({hand, wpm, rates[k++ % 3], snr});
  IndependentRows(o, "Weak signals from encoders that are no part of the program", rows, 201);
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
  unsigned seedOffset = 0;  // other texts and noise: each table's seeds from its first plus this
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--groups=", 9) == 0) o.groups = static_cast<size_t>(std::atoi(argv[i] + 9));
    if (std::strncmp(argv[i], "--keep=", 7) == 0) {
      o.folder = argv[i] + 7;
      o.keep = true;
    }
    if (std::strncmp(argv[i], "--table=", 8) == 0) o.table = argv[i] + 8;
    if (std::strncmp(argv[i], "--row=", 6) == 0) o.row = std::atoi(argv[i] + 6);
    if (std::strcmp(argv[i], "--show") == 0) o.show = true;
    if (std::strcmp(argv[i], "--no-multimon") == 0) useMultimon = false;
    if (std::strncmp(argv[i], "--seeds=", 8) == 0) seedOffset = static_cast<unsigned>(std::atoi(argv[i] + 8));
  }
  if (!o.keep) o.folder = fs::temp_directory_path() / ("torvin-cer-" + std::to_string(::getpid()));
  fs::create_directories(o.folder);
  const bool sox = !QStandardPaths::findExecutable("sox").isEmpty();
  if (useMultimon && sox) o.multimon = QStandardPaths::findExecutable("multimon-ng").toStdString();
  // the hand-sent encoder lies beside this source
  const fs::path script = fs::path(TORVIN_SOURCE_DIR) / "bench" / "cw_hand.sh";
  if (sox && fs::exists(script)) o.handScript = script.string();
  o.ebook2cw = sox && !QStandardPaths::findExecutable("ebook2cw").isEmpty();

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
      {"hand", "Hand-sent: dashes 3.6 dots, letter spaces 4.6, 16 to 22 wpm wandering around 19, 10 % jitter (700 Hz)",
       51, {30, 20, 15, 10, 5, 0},
       [](cwgen::Params& p, double v) {
         const unsigned seed = p.seed;
         p = cwgen::Params::Hand(19);
         p.seed = seed;
         p.snrDb = v;
       }},
      {"hand", "Hand-sent as above at other mean speeds (+10 dB)", 57, {12, 25, 30, 40},
       [](cwgen::Params& p, double v) {
         const unsigned seed = p.seed;
         p = cwgen::Params::Hand(v);
         p.seed = seed;
       }},
  };
  for (const Table& t : tables) {
    if (!o.table.empty() && o.table != t.name) continue;
    std::vector<Row> rows;
    unsigned seed = t.seed + seedOffset;
    for (double v : t.values) {
      Row r{"", Base(seed++)};
      t.set(r.p, v);
      char label[64];
      std::snprintf(label, sizeof label, "%s%g wpm %g Hz %+g dB%s", r.p.dashDots != 3 ? "hand " : "", r.p.wpm,
                    r.p.toneHz, r.p.snrDb, r.p.fadingHz > 0 ? " QSB" : "");
      r.label = label;
      rows.push_back(r);
    }
    RunTable(o, t.title, rows);
  }
  if (o.table.empty() || o.table == "start") StartTable(o);
  if (o.table.empty() || o.table == "independent") IndependentTable(o);
  if (o.table.empty() || o.table == "low") LowTable(o);
  if (!o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}
