// Output devices and their mixer: "null", "file:PATH.wav" and ALSA playback devices.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/clock/clock.h"

namespace audio {

namespace detail {
// The play state of one buffer; the mixer's lock guards every field.
struct Voice {
  std::shared_ptr<const Wave> wave;
  double position = 0;  // in samples of the wave
  double frequency = 0;
  float gain = 1;
  int volume = 0;
  bool playing = false;
  bool looping = false;
};
}  // namespace detail

using detail::Voice;

// Mixes the voices of one device. Subclasses feed a device with what it renders.
class Mixer {
 public:
  explicit Mixer(int rate) : rate_(rate) {}
  virtual ~Mixer() = default;
  int rate() const { return rate_; }
  // Called before every change of a voice (the file device renders up to now).
  virtual void Sync() {}
  virtual void Flush() {}

  std::mutex lock;
  std::vector<std::weak_ptr<Voice>> voices;

  // Mixes `frames` samples into out (lock not held by the caller).
  void Render(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard<std::mutex> g(lock);
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const auto& w) { return w.expired(); }),
                 voices.end());
    for (const auto& weak : voices) {
      auto v = weak.lock();
      if (!v || !v->playing || !v->wave || v->wave->samples.empty()) continue;
      const auto& s = v->wave->samples;
      const double length = static_cast<double>(s.size());
      const double step = v->frequency / rate_;
      for (int i = 0; i < frames && v->playing; ++i) {
        const size_t k = static_cast<size_t>(v->position);
        const double frac = v->position - static_cast<double>(k);
        const float a = s[k];
        const float b = k + 1 < s.size() ? s[k + 1] : (v->looping ? s[0] : 0.0f);
        out[i] += v->gain * static_cast<float>(a + (b - a) * frac);
        v->position += step;
        if (v->position >= length) {
          if (v->looping) {
            v->position = std::fmod(v->position, length);
          } else {
            v->position = 0;
            v->playing = false;
          }
        }
      }
    }
  }

 private:
  int rate_;
};

namespace {

int16_t ToPcm(float v) {
  v = std::clamp(v, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lrint(v * 32767.0f));
}

// ---- "file:PATH.wav": 22050 Hz mono, timed by the program clock

class FileMixer : public Mixer {
 public:
  static constexpr int kRate = 22050;
  explicit FileMixer(std::FILE* f) : Mixer(kRate), file_(f), start_(clk::Monotonic()) {
    const std::string header = MakeWave({}, kRate);
    std::fwrite(header.data(), 1, header.size(), file_);
  }
  ~FileMixer() override {
    Flush();
    std::fclose(file_);
  }
  void Sync() override {
    std::lock_guard<std::mutex> g(fileLock_);
    const long long target = std::llround((clk::Monotonic() - start_) * kRate);
    std::vector<float> mix(4096);
    std::vector<int16_t> pcm(4096);
    while (written_ < target) {
      const int n = static_cast<int>(std::min<long long>(4096, target - written_));
      Render(mix.data(), n);
      for (int i = 0; i < n; ++i) pcm[static_cast<size_t>(i)] = ToPcm(mix[static_cast<size_t>(i)]);
      std::fwrite(pcm.data(), 2, static_cast<size_t>(n), file_);
      written_ += n;
    }
  }
  void Flush() override {
    Sync();
    std::lock_guard<std::mutex> g(fileLock_);
    const uint32_t data = static_cast<uint32_t>(written_ * 2);
    auto put32 = [&](long at, uint32_t v) {
      unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
      std::fseek(file_, at, SEEK_SET);
      std::fwrite(b, 1, 4, file_);
    };
    put32(4, 36 + data);
    put32(40, data);
    std::fseek(file_, 0, SEEK_END);
    std::fflush(file_);
  }

 private:
  std::mutex fileLock_;
  std::FILE* file_;
  double start_;
  long long written_ = 0;
};

// ---- ALSA: a thread writes periods of the mix to the device

void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&SilentAlsaErrors); });
}

class AlsaMixer : public Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kPeriod = 256;  // about 6 ms

  AlsaMixer(snd_pcm_t* pcm, int channels) : Mixer(kRate), pcm_(pcm), channels_(channels) {
    thread_ = std::thread([this] { Run(); });
  }
  ~AlsaMixer() override {
    stop_ = true;
    thread_.join();
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
  }

  static std::shared_ptr<Mixer> Open(const std::string& name, std::string* error) {
    QuietAlsa();
    snd_pcm_t* pcm = nullptr;
    int e = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (e < 0) {
      if (error) *error = name + ": " + snd_strerror(e);
      return nullptr;
    }
    snd_pcm_nonblock(pcm, 0);
    int channels = 1;
    e = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 40000);
    if (e < 0) {
      channels = 2;
      e = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kRate, 1, 40000);
    }
    if (e < 0) {
      if (error) *error = name + ": " + snd_strerror(e);
      snd_pcm_close(pcm);
      return nullptr;
    }
    return std::make_shared<AlsaMixer>(pcm, channels);
  }

 private:
  void Run() {
    std::vector<float> mix(kPeriod);
    std::vector<int16_t> pcm(static_cast<size_t>(kPeriod * channels_));
    const auto start = std::chrono::steady_clock::now();
    long long frames = 0;
    while (!stop_) {
      Render(mix.data(), kPeriod);
      for (int i = 0; i < kPeriod; ++i)
        for (int c = 0; c < channels_; ++c)
          pcm[static_cast<size_t>(i * channels_ + c)] = ToPcm(mix[static_cast<size_t>(i)]);
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, pcm.data(), kPeriod);
      if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
      if (n < 0) {
        // the device is gone: keep time without it
        std::this_thread::sleep_for(std::chrono::milliseconds(kPeriod * 1000 / kRate));
      }
      frames += kPeriod;
      // a device that takes samples faster than it plays them (e.g. a null sink) is paced
      const double ahead = static_cast<double>(frames) / kRate -
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (ahead > 0.2) std::this_thread::sleep_for(std::chrono::duration<double>(ahead - 0.1));
    }
  }

  snd_pcm_t* pcm_;
  int channels_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string FirstLine(const char* s) {
  std::string t = s ? s : "";
  for (char& c : t)
    if (c == '\n') c = ' ';
  return t;
}

}  // namespace

// ---- device list

std::vector<Device> OutputDevices() {
  std::vector<Device> out;
  if (const char* extra = std::getenv("TORVIN_AUDIO_OUT")) {
    std::string list = extra;
    size_t from = 0;
    while (from <= list.size()) {
      size_t to = list.find(';', from);
      if (to == std::string::npos) to = list.size();
      std::string name = list.substr(from, to - from);
      if (!name.empty()) out.push_back({name, name});
      from = to + 1;
    }
  }
  QuietAlsa();
  std::vector<Device> alsa;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) >= 0 && hints) {
    for (void** h = hints; *h; ++h) {
      char* name = snd_device_name_get_hint(*h, "NAME");
      char* desc = snd_device_name_get_hint(*h, "DESC");
      char* io = snd_device_name_get_hint(*h, "IOID");
      const bool output = !io || std::string(io) == "Output";
      if (name && output) alsa.push_back({name, FirstLine(desc ? desc : name)});
      std::free(name);
      std::free(desc);
      std::free(io);
    }
    snd_device_name_free_hint(hints);
  }
  std::stable_partition(alsa.begin(), alsa.end(), [](const Device& d) { return d.name == "default"; });
  std::stable_partition(alsa.begin(), alsa.end(), [](const Device& d) { return d.name != "null"; });
  out.insert(out.end(), alsa.begin(), alsa.end());
  return out;
}

// ---- buffers

Buffer::Buffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<Voice> voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {}

Buffer::~Buffer() {
  mixer_->Sync();  // what it played so far stays in the file
  std::lock_guard<std::mutex> g(mixer_->lock);
  voice_->playing = false;
}

void Buffer::Play(bool looping) {
  mixer_->Sync();
  std::lock_guard<std::mutex> g(mixer_->lock);
  voice_->playing = true;
  voice_->looping = looping;
}

void Buffer::Stop() {
  mixer_->Sync();
  std::lock_guard<std::mutex> g(mixer_->lock);
  voice_->playing = false;
}

void Buffer::SetVolume(int hundredthsDb) {
  hundredthsDb = std::clamp(hundredthsDb, -10000, 0);
  mixer_->Sync();
  std::lock_guard<std::mutex> g(mixer_->lock);
  voice_->volume = hundredthsDb;
  voice_->gain = hundredthsDb <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void Buffer::SetFrequency(double hz) {
  if (!(hz >= 0)) hz = 0;  // NaN too
  hz = std::min(hz, 200000.0);
  mixer_->Sync();
  std::lock_guard<std::mutex> g(mixer_->lock);
  voice_->frequency = hz;
}

bool Buffer::Playing() const {
  mixer_->Sync();
  std::lock_guard<std::mutex> g(mixer_->lock);
  return voice_->playing;
}
bool Buffer::Looping() const {
  std::lock_guard<std::mutex> g(mixer_->lock);
  return voice_->looping;
}
int Buffer::Volume() const {
  std::lock_guard<std::mutex> g(mixer_->lock);
  return voice_->volume;
}
double Buffer::Frequency() const {
  std::lock_guard<std::mutex> g(mixer_->lock);
  return voice_->frequency;
}

// ---- outputs

Output::Output(std::string name, std::shared_ptr<Mixer> mixer) : name_(std::move(name)), mixer_(std::move(mixer)) {}
Output::~Output() { mixer_->Flush(); }

std::shared_ptr<Output> Output::Open(const std::string& name, std::string* error) {
  std::shared_ptr<Mixer> mixer;
  if (name == "null") {
    mixer = std::make_shared<Mixer>(44100);
  } else if (name.rfind("file:", 0) == 0) {
    const std::string path = name.substr(5);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "w+b");
    if (!f) {
      if (error) *error = name + ": cannot write the file";
      return nullptr;
    }
    mixer = std::make_shared<FileMixer>(f);
  } else {
    mixer = AlsaMixer::Open(name, error);
  }
  if (!mixer) return nullptr;
  return std::shared_ptr<Output>(new Output(name, std::move(mixer)));
}

std::shared_ptr<Buffer> Output::CreateBuffer(std::shared_ptr<const Wave> wave) {
  auto v = std::make_shared<Voice>();
  v->frequency = wave ? wave->rate : 0;
  v->wave = std::move(wave);
  mixer_->Sync();
  {
    std::lock_guard<std::mutex> g(mixer_->lock);
    auto& vs = mixer_->voices;
    vs.erase(std::remove_if(vs.begin(), vs.end(), [](const auto& w) { return w.expired(); }), vs.end());
    vs.push_back(v);
  }
  return std::shared_ptr<Buffer>(new Buffer(mixer_, std::move(v)));
}

int Output::Rate() const { return mixer_->rate(); }
void Output::Flush() { mixer_->Flush(); }

}  // namespace audio
