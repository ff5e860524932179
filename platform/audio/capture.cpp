#include "platform/audio/capture.h"

#include "platform/audio/audio.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"

namespace audio {

namespace {

constexpr size_t kFileBlock = 16384;  // samples of a recording read at a time
constexpr long long kExactPositions = 1LL << 53;  // a sample's position times a rate is exact below this

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaMessages() {
  static const bool once = [] {
    snd_lib_error_set_handler(&QuietAlsa);
    return true;
  }();
  (void)once;
}

// "file:PATH" and "loop:PATH": the path behind the prefix, or nullopt for another device.
std::optional<std::string> FileDevicePath(const std::string& device, bool& loop) {
  const std::string prefix = vb::UCase(device.substr(0, 5));
  if (prefix != "FILE:" && prefix != "LOOP:") return std::nullopt;
  loop = prefix == "LOOP:";
  return device.substr(5);
}

}  // namespace

std::vector<CaptureDeviceInfo> CaptureDevices() {
  std::vector<CaptureDeviceInfo> list;
  if (const char* env = std::getenv("TORVIN_AUDIO_IN")) {
    std::string names = env;
    size_t start = 0;
    while (start <= names.size()) {
      size_t end = names.find(';', start);
      if (end == std::string::npos) end = names.size();
      const std::string name = vb::Trim(names.substr(start, end - start));
      if (!name.empty()) list.push_back({name, name});
      start = end + 1;
    }
  }
  SilenceAlsaMessages();
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) {
    snd_ctl_t* ctl = nullptr;
    const std::string hw = "hw:" + std::to_string(card);
    if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) continue;
    snd_ctl_card_info_t* cardInfo;
    snd_ctl_card_info_alloca(&cardInfo);
    std::string cardName = hw;
    if (snd_ctl_card_info(ctl, cardInfo) >= 0) cardName = snd_ctl_card_info_get_name(cardInfo);
    int dev = -1;
    while (snd_ctl_pcm_next_device(ctl, &dev) == 0 && dev >= 0) {
      snd_pcm_info_t* info;
      snd_pcm_info_alloca(&info);
      snd_pcm_info_set_device(info, static_cast<unsigned>(dev));
      snd_pcm_info_set_subdevice(info, 0);
      snd_pcm_info_set_stream(info, SND_PCM_STREAM_CAPTURE);
      if (snd_ctl_pcm_info(ctl, info) < 0) continue;
      list.push_back({cardName + ": " + snd_pcm_info_get_name(info),
                      "plughw:" + std::to_string(card) + "," + std::to_string(dev)});
    }
    snd_ctl_close(ctl);
  }
  return list;
}

std::string CaptureDeviceOf(int number) {
  if (number == -1) return "default";
  if (number < 0) return {};
  auto list = CaptureDevices();
  if (number >= static_cast<int>(list.size())) return {};
  return list[static_cast<size_t>(number)].device;
}

// ---------------------------------------------------------------------------------------

struct WaveIn::Impl {
  // Everything below is shared with the reader thread of a sound card and guarded by mu.
  std::mutex mu;
  bool open = false;
  bool started = false;
  CaptureFormat format;
  std::map<int, std::string> errors;

  // a sound card and its reader
  snd_pcm_t* pcm = nullptr;
  std::thread reader;
  bool quit = false;
  std::condition_variable wake;
  // a recording played on the program's clock, read a block at a time as it is heard
  bool isFile = false;
  bool loop = false;
  std::unique_ptr<WaveReader> wav;
  std::vector<float> block;    // samples blockStart.. of the recording
  long long blockStart = 0;
  double startTime = 0;  // clock time of Start
  std::string device;    // as opened, for the failure's text
  bool failed = false;   // the device failed while it ran: nothing more comes

  struct Queued {
    CaptureBuffer* buffer;
    long long startPos;  // file: first sample position; -1 until the capture starts
  };
  std::deque<Queued> queue;
  std::vector<uint8_t> scratch;
  // audio kept while no buffer is queued (KeepBacklog): its length, the kept bytes of a
  // sound card, the recording's next sample not yet queued; and what was lost
  double keepSeconds = 0;
  std::deque<uint8_t> backlog;
  long long next = 0;
  Overruns lost;
  // seconds lost after the last sample a buffer took, for the next buffer to start with;
  // when the card was last read to its end
  double lostPending = 0;
  std::chrono::steady_clock::time_point drained;

  int fail(int code, std::string text) {
    errors[code] = std::move(text);
    return code;
  }
  // The device failed while it ran, for the reason given (the text of a failed open).
  void failedRunning(const std::string& why) {
    failed = true;
    errors[kDeviceError] = "Sound input " + device + ": " + why;
  }
  void lose(double seconds) {
    ++lost.count;
    lost.seconds += seconds;
    lostPending += seconds;
  }
  // The first audio into a buffer: what was lost before it is said there.
  void firstInto(CaptureBuffer& b) {
    if (b.recorded > 0 || lostPending == 0) return;
    b.lostBefore += lostPending;
    lostPending = 0;
  }
  size_t bytesPerSample() const { return format.bits == 16 ? 2 : 1; }
  long long keepSamples() const { return std::llround(keepSeconds * format.rate); }

  long long filePos() const {
    if (!started) return -1;
    return static_cast<long long>(std::floor((clk::Monotonic() - startTime) * format.rate + 1e-9));
  }

  // The block that holds sample idx of the recording in hand: the block in hand, else the
  // block that starts there is read. False when it cannot be read.
  bool fileBlockAt(long long idx) {
    const long long have = static_cast<long long>(block.size());
    if (idx >= blockStart && idx < blockStart + have) return true;
    if (idx != blockStart + have && !wav->Seek(idx)) idx = -1;
    block.resize(kFileBlock);
    block.resize(idx < 0 ? 0 : wav->Read(block.data(), block.size()));
    blockStart = idx;
    return !block.empty();
  }

  // Samples of the recording (-1..1) into the buffer's format from sample k on.
  void putSamples(CaptureBuffer& b, size_t k, const float* v, size_t n) const {
    // floor(x) of the sample scaled, x within the format's range or a step beyond it
    const auto floorOf = [](double x) {
      const auto t = static_cast<long>(x);
      return static_cast<double>(t) > x ? t - 1 : t;
    };
    if (bytesPerSample() == 1) {
      for (size_t i = 0; i < n; ++i)
        b.data[k + i] = static_cast<uint8_t>(std::clamp(floorOf(static_cast<double>(v[i]) * 128.0) + 128, 0L, 255L));
      return;
    }
    uint8_t* to = b.data.data() + 2 * k;
    for (size_t i = 0; i < n; ++i) {
      const long q = std::clamp(floorOf(static_cast<double>(v[i]) * 32768.0), -32768L, 32767L);
      const auto u = static_cast<uint16_t>(static_cast<int16_t>(q));
      to[2 * i] = static_cast<uint8_t>(u & 0xFF);
      to[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    }
  }

  // The buffer from the recording's sample `from` on, silence past its end. False when the
  // recording can no longer be read (the file was cut or went bad while it played). At the
  // recording's own rate a run of samples goes from the block in hand at once; at another,
  // each sample is the nearest earlier one of the file.
  bool fillFromFile(CaptureBuffer& b, long long from) {
    const size_t count = b.data.size() / bytesPerSample();
    const long long length = wav->Frames();
    // (at the same rate, and with every position times the rate exact, idx is the position)
    const bool runs = wav->Rate() == format.rate && from + static_cast<long long>(count) < kExactPositions / format.rate;
    constexpr float kSilence = 0;
    for (size_t k = 0; k < count;) {
      const long long pos = from + static_cast<long long>(k);
      long long idx = static_cast<long long>(std::floor(static_cast<double>(pos) * wav->Rate() / format.rate + 1e-9));
      if (loop && length > 0) idx %= length;
      if (idx < 0 || idx >= length) {
        putSamples(b, k, &kSilence, 1);
        ++k;
        continue;
      }
      if (!fileBlockAt(idx)) return false;
      const float* at = block.data() + (idx - blockStart);
      size_t run = 1;
      if (runs)
        run = static_cast<size_t>(std::min({static_cast<long long>(count - k), blockStart + static_cast<long long>(block.size()) - idx,
                                            length - idx}));
      putSamples(b, k, at, run);
      k += run;
    }
    return true;
  }

  // (a recording that can no longer be read is a device that failed, as a sound card that
  // cannot be recovered: its buffers are never done)
  void serviceFile() {
    if (!started || failed) return;
    const long long now = filePos();
    while (!queue.empty()) {
      Queued& q = queue.front();
      const size_t samples = q.buffer->data.size() / bytesPerSample();
      if (now < q.startPos + static_cast<long long>(samples)) break;
      if (!fillFromFile(*q.buffer, q.startPos)) {
        failedRunning(files::Resolve(device.substr(5)).string() + " cannot be read");
        return;
      }
      q.buffer->recorded = q.buffer->data.size();
      q.buffer->done = true;
      queue.pop_front();
    }
  }

  // The kept audio into the queued buffers, oldest first.
  void fromBacklog() {
    const size_t bps = bytesPerSample();
    while (!queue.empty() && backlog.size() >= bps) {
      CaptureBuffer& b = *queue.front().buffer;
      const size_t n = std::min(backlog.size(), b.data.size() - b.recorded) / bps * bps;
      if (n == 0) {  // a buffer shorter than one sample
        b.done = true;
        queue.pop_front();
        continue;
      }
      firstInto(b);
      std::copy_n(backlog.begin(), n, b.data.begin() + static_cast<long>(b.recorded));
      backlog.erase(backlog.begin(), backlog.begin() + static_cast<long>(n));
      b.recorded += n;
      if (b.recorded + bps > b.data.size()) {
        b.done = true;
        queue.pop_front();
      }
    }
  }

  // Keeps the newest keepSeconds of the backlog; what falls out is lost.
  void trimBacklog() {
    const size_t bps = bytesPerSample();
    const auto limit = static_cast<size_t>(keepSamples()) * bps;
    if (backlog.size() <= limit) return;
    const size_t excess = (backlog.size() - limit) / bps * bps;
    backlog.erase(backlog.begin(), backlog.begin() + static_cast<long>(excess));
    lose(static_cast<double>(excess / bps) / format.rate);
  }

  // The card lost audio of its own (an overrun, or a suspend): all it delivered since it
  // was last read to its end, and with it what waits on this side of the loss (the buffer
  // under way, the backlog), so that no buffer joins the two sides. Prepared and started
  // again; false when either fails (the device failed).
  bool recover(int err) {
    const size_t bps = bytesPerSample();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - drained).count();
    seconds += static_cast<double>(backlog.size() / bps) / format.rate;
    backlog.clear();
    if (!queue.empty()) {
      CaptureBuffer& b = *queue.front().buffer;
      seconds += static_cast<double>(b.recorded / bps) / format.rate;
      if (b.recorded > 0) {
        seconds += b.lostBefore;  // (said again, before the buffer's new start)
        b.lostBefore = 0;
        b.recorded = 0;
      }
    }
    lose(seconds);
    int r = snd_pcm_recover(pcm, err, 1);
    if (r >= 0) r = snd_pcm_start(pcm);
    if (r < 0) {
      failedRunning(snd_strerror(r));
      return false;
    }
    drained = std::chrono::steady_clock::now();
    return true;
  }

  // Moves what the card has delivered into the queued buffers, or into the backlog or away
  // when none is queued (mu held; the caller's poll or the reader thread).
  void serviceCard() {
    if (!pcm || !started || failed) return;
    fromBacklog();
    const size_t bps = bytesPerSample();
    for (int guard = 0; guard < 64; ++guard) {
      snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm);
      if (avail < 0) {
        if (!recover(static_cast<int>(avail))) return;
        continue;
      }
      if (avail == 0) {
        drained = std::chrono::steady_clock::now();
        return;
      }
      unsigned char* into;
      size_t want;
      if (queue.empty()) {  // nobody listens: kept or dropped
        scratch.resize(static_cast<size_t>(avail) * bps);
        into = scratch.data();
        want = static_cast<size_t>(avail);
      } else {
        CaptureBuffer& b = *queue.front().buffer;
        into = b.data.data() + b.recorded;
        want = std::min<size_t>((b.data.size() - b.recorded) / bps, static_cast<size_t>(avail));
      }
      if (want == 0) {  // a buffer shorter than one sample
        CaptureBuffer& b = *queue.front().buffer;
        b.done = true;
        queue.pop_front();
        continue;
      }
      if (!queue.empty()) firstInto(*queue.front().buffer);
      snd_pcm_sframes_t got = snd_pcm_readi(pcm, into, want);
      if (got == -EAGAIN) {
        drained = std::chrono::steady_clock::now();
        return;
      }
      if (got < 0) {
        if (!recover(static_cast<int>(got))) return;
        continue;
      }
      if (queue.empty()) {
        if (keepSeconds > 0) {
          backlog.insert(backlog.end(), scratch.begin(), scratch.begin() + got * static_cast<long>(bps));
          trimBacklog();
        }
      } else {
        CaptureBuffer& b = *queue.front().buffer;
        b.recorded += static_cast<size_t>(got) * bps;
        if (b.recorded + bps > b.data.size()) {
          b.done = true;
          queue.pop_front();
        }
      }
    }
  }

  // The reader of a sound card: while the capture runs it empties the card now and then,
  // well within the card's own buffer (half a second), whether or not the caller polls.
  void read() {
    std::unique_lock lock(mu);
    while (!quit) {
      if (!started) {
        wake.wait(lock);
        continue;
      }
      serviceCard();
      wake.wait_for(lock, std::chrono::milliseconds(50));
    }
  }

  void service() {
    if (!open) return;
    if (isFile)
      serviceFile();
    else
      serviceCard();
  }

  void stop() {
    service();
    if (pcm) {
      snd_pcm_drop(pcm);
      snd_pcm_prepare(pcm);
    }
    started = false;
    for (auto& q : queue) q.startPos = -1;
  }
  void reset() {
    stop();
    for (auto& q : queue) q.buffer->done = true;
    queue.clear();
    backlog.clear();
    lostPending = 0;  // the audio starts afresh
  }
};

WaveIn::WaveIn() : d_(std::make_unique<Impl>()) {}
WaveIn::~WaveIn() { Close(); }

bool WaveIn::IsOpen() const {
  std::lock_guard g(d_->mu);
  return d_->open;
}
const CaptureFormat& WaveIn::Format() const { return d_->format; }

int WaveIn::Open(int device, CaptureFormat format) {
  const std::string name = CaptureDeviceOf(device);
  if (name.empty()) {
    Close();
    std::lock_guard g(d_->mu);
    return d_->fail(kNoDevice, "There is no sound input device number " + std::to_string(device) + ".");
  }
  return Open(name, format);
}

int WaveIn::Open(const std::string& device, CaptureFormat format) {
  Close();
  std::unique_lock g(d_->mu);
  d_->errors.clear();
  d_->lost = {};
  d_->backlog.clear();
  d_->next = 0;
  d_->lostPending = 0;
  d_->failed = false;
  d_->device = device;
  if ((format.bits != 8 && format.bits != 16) || format.rate <= 0 || format.rate > 1000000)
    return d_->fail(kBadFormat, "The sound input format is not supported.");
  d_->format = format;
  bool loop = false;
  if (auto file = FileDevicePath(device, loop)) {
    const std::string path = files::Resolve(*file).string();
    std::string why;
    auto wav = WaveReader::Open(path, &why);
    if (!wav) return d_->fail(kNoDevice, "Sound input " + device + ": " + why);
    d_->wav = std::move(wav);
    d_->block.clear();
    d_->blockStart = 0;
    d_->isFile = true;
    d_->loop = loop;
    d_->open = true;
    return kCaptureOk;
  }
  SilenceAlsaMessages();
  snd_pcm_t* pcm = nullptr;
  int r = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (r < 0) return d_->fail(kNoDevice, "Sound input " + device + ": " + snd_strerror(r));
  r = snd_pcm_set_params(pcm, format.bits == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8,
                         SND_PCM_ACCESS_RW_INTERLEAVED, 1, static_cast<unsigned>(format.rate), 1, 500000);
  if (r < 0) {
    snd_pcm_close(pcm);
    return d_->fail(kBadFormat, "Sound input " + device + " refused the format: " + snd_strerror(r));
  }
  d_->pcm = pcm;
  d_->isFile = false;
  d_->open = true;
  d_->quit = false;
  d_->reader = std::thread([d = d_.get()] { d->read(); });
  return kCaptureOk;
}

int WaveIn::Prepare(CaptureBuffer& b) {
  std::lock_guard g(d_->mu);
  if (!d_->open) return d_->fail(kNotOpen, "No sound input device is open.");
  b.prepared = true;
  return kCaptureOk;
}

int WaveIn::Unprepare(CaptureBuffer& b) {
  std::lock_guard g(d_->mu);
  for (auto& q : d_->queue)
    if (q.buffer == &b) return d_->fail(kStillPlaying, "The buffer is still queued.");
  b.prepared = false;
  return kCaptureOk;
}

int WaveIn::AddBuffer(CaptureBuffer& b) {
  std::lock_guard g(d_->mu);
  if (!d_->open) return d_->fail(kNotOpen, "No sound input device is open.");
  if (!b.prepared) return d_->fail(kUnprepared, "The sound buffer was not prepared.");
  for (auto& q : d_->queue)
    if (q.buffer == &b) return kCaptureOk;
  d_->service();  // what arrived before this buffer is not its audio (unless kept)
  b.done = false;
  b.recorded = 0;
  b.lostBefore = 0;
  long long start = -1;
  const auto length = static_cast<long long>(b.data.size() / d_->bytesPerSample());
  if (d_->isFile && d_->started) {
    if (!d_->queue.empty()) {
      const auto& last = d_->queue.back();
      start = last.startPos + static_cast<long long>(last.buffer->data.size() / d_->bytesPerSample());
    } else if (d_->keepSeconds > 0) {
      // on from the last buffer's end, unless that lies further back than the backlog holds
      const long long now = std::max(0LL, d_->filePos());
      start = d_->next;
      if (now - start > d_->keepSamples()) {
        const long long from = now - d_->keepSamples();
        d_->lose(static_cast<double>(from - start) / d_->format.rate);
        start = from;
      }
      d_->firstInto(b);
    } else {
      start = std::max(0LL, d_->filePos());
    }
    d_->next = start + length;
  }
  d_->queue.push_back({&b, start});
  if (!d_->isFile) d_->fromBacklog();
  return kCaptureOk;
}

int WaveIn::Start() {
  std::lock_guard g(d_->mu);
  if (!d_->open) return d_->fail(kNotOpen, "No sound input device is open.");
  if (d_->started) return kCaptureOk;
  if (d_->isFile) {
    d_->startTime = clk::Monotonic();
    d_->started = true;
    long long pos = 0;
    for (auto& q : d_->queue) {
      q.startPos = pos;
      pos += static_cast<long long>(q.buffer->data.size() / d_->bytesPerSample());
    }
    d_->next = pos;
    return kCaptureOk;
  }
  int r = 0;
  if (snd_pcm_state(d_->pcm) != SND_PCM_STATE_PREPARED) r = snd_pcm_prepare(d_->pcm);
  // what the card held before the start is not this capture's audio
  if (r >= 0) r = snd_pcm_start(d_->pcm);
  if (r < 0) return d_->fail(kDeviceError, "Sound input " + d_->device + ": " + snd_strerror(r));
  d_->started = true;
  d_->drained = std::chrono::steady_clock::now();
  d_->wake.notify_all();
  return kCaptureOk;
}

int WaveIn::Stop() {
  std::lock_guard g(d_->mu);
  if (!d_->open) return d_->fail(kNotOpen, "No sound input device is open.");
  d_->stop();
  return kCaptureOk;
}

int WaveIn::Reset() {
  std::lock_guard g(d_->mu);
  if (!d_->open) return d_->fail(kNotOpen, "No sound input device is open.");
  d_->reset();
  return kCaptureOk;
}

void WaveIn::Close() {
  {
    std::lock_guard g(d_->mu);
    if (!d_->open) return;
    d_->reset();
    d_->quit = true;
    d_->wake.notify_all();
  }
  if (d_->reader.joinable()) d_->reader.join();
  std::lock_guard g(d_->mu);
  if (d_->pcm) snd_pcm_close(d_->pcm);
  d_->pcm = nullptr;
  d_->isFile = false;
  d_->loop = false;
  d_->wav.reset();
  d_->block = {};
  d_->open = false;
}

bool WaveIn::Done(CaptureBuffer& b) {
  std::lock_guard g(d_->mu);
  d_->service();
  return b.done;
}

void WaveIn::Service() {
  std::lock_guard g(d_->mu);
  d_->service();
}

double WaveIn::SecondsToDone(CaptureBuffer& b) {
  std::lock_guard g(d_->mu);
  d_->service();
  const size_t bps = d_->bytesPerSample();
  double samples = 0;  // samples still to come up to the end of b
  bool queued = false;
  const long long now = d_->filePos();
  for (const auto& q : d_->queue) {
    const auto length = static_cast<double>(q.buffer->data.size() / bps);
    if (d_->isFile)
      samples = q.startPos < 0 ? samples + length : static_cast<double>(q.startPos) + length - static_cast<double>(now);
    else
      samples += length - static_cast<double>(q.buffer->recorded / bps);
    if (q.buffer == &b) {
      queued = true;
      break;
    }
  }
  if (!queued || d_->format.rate <= 0) return 0;
  return std::max(0.0, samples / d_->format.rate);
}

bool WaveIn::WaitDone(CaptureBuffer& b, double maxSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (!Done(b)) {
    if (!IsOpen() || Failed() || std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

void WaveIn::KeepBacklog(double seconds) {
  std::lock_guard g(d_->mu);
  d_->keepSeconds = std::max(0.0, seconds);
}

WaveIn::Overruns WaveIn::Lost() const {
  std::lock_guard g(d_->mu);
  return d_->lost;
}

bool WaveIn::Failed() const {
  std::lock_guard g(d_->mu);
  return d_->open && d_->failed;
}

std::string WaveIn::ErrorText(int code) const {
  std::lock_guard g(d_->mu);
  auto it = d_->errors.find(code);
  if (it != d_->errors.end()) return it->second;
  switch (code) {
    case kCaptureOk: return "The sound input call succeeded.";
    case kNoDevice: return "The sound input device does not exist.";
    case kBadFormat: return "The sound input format is not supported.";
    case kNotOpen: return "No sound input device is open.";
    case kUnprepared: return "The sound buffer was not prepared.";
    case kStillPlaying: return "The buffer is still queued.";
    default: return "The sound input device failed.";
  }
}

}  // namespace audio
