#pragma once
// Sound input by polled buffers. A capture is opened on a device with a format; the caller
// queues buffers and polls each buffer's done flag (no callbacks reach the caller). A queued
// buffer takes only audio that arrives after it was queued; audio that arrives while no
// buffer is queued is dropped, as a wave-input device does, unless the capture keeps a
// backlog (KeepBacklog): then nothing is dropped, the next buffers take the audio in order,
// and only audio older than the backlog's length is lost (an overrun, counted). A buffer
// never holds audio from both sides of a loss: the buffer after it tells how much was lost
// just before its first sample (lostBefore).
//
// Devices by number: -1 is the system's default input ("default"), 0 upward the entries of
// CaptureDevices(): first the names listed in the environment variable TORVIN_AUDIO_IN
// (separated by ";"), then the sound cards' capture devices.
//   - A sound card (an ALSA capture name) is read when the caller polls, and meanwhile by
//     a thread of the capture's own now and then, so that the card's own buffer never
//     overruns while the caller is busy. Should it overrun all the same, what it held and
//     what came until it was read again is lost (timed by the real clock), with the part
//     of a buffer filled before. A card that cannot be recovered (unplugged) has failed.
//   - "file:PATH.wav" plays a recording (audio::WaveReader) in real time on the program's
//     clock (clk::Monotonic; PATH relative to the working folder) from Start, then gives
//     silence; "loop:PATH.wav" plays it again and again. Buffers are filled when the
//     program polls them, from the recording read a block at a time as it is heard, so a
//     recording of any length costs a block of memory.
// Every call is made from one thread (the UI thread).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// Mono PCM. 8 bits: unsigned bytes, silence 128. 16 bits: signed little-endian.
struct CaptureFormat {
  int rate = 8000;  // samples per second
  int bits = 8;
};

struct CaptureDeviceInfo {
  std::string name;    // what the operator sees
  std::string device;  // what Open takes ("plughw:1,0", "file:cw.wav")
};

// The numbered devices, device 0 first.
std::vector<CaptureDeviceInfo> CaptureDevices();
// The device of a number: -1 gives "default"; "" when the number names no device.
std::string CaptureDeviceOf(int number);

// A buffer handed to a capture. The caller owns it and keeps it alive while it is queued.
struct CaptureBuffer {
  std::vector<uint8_t> data;  // its size is the buffer's length
  size_t recorded = 0;        // bytes filled
  bool prepared = false;
  bool done = false;          // filled, or given back by Reset/Close
  double lostBefore = 0;      // seconds of audio lost just before its first sample
};

// Result codes (0 is success).
enum CaptureResult : int {
  kCaptureOk = 0,
  kNoDevice = 1,       // no such device
  kBadFormat = 2,      // the device refused the format
  kNotOpen = 3,        // no device is open
  kUnprepared = 4,     // the buffer was not prepared
  kDeviceError = 5,    // the device failed
  kStillPlaying = 6,   // the buffer is still queued
};

class WaveIn {
 public:
  WaveIn();
  ~WaveIn();  // closes
  WaveIn(const WaveIn&) = delete;
  WaveIn& operator=(const WaveIn&) = delete;

  int Open(int device, CaptureFormat format);
  int Open(const std::string& device, CaptureFormat format);
  bool IsOpen() const;
  const CaptureFormat& Format() const;

  int Prepare(CaptureBuffer& b);
  int Unprepare(CaptureBuffer& b);  // refused while the buffer is queued
  // Queues a prepared buffer: done and recorded are cleared. A queued buffer stays queued.
  int AddBuffer(CaptureBuffer& b);
  int Start();  // a running capture is not affected
  int Stop();
  // Stops; every queued buffer is marked done and leaves the queue.
  int Reset();
  void Close();  // Reset, then the device is released

  // Moves what the device has delivered into the queued buffers, then tells whether b is
  // done.
  bool Done(CaptureBuffer& b);
  void Service();
  // Waits, without serving events, until b is done or maxSeconds of real time passed (not
  // at all once the device failed: nothing more comes).
  bool WaitDone(CaptureBuffer& b, double maxSeconds);

  // Seconds of audio still missing before b is done (0 when done or not queued).
  double SecondsToDone(CaptureBuffer& b);

  // Audio that arrives while no buffer is queued is kept, up to `seconds` of it, for the
  // next buffers (0, the start: dropped).
  void KeepBacklog(double seconds);
  // Audio lost since the capture opened: how often, and how long in all (seconds).
  struct Overruns {
    int count = 0;
    double seconds = 0;
  };
  Overruns Lost() const;
  // The device failed while it ran (a sound card unplugged, a recording that can no longer
  // be read): nothing more comes. ErrorText(kDeviceError) says why, as an open failure does.
  bool Failed() const;

  // Text of a result code this capture returned last.
  std::string ErrorText(int code) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace audio
