// Recordings: read through libsndfile in blocks; 16-bit mono WAV written by hand.
#include "platform/audio/wave.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>

#include "platform/files/files.h"

namespace audio {

namespace {

// libsndfile keeps the reason of a failed open in one place for the whole process
std::mutex g_openLock;

// The cap covers all channels together, so a stereo file is read 8192 frames at a time.
constexpr size_t kChunkSamples = 16384;  // interleaved samples read at a time

// A channel's sample within -1..1 (a value that is no number: 0; an infinite one the end
// of its side).
float InRange(float v) { return v != v ? 0.0f : std::min(std::max(v, -1.0f), 1.0f); }

// Always returns false and accepts a null error, so a caller can report and leave in one
// statement, as in "return Fail(...), nullptr".
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Shifting writes the lowest byte first whatever the byte order of the machine: 44100 (0xAC44)
// becomes 44 AC 00 00.
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

}  // namespace

// Where the bytes come from: a file libsndfile opens itself, or bytes in memory.
struct WaveReader::Source {
  std::string bytes;
  sf_count_t pos = 0;
  // libsndfile hands the pointer given to sf_open_virtual back as "me", so a Source has to stay at
  // one address for as long as its file is open.
  SF_VIRTUAL_IO io{
      [](void* me) -> sf_count_t { return static_cast<sf_count_t>(static_cast<Source*>(me)->bytes.size()); },
      [](sf_count_t offset, int whence, void* me) -> sf_count_t {
        auto* s = static_cast<Source*>(me);
        const auto size = static_cast<sf_count_t>(s->bytes.size());
        sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? s->pos + offset : size + offset;
        // A target before the start is refused and leaves pos as it was. One past the end is
        // accepted, and reads from there return 0.
        if (to < 0) return -1;
        s->pos = to;
        return to;
      },
      [](void* into, sf_count_t count, void* me) -> sf_count_t {
        auto* s = static_cast<Source*>(me);
        const auto size = static_cast<sf_count_t>(s->bytes.size());
        // Checked before the subtraction below, which would go negative with pos past the end.
        // With 100 bytes, pos 90 and a request for 64, 10 bytes are copied.
        if (count <= 0 || s->pos >= size) return 0;
        const sf_count_t n = std::min(count, size - s->pos);
        std::memcpy(into, s->bytes.data() + s->pos, static_cast<size_t>(n));
        s->pos += n;
        return n;
      },
      [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
      [](void* me) -> sf_count_t { return static_cast<Source*>(me)->pos; }};
};

// Tests the path step by step so that each kind of failure gets its own text, then leaves the
// decoding to Start. The path is put in front of the reason Start gives.
std::unique_ptr<WaveReader> WaveReader::Open(const std::string& path, std::string* error) {
  // what is wrong, in the operator's words and naming the file (libsndfile's own texts
  // speak of its structures)
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Fail(error, path + ": there is no such file"), nullptr;
  if (std::filesystem::is_directory(path, ec)) return Fail(error, path + " is a folder, not a recording"), nullptr;
  // a FIFO or a device is not opened: the open of a FIFO waits for a writer
  std::string why;
  const int fd = files::OpenToRead(path, &why);
  if (fd < 0) return Fail(error, path + " cannot be read: " + why), nullptr;
  if (std::filesystem::file_size(path, ec) == 0 && !ec) {
    ::close(fd);
    return Fail(error, path + " is empty"), nullptr;
  }
  // The open is passed as a function so that Start can run it under its lock. SF_TRUE hands the
  // descriptor to libsndfile, which closes it in sf_close.
  auto r = Start(nullptr, &why, [&](SF_INFO& info) { return sf_open_fd(fd, SFM_READ, &info, SF_TRUE); });
  if (!r) Fail(error, path + ": " + why);
  return r;
}

std::unique_ptr<WaveReader> WaveReader::FromBytes(std::string bytes, std::string* error) {
  auto source = std::make_unique<Source>();
  source->bytes = std::move(bytes);
  // Taken before the move below. Moving the unique_ptr changes the owner and not the address, so s
  // stays valid for the callbacks.
  Source* s = source.get();
  return Start(std::move(source), error, [&](SF_INFO& info) { return sf_open_virtual(&s->io, SFM_READ, &info, s); });
}

std::unique_ptr<WaveReader> WaveReader::Start(std::unique_ptr<Source> source, std::string* error,
                                              const std::function<void*(SF_INFO&)>& open) {
  // libsndfile wants the format field zero when it opens a file for reading, and fills in the rest
  // itself.
  SF_INFO info{};
  std::unique_ptr<WaveReader> r(new WaveReader);
  // The reader owns the source before the open runs, because libsndfile already reads the header
  // through the callbacks during the open.
  r->source_ = std::move(source);
  {
    std::lock_guard<std::mutex> g(g_openLock);
    r->file_ = open(info);
    if (!r->file_)
      return Fail(error, "not a sound recording this program can read (a WAV file, or FLAC, Ogg and the like)"),
             nullptr;
  }
  r->rate_ = info.samplerate;
  r->channels_ = info.channels;
  r->frames_ = std::max<sf_count_t>(0, info.frames);
  // Later code divides by both values: Read by the channels, ReadWave's message by the rate. On
  // refusal the destructor of r closes the file.
  if (r->rate_ < 1 || r->rate_ > 1000000 || r->channels_ < 1)
    return Fail(error, "a recording in a format this program does not take (its rate or channels)"), nullptr;
  return r;
}

WaveReader::~WaveReader() {
  // Closed here, before the members are destroyed, so source_ still exists if libsndfile calls
  // back while closing. file_ is null after a failed open.
  if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

size_t WaveReader::Read(float* out, size_t count) {
  auto* f = static_cast<SNDFILE*>(file_);
  const auto channels = static_cast<size_t>(channels_);
  // At least one frame, even with more channels than kChunkSamples; otherwise the loops would ask
  // for nothing.
  const size_t chunkFrames = std::max<size_t>(1, kChunkSamples / channels);
  size_t done = 0;
  if (channels == 1) {  // read in place (the sum of one channel: 0 + its sample)
    while (done < count) {
      const size_t want = std::min(chunkFrames, count - done);
      const sf_count_t got = sf_readf_float(f, out + done, static_cast<sf_count_t>(want));
      if (got <= 0) break;
      // (eight at a time where they are: the processor takes several a step)
      float* v = out + done;
      const auto n = static_cast<size_t>(got);
      size_t i = 0;
      // Adding 0.0f turns -0.0f into 0.0f, as the sum in the path for several channels does. With
      // n = 19 this loop handles 0 to 15 and the next one 16 to 18.
      for (; i + 8 <= n; i += 8)
        for (size_t j = 0; j < 8; ++j) v[i + j] = 0.0f + InRange(v[i + j]);
      for (; i < n; ++i) v[i] = 0.0f + InRange(v[i]);
      done += static_cast<size_t>(got);
      if (static_cast<size_t>(got) < want) break;
    }
    return done;
  }
  // The buffer is a member and its size depends only on the channel count, so later calls reuse
  // the same memory.
  interleaved_.resize(chunkFrames * channels);
  while (done < count) {
    const size_t want = std::min(chunkFrames, count - done);
    const sf_count_t got = sf_readf_float(f, interleaved_.data(), static_cast<sf_count_t>(want));
    if (got <= 0) break;
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
      float sum = 0;
      // Each channel is clipped before the sum, so one wild channel cannot swamp the others: 3.0
      // and -0.5 give (1 - 0.5) / 2 = 0.25, not 1.25.
      for (size_t c = 0; c < channels; ++c) sum += InRange(interleaved_[i * channels + c]);
      out[done + i] = sum / static_cast<float>(channels);
    }
    done += static_cast<size_t>(got);
    // A short block means the end or a read error, so no further read is tried.
    if (static_cast<size_t>(got) < want) break;
  }
  return done;
}

bool WaveReader::Seek(long long frame) {
  // frame == frames_ is allowed and stands just behind the last frame.
  if (frame < 0 || frame > frames_) return false;
  return sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET) == frame;
}

std::optional<Wave> ReadWave(WaveReader& r, std::string* error) {
  const long long limit = kMaxWaveSamples;
  auto tooLong = [&] {
    char why[96];
    std::snprintf(why, sizeof why, "the recording is longer than %lld seconds (%.0f s)", limit / r.Rate(), r.Seconds());
    Fail(error, why);
    return std::nullopt;
  };
  // Refuses by the header's count before any memory is taken; the loop below checks again by what
  // really arrives.
  if (r.Frames() > limit) return tooLong();
  Wave w;
  w.rate = r.Rate();
  // grown as it is read: a header may claim more than the file holds
  w.samples.reserve(static_cast<size_t>(std::min<long long>(r.Frames(), 1 << 20)));
  constexpr size_t kBlock = 1 << 16;
  for (;;) {
    const size_t at = w.samples.size();
    // Grown by a full block so Read can write straight into the vector, then cut back to what
    // came. The final round gets 0 and removes its whole block.
    w.samples.resize(at + kBlock);
    const size_t got = r.Read(w.samples.data() + at, kBlock);
    w.samples.resize(at + got);
    if (got == 0) break;
    // Checked after each block, so the vector passes the limit by at most one block.
    if (static_cast<long long>(w.samples.size()) > limit) return tooLong();
  }
  return w;
}

std::optional<Wave> ReadWave(const std::string& path, std::string* error) {
  auto r = WaveReader::Open(path, error);
  if (!r) return std::nullopt;
  return ReadWave(*r, error);
}

std::optional<Wave> ParseWave(std::string_view bytes, std::string* error) {
  auto r = WaveReader::FromBytes(std::string(bytes), error);
  if (!r) return std::nullopt;
  return ReadWave(*r, error);
}

std::string MakeWave(const std::vector<int16_t>& samples, int rate) {
  std::string out = "RIFF";
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the format chunk, 8 for the
  // data chunk's header, then the samples. Three samples give 36 + 6 = 42.
  Put32(out, 36 + data);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame (2) and bits per sample (16). These have to agree with
  // each other if the sample format changes.
  Put32(out, static_cast<uint32_t>(rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, data);
  // The cast keeps the bit pattern, so -2 is written as FE FF.
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace audio
