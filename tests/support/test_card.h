#pragma once
// A pretend sound card (tools/alsa_test_card.cpp) as the ALSA capture and playback device
// kDevice while the object lives: the ALSA library reads a configuration that adds it to the
// system's. Say() steers it with words ("overrun", "underrun", "start-fails", "read-fails",
// "write-fails", "unplugged", "pulled", "exclusive", several apart by blanks; "" for a card that works).
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

class TestCard {
 public:
  static constexpr const char* kDevice = "torvin_card";
  TestCard();
  ~TestCard();  // the ALSA configuration as it was
  TestCard(const TestCard&) = delete;
  TestCard& operator=(const TestCard&) = delete;

  void Say(const std::string& word);
  // The card took the "overrun" or "underrun" said.
  bool Heard() const;
  // The 16-bit samples played on the card so far, at its rate, over all its openings (from
  // the sample `from` on), and how many.
  std::vector<int16_t> Played(size_t from = 0) const;
  size_t PlayedCount() const;
  // Waits (as long as an event may take) until the card has been given at least `more`
  // samples from now, `loud` of them louder than `above`; whether it was.
  bool Plays(size_t more, size_t loud = 0, int above = 2000) const;

 private:
  ScratchFolder folder_{"torvin-card"};
  std::string control_;
  bool hadPath_ = false;
  std::string path_;  // ALSA_CONFIG_PATH before
};
