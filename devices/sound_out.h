#pragma once
// Sound output for the side tone: the output device chosen by SoundOutDevice (listed in the
// sound device window) and the six sound-buffer slots built from WAV files, over
// platform/audio.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"

namespace devices {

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

// Lists the output devices through `choose`, which shows them (the sound device window's
// list) and returns the entry to open (SoundOutDevice), and opens that device as the current
// device (the same device stays open, unless its output failed: it is opened anew). The
// current device is closed first, as a hardware device opens once at a time; the buffers
// made on it (slots, zero-beat tone) go on on the device opened. "Error accessing sound
// card" when that fails, or when `choose` throws or returns no entry of the list: the
// current device, if it worked, is opened again and keeps them; else there is none until a
// device opens.
// The message is shown once: later failures stay quiet until a device opens or a buffer
// is made again (no sound card would otherwise bring it at start-up twice and at every
// move of the tone slider).
void OpenSoundDevice(const std::function<int(const std::vector<audio::Device>&)>& choose);
// A buffer of the WAV file (found in the working folder without regard to case; a missing
// "cw.wav" is the program's own side-tone sample, the one shipped as data/cw.wav) on the
// current device at the playback frequency, kept in slot 1..6 and returned; nullptr for
// another slot. "Error accessing sound card" when there is no device, its output failed (the
// reason in the note) or the file cannot be read. A sample longer than kMaxSampleSeconds is
// refused: a "cw.wav" that long is said once, and the program's own side tone is used
// instead.
inline constexpr double kMaxSampleSeconds = 10;
std::shared_ptr<SoundBuffer> LoadWaveBuffer(std::string_view file, int slot, double rate);
// A buffer of a sample on the current device, playing (looping or once) at full volume;
// nullptr, without a message, when there is no device or its output failed (the zero-beat
// tone).
std::shared_ptr<SoundBuffer> PlayWave(std::shared_ptr<const audio::Wave> wave, bool looping);
// The same for 16-bit mono samples recorded at `rate`.
std::shared_ptr<SoundBuffer> PlayPcm(const std::vector<int16_t>& pcm, int rate, bool looping);
// The buffer in a slot (nullptr when empty).
std::shared_ptr<SoundBuffer> SideToneBuffer(int slot);
// The current device (nullptr before OpenSoundDevice succeeded).
std::shared_ptr<audio::Output> SoundDevice();
// The program's side-tone sample: 100 cycles of a sine in 5442 samples at 22050 Hz
// (405.18 Hz), so that it loops without a click and, played at the side tone's rate
// (slider / 6 x 326.5), sounds at the tone slider's pitch.
std::shared_ptr<const audio::Wave> BuiltInSideTone();
// The same as the bytes of a WAV file (data/cw.wav).
std::string BuiltInSideToneFile();
// Drops the device and the slots (tests).
void ResetSound();


}  // namespace devices
