/*
 * Adds a plugin device to ALSA's configuration and talks to it through files in a scratch folder:
 * words go out in a control file, played samples come back in a ".played" file beside it. The
 * environment change covers the whole process, so the device has to be opened while the object
 * lives.
 */
#include "tests/support/test_card.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/bounds.h"

TestCard::TestCard() {
  control_ = folder_.path() + "/control";
  const std::string conf = folder_.path() + "/card.conf";
  std::ofstream(conf) << "pcm_type." << kDevice << " { lib \"" << TORVIN_TEST_CARD << "\" }\n"
                      << "pcm." << kDevice << " { type " << kDevice << " control \"" << control_ << "\" }\n";
  if (const char* p = std::getenv("ALSA_CONFIG_PATH")) {
    hadPath_ = true;
    path_ = p;
  }
  // A variable set but empty counts as unset here, though the destructor still puts the empty
  // value back.
  const std::string system = hadPath_ && !path_.empty() ? path_ : std::string(snd_config_topdir()) + "/alsa.conf";
  ::setenv("ALSA_CONFIG_PATH", (system + ":" + conf).c_str(), 1);
}

TestCard::~TestCard() {
  if (hadPath_)
    ::setenv("ALSA_CONFIG_PATH", path_.c_str(), 1);
  else
    ::unsetenv("ALSA_CONFIG_PATH");
}

// (in one step: the card reads its words while it plays, and a file cut short on the way
// would be read as no words at all, a card that works again for a moment)
void TestCard::Say(const std::string& word) {
  // The card rewrites the same file when it takes a word; without the lock that rewrite could
  // overwrite a word said meanwhile. Closing the descriptor lets the lock go.
  const int lock = ::open((control_ + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);  // as the card takes a word
  if (lock >= 0) ::flock(lock, LOCK_EX);
  std::ofstream(control_ + ".say") << word << "\n";
  std::filesystem::rename(control_ + ".say", control_);
  if (lock >= 0) ::close(lock);
}

bool TestCard::Heard() const {
  std::ifstream in(control_);
  // The card removes either word as it acts on it, so absence means taken; it is also true when
  // neither was said.
  for (std::string word; in >> word;)
    if (word == "overrun" || word == "underrun") return false;
  return true;
}

std::vector<int16_t> TestCard::Played(size_t from) const {
  std::ifstream in(control_ + ".played", std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from * 2));
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Half a sample at the end is dropped: 5 bytes give 2 samples.
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return samples;
}

bool TestCard::Plays(size_t more, size_t loud, int above) const {
  // Counted at the call, so earlier sound satisfies neither condition.
  const size_t from = PlayedCount();
  for (int i = 0; i < bounds::Ms(bounds::kEvent) / 10; ++i) {
    if (PlayedCount() >= from + more) {
      if (loud == 0) return true;
      // Reads everything since the call, so loud samples may also come after the first `more`.
      const auto p = Played(from);
      if (static_cast<size_t>(std::count_if(p.begin(), p.end(), [&](int16_t v) { return std::abs(v) > above; })) >= loud)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

size_t TestCard::PlayedCount() const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(control_ + ".played", ec);
  // No file yet, before anything is played, counts as 0.
  return ec ? 0 : static_cast<size_t>(size / 2);
}
