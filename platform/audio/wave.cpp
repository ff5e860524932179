// RIFF WAVE files: reading PCM samples into one channel, writing 16-bit mono.
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/audio.h"

namespace audio {

namespace {

uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

std::optional<Wave> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

// One sample of `bytes` bytes at p, as -1..1.
float Sample(const unsigned char* p, int bytes, bool isFloat) {
  switch (bytes) {
    case 1: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 2: return static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
    case 3: {
      int32_t v = p[0] | p[1] << 8 | p[2] << 16;
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v / 8388608.0);
    }
    default: {
      uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                   static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
      if (isFloat) {
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f != f ? 0.0f : (f > 1 ? 1.0f : (f < -1 ? -1.0f : f));
      }
      return static_cast<float>(static_cast<int32_t>(u) / 2147483648.0);
    }
  }
}

}  // namespace

std::optional<Wave> ParseWave(std::string_view b, std::string* error) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return Fail(error, "not a WAV file");
  bool haveFormat = false, isFloat = false;
  int channels = 0, bytesPerSample = 0;
  uint32_t rate = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    const size_t body = at + 8;
    const size_t available = b.size() - body;
    if (id == "fmt ") {
      if (size < 16 || available < 16) return Fail(error, "WAV format chunk too short");
      uint16_t tag = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      const int bits = U16(b, body + 14);
      if (tag == 0xFFFE && size >= 40 && available >= 40) tag = U16(b, body + 24);  // extensible
      isFloat = tag == 3;
      if ((tag != 1 && tag != 3) || (isFloat && bits != 32)) return Fail(error, "WAV samples are not PCM");
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(error, "WAV sample size not supported");
      if (channels < 1 || rate < 1 || rate > 1000000) return Fail(error, "WAV format not supported");
      bytesPerSample = bits / 8;
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(error, "WAV data before its format");
      const size_t length = std::min<size_t>(size, available);  // a cut-off file gives what it has
      const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bytesPerSample);
      Wave w;
      w.rate = static_cast<int>(rate);
      const size_t frames = length / frameBytes;
      w.samples.reserve(frames);
      const auto* p = reinterpret_cast<const unsigned char*>(b.data() + body);
      for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
          sum += Sample(p + i * frameBytes + static_cast<size_t>(c * bytesPerSample), bytesPerSample, isFloat);
        w.samples.push_back(sum / static_cast<float>(channels));
      }
      return w;
    }
    at = body + size + (size & 1);
    if (at < body) break;  // size overflowed
  }
  return Fail(error, haveFormat ? "WAV file has no data" : "WAV file has no format");
}

std::optional<Wave> ReadWave(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot open the WAV file");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseWave(bytes, error);
}

std::string MakeWave(const std::vector<int16_t>& samples, int rate) {
  std::string out = "RIFF";
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  Put32(out, 36 + data);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, data);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace audio
