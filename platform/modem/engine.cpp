#include "platform/modem/engine.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <alsa/asoundlib.h>
#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/modem/resample.h"

namespace sndmodem {

// Named, not anonymous: Engine::Impl holds Devices, and a unity build takes this file for a header.
namespace engine_detail {

// One side of the sound: an ALSA device, a WAV file or nothing.
struct Device {
  std::string name;
  snd_pcm_t* pcm = nullptr;
  bool isFile = false;      // a WAV file ("file:" or "loop:")
  bool loop = false;        // "loop:": the recording over and over, in real time
  std::unique_ptr<audio::WaveReader> reader;  // input file, read in blocks as it is played
  bool ended = false;                         // the input file's last samples are out
  long long played = 0;                       // the input file's frames read in this round
  std::vector<int16_t> written;  // output file samples
  bool unsaved = false;          // written holds samples the file lacks
  bool null = false;
  // an output that cannot be used: it did not open, or went away (unplugged), for `why`
  bool lost = false;
  std::string why;
  unsigned rate = kRate;                    // a device's own
  std::unique_ptr<Resampler> resampler;     // a device's rate <-> the modem's
  ~Device() {
    if (pcm) snd_pcm_close(pcm);
  }
};

}  // namespace engine_detail

using engine_detail::Device;

namespace {

constexpr size_t kBlock = 256;
constexpr size_t kFileSpeed = 32;  // "file:" devices run at 32 times real time
constexpr size_t kFft = 1024;
constexpr double kBin = static_cast<double>(kRate) / kFft;
std::mutex g_planner;  // FFTW planning is not thread-safe

// "file:PATH" and "loop:PATH" (either case): the path behind the prefix, or nothing.
std::optional<std::string> FilePath(const std::string& name, bool& loop) {
  std::string prefix = name.substr(0, 5);
  for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (prefix != "file:" && prefix != "loop:") return std::nullopt;
  loop = prefix == "loop:";
  return name.substr(5);
}

// Opens an ALSA device for 16-bit mono at its own rate, the one nearest 48000 it takes
// (the modem resamples through its own filters; ALSA's converters may fold noise into the
// band); a device that takes no rate of its own gets ALSA's conversion to the modem's rate.
int OpenPcm(snd_pcm_t*& pcm, const std::string& name, bool input, unsigned& rate) {
  int rc = snd_pcm_open(&pcm, name.c_str(), input ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, 0);
  if (rc < 0) return rc;
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  rate = 48000;
  unsigned latency = 200000;  // microseconds
  if (snd_pcm_hw_params_any(pcm, hw) >= 0 && snd_pcm_hw_params_set_rate_resample(pcm, hw, 0) >= 0 &&
      snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
      snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE) >= 0 &&
      snd_pcm_hw_params_set_channels(pcm, hw, 1) >= 0 && snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) >= 0 &&
      snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &latency, nullptr) >= 0 && snd_pcm_hw_params(pcm, hw) >= 0) {
    // playback starts once the buffer is full, as ALSA's simple set-up has it
    snd_pcm_uframes_t buffer = 0, period = 0;
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    if (snd_pcm_get_params(pcm, &buffer, &period) >= 0 && period > 0 && snd_pcm_sw_params_current(pcm, sw) >= 0) {
      snd_pcm_sw_params_set_start_threshold(pcm, sw, input ? 1 : buffer / period * period);
      snd_pcm_sw_params_set_avail_min(pcm, sw, period);
      snd_pcm_sw_params(pcm, sw);
    }
    return 0;
  }
  rate = kRate;
  return snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 200000);
}

}  // namespace

struct Engine::Impl : std::enable_shared_from_this<Engine::Impl> {
  mutable std::mutex m;
  std::thread thread;
  std::atomic<bool> stop{false};
  // requested devices, applied by the thread
  bool devicesChanged = false;
  bool opening = false;  // the thread opens the devices asked for
  std::string wantIn, wantOut;
  std::unique_ptr<Device> in, out;
  // channels
  Receiver rx[2];
  bool channelOn[2] = {true, false};
  Mode mode[2] = {Mode::Bpsk, Mode::Bpsk};
  double baud[2] = {31.25, 31.25};
  int bpf = 1;
  double lastReported[2] = {1500, 1000};
  std::vector<double> notches;
  // transmit
  std::unique_ptr<Transmitter> tx;
  double txCarrier = 1500;
  bool net = false, rxRequested = false, finishing = false, tune = false, askedNext = false, flush = false;
  bool switching = false;   // the main channel's mode or speed changed: the ending goes, the new begins
  int state = 0;
  std::deque<char> queue;
  std::vector<float> tail;  // the fall of a transmission stopped at once, still to be played
  // views
  std::vector<float> history = std::vector<float>(kFft, 0.0f);
  std::vector<float> spectrum = std::vector<float>(kFft / 2, -100.0f);
  std::vector<float> wave = std::vector<float>(kBlock, 0.0f);
  int snr[2] = {0, 0};
  size_t sinceView = 0, sinceTiming = 0;
  float* fftIn = nullptr;
  fftwf_complex* fftOut = nullptr;
  fftwf_plan plan = nullptr;
  // events
  std::vector<Event> events;
  std::function<void()> notify;
  bool notifyPending = false, levelPending = false;

  Impl() {
    rx[0].SetCarrier(1500);
    rx[1].SetCarrier(1000);
    std::lock_guard<std::mutex> g(g_planner);
    fftIn = fftwf_alloc_real(kFft);
    fftOut = fftwf_alloc_complex(kFft / 2 + 1);
    plan = fftwf_plan_dft_r2c_1d(static_cast<int>(kFft), fftIn, fftOut, FFTW_ESTIMATE);
  }
  ~Impl() {
    std::lock_guard<std::mutex> g(g_planner);
    fftwf_destroy_plan(plan);
    fftwf_free(fftIn);
    fftwf_free(fftOut);
  }

  // ---- events (m held)
  void Post(Event e) {
    if (e.kind == Event::Level) {
      if (levelPending) return;
      levelPending = true;
    }
    events.push_back(std::move(e));
    if (notifyPending || !QCoreApplication::instance()) return;
    notifyPending = true;
    std::weak_ptr<Impl> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
          auto d = weak.lock();
          if (!d) return;
          std::function<void()> fn;
          {
            std::lock_guard<std::mutex> g(d->m);
            d->notifyPending = false;
            fn = d->notify;
          }
          if (fn) fn();
        },
        Qt::QueuedConnection);
  }
  void Fail(const std::string& why) { Post({Event::Failure, 0, 0, why}); }
  void SetState(int s) {
    state = s;
    Post({Event::TxState, 0, s, {}});
  }
  void EndTransmission() {
    if (tx && !tx->Finished()) {
      // stopped at once: the symbol in progress and the fall, played after what went before
      tx->Stop();
      std::vector<float> fall;
      for (int i = 0; i < 64 && !tx->Finished(); ++i) tx->Render(fall, kBlock, [] { return -1; });
      tail.insert(tail.end(), fall.begin(), fall.end());
    }
    tx.reset();
    queue.clear();
    // a question not yet taken is withdrawn: its answer would wait for the next transmission
    std::erase_if(events, [](const Event& e) { return e.kind == Event::TxNext; });
    rxRequested = finishing = tune = askedNext = switching = false;
    flush = true;
    SetState(0);
    Post({Event::TxSwitch, 0, 0, {}});
  }

  // ---- devices (thread, m not held)
  std::unique_ptr<Device> Open(const std::string& name, bool input, std::string& error) {
    auto dev = std::make_unique<Device>();
    dev->name = name;
    bool loop = false;
    if (auto path = FilePath(name, loop)) {
      dev->isFile = true;
      dev->loop = loop && input;
      // an output file is written when a transmission ends: one that cannot be (its folder
      // missing, a FIFO or device in its place ...) is no usable output, known now
      if (!input && !files::CanReplace(*path, &error)) return nullptr;
      if (input) {
        dev->reader = audio::WaveReader::Open(*path, &error);
        if (!dev->reader) return nullptr;
        dev->rate = static_cast<unsigned>(dev->reader->Rate());
        dev->resampler = std::make_unique<Resampler>(dev->rate, kRate);
      }
      return dev;
    }
    if (name == "null") {
      dev->null = true;
      return dev;
    }
    unsigned rate = kRate;
    const int rc = OpenPcm(dev->pcm, name, input, rate);
    if (rc < 0) {
      error = snd_strerror(rc);
      return nullptr;
    }
    dev->rate = rate;
    dev->resampler = input ? std::make_unique<Resampler>(rate, kRate) : std::make_unique<Resampler>(kRate, rate);
    if (input) {
      // a card that will not start did not open
      const int started = snd_pcm_start(dev->pcm);
      if (started < 0) {
        error = snd_strerror(started);
        return nullptr;
      }
    }
    return dev;
  }

  void ApplyDevices() {
    std::string wi, wo;
    {
      std::lock_guard<std::mutex> g(m);
      if (!devicesChanged) return;
      devicesChanged = false;
      opening = true;
      wi = wantIn;
      wo = wantOut;
    }
    FlushOutput();
    {
      // a hardware device opens once at a time: the devices before (a failed one too) are
      // closed first
      std::unique_ptr<Device> oldIn, oldOut;
      std::lock_guard<std::mutex> g(m);
      oldIn = std::move(in);
      oldOut = std::move(out);
    }
    std::string e1, e2;
    std::unique_ptr<Device> i = wi.empty() ? nullptr : Open(wi, true, e1);
    std::unique_ptr<Device> o = wo.empty() ? nullptr : Open(wo, false, e2);
    std::lock_guard<std::mutex> g(m);
    opening = false;
    in = std::move(i);
    out = std::move(o);
    if (!wi.empty() && !in) Fail("Sound RX " + wi + ": " + e1);
    if (!wo.empty() && !out) {
      // kept as an output that cannot be used: the same rule as one that goes away
      out = std::make_unique<Device>();
      out->name = wo;
      out->lost = true;
      out->why = e2;
      Fail("Sound TX " + wo + ": " + e2);
    } else if (out) {
      Post({Event::OutputReady, 0, 0, {}});
    }
  }

  // m held
  bool OutputUsable() const { return out && !out->lost; }
  std::string OutputProblem() const {
    if (devicesChanged || opening) return {};  // being opened
    if (!out) return "Sound TX: no output is chosen";
    if (out->lost) return "Sound TX " + out->name + ": " + out->why;
    return {};
  }
  // m held: a transmission without a usable output ends at once; what it has not sent
  // (the character in progress first) waits in the queue for the next one.
  void HoldTransmission() {
    const int c = tx->Current();
    if (c >= 0) queue.push_front(static_cast<char>(c));
    tx.reset();
    tail.clear();
    std::erase_if(events, [](const Event& e) { return e.kind == Event::TxNext; });
    rxRequested = finishing = tune = askedNext = switching = false;
    flush = true;
    SetState(0);
    Post({Event::TxSwitch, 0, 0, {}});
  }

  void FlushOutput() {
    std::vector<int16_t> samples;
    std::string path;
    {
      std::lock_guard<std::mutex> g(m);
      if (!out || !out->isFile || !out->unsaved) return;
      out->unsaved = false;
      samples = out->written;
      path = out->name.substr(5);
    }
    const std::string bytes = audio::MakeWave(samples, kRate);
    // through a new temporary file of its own beside it, never through a link
    std::string why;
    if (!files::ReplaceFile(path, bytes, &why)) {
      std::lock_guard<std::mutex> g(m);
      Fail("Sound TX " + path + ": cannot be written: " + why);
      // no usable output any more: the next transmission waits for one chosen anew
      if (out && out->isFile && out->name.substr(5) == path) {
        out->lost = true;
        out->why = "cannot be written: " + why;
      }
    }
  }

  // ---- the thread
  void Run() {
    while (!stop) {
      ApplyDevices();
      bool worked = false;
      bool doFlush = false;
      std::vector<float> buf;
      {
        std::lock_guard<std::mutex> g(m);
        // devices asked for since ApplyDevices looked: nothing is rendered for the old ones
        // (a transmission started with them would lose its first block)
        if (devicesChanged) continue;
        // no usable output, no transmission: its text waits for the next one
        if (tx && !OutputUsable()) HoldTransmission();
        buf.swap(tail);
        if (tx) {
          // a new mode or speed for the main channel goes on the air at the next character:
          // the character in progress ends this mode's transmission (its postamble and fall;
          // in the preamble, the fall at once) and the new one begins with its preamble
          const bool changed = tx->mode() != mode[0] || tx->Baud() != baud[0];
          if (!tx->Busy() && !finishing) {
            if (rxRequested && queue.empty()) {
              tx->Finish();
              finishing = true;
            } else if (changed) {
              if (tx->InPreamble())
                tx->Stop();
              else
                tx->Finish();
              finishing = switching = true;
            }
          }
          // The program is asked for the next character when the queue runs dry (so that
          // its answer comes while this character is on the air) and again at every idle
          // character time until something comes: a typist may pause for as long as he
          // likes. One question is open at a time, until the UI thread has taken it.
          tx->Render(buf, kBlock, [this, changed]() -> int {
            if (changed) return -1;  // the character in progress was this mode's last
            int c = -1;
            if (!queue.empty()) {
              c = static_cast<unsigned char>(queue.front());
              queue.pop_front();
            }
            if (queue.empty() && !askedNext && !rxRequested) {
              askedNext = true;
              Post({Event::TxNext, 0, 0, {}});
            }
            return c;
          });
          if (tx->Finished()) {
            // text that came while it ended (typed as receive was asked for) goes out in
            // a new transmission, as does a new mode's
            if (!queue.empty() || (switching && !rxRequested)) {
              const double carrier = tx->Carrier();
              tx = std::make_unique<Transmitter>(mode[0], baud[0], carrier);
              tx->Start();
              tx->SetTune(tune);
              finishing = switching = false;
            } else {
              EndTransmission();
            }
          }
          if (!buf.empty()) View(buf.data(), buf.size());
        }
        doFlush = flush;
        flush = false;
      }
      if (!buf.empty()) {
        Write(buf);
        worked = true;
      }
      if (doFlush) FlushOutput();
      worked |= Read();
      if (!worked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  static std::vector<int16_t> Samples(const std::vector<float>& buf) {
    std::vector<int16_t> s(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
      s[i] = static_cast<int16_t>(std::lround(std::clamp(buf[i], -1.0f, 1.0f) * 32767));
    return s;
  }

  void Write(const std::vector<float>& buf) {
    std::vector<int16_t> s;
    snd_pcm_t* pcm = nullptr;
    bool file = false;
    {
      std::lock_guard<std::mutex> g(m);
      if (out && out->lost) return;  // nothing plays there
      if (out && out->isFile) {
        s = Samples(buf);
        out->written.insert(out->written.end(), s.begin(), s.end());
        out->unsaved = true;
        file = true;
      } else if (out && out->pcm) {
        pcm = out->pcm;
        std::vector<float> device;
        out->resampler->Process(buf.data(), buf.size(), device);
        s = Samples(device);
      }
    }
    if (file) {
      // faster than real time, yet slow enough that the program's answers to TxNext come
      // before the modem has filled the file with idle
      std::this_thread::sleep_for(std::chrono::microseconds(buf.size() * 1000000 / kRate / kFileSpeed));
      return;
    }
    if (!pcm) {  // no device or "null": in real time all the same
      std::this_thread::sleep_for(std::chrono::microseconds(buf.size() * 1000000 / kRate));
      return;
    }
    // After an underrun (the modem came late) or a suspend the card is prepared again and
    // the rest of the block written: nothing sent is lost. A card that fails again before
    // it takes a frame is gone.
    size_t done = 0;
    bool recovered = false;
    snd_pcm_sframes_t n = 0;
    while (done < s.size()) {
      n = snd_pcm_writei(pcm, s.data() + done, s.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        recovered = false;
        continue;
      }
      if (n == 0 || recovered) break;
      n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
      if (n < 0) break;
      recovered = true;
    }
    if (n >= 0) return;
    // the device is gone: said once; the transmission ends with its text kept
    std::lock_guard<std::mutex> g(m);
    if (!out || out->pcm != pcm || out->lost) return;
    out->lost = true;
    out->why = snd_strerror(static_cast<int>(n));
    Fail("Sound TX " + out->name + ": " + out->why);
  }

  // The input failed: said once, as one that does not open, and closed.
  void LoseInput(const Device* dev, const std::string& why) {
    std::unique_ptr<Device> gone;
    std::lock_guard<std::mutex> g(m);
    if (!in || in.get() != dev) return;
    gone.swap(in);
    Fail("Sound RX " + gone->name + ": " + why);
  }

  // The next block of an input file at the modem's rate, read as it is played (this thread
  // alone replaces the devices, so the file is read without holding m). Empty at its end,
  // and when the file, cut while it plays, can no longer be read (`cut` then).
  static std::vector<float> FileBlock(Device& d, bool& cut) {
    std::vector<float> buf;
    if (d.ended) return buf;
    std::vector<float> block(std::max<size_t>(1, kBlock * d.rate / kRate));
    size_t n = d.reader->Read(block.data(), block.size());
    d.played += static_cast<long long>(n);
    if (n == 0 && d.loop && d.played >= d.reader->Frames() && d.reader->Frames() > 0) {
      d.played = 0;
      if (d.reader->Seek(0)) d.played = static_cast<long long>(n = d.reader->Read(block.data(), block.size()));
    }
    if (n == 0 && d.played < d.reader->Frames()) {
      cut = true;
      return buf;
    }
    if (n == 0) {
      // the filters' last samples out: a twentieth of a second of silence after the end
      d.ended = true;
      block.assign(d.rate / 20, 0.0f);
      n = block.size();
    }
    d.resampler->Process(block.data(), n, buf);
    return buf;
  }

  bool Read() {
    std::vector<float> buf;
    snd_pcm_t* pcm = nullptr;
    Device* file = nullptr;
    Device* dev = nullptr;
    {
      std::lock_guard<std::mutex> g(m);
      if (!in) return false;
      dev = in.get();
      if (in->pcm) pcm = in->pcm;
      else if (in->reader) file = in.get();
      else return false;
    }
    if (file) {
      bool cut = false;
      buf = FileBlock(*file, cut);
      if (cut) LoseInput(file, file->name.substr(5) + " cannot be read");
      if (buf.empty()) return false;
      const size_t speed = file->loop ? 1 : kFileSpeed;
      std::this_thread::sleep_for(std::chrono::microseconds(buf.size() * 1000000 / kRate / speed));
    }
    std::vector<float> device;
    if (pcm) {
      const int ready = snd_pcm_wait(pcm, 20);
      if (ready == 0) return false;
      std::vector<int16_t> s(kBlock * 6);
      snd_pcm_sframes_t n = ready < 0 ? ready : snd_pcm_readi(pcm, s.data(), s.size());
      if (n < 0) {
        // an overrun or a suspend: prepared and started again; a card that cannot be is lost
        int r = snd_pcm_recover(pcm, static_cast<int>(n), 1);
        if (r >= 0 && snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) r = snd_pcm_start(pcm);
        if (r < 0) LoseInput(dev, snd_strerror(r));
        return false;
      }
      device.resize(static_cast<size_t>(n));
      for (size_t i = 0; i < device.size(); ++i) device[i] = s[i] / 32768.0f;
    }
    std::lock_guard<std::mutex> g(m);
    if (pcm && in && in->resampler) in->resampler->Process(device.data(), device.size(), buf);
    if (tx) return true;  // half duplex: what comes in while sending is dropped
    Receive(buf);
    return true;
  }

  // m held
  void Receive(std::vector<float>& buf) {
    for (double hz : notches) Notch(buf, hz);
    for (int ch = 0; ch < 2; ++ch) {
      if (!channelOn[ch]) continue;
      std::string text;
      rx[ch].Process(buf.data(), buf.size(), text);
      for (char c : text) Post({Event::RxChar, ch, static_cast<unsigned char>(c), std::string(1, c)});
      if (std::fabs(rx[ch].Carrier() - lastReported[ch]) >= 1) {
        lastReported[ch] = std::round(rx[ch].Carrier());
        Post({Event::RxCarrier, ch, static_cast<int>(lastReported[ch]), {}});
      }
    }
    View(buf.data(), buf.size());
    sinceTiming += buf.size();
    if (sinceTiming >= 2 * kRate) {
      sinceTiming = 0;
      for (int ch = 0; ch < 2; ++ch) {
        int32_t ppm = 0;
        if (channelOn[ch] && rx[ch].TimingPpm(ppm)) Post({Event::Timing, ch, ppm, {}});
      }
    }
  }

  // A narrow notch: the tone at hz is taken out by a second-order IIR filter.
  static void Notch(std::vector<float>& buf, double hz) {
    const double w = 2 * 3.14159265358979 * hz / kRate, r = 0.98;
    const double b1 = -2 * std::cos(w), a1 = -2 * r * std::cos(w), a2 = r * r;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : buf) {
      const double y = v + b1 * x1 + x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = static_cast<float>(y);
    }
  }

  // m held: the views' spectrum and the signal-to-noise figures, ten times a second.
  void View(const float* x, size_t n) {
    history.insert(history.end(), x, x + n);
    history.erase(history.begin(), history.end() - static_cast<long>(kFft));
    wave.assign(history.end() - static_cast<long>(kBlock), history.end());
    sinceView += n;
    if (sinceView < kRate / 10) return;
    sinceView = 0;
    for (size_t i = 0; i < kFft; ++i)
      fftIn[i] = history[i] * static_cast<float>(0.5 - 0.5 * std::cos(2 * 3.14159265358979 * i / kFft));
    fftwf_execute(plan);
    std::vector<double> power(kFft / 2);
    for (size_t k = 0; k < kFft / 2; ++k) {
      power[k] = fftOut[k][0] * fftOut[k][0] + fftOut[k][1] * fftOut[k][1];
      spectrum[k] = static_cast<float>(10 * std::log10(power[k] + 1e-12));
    }
    // noise: the median power from 200 to 2800 Hz; signal: the excess in the channel's band
    std::vector<double> band(power.begin() + static_cast<long>(200 / kBin), power.begin() + static_cast<long>(2800 / kBin));
    std::nth_element(band.begin(), band.begin() + static_cast<long>(band.size() / 2), band.end());
    const double noise = std::max(band[band.size() / 2], 1e-12);
    for (int ch = 0; ch < 2; ++ch) {
      const double half = mode[ch] == Mode::Bpsk ? baud[ch] : kShift / 2 + baud[ch];
      const long lo = std::max(1L, std::lround((rx[ch].Carrier() - half) / kBin));
      const long hi = std::min(static_cast<long>(kFft / 2 - 1), std::lround((rx[ch].Carrier() + half) / kBin));
      double excess = 0;
      for (long k = lo; k <= hi; ++k) excess += power[static_cast<size_t>(k)] - noise;
      const double bins = static_cast<double>(hi - lo + 1);
      snr[ch] = excess > 0 ? static_cast<int>(std::lround(std::clamp(10 * std::log10(excess / (noise * bins)), -20.0, 60.0)))
                           : -20;
    }
    Post({Event::Level, 0, 0, {}});
  }
};

Engine::Engine() : d_(std::make_shared<Impl>()) {
  d_->thread = std::thread([d = d_.get()] { d->Run(); });
}

Engine::~Engine() {
  {
    std::lock_guard<std::mutex> g(d_->m);
    if (d_->tx) d_->EndTransmission();
    d_->notify = nullptr;
  }
  d_->stop = true;
  d_->thread.join();
  if (!d_->tail.empty()) {
    std::vector<float> fall;
    fall.swap(d_->tail);
    d_->Write(fall);
  }
  d_->FlushOutput();
}

void Engine::SetDevices(const std::string& input, const std::string& output) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->wantIn = input;
  d_->wantOut = output;
  d_->devicesChanged = true;
}

void Engine::Configure(int ch, Mode mode, double baud) {
  if (ch < 0 || ch > 1) return;
  std::lock_guard<std::mutex> g(d_->m);
  d_->mode[ch] = mode;
  d_->baud[ch] = NearestSpeed(mode, baud);
  d_->rx[ch].Configure(mode, d_->baud[ch], d_->bpf);
}

void Engine::SetBandPass(int level) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->bpf = std::clamp(level, 0, 3);
  for (int ch = 0; ch < 2; ++ch) d_->rx[ch].Configure(d_->mode[ch], d_->baud[ch], d_->bpf);
}

void Engine::SetRxCarrier(int ch, double hz) {
  if (ch < 0 || ch > 1) return;
  std::lock_guard<std::mutex> g(d_->m);
  d_->rx[ch].SetCarrier(hz);
  d_->lastReported[ch] = d_->rx[ch].Carrier();
  if (ch == 0 && d_->net && d_->tx) d_->tx->SetCarrier(d_->rx[0].Carrier());
}

double Engine::RxCarrier(int ch) const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->rx[ch == 1 ? 1 : 0].Carrier();
}

void Engine::SetAfc(int ch, bool on) {
  if (ch < 0 || ch > 1) return;
  std::lock_guard<std::mutex> g(d_->m);
  d_->rx[ch].SetAfc(on);
}

void Engine::SetChannelOn(int ch, bool on) {
  if (ch < 0 || ch > 1) return;
  std::lock_guard<std::mutex> g(d_->m);
  d_->channelOn[ch] = on;
}

void Engine::SetTxCarrier(double hz) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->txCarrier = std::clamp(hz, 100.0, 3900.0);
  if (d_->tx && !d_->net) d_->tx->SetCarrier(d_->txCarrier);
}

double Engine::TxCarrier() const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->txCarrier;
}

void Engine::SetNet(bool on) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->net = on;
}

void Engine::SetNotches(const std::vector<double>& hz) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->notches = hz;
}

void Engine::Transmit(bool on) {
  std::lock_guard<std::mutex> g(d_->m);
  Impl& d = *d_;
  if (on && !d.tx) {
    if (!d.OutputProblem().empty()) return;
    d.tx = std::make_unique<Transmitter>(d.mode[0], d.baud[0], d.net ? d.rx[0].Carrier() : d.txCarrier);
    d.tx->Start();
    d.rxRequested = d.finishing = d.tune = d.askedNext = false;
    d.Post({Event::TxSwitch, 0, 1, {}});
    d.SetState(1);
  } else if (!on && d.tx) {
    d.EndTransmission();
  } else if (!on) {
    d.queue.clear();  // text held for want of an output goes too
  }
}

std::string Engine::OutputProblem() const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->OutputProblem();
}

void Engine::RequestReceive() {
  std::lock_guard<std::mutex> g(d_->m);
  if (!d_->tx || d_->rxRequested) return;
  d_->rxRequested = true;
  d_->tune = false;
  d_->tx->SetTune(false);
  d_->SetState(2);
}

void Engine::ToggleTune() {
  std::lock_guard<std::mutex> g(d_->m);
  if (!d_->tx) return;
  d_->tune = !d_->tune;
  d_->tx->SetTune(d_->tune);
  d_->SetState(d_->tune ? 4 : d_->rxRequested ? 2 : 1);
}

int Engine::State() const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->state;
}

bool Engine::ReceiveRequested() const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->tx && d_->rxRequested;
}

void Engine::Send(const std::string& text) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->queue.insert(d_->queue.end(), text.begin(), text.end());
}

int Engine::Pending() const {
  std::lock_guard<std::mutex> g(d_->m);
  return static_cast<int>(d_->queue.size()) + (d_->tx && d_->tx->Busy() ? 1 : 0);
}

int Engine::SignalToNoise(int ch) const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->snr[ch == 1 ? 1 : 0];
}

std::vector<float> Engine::Spectrum() const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->spectrum;
}

std::vector<float> Engine::Wave() const {
  std::lock_guard<std::mutex> g(d_->m);
  return d_->wave;
}

bool Engine::Active(bool input) const {
  std::lock_guard<std::mutex> g(d_->m);
  return input ? d_->in != nullptr : d_->out != nullptr;
}

std::vector<Event> Engine::Take() {
  std::lock_guard<std::mutex> g(d_->m);
  std::vector<Event> e;
  e.swap(d_->events);
  d_->levelPending = false;
  d_->askedNext = false;  // the question is in the program's hands: the next idle time asks again
  return e;
}

void Engine::Announce(Event e) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->Post(std::move(e));
}

void Engine::SetNotify(std::function<void()> onUiThread) {
  std::lock_guard<std::mutex> g(d_->m);
  d_->notify = std::move(onUiThread);
}

}  // namespace sndmodem
