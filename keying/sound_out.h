#pragma once
// Sound output for the side tone: the output device chosen by SoundOutDevice (listed in the
// sound device window) and the six sound-buffer slots built from WAV files, over
// platform/audio.
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"

namespace ui {
class Form;
}
namespace sound {
class SoundDevices;
}

namespace keying {

// A sound buffer of a slot.
class SoundBuffer {
 public:
  SoundBuffer(std::string file, std::shared_ptr<audio::Buffer> buffer);
  // flags: 0 once, 1 looping.
  void Play(int flags);
  void Stop();
  // Hundredths of a decibel: 0 full, -10000 silent.
  void SetVolume(int volume);
  // Playback frequency in Hz (samples of the file per second), rounded to a whole number.
  void SetFrequency(double hz);

  const std::string& File() const { return file_; }
  double Rate() const;
  bool Playing() const;
  bool Looping() const;
  int Volume() const;
  audio::Buffer& Audio() { return *buffer_; }

 private:
  std::string file_;
  std::shared_ptr<audio::Buffer> buffer_;
};

// Lists the output devices in the sound device window's list cmbDevices (made hidden when
// needed), selects entry SoundOutDevice and opens that device as the current device (the
// same device stays open). "Error accessing sound card" when that fails.
void OpenSoundDevice(ui::Form& owner);
// A buffer of the WAV file (found in the working folder without regard to case; a missing
// "cw.wav" is the program's own side-tone sample) on the current device at the playback
// frequency, kept in slot 1..6 and returned; nullptr for another slot. "Error accessing
// sound card" when there is no device or the file cannot be read.
std::shared_ptr<SoundBuffer> LoadWaveBuffer(std::string_view file, int slot, double rate);
// The buffer in a slot (nullptr when empty).
std::shared_ptr<SoundBuffer> SideToneBuffer(int slot);
// The current device (nullptr before OpenSoundDevice succeeded).
std::shared_ptr<audio::Output> SoundDevice();
// The program's side-tone sample: a 405.2 Hz tone recorded at 22050 Hz, a whole number of
// cycles long, so that it loops without a click and sounds at the tone slider's pitch at
// the rates the side tone uses.
std::shared_ptr<const audio::Wave> BuiltInSideTone();
// Drops the device and the slots (tests).
void ResetSound();

// The sound device window's procedures: at load the list is filled (and the entry
// SoundOutDevice selected when the window is shown), a click on the list chooses
// SoundOutDevice, and at unload the chosen device becomes the current device.
void WireSoundDevices(sound::SoundDevices& window);

}  // namespace keying
