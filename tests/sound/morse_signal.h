#pragma once
// Test signals for the analyser and the Morse decoder: tones, Morse text keyed at a speed
// with soft edges, white Gaussian noise at a signal-to-noise ratio in a bandwidth, and 16-bit
// mono WAV files. Header only: the benchmarks use it too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace morsesig {

inline const std::map<char, std::string>& Codes() {
  static const std::map<char, std::string> codes = {
      {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},      {'F', "..-."},
      {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},  {'K', "-.-"},    {'L', ".-.."},
      {'M', "--"},    {'N', "-."},    {'O', "---"},   {'P', ".--."},  {'Q', "--.-"},   {'R', ".-."},
      {'S', "..."},   {'T', "-"},     {'U', "..-"},   {'V', "...-"},  {'W', ".--"},    {'X', "-..-"},
      {'Y', "-.--"},  {'Z', "--.."},  {'0', "-----"}, {'1', ".----"}, {'2', "..---"},  {'3', "...--"},
      {'4', "....-"}, {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."},  {'9', "----."},
      {'/', "-..-."}, {'?', "..--.."}, {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"}};
  return codes;
}

// The keying of a text: true while the key is down, one entry per sample. Dots of
// 1200 / wpm ms, gaps of one dot inside a character, three between characters and seven
// between words (a blank).
inline std::vector<bool> Keying(const std::string& text, double wpm, int rate) {
  const double dot = 1.2 / wpm * rate;  // samples
  std::vector<bool> key;
  auto add = [&](bool down, double units) {
    const auto n = static_cast<size_t>(std::lround(units * dot));
    key.insert(key.end(), n, down);
  };
  bool first = true;
  for (char c : text) {
    if (c == ' ') {
      add(false, 4);  // with the 3 after the character: 7
      continue;
    }
    auto it = Codes().find(c);
    if (it == Codes().end()) continue;
    if (!first) add(false, 0);
    first = false;
    for (size_t i = 0; i < it->second.size(); ++i) {
      add(true, it->second[i] == '-' ? 3 : 1);
      add(false, i + 1 < it->second.size() ? 1 : 3);
    }
  }
  return key;
}

// A tone of amplitude `amplitude` keyed by `key`, with edges rising and falling over 4 ms.
inline std::vector<float> Keyed(const std::vector<bool>& key, double hz, int rate, double amplitude) {
  std::vector<float> out(key.size());
  const double step = 1.0 / (0.004 * rate);
  double env = 0;
  for (size_t i = 0; i < key.size(); ++i) {
    env = key[i] ? std::min(1.0, env + step) : std::max(0.0, env - step);
    const double shaped = 0.5 - 0.5 * std::cos(M_PI * env);
    out[i] = static_cast<float>(amplitude * shaped * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  }
  return out;
}

inline std::vector<float> Silence(double seconds, int rate) {
  return std::vector<float>(static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
}

inline std::vector<float> Tone(double hz, double seconds, int rate, double amplitude) {
  std::vector<float> out(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return out;
}

inline void Append(std::vector<float>& a, const std::vector<float>& b) { a.insert(a.end(), b.begin(), b.end()); }

// Adds white Gaussian noise of standard deviation sigma (fixed seed).
inline void AddNoise(std::vector<float>& s, double sigma, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> n(0.0, sigma);
  for (auto& v : s) v = static_cast<float>(v + n(gen));
}

// The noise sigma that gives a keyed tone of `amplitude` the signal-to-noise ratio `snrDb`
// measured in `bandwidth` Hz (the noise spread evenly up to rate / 2).
inline double NoiseSigma(double amplitude, double snrDb, double bandwidth, int rate) {
  const double signal = amplitude * amplitude / 2;
  const double noiseInBand = signal / std::pow(10.0, snrDb / 10);
  return std::sqrt(noiseInBand * (rate / 2.0) / bandwidth);
}

inline std::vector<int16_t> ToPcm(const std::vector<float>& s) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(static_cast<double>(s[i]), -1.0, 32767.0 / 32768) * 32768));
  return out;
}

inline std::string WaveBytes(const std::vector<int16_t>& pcm, int rate) {
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const auto bytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string f = "RIFF" + le32(36 + bytes) + "WAVE";
  f += "fmt " + le32(16) + le16(1) + le16(1) + le32(static_cast<uint32_t>(rate)) +
       le32(static_cast<uint32_t>(rate * 2)) + le16(2) + le16(16);
  f += "data" + le32(bytes);
  for (int16_t v : pcm) f += le16(static_cast<uint16_t>(v));
  return f;
}

inline bool WriteWave(const std::string& path, const std::vector<float>& s, int rate) {
  std::ofstream out(path, std::ios::binary);
  out << WaveBytes(ToPcm(s), rate);
  return static_cast<bool>(out);
}

}  // namespace morsesig
