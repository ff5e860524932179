#pragma once
// Sound output for the side tone: the output device and the six sound-buffer slots built
// from WAV files. Until an audio back end is attached the buffers keep their play state
// and volume without sounding.
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Form;
}

namespace keying {

class SoundBuffer {
 public:
  SoundBuffer(std::string file, double rate) : file_(std::move(file)), rate_(rate) {}
  // flags: 0 once, 1 looping.
  void Play(int flags) {
    playing_ = true;
    looping_ = (flags & 1) != 0;
  }
  void Stop() { playing_ = false; }
  // Hundredths of a decibel: 0 full, -10000 silent.
  void SetVolume(int volume) { volume_ = volume; }

  const std::string& File() const { return file_; }
  double Rate() const { return rate_; }
  bool Playing() const { return playing_; }
  bool Looping() const { return looping_; }
  int Volume() const { return volume_; }

 private:
  std::string file_;
  double rate_;
  bool playing_ = false;
  bool looping_ = false;
  int volume_ = 0;
};

// Opens the output device SoundOutDevice for the window.
void OpenSoundDevice(ui::Form& owner);
// A buffer of the WAV file (found in the working folder without regard to case) at the
// playback rate, kept in slot 1..6 and returned; nullptr for another slot or a file that
// is missing or not a WAV file.
std::shared_ptr<SoundBuffer> LoadWaveBuffer(std::string_view file, int slot, double rate);
// The buffer in a slot (nullptr when empty).
std::shared_ptr<SoundBuffer> SideToneBuffer(int slot);

}  // namespace keying
