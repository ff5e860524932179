// Character error rate of the Morse decoder against the signal-to-noise ratio, beside
// Debian's multimon-ng (its MORSE_CW demodulator) on the same recordings when it is
// installed. A measurement, not a test: it prints a table.
//
// Each cell: at least 500 characters of varied traffic text from a fixed seed, 20 wpm on
// 700 Hz, white Gaussian noise (fixed seed) at the ratio measured in 2500 Hz, 48000 samples
// a second. The audio level is set as the decoder's help asks an operator to set it: the
// noise floor sits 10 dB under the threshold line of "Decode CW" (its spectrum bins average
// +5 dB against the line's 14.8 dB), and the signal is put on top at the ratio. multimon-ng
// reads the same recording resampled to its 22050 samples a second.
//
// The error rate is the edit distance between the characters sent and the characters
// written, over the number sent; blanks are left out (the two decoders space words
// differently) and a prosign counts as its one character.
//
//   morse_cer [--chars=500] [--keep=FOLDER] [--snr=DB] [--show] [--no-multimon]
//     FOLDER keeps the WAV files; --snr runs one row; --show prints the texts sent and
//     decoded
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/morse_listener.h"
#include "tests/sound/morse_signal.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 48000;
constexpr double kWpm = 20;
constexpr double kTone = 700;

// Varied traffic text: words of a contact, calls, reports, numbers and some punctuation.
std::string TrafficText(size_t minChars, unsigned seed) {
  static const char* const words[] = {
      "CQ",    "DE",     "K",      "UR",    "RST",   "599",  "579",   "NAME",  "IS",    "QTH",   "NR",     "HR",
      "TNX",   "FER",    "CALL",   "ES",    "GM",    "GA",   "GE",    "OM",    "FB",    "RIG",   "ANT",    "DIPOLE",
      "YAGI",  "WX",     "SUNNY",  "RAIN",  "TEMP",  "73",   "GL",    "BK",    "QSL",   "VIA",   "BURO",   "PSE",
      "AGN",   "QRZ?",   "QRM",    "QRN",   "QSB",   "QSY",  "QRS",   "PWR",   "100W",  "5W",    "VY",     "NICE",
      "TO",    "MEET",   "YOU",    "HOPE",  "CUAGN", "SOON", "THE",   "AND",   "WITH",  "FROM",  "STATION", "RADIO",
      "SIGNAL", "REPORT", "COPY",  "SOLID", "WEAK",  "GOOD", "BAND",  "OPEN",  "TODAY", "NIGHT", "ABT",    "HW?",
      "LOC",   "GRID",   "JO62",   "FN42",  "EM12",  "IO91", "AGE",   "LIC",   "1985",  "2003",  "CLUB",   "CONTEST",
      "TEST",  "QRP",    "KEY",    "BUG",   "PADDLE", "WIRE", "LOOP",  "VERT",  "20M",   "40M",   "80M",    "SKED",
      "WKD",   "BEFORE", "THANKS", "FOR",   "QSO",   "DR",   "MY",    "WAS",   "ALSO",  "HERE",  "THERE",  "NOW"};
  static const char* const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::mt19937 gen(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(gen() % n); };
  std::string text;
  size_t count = 0;
  while (count < minChars) {
    std::string w;
    if (pick(6) == 0) {  // a call sign
      w += letters[pick(26)];
      if (pick(2)) w += letters[pick(26)];
      w += static_cast<char>('0' + pick(10));
      for (size_t i = 0, n = 1 + pick(3); i < n; ++i) w += letters[pick(26)];
      if (pick(8) == 0) w += "/P";
    } else {
      w = words[pick(std::size(words))];
    }
    if (pick(15) == 0) w += pick(2) ? "." : ",";
    if (pick(40) == 0) w = "=";
    if (!text.empty()) text += ' ';
    text += w;
    for (char c : w) count += std::isalnum(static_cast<unsigned char>(c)) ? 1 : 0;
  }
  return text;
}

// The characters a decoder wrote, one per sent character: blanks and word separators
// dropped, a prosign's written form ("<BT>") as its table character ("="), any other
// bracketed form (multimon-ng's unknown patterns) as one wrong character.
std::string Characters(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const size_t end = c == '<' ? s.find('>', i) : std::string::npos;
    if (end != std::string::npos) {
      const std::string form = s.substr(i, end - i + 1);
      char table = '#';
      for (const char* p = sound::MorseCharacters; *p; ++p)
        if (sound::DisplayForm(*p) == form) table = *p;
      out += table;
      i = end;
    } else if (!std::isspace(static_cast<unsigned char>(c)) && c != '_') {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

double Cer(const std::string& reference, const std::string& decoded) {
  const std::string r = Characters(reference), d = Characters(decoded);
  return r.empty() ? 0 : static_cast<double>(EditDistance(r, d)) / static_cast<double>(r.size());
}

// 48000 -> 22050 samples a second: windowed-sinc interpolation, cut off at 10 kHz.
std::vector<float> To22050(const std::vector<float>& in) {
  const double step = 48000.0 / 22050.0;
  const double cutoff = 10000.0 / 48000.0;  // of the input rate
  const int taps = 32;
  std::vector<float> out(static_cast<size_t>(static_cast<double>(in.size()) / step));
  for (size_t n = 0; n < out.size(); ++n) {
    const double p = static_cast<double>(n) * step;
    const auto base = static_cast<long>(std::floor(p));
    double sum = 0;
    for (long k = base - taps + 1; k <= base + taps; ++k) {
      if (k < 0 || k >= static_cast<long>(in.size())) continue;
      const double t = p - static_cast<double>(k);
      const double x = 2 * cutoff * t;
      const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
      const double window = 0.5 + 0.5 * std::cos(M_PI * t / taps);
      sum += in[static_cast<size_t>(k)] * 2 * cutoff * sinc * window;
    }
    out[n] = static_cast<float>(sum);
  }
  return out;
}

// multimon-ng's MORSE_CW demodulator on a raw 22050 Hz file; nullopt when it cannot run.
std::optional<std::string> Multimon(const std::string& program, const fs::path& raw) {
  QProcess p;
  p.start(QString::fromStdString(program),
          {"-q", "-c", "-a", "MORSE_CW", "-t", "raw", QString::fromStdString(raw.string())});
  if (!p.waitForStarted(5000) || !p.waitForFinished(600000)) return std::nullopt;
  return p.readAllStandardOutput().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  size_t chars = 500;
  fs::path keep;
  bool show = false, useMultimon = true;
  double only = 1000;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--chars=", 8) == 0) chars = static_cast<size_t>(std::atoi(argv[i] + 8));
    if (std::strncmp(argv[i], "--keep=", 7) == 0) keep = argv[i] + 7;
    if (std::strncmp(argv[i], "--snr=", 6) == 0) only = std::atof(argv[i] + 6);
    if (std::strcmp(argv[i], "--show") == 0) show = true;
    if (std::strcmp(argv[i], "--no-multimon") == 0) useMultimon = false;
  }
  const fs::path folder = keep.empty() ? fs::temp_directory_path() / ("torvin-cer-" + std::to_string(::getpid())) : keep;
  fs::create_directories(folder);
  const std::string multimon =
      useMultimon ? QStandardPaths::findExecutable("multimon-ng").toStdString() : std::string();

  // the noise floor of the operator's setting: spectrum bins of 256 points average +5 dB
  const double sigma = std::sqrt(std::pow(10.0, 5.0 / 10) / 256);
  std::printf("Morse character error rate, %g wpm on %g Hz, %d samples a second, white Gaussian noise\n", kWpm, kTone,
              kRate);
  std::printf("(SNR in 2500 Hz; noise sigma %.4f of full scale; characters without blanks counted)\n\n", sigma);
  std::printf("%8s %7s %10s %10s %14s\n", "SNR dB", "chars", "decoder", "with AGC", multimon.empty() ? "(no multimon-ng)" : "multimon-ng");

  const double snrs[] = {20, 10, 5, 0, -5, -10};
  unsigned seed = 7;
  for (double snr : snrs) {
    if (only != 1000 && snr != only) {
      ++seed;
      continue;
    }
    const std::string text = TrafficText(chars, seed++);
    const double amplitude = std::sqrt(2 * sigma * sigma * (2500.0 / (kRate / 2.0)) * std::pow(10.0, snr / 10));
    auto s = morsesig::Silence(1.5, kRate);
    morsesig::Append(s, morsesig::Keyed(morsesig::Keying(text, kWpm, kRate), kTone, kRate, amplitude));
    morsesig::Append(s, morsesig::Silence(1.0, kRate));
    morsesig::AddNoise(s, sigma, 1000 + static_cast<unsigned>(snr + 100));
    const fs::path wav = folder / ("cer_" + std::to_string(static_cast<int>(snr)) + "dB.wav");
    morsesig::WriteWave(wav.string(), s, kRate);
    // what the recording holds, as the capture reads it
    auto read = audio::ReadWave(wav.string());
    const std::vector<float>& samples = read ? read->samples : s;

    sound::MorseListener plain;
    const std::string decoded = plain.Decode(samples);
    const double cer = Cer(text, decoded);
    sound::MorseListener agc;
    agc.State().AgcOn = true;
    const std::string decodedAgc = agc.Decode(samples);
    const double cerAgc = Cer(text, decodedAgc);
    if (show)
      std::printf("sent:     %s\ndecoder:  %s\nwith AGC: %s\n", text.c_str(), decoded.c_str(), decodedAgc.c_str());

    std::string other = "-";
    if (!multimon.empty()) {
      const auto low = To22050(samples);
      const fs::path raw = folder / ("cer_" + std::to_string(static_cast<int>(snr)) + "dB.raw");
      std::ofstream out(raw, std::ios::binary);
      for (int16_t v : morsesig::ToPcm(low)) out.write(reinterpret_cast<const char*>(&v), 2);
      out.close();
      if (auto heard = Multimon(multimon, raw)) {
        if (show) std::printf("multimon: %s\n", heard->c_str());
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f %%", 100 * Cer(text, *heard));
        other = buf;
      }
    }
    std::printf("%+8.0f %7zu %8.1f %% %8.1f %% %14s\n", snr, Characters(text).size(), 100 * cer, 100 * cerAgc,
                other.c_str());
    std::fflush(stdout);
  }
  if (keep.empty()) {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  return 0;
}
