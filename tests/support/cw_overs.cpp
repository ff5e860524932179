#include "tests/support/cw_overs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "tests/support/cw_generator.h"

namespace cwgen {

namespace {

constexpr double kToneHz = 700;

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A sound file's samples as 32-bit floats, through sox; empty when it cannot.
std::vector<float> SoxSamples(const std::filesystem::path& file, int rate) {
  const std::filesystem::path raw = std::filesystem::path(file).replace_extension(".f32");
  const std::string convert = "sox -R " + Quoted(file) + " -t f32 -r " + std::to_string(rate) + " -c 1 " + Quoted(raw) +
                              " 2>/dev/null";
  if (std::system(convert.c_str()) != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> s;
  for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);) s.push_back(v);
  return s;
}

}  // namespace

bool OutsideEncodersThere() {
  return std::system("command -v ebook2cw >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") == 0;
}

std::vector<float> Encoded(bool hand, const std::string& text, double wpm, int rate, unsigned seed,
                           const std::string& folder, const Sending& keying) {
  namespace fs = std::filesystem;
  const fs::path stem = fs::path(folder) / ((hand ? "hand" : "ebook") + std::to_string(seed));
  const fs::path txt = stem.string() + ".txt";
  std::ofstream(txt) << text << "\n";
  const std::string speed = std::to_string(static_cast<int>(std::lround(wpm)));
  const std::string tone = std::to_string(static_cast<int>(std::lround(keying.toneHz)));
  fs::path out;
  std::string encode;
  if (hand) {
    out = stem.string() + ".wav";
    encode = "sh " + Quoted(fs::path(TORVIN_SOURCE_DIR) / "bench" / "cw_hand.sh") + " " + Quoted(txt) + " " + speed +
             " " + tone + " " + std::to_string(rate) + " " + std::to_string(seed) + " " + Quoted(out) + " " +
             std::to_string(keying.dashDots) + " " + std::to_string(keying.letterDots) + " " +
             std::to_string(keying.spread) + " " + std::to_string(keying.wordDots) + " " +
             std::to_string(keying.weight) + " 2>/dev/null";
  } else {
    // ebook2cw adds the chapter's number and the extension to the name it is given
    out = stem.string() + ".ogg";
    const std::string farnsworth =
        keying.effectiveWpm > 0 ? " -e " + std::to_string(static_cast<int>(std::lround(keying.effectiveWpm))) : "";
    encode = "ebook2cw -O -s " + std::to_string(rate) + " -w " + speed + farnsworth + " -f " + tone + " -c - -p -o " +
             Quoted(stem) + " " + Quoted(txt) + " >/dev/null 2>&1";
  }
  if (std::system(encode.c_str()) != 0) return {};
  std::vector<float> s = SoxSamples(out, rate);
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  if (!(peak > 0)) return {};
  // from 50 ms before the first mark to 50 ms after the last (a hundredth of the peak)
  size_t first = 0, last = s.size();
  while (first < s.size() && std::abs(s[first]) < peak / 100) ++first;
  while (last > first && std::abs(s[last - 1]) < peak / 100) --last;
  const auto margin = static_cast<size_t>(0.05 * rate);
  first = first > margin ? first - margin : 0;
  last = std::min(s.size(), last + margin);
  std::vector<float> clean(s.begin() + static_cast<long>(first), s.begin() + static_cast<long>(last));
  for (float& v : clean) v /= peak;
  return clean;
}

Overs::Overs(int rate, double noiseSigma, unsigned seed) : rate_(rate), sigma_(noiseSigma), state_(seed) {}

double Overs::Peak(double snrDb) const { return sigma_ / NoiseSigma(1, snrDb, rate_); }

void Overs::Wait(Pause kind, double seconds, double snrDb) {
  const auto n = static_cast<size_t>(std::lround(seconds * rate_));
  if (kind == Silence) {
    samples_.insert(samples_.end(), n, 0.0f);
    return;
  }
  std::vector<float> s = WhiteNoise(n, sigma_, ++state_);
  if (kind == Carrier) {
    const double a = Peak(snrDb), edge = 0.005 * rate_;
    for (size_t i = 0; i < n; ++i) {
      const double k = static_cast<double>(i), rest = static_cast<double>(n - i);
      const double env = std::min({1.0, 0.5 - 0.5 * std::cos(std::numbers::pi * std::min(k / edge, 1.0)),
                                   0.5 - 0.5 * std::cos(std::numbers::pi * std::min(rest / edge, 1.0))});
      s[i] += static_cast<float>(a * env * std::sin(phase_));
      phase_ += 2 * std::numbers::pi * kToneHz / rate_;
    }
  }
  samples_.insert(samples_.end(), s.begin(), s.end());
}

void Overs::Send(const std::vector<float>& clean, const std::string& text, double snrDb, double marginSeconds) {
  Wait(Noise, marginSeconds);
  std::vector<float> s = WhiteNoise(clean.size(), sigma_, ++state_);
  const double a = Peak(snrDb);
  for (size_t i = 0; i < s.size(); ++i) s[i] += static_cast<float>(a * clean[i]);
  sent_.push_back({Seconds(), Seconds() + static_cast<double>(s.size()) / rate_, text});
  samples_.insert(samples_.end(), s.begin(), s.end());
  Wait(Noise, marginSeconds);
}

OverTexts::OverTexts(const std::vector<Overs::Span>& sent, double lateMs) {
  for (const Overs::Span& over : sent) cutMs_.push_back(1000 * over.start + lateMs);
}

void OverTexts::At(double ms, size_t written) {
  while (cuts_.size() < cutMs_.size() && ms >= cutMs_[cuts_.size()]) cuts_.push_back(written);
}

std::vector<std::string> OverTexts::Split(const std::string& all) const {
  std::vector<std::string> out;
  for (size_t k = 0; k < cutMs_.size(); ++k) {
    const size_t from = std::min(k < cuts_.size() ? cuts_[k] : all.size(), all.size());
    const size_t to = std::max(from, k + 1 < cuts_.size() ? std::min(cuts_[k + 1], all.size()) : all.size());
    out.push_back(all.substr(from, to - from));
  }
  return out;
}

bool FirstWordRead(const std::string& sent, const std::string& heard) {
  auto letters = [](const std::string& t, bool firstWord) {
    std::string out;
    for (char c : t) {
      if (c != ' ' && c != '_') {
        out += c;
      } else if (firstWord && !out.empty()) {
        break;
      }
    }
    return out;
  };
  const std::string word = letters(sent, true);
  return !word.empty() && letters(heard, false).rfind(word, 0) == 0;
}

}  // namespace cwgen
