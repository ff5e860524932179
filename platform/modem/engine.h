#pragma once
// The sound-card modem's engine: two receive channels and a transmitter on the sound
// devices, run by an audio thread of its own. Calls come from the UI thread; what happens
// comes back as events, queued and handed to the UI thread through the event loop (the
// notify function runs there; Take() collects the events).
//
// Devices by name: ALSA capture and playback devices ("default", "plughw:1,0", ...), run
// at their own rate and resampled to and from the modem's 8000 through low-pass filters;
// "file:PATH.wav" reads a WAV file of any rate once (input) or writes the transmitted audio, 16-bit
// mono at 8000 Hz, completed at the end of every transmission (output), both at 32 times
// real time; "loop:PATH.wav" (input) plays a recording over and over, in real time, as a
// sound card would;
// "null" plays nothing, in real time.
// An input that does not open, does not start or fails while it runs (a card unplugged or
// not coming back from an overrun, a recording cut) is said once, "Sound RX NAME: why" (a
// Failure), and is no longer open.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/modem/dsp.h"

namespace sndmodem {

struct Event {
  // State: the caller's own, to tell the channels' modes and speeds as they are then
  // OutputReady: a sound output opened (text held for want of one can go)
  enum Kind { TxNext, TxState, TxSwitch, RxChar, Level, Timing, RxCarrier, Failure, SpeedChange, TxCarrier, State,
              OutputReady } kind = Level;
  int ch = 0;
  int value = 0;
  std::string text;
};

class Engine {
 public:
  Engine();
  ~Engine();  // ends a transmission, stops the thread
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // "" leaves that side without a device.
  void SetDevices(const std::string& input, const std::string& output);
  void Configure(int ch, Mode mode, double baud);
  void SetBandPass(int level);  // 0 widest .. 3 narrowest
  void SetRxCarrier(int ch, double hz);
  double RxCarrier(int ch) const;
  void SetAfc(int ch, bool on);
  void SetChannelOn(int ch, bool on);
  void SetTxCarrier(double hz);
  double TxCarrier() const;
  void SetNet(bool on);  // transmit on the main channel's receive carrier
  void SetNotches(const std::vector<double>& hz);

  // 0 receive, 1 transmit, 2 back to receive once the queue is out, 4 tune tone.
  // Without a usable output there is no transmission: Transmit(true) does nothing then,
  // and a transmission whose output cannot be opened or goes away ends at once, keeping
  // the text not yet sent (the character in progress included) for the next one.
  // Transmit(false) ends a transmission and drops what is queued.
  void Transmit(bool on);
  // Why there can be no transmission now ("Sound TX NAME: why"); empty when the output is
  // usable or is being opened.
  std::string OutputProblem() const;
  void RequestReceive();
  void ToggleTune();
  int State() const;
  // Back to receive once the queue is out (state 2, or 4 while the tune tone is on).
  bool ReceiveRequested() const;
  // Text queued while the transmission ends (its postamble) goes out in a new one; text
  // queued in receive waits for the next transmission.
  void Send(const std::string& text);
  int Pending() const;  // characters not yet out, the one in progress included

  int SignalToNoise(int ch) const;        // dB in the channel's bandwidth
  std::vector<float> Spectrum() const;    // dB per 7.8125 Hz from 0 Hz (512 values)
  std::vector<float> Wave() const;        // the last 256 samples
  bool Active(bool input) const;          // a device of that side is open

  std::vector<Event> Take();
  // Queues an event of the caller's (raised like the engine's own).
  void Announce(Event e);
  void SetNotify(std::function<void()> onUiThread);

  struct Impl;

 private:
  std::shared_ptr<Impl> d_;
};

}  // namespace sndmodem
