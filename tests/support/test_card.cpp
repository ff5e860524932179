#include "tests/support/test_card.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <fstream>

TestCard::TestCard() {
  control_ = folder_.path() + "/control";
  const std::string conf = folder_.path() + "/card.conf";
  std::ofstream(conf) << "pcm_type." << kDevice << " { lib \"" << TORVIN_TEST_CARD << "\" }\n"
                      << "pcm." << kDevice << " { type " << kDevice << " control \"" << control_ << "\" }\n";
  if (const char* p = std::getenv("ALSA_CONFIG_PATH")) {
    hadPath_ = true;
    path_ = p;
  }
  const std::string system = hadPath_ && !path_.empty() ? path_ : std::string(snd_config_topdir()) + "/alsa.conf";
  ::setenv("ALSA_CONFIG_PATH", (system + ":" + conf).c_str(), 1);
}

TestCard::~TestCard() {
  if (hadPath_)
    ::setenv("ALSA_CONFIG_PATH", path_.c_str(), 1);
  else
    ::unsetenv("ALSA_CONFIG_PATH");
}

void TestCard::Say(const std::string& word) { std::ofstream(control_) << word << "\n"; }

bool TestCard::Heard() const {
  std::ifstream in(control_);
  for (std::string word; in >> word;)
    if (word == "overrun" || word == "underrun") return false;
  return true;
}

std::vector<int16_t> TestCard::Played() const {
  std::ifstream in(control_ + ".played", std::ios::binary);
  std::vector<int16_t> samples;
  unsigned char b[2];
  while (in.read(reinterpret_cast<char*>(b), 2)) samples.push_back(static_cast<int16_t>(b[0] | b[1] << 8));
  return samples;
}
