// A pretend sound card for the tests: an ALSA I/O plugin loaded by the real ALSA library from
// a configuration of the test's own (tests/support/test_card.h), so that the card paths of
// capture and playback run as with a card, without one. Capturing, it delivers mono audio in
// real time from its start, sample n of a run being n modulo 20000 (16 bits; 8 bits:
// silence), and overruns as a card does when more than its buffer waits unread. Playing, it
// takes mono audio in real time from its start, appends what it is given (16 bits) to the
// file "<control>.played", and underruns as a card does when what was written is all played.
// While it runs, a poll on it (snd_pcm_wait) wakes once a period, as a card's interrupt
// would; stopped, never.
//
// The test steers it by a control file (the PCM's "control" field) of words, read at each
// call:
//   overrun      capturing, the next look at the card's position finds it overrun (the word
//                is then removed, the others kept)
//   underrun     playing, the next look at the card's position while it runs finds what was written
//                played out: an underrun (the word is then removed, the others kept)
//   start-fails  the card refuses to start (EIO)
//   read-fails   the card's data cannot be read (EIO)
//   write-fails  the card cannot be given data (EIO)
//   unplugged    the card is gone: every call fails with ENODEV
//   pulled       the same, and for good on a handle that sees it (as a real card pulled
//                out): its calls fail with ENODEV after the word is gone; a handle opened
//                once the word is gone works
//   exclusive    the card opens once at a time in each direction, as a hw: device: an open
//                while a handle of it is open fails with EBUSY
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Card {
  snd_pcm_ioplug_t io{};
  std::string control;
  std::chrono::steady_clock::time_point start;
  bool running = false;
  bool pulled = false;  // saw "pulled": gone for good
  int timer = -1;  // the poll descriptor: a period's tick while it runs
  std::string key;  // control file and direction: its entry in `handles`

  // Ticks every `seconds` from now; 0: never again (a tick not yet taken goes too).
  void Tick(double seconds) const {
    itimerspec t{};
    const auto ns = static_cast<long long>(seconds * 1e9);
    t.it_value.tv_sec = t.it_interval.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.it_value.tv_nsec = t.it_interval.tv_nsec = static_cast<long>(ns % 1000000000);
    timerfd_settime(timer, 0, &t, nullptr);
  }

  std::vector<std::string> Words() const {
    std::ifstream in(control);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
  bool Has(const std::string& word) const {
    const auto words = Words();
    return std::find(words.begin(), words.end(), word) != words.end();
  }
  bool Gone() {
    if (!pulled && Has("pulled")) pulled = true;
    return pulled || Has("unplugged");
  }
  // The word is taken from the file, the others left.
  // (under a lock the test's words are said under too: a word said meanwhile is not lost)
  bool Take(const std::string& word) {
    const int lock = ::open((control + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    auto words = Words();
    const auto at = std::find(words.begin(), words.end(), word);
    const bool found = at != words.end();
    if (found) {
      words.erase(at);
      std::ofstream out(control + ".new");
      for (const auto& w : words) out << w << "\n";
      out.close();
      std::rename((control + ".new").c_str(), control.c_str());
    }
    if (lock >= 0) ::close(lock);
    return found;
  }
};

Card& Of(snd_pcm_ioplug_t* io) { return *static_cast<Card*>(io->private_data); }

// Handles open, by control file and direction.
std::mutex handlesLock;
std::map<std::string, int> handles;

void Release(const std::string& key) {
  std::lock_guard<std::mutex> g(handlesLock);
  if (--handles[key] == 0) handles.erase(key);
}

int Start(snd_pcm_ioplug_t* io) {
  Card& c = Of(io);
  if (c.Gone()) return -ENODEV;
  if (c.Has("start-fails")) return -EIO;
  c.start = std::chrono::steady_clock::now();
  c.running = true;
  c.Tick(static_cast<double>(io->period_size) / io->rate);
  return 0;
}

int Stop(snd_pcm_ioplug_t* io) {
  Of(io).running = false;
  Of(io).Tick(0);
  return 0;
}

int Prepare(snd_pcm_ioplug_t* io) {
  Of(io).running = false;
  Of(io).Tick(0);
  return Of(io).Gone() ? -ENODEV : 0;
}

bool Playing(const snd_pcm_ioplug_t* io) { return io->stream == SND_PCM_STREAM_PLAYBACK; }

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
  Card& c = Of(io);
  if (c.Gone()) return -ENODEV;
  // (a stream that has not started again since it was prepared cannot underrun)
  if (Playing(io) ? c.running && c.Take("underrun") : c.Take("overrun")) return -EPIPE;
  if (!c.running || io->buffer_size == 0) return 0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start).count();
  const auto moved = static_cast<snd_pcm_uframes_t>(seconds * io->rate);  // delivered, or played
  if (Playing(io) ? moved > io->appl_ptr : moved >= io->appl_ptr + io->buffer_size)
    return -EPIPE;  // all it was given is played (underrun), or its buffer is full (overrun)
  return static_cast<snd_pcm_sframes_t>(moved % io->buffer_size);
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size) {
  Card& c = Of(io);
  if (c.Gone()) return -ENODEV;
  if (c.Has(Playing(io) ? "write-fails" : "read-fails")) return -EIO;
  auto* base = static_cast<unsigned char*>(areas[0].addr) + areas[0].first / 8;
  const unsigned step = areas[0].step / 8;
  if (Playing(io)) {
    std::ofstream played(c.control + ".played", std::ios::binary | std::ios::app);
    for (snd_pcm_uframes_t k = 0; k < size && io->format == SND_PCM_FORMAT_S16_LE; ++k)
      played.write(reinterpret_cast<const char*>(base + (offset + k) * step), 2);
    return static_cast<snd_pcm_sframes_t>(size);
  }
  for (snd_pcm_uframes_t k = 0; k < size; ++k) {
    unsigned char* p = base + (offset + k) * step;
    if (io->format == SND_PCM_FORMAT_S16_LE) {
      const auto v = static_cast<unsigned>((io->appl_ptr + k) % 20000);
      p[0] = static_cast<unsigned char>(v & 0xFF);
      p[1] = static_cast<unsigned char>(v >> 8);
    } else {
      p[0] = 128;
    }
  }
  return static_cast<snd_pcm_sframes_t>(size);
}

// A tick is taken as it is seen; playing, it is room to write.
int PollRevents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds, unsigned short* revents) {
  *revents = nfds > 0 ? pfd[0].revents : 0;
  uint64_t ticks = 0;
  if (*revents & POLLIN) {
    (void)!read(pfd[0].fd, &ticks, sizeof ticks);
    if (Playing(io)) *revents = static_cast<unsigned short>((*revents & ~POLLIN) | POLLOUT);
  }
  return 0;
}

int Close(snd_pcm_ioplug_t* io) {
  Release(Of(io).key);
  close(Of(io).timer);
  delete &Of(io);
  return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
  snd_pcm_ioplug_callback_t cb{};
  cb.start = Start;
  cb.stop = Stop;
  cb.pointer = Pointer;
  cb.transfer = Transfer;
  cb.close = Close;
  cb.prepare = Prepare;
  cb.poll_revents = PollRevents;
  return cb;
}();

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(torvin_card) {
  (void)root;
  const char* control = nullptr;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id;
    if (snd_config_get_id(n, &id) < 0) continue;
    if (!std::strcmp(id, "comment") || !std::strcmp(id, "type") || !std::strcmp(id, "hint")) continue;
    if (!std::strcmp(id, "control") && snd_config_get_string(n, &control) >= 0) continue;
    return -EINVAL;
  }
  if (!control) return -EINVAL;
  auto* c = new Card;
  c->control = control;
  const std::string key = c->control + (stream == SND_PCM_STREAM_PLAYBACK ? " playback" : " capture");
  {
    std::lock_guard<std::mutex> g(handlesLock);
    if (handles.count(key) && c->Has("exclusive")) {
      delete c;
      return -EBUSY;
    }
    ++handles[key];  // held from here: a second open meanwhile is refused too
  }
  c->key = key;
  c->io.version = SND_PCM_IOPLUG_VERSION;
  c->io.name = "Torvin test card";
  c->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  c->io.poll_fd = c->timer;
  c->io.poll_events = POLLIN;
  c->io.callback = &kCallbacks;
  c->io.private_data = c;
  int err = snd_pcm_ioplug_create(&c->io, name, stream, mode);
  if (err < 0) {
    Release(key);
    close(c->timer);
    delete c;
    return err;
  }
  static const unsigned access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned formats[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE};
  if ((err = snd_pcm_ioplug_set_param_list(&c->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(&c->io, SND_PCM_IOPLUG_HW_FORMAT, 2, formats)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&c->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 1)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&c->io, SND_PCM_IOPLUG_HW_RATE, 4000, 192000)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&c->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 20)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&c->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024)) < 0) {
    snd_pcm_ioplug_delete(&c->io);  // (closes: the card goes with it)
    return err;
  }
  *pcmp = c->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(torvin_card);

}  // extern "C"
