#pragma once
// Sound output: a device that mixes sound buffers made from WAV samples, each played once
// or looped at a playback rate of its own and with its own volume.
//
//   auto out = audio::Output::Open(audio::OutputDevices().at(0).name);
//   auto wave = audio::ReadWave("cw.wav");
//   auto tone = out->CreateBuffer(std::make_shared<const audio::Wave>(*wave));
//   tone->SetFrequency(39690);    // samples of the wave per second
//   tone->SetVolume(-10000);      // hundredths of a decibel: 0 full, -10000 silent
//   tone->Play(true);             // looped
//
// Devices by name:
//   - ALSA playback devices as ALSA names them ("default", "hw:CARD=...", ...), fed by a
//     thread of the output's own that renders each period (about 5 ms) just before the
//     device takes it, into a queue of about 20 ms;
//   - "null": plays nothing (no thread, no device);
//   - "file:PATH.wav": writes what would be heard to a 16-bit mono WAV file at 22050 Hz,
//     timed by the program clock (clk::Monotonic), so a test clock gives exact lengths.
//     Rendering happens at each change and at Flush(); the file is complete after Flush(),
//     when the output is destroyed and when its last buffer is gone.
// All calls are made from the UI thread; they never block on the device: play state, rate
// and volume are atomics that the feeding thread reads. Volume changes ramp over 2 ms so
// that switching a tone on and off does not click.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/wave.h"

namespace audio {

struct Device {
  std::string name;         // what Output::Open takes
  std::string description;  // one line for a device list
};

// The output devices: first the names listed in the environment variable TORVIN_AUDIO_OUT
// (separated by ";", e.g. "file:/tmp/out.wav"), then "default" (the system's default
// output, listed even when no sound card is there), then ALSA's other playback devices.
// ALSA's "null" (which discards everything) is not listed.
std::vector<Device> OutputDevices();

class Mixer;
class Output;
namespace detail {
struct Voice;
}

// One sound buffer of an output. It keeps its output working while it exists, until the
// output is closed.
class Buffer {
 public:
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Starts (or goes on) from the current position; looping repeats the sample until Stop.
  // A buffer played once stops at the end of the sample and rewinds.
  void Play(bool looping);
  // Stops where it is; the next Play goes on from there.
  void Stop();
  // Volume in hundredths of a decibel, -10000 (silent) .. 0 (full); outside values are
  // taken as the nearest end.
  void SetVolume(int hundredthsDb);
  // Samples of the wave played per second (the wave's own rate plays it unchanged);
  // 0 .. 200000, outside values taken as the nearest end; 0 holds the sound still.
  void SetFrequency(double hz);

  bool Playing() const;
  bool Looping() const;
  int Volume() const;
  double Frequency() const;

  // Goes on on another output as it is: its sample, play state, rate and volume (and where
  // it was, when its output no longer renders it, e.g. closed).
  void MoveTo(Output& to);

 private:
  friend class Output;
  Buffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<detail::Voice> voice);
  std::shared_ptr<Mixer> mixer_;
  std::shared_ptr<detail::Voice> voice_;
};

// An open output device.
class Output {
 public:
  // nullptr (and the reason in *error) when the device cannot be opened.
  static std::shared_ptr<Output> Open(const std::string& name, std::string* error = nullptr);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // A new buffer of the wave, stopped, at full volume and at the wave's own rate.
  std::shared_ptr<Buffer> CreateBuffer(std::shared_ptr<const Wave> wave);
  const std::string& Name() const { return name_; }
  // Samples per second the device plays.
  int Rate() const;
  // How long a written sample waits in the device before it is heard (0 for "null" and
  // the file device).
  double QueueSeconds() const;
  // Empty while the device plays; the reason ("name: ALSA's words") once it failed, until
  // it plays again. A card unplugged fails on its handle for good. Closed: the last
  // reason, or "name: closed".
  std::string Problem() const;
  // Stops feeding the device and lets it go (its thread and handle; the file device
  // completes its file), though buffers of it still exist: a hardware device opens once at
  // a time, so it can be opened again. The buffers play nothing after; their calls still
  // work.
  void Close();
  // Called on the feeding side with every block written to the device (interleaved
  // samples); for measurements. Replaces the previous observer; an empty one removes it.
  using WriteObserver = std::function<void(const int16_t* samples, int frames, int channels)>;
  void SetWriteObserver(WriteObserver observer);
  // The file device renders up to now and completes its file (it goes on writing after);
  // others do nothing.
  void Flush();

 private:
  friend class Buffer;
  Output(std::string name, std::shared_ptr<Mixer> mixer);
  std::string name_;
  std::shared_ptr<Mixer> mixer_;
  bool closed_ = false;
};

}  // namespace audio
