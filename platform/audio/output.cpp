// Output devices and their mixer: "null", "file:PATH.wav" and ALSA playback devices.
//
// The calling thread only writes atomics of a voice (play state, rate, volume). Whoever
// renders (the feeding thread of an ALSA device, or the caller itself for the file
// device) reads them once per block and owns the play position.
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
struct Voice {
  static constexpr uint32_t kPlaying = 1, kLooping = 2, kSequence = 4;
  std::shared_ptr<const Wave> wave;
  // play state: bit 0 playing, bit 1 looping, the rest counts changes from the caller, so
  // that the renderer's "ended" never undoes a Play made meanwhile
  std::atomic<uint32_t> state{0};
  std::atomic<double> frequency{0};
  std::atomic<float> gain{1};
  std::atomic<int> volume{0};
  // the renderer's own
  double position = 0;  // in samples of the wave
  float heard = 0;      // gain in use, moving towards `gain`
};
}  // namespace detail

using detail::Voice;

namespace {

// Volume changes ramp over this time instead of jumping (no key clicks).
constexpr double kRampSeconds = 0.002;

void ChangeState(Voice& v, bool playing, bool looping) {
  uint32_t old = v.state.load();
  uint32_t next;
  do {
    const bool loop = playing ? looping : (old & Voice::kLooping) != 0;
    next = ((old & ~3u) + Voice::kSequence) | (playing ? Voice::kPlaying : 0) | (loop ? Voice::kLooping : 0);
  } while (!v.state.compare_exchange_weak(old, next));
}

int16_t ToPcm(float v) {
  v = std::clamp(v, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lrint(v * 32767.0f));
}

}  // namespace

// Mixes the voices of one device. Subclasses feed a device with what it renders.
class Mixer {
 public:
  explicit Mixer(int rate) : rate_(rate) {}
  virtual ~Mixer() = default;
  int rate() const { return rate_; }
  // Called before every change of a voice (the file device renders up to now).
  virtual void Sync() {}
  virtual void Flush() {}
  virtual double QueueSeconds() const { return 0; }
  virtual std::string Problem() const { return {}; }
  // Lets the device go; renders nothing after.
  virtual void Close() {}
  // A thread of its own renders the voices (their play positions are its own).
  virtual bool Renders() const { return false; }

  void Add(std::shared_ptr<Voice> v) {
    std::lock_guard<std::mutex> g(listLock_);
    list_.push_back(std::move(v));
    ++generation_;
  }
  void Remove(const Voice* v) {
    std::lock_guard<std::mutex> g(listLock_);
    list_.erase(std::remove_if(list_.begin(), list_.end(), [v](const auto& p) { return p.get() == v; }), list_.end());
    ++generation_;
  }

  void SetObserver(Output::WriteObserver o) {
    std::lock_guard<std::mutex> g(observerLock_);
    observer_ = std::move(o);
  }

  // Mixes `frames` samples into out. One renderer at a time.
  void Render(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    if (const unsigned gen = generation_.load(); gen != seen_) {
      std::lock_guard<std::mutex> g(listLock_);
      mine_ = list_;
      seen_ = generation_.load();
    }
    const float rampStep = static_cast<float>(1.0 / (kRampSeconds * rate_));
    for (const auto& v : mine_) {
      uint32_t state = v->state.load();
      if (!(state & Voice::kPlaying) || !v->wave || v->wave->samples.empty()) {
        v->heard = 0;
        continue;
      }
      const bool looping = (state & Voice::kLooping) != 0;
      const auto& s = v->wave->samples;
      const double length = static_cast<double>(s.size());
      const double step = v->frequency.load() / rate_;
      const float target = v->gain.load();
      float heard = v->heard;
      double pos = v->position;
      for (int i = 0; i < frames; ++i) {
        if (heard < target) heard = std::min(target, heard + rampStep);
        else if (heard > target) heard = std::max(target, heard - rampStep);
        const size_t k = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(k));
        const float a = s[k];
        const float b = k + 1 < s.size() ? s[k + 1] : (looping ? s[0] : 0.0f);
        out[i] += heard * (a + (b - a) * frac);
        pos += step;
        if (pos >= length) {
          if (looping) {
            pos = std::fmod(pos, length);
          } else {
            // ended: stopped and rewound, unless the caller changed the state meanwhile
            pos = 0;
            heard = 0;
            v->state.compare_exchange_strong(state, ((state & ~3u) + Voice::kSequence) | (state & Voice::kLooping));
            break;
          }
        }
      }
      v->heard = heard;
      v->position = pos;
    }
  }

 protected:
  // Hands what was written to the observer (feeding side).
  void Written(const int16_t* samples, int frames, int channels) {
    std::lock_guard<std::mutex> g(observerLock_);
    if (observer_) observer_(samples, frames, channels);
  }

 private:
  int rate_;
  std::mutex listLock_;
  std::vector<std::shared_ptr<Voice>> list_;
  std::atomic<unsigned> generation_{0};
  // the renderer's copy of the list
  std::vector<std::shared_ptr<Voice>> mine_;
  unsigned seen_ = ~0u;
  std::mutex observerLock_;
  Output::WriteObserver observer_;
};

namespace {

// ---- "file:PATH.wav": 22050 Hz mono, timed by the program clock

class FileMixer : public Mixer {
 public:
  static constexpr int kRate = 22050;
  explicit FileMixer(std::FILE* f) : Mixer(kRate), file_(f), start_(clk::Monotonic()) {
    const std::string header = MakeWave({}, kRate);
    std::fwrite(header.data(), 1, header.size(), file_);
  }
  ~FileMixer() override { Close(); }
  void Close() override {
    if (!file_) return;
    Flush();
    std::lock_guard<std::mutex> g(fileLock_);
    std::fclose(file_);
    file_ = nullptr;
  }
  void Sync() override {
    std::lock_guard<std::mutex> g(fileLock_);
    if (!file_) return;
    const long long target = std::llround((clk::Monotonic() - start_) * kRate);
    std::vector<float> mix(4096);
    std::vector<int16_t> pcm(4096);
    while (written_ < target) {
      const int n = static_cast<int>(std::min<long long>(4096, target - written_));
      Render(mix.data(), n);
      for (int i = 0; i < n; ++i) pcm[static_cast<size_t>(i)] = ToPcm(mix[static_cast<size_t>(i)]);
      std::fwrite(pcm.data(), 2, static_cast<size_t>(n), file_);
      Written(pcm.data(), n, 1);
      written_ += n;
    }
  }
  void Flush() override {
    Sync();
    std::lock_guard<std::mutex> g(fileLock_);
    if (!file_) return;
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

// ---- ALSA: a thread writes the mix to the device a period at a time, rendering each
// period only when the device has room for it, so a change is heard a period later

void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&SilentAlsaErrors); });
}

class AlsaMixer : public Mixer {
 public:
  // The device's queue: two periods of 10 ms. A change waits at most a period to be
  // rendered, and the thread wakes 100 times a second.
  static constexpr unsigned kPeriodMicros = 10000, kBufferMicros = 20000;

  AlsaMixer(std::string name, snd_pcm_t* pcm, int rate, int channels, int period, int buffer)
      : Mixer(rate), name_(std::move(name)), pcm_(pcm), channels_(channels), period_(period), buffer_(buffer) {
    thread_ = std::thread([this] { Run(); });
  }
  ~AlsaMixer() override { Close(); }
  void Close() override {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }
  bool Renders() const override { return thread_.joinable(); }
  double QueueSeconds() const override { return static_cast<double>(buffer_) / rate(); }
  std::string Problem() const override {
    std::lock_guard<std::mutex> g(problemLock_);
    return problem_;
  }

  // 16-bit samples, mono or stereo, 44100 or 48000 a second (or what is nearest), in
  // periods of about 10 ms; playing starts with the first period.
  static int Configure(snd_pcm_t* pcm, int& rate, int& channels, snd_pcm_uframes_t& period,
                       snd_pcm_uframes_t& buffer) {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    int e = snd_pcm_hw_params_any(pcm, hw);
    if (e >= 0) e = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (e >= 0) e = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
    unsigned c = 1, r = 44100;
    if (e >= 0 && snd_pcm_hw_params_set_channels(pcm, hw, c) < 0) {
      c = 2;
      e = snd_pcm_hw_params_set_channels_near(pcm, hw, &c);
    }
    if (e >= 0 && snd_pcm_hw_params_set_rate(pcm, hw, r, 0) < 0) {
      r = 48000;
      e = snd_pcm_hw_params_set_rate_near(pcm, hw, &r, nullptr);
    }
    unsigned periodTime = kPeriodMicros, bufferTime = kBufferMicros;
    if (e >= 0) e = snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodTime, nullptr);
    if (e >= 0) e = snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferTime, nullptr);
    if (e >= 0) e = snd_pcm_hw_params(pcm, hw);
    if (e >= 0) e = snd_pcm_get_params(pcm, &buffer, &period);
    if (e < 0) return e;
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    e = snd_pcm_sw_params_current(pcm, sw);
    if (e >= 0) e = snd_pcm_sw_params_set_start_threshold(pcm, sw, period);
    if (e >= 0) e = snd_pcm_sw_params_set_avail_min(pcm, sw, period);
    if (e >= 0) e = snd_pcm_sw_params(pcm, sw);
    rate = static_cast<int>(r);
    channels = static_cast<int>(c);
    return e;
  }

  static std::shared_ptr<Mixer> Open(const std::string& name, std::string* error) {
    QuietAlsa();
    snd_pcm_t* pcm = nullptr;
    int e = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (e < 0) {
      if (error) *error = name + ": " + snd_strerror(e);
      return nullptr;
    }
    int rate = 0, channels = 0;
    snd_pcm_uframes_t buffer = 0, period = 0;
    e = Configure(pcm, rate, channels, period, buffer);
    if (e < 0 || period == 0 || buffer < period) {
      if (error) *error = name + ": " + (e < 0 ? snd_strerror(e) : "no usable buffer");
      snd_pcm_close(pcm);
      return nullptr;
    }
    return std::make_shared<AlsaMixer>(name, pcm, rate, channels, static_cast<int>(period), static_cast<int>(buffer));
  }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    std::vector<float> mix(static_cast<size_t>(period_));
    std::vector<int16_t> pcm(static_cast<size_t>(period_ * channels_));
    // A sink that takes samples at once (ALSA's null plugin, a file plugin) never makes
    // the thread wait: it is paced by the clock, as if it played them.
    auto since = Clock::now();
    long long sinceWait = 0;  // frames written since the device last made the thread wait
    while (!stop_) {
      snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
      if (room < 0) {  // a failed recover says why (an unplugged card: "No such device")
        const int e = snd_pcm_recover(pcm_, static_cast<int>(room), 1);
        room = e < 0 ? e : snd_pcm_avail_update(pcm_);
      }
      if (room < 0) {
        Lost(static_cast<int>(room));
        continue;
      }
      if (room < period_ && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) {
        // full, and not started: the card refused to start; it is asked again a period later
        if (const int e = snd_pcm_start(pcm_); e < 0) Lost(e);
        continue;
      }
      if (room < period_) {
        snd_pcm_wait(pcm_, 100);  // bounded, so that stop_ is seen
        since = Clock::now();
        sinceWait = 0;
        continue;
      }
      Render(mix.data(), period_);
      for (int i = 0; i < period_; ++i)
        for (int c = 0; c < channels_; ++c)
          pcm[static_cast<size_t>(i * channels_ + c)] = ToPcm(mix[static_cast<size_t>(i)]);
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, pcm.data(), static_cast<snd_pcm_uframes_t>(period_));
      if (n == -EAGAIN) n = 0;
      if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
      if (n < 0) {
        Lost(static_cast<int>(n));
        continue;
      }
      if (n > 0 && failed_) {  // it plays again
        std::lock_guard<std::mutex> g(problemLock_);
        problem_.clear();
        failed_ = false;
      }
      Written(pcm.data(), period_, channels_);
      sinceWait += period_;
      const double ahead = static_cast<double>(sinceWait - buffer_) / rate() -
                           std::chrono::duration<double>(Clock::now() - since).count();
      if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    }
  }

  // The device failed: the latest reason is kept, and time is kept without it (it may come
  // back after a recover).
  void Lost(int error) {
    if (!failed_ || error != lastError_) {
      std::lock_guard<std::mutex> g(problemLock_);
      problem_ = name_ + ": " + snd_strerror(error);
      failed_ = true;
      lastError_ = error;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(period_) / rate()));
  }

  std::string name_;
  snd_pcm_t* pcm_;
  int channels_;
  int period_;
  int buffer_;
  std::atomic<bool> stop_{false};
  bool failed_ = false;  // the thread's own: problem_ is set, for lastError_
  int lastError_ = 0;
  mutable std::mutex problemLock_;
  std::string problem_;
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
      // ALSA's "null" discards everything: it is no sound output
      if (name && output && std::string(name) != "null") alsa.push_back({name, FirstLine(desc ? desc : name)});
      std::free(name);
      std::free(desc);
      std::free(io);
    }
    snd_device_name_free_hint(hints);
  }
  // the system's default output always comes first, even when no card lists it
  alsa.erase(std::remove_if(alsa.begin(), alsa.end(), [](const Device& d) { return d.name == "default"; }), alsa.end());
  out.push_back({"default", "Default sound output"});
  out.insert(out.end(), alsa.begin(), alsa.end());
  return out;
}

// ---- buffers

Buffer::Buffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<Voice> voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {}

Buffer::~Buffer() {
  mixer_->Sync();  // what it played so far stays in the file
  ChangeState(*voice_, false, false);
  mixer_->Remove(voice_.get());
}

void Buffer::Play(bool looping) {
  mixer_->Sync();
  ChangeState(*voice_, true, looping);
}

void Buffer::Stop() {
  mixer_->Sync();
  ChangeState(*voice_, false, false);
}

void Buffer::SetVolume(int hundredthsDb) {
  hundredthsDb = std::clamp(hundredthsDb, -10000, 0);
  mixer_->Sync();
  voice_->volume = hundredthsDb;
  voice_->gain = hundredthsDb <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void Buffer::SetFrequency(double hz) {
  if (!(hz >= 0)) hz = 0;  // NaN too
  hz = std::min(hz, 200000.0);
  mixer_->Sync();
  voice_->frequency = hz;
}

bool Buffer::Playing() const {
  mixer_->Sync();
  return (voice_->state.load() & Voice::kPlaying) != 0;
}
bool Buffer::Looping() const { return (voice_->state.load() & Voice::kLooping) != 0; }
int Buffer::Volume() const { return voice_->volume.load(); }
double Buffer::Frequency() const { return voice_->frequency.load(); }

void Buffer::MoveTo(Output& to) {
  if (to.mixer_ == mixer_) return;
  mixer_->Sync();
  auto v = std::make_shared<Voice>();
  v->wave = voice_->wave;
  v->state = voice_->state.load();
  v->frequency = voice_->frequency.load();
  v->gain = voice_->gain.load();
  v->volume = voice_->volume.load();
  if (!mixer_->Renders()) v->position = voice_->position;  // (heard ramps up from silence)
  ChangeState(*voice_, false, false);
  mixer_->Remove(voice_.get());
  to.mixer_->Sync();
  to.mixer_->Add(v);
  mixer_ = to.mixer_;
  voice_ = std::move(v);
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
  mixer_->Add(v);
  return std::shared_ptr<Buffer>(new Buffer(mixer_, std::move(v)));
}

int Output::Rate() const { return mixer_->rate(); }
double Output::QueueSeconds() const { return mixer_->QueueSeconds(); }
std::string Output::Problem() const {
  std::string why = mixer_->Problem();
  return why.empty() && closed_ ? name_ + ": closed" : why;
}
void Output::Close() {
  mixer_->Close();
  closed_ = true;
}
void Output::Flush() { mixer_->Flush(); }
void Output::SetWriteObserver(WriteObserver observer) { mixer_->SetObserver(std::move(observer)); }

}  // namespace audio
