#pragma once
// The digital modem behind the digital-mode window: the operations the window uses (modes,
// speeds, carriers, filters, views, notches, transmit and receive, sound devices) and the
// events the modem raises. Channel 0 is the main channel, 1 the sub channel; frequencies
// are in Hz.
//
// CreateModem makes the sound-card modem; SetModemFactory installs another (tests use a
// fake). The NullModem says it is unavailable and does nothing.
//
// Events are raised on the UI thread, never inside a call of the window into the modem.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/basic/event.h"

namespace sound {

class ModemView;
class ModemLevel;

class Modem {
 public:
  virtual ~Modem() = default;

  // False when there is no modem; the window shows Unavailable() then.
  virtual bool Available() const { return false; }
  virtual std::string Unavailable() const { return "No digital modem is available on this system."; }

  // properties
  virtual int16_t ScopeMode() const { return 0; }  // 0 normal, 1 sync, 2 wave
  virtual void ScopeMode(int16_t) {}
  virtual int16_t TxCarrier() const { return 0; }
  virtual void TxCarrier(int16_t) {}
  virtual void StartOption(bool) {}
  virtual bool NetOn() const { return false; }
  virtual void NetOn(bool) {}
  virtual bool Transmit() const { return false; }  // true starts transmitting, false stops at once
  virtual void Transmit(bool) {}
  // Why the modem cannot transmit now (its Sound TX cannot be opened, went away or is not
  // chosen); empty when it can (or is still opening it). Without a usable output there is
  // no transmission: Transmit(true) does nothing, and a transmission whose output goes
  // ends at once (TxState 0), the text it had not sent still queued (TxPending) for the
  // next one. Transmit(false) drops the queue.
  virtual std::string TxProblem() const { return {}; }
  virtual int16_t ModeCount() const { return 0; }
  virtual void RxRequest(bool) {}  // true: back to receive once the queued text is sent
  virtual bool RxRequested() const { return false; }  // asked to, and not back in receive yet
  virtual int16_t BpfLevel() const { return 0; }  // 0..3
  virtual void BpfLevel(int16_t) {}
  virtual std::string DeviceString() const { return {}; }  // "receive,transmit" device numbers
  virtual void DeviceString(const std::string&) {}
  virtual int32_t ModemHandle() const { return 0; }
  virtual int32_t TxPending() const { return 0; }  // queued characters; below 1: none
  virtual int16_t DefaultCharSet() const { return 0; }
  virtual int16_t NotchCount() const { return 0; }
  virtual std::string LangName(int16_t ch) const { return {}; }
  virtual std::string ModeName(int16_t i) const { return {}; }
  virtual std::string ChannelMode(int16_t ch) const { return {}; }
  virtual void ChannelMode(int16_t ch, const std::string& mode) {}
  virtual double ChannelSpeed(int16_t ch) const { return 0; }
  virtual void ChannelSpeed(int16_t ch, double baud) {}
  virtual int16_t RxCarrier(int16_t ch) const { return 0; }
  virtual void RxCarrier(int16_t ch, int16_t hz) {}
  virtual void ChannelOption(int16_t ch, bool on) {}
  virtual int16_t SignalToNoise(int16_t ch) const { return 0; }  // dB
  virtual int16_t ChannelCharSet(int16_t ch) const { return 0; }
  virtual void ChannelCharSet(int16_t ch, int16_t set) {}
  virtual bool AfcOn(int16_t ch) const { return false; }
  virtual void AfcOn(int16_t ch, bool on) {}

  // methods
  virtual void TxCommand(int16_t code) {}
  virtual int32_t SendText(const std::string& text) { return 0; }
  virtual void SetNotch(int16_t hz) {}
  virtual void DeleteNotch(int16_t index) {}  // -1: all
  // 1 + the index of the notch at hz, within tolerance Hz; 0 when none is.
  virtual int16_t NotchAt(int16_t hz, int16_t tolerance) const { return 0; }

  // drawing into the companion controls
  virtual void DrawMain(int32_t handle, ModemView& view) {}
  virtual void DrawMainAlt(int32_t handle, ModemView& view) {}
  virtual void DrawAfc(int32_t handle, int16_t ch, ModemView& view) {}
  virtual void DrawSub(int32_t handle, int16_t ch, ModemView& view) {}
  virtual void DrawLevel(int32_t handle, int16_t ch, ModemLevel& level) {}

  // events
  vb::Event<> Draw, Level, TxNext;
  vb::Event<int16_t> TxSwitch, TxState;                 // 0: receive / receiving
  vb::Event<int16_t, double> SpeedChange;               // channel, baud
  vb::Event<int16_t, int32_t, bool> Timing;             // channel, value, true: 1/100 ms, false: ppm
  vb::Event<int16_t> TxCarrierChange;                   // Hz
  vb::Event<int16_t, int16_t> RxCarrierChange;          // channel, Hz
  vb::Event<int16_t> NetChange;
  vb::Event<int16_t, int16_t, std::string> ModeChange;  // channel, mode index, text
  vb::Event<int16_t, std::string, int32_t> RxChar;      // channel, one character, a value
  vb::Event<std::string> Failure;                       // a sound device could not be used
  vb::Event<> OutputReady;                              // a Sound TX opened
};

// The modem that says there is none.
class NullModem final : public Modem {};

// A new modem for a digital-mode window.
std::unique_ptr<Modem> CreateModem();
// Replaces the maker of modems (empty: the sound-card modem again).
void SetModemFactory(std::function<std::unique_ptr<Modem>()> factory);

}  // namespace sound
