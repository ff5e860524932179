#pragma once
// BPSK31 overs made apart from this modem: the keying written here from the mode's
// published description (varicode, a reversal for each 0, a steady phase for each 1, two 0s
// between characters, reversals before the text and steady carrier after it, the reversals
// shaped by a cosine over the symbol), the carrier made and keyed by sox (Debian package sox:
// its sine, multiplied by the keying). Lower-case letters and spaces only.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace modemtest {

// The varicode of ' ' and 'a'..'z'; empty for any other character.
inline std::string Psk31Code(char c) {
  static const char* const letters[26] = {
      "1011",   "1011111",  "101111",    "101101",  "11",      "111101",   "1011011",   "101011", "1101",
      "111101011", "10111111", "11011",  "111011",  "1111",    "111",      "111111",    "110111111",
      "10101",  "10111",    "101",       "110111",  "1111011", "1101011",  "11011111",  "1011101",
      "111010101"};
  if (c == ' ') return "1";
  if (c >= 'a' && c <= 'z') return letters[c - 'a'];
  return {};
}

// The keying of the text at `rate` samples a second: the amplitude the carrier is
// multiplied by, -1..1, rising from silence and falling back to it over one symbol.
inline std::vector<float> Psk31Keying(const std::string& text, int rate) {
  std::string bits(32, '0');  // reversals
  for (char c : text) bits += Psk31Code(c) + "00";
  bits += std::string(32, '1');  // steady carrier
  const int sps = rate * 4 / 125;  // 31.25 symbols a second
  const double pi = 3.14159265358979323846;
  std::vector<float> out;
  out.reserve((bits.size() + 2) * static_cast<size_t>(sps));
  for (int i = 0; i < sps; ++i) out.push_back(static_cast<float>(std::sin(pi / 2 * i / sps)));
  double sign = 1;
  for (char b : bits) {
    for (int i = 0; i < sps; ++i) out.push_back(static_cast<float>(b == '0' ? sign * std::cos(pi * i / sps) : sign));
    if (b == '0') sign = -sign;
  }
  for (int i = 0; i < sps; ++i) out.push_back(static_cast<float>(sign * std::cos(pi / 2 * i / sps)));
  return out;
}

// Writes the over at `carrier` Hz to `wav` (16-bit mono at `rate`, amplitude 0.5), using
// `work` for its pieces; false when sox failed.
inline bool Psk31Tx(const std::string& text, const std::string& wav, int rate, double carrier, const std::string& work) {
  const std::vector<float> keying = Psk31Keying(text, rate);
  const std::string raw = work + "/keying.f32", carrierWav = work + "/carrier.wav";
  FILE* f = std::fopen(raw.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(keying.data(), sizeof(float), keying.size(), f) == keying.size();
  if (std::fclose(f) != 0 || !written) return false;
  auto run = [](const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; };
  // the rate stands before -n too: the sample count is the input's
  const std::string synth = "sox -R -r " + std::to_string(rate) + " -c 1 -n -e floating-point -b 32 '" + carrierWav +
                            "' synth " + std::to_string(keying.size()) + "s sine " + std::to_string(carrier) + " vol 0.5";
  if (!run(synth)) return false;
  const std::string keyed = "sox -R -T -t raw -r " + std::to_string(rate) + " -c 1 -e floating-point -b 32 '" + raw + "' '" +
                            carrierWav + "' -b 16 '" + wav + "'";
  return run(keyed);
}

}  // namespace modemtest
