#pragma once
// A scriptable modem for window tests. Every call into it is logged; its events are queued
// and raised by Pump() (as a real modem raises them from the event loop, never inside the
// call that caused them). Tick() is one character time and asks for characters as the
// sound-card modem does: a queued character goes out, and when that empties the queue the
// modem asks for the next one (TxNext) while it is on the air; with nothing queued it idles
// and asks again; one question is open at a time, until it has been raised. What the
// program hands over in answer goes out at the next tick. With nothing to send after
// RxRequest it returns to receive. With `rate` above 0 the queue also drains by clock time
// whenever TxPending is read. Receive() queues received characters; snr gives the
// signal-to-noise ratio of a channel by its carrier. Its sound output can be taken away
// (LoseOutput) and given back (RestoreOutput), as the sound-card modem's rule has it: no
// transmission without one, the text not yet sent kept.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "sound/modem.h"

class FakeModem : public sound::Modem {
 public:
  std::vector<std::string> log;
  std::vector<std::string> modes{"BPSK", "RTTY"};
  std::string queue;  // handed over, not sent yet
  std::string sent;   // gone out, in order
  double rate = 0;    // characters a second drained at reads of TxPending (0: by Tick only)
  std::function<int16_t(int16_t ch, int16_t carrier)> snr = [](int16_t, int16_t) -> int16_t { return 0; };
  std::vector<int16_t> notches;
  std::string devices = "-1,-1";
  bool startOption = false;
  std::array<bool, 2> channelOption{};
  std::array<int16_t, 2> charSet{};
  int draws = 0;
  std::function<void(FakeModem&)> onDestroy;  // sees the last state (the window owns the modem)
  ~FakeModem() override {
    if (onDestroy) onDestroy(*this);
  }

  // ---- scripting
  // Raises the queued events, including those queued by their handlers.
  void Pump() {
    while (!events_.empty()) {
      auto e = std::move(events_.front());
      events_.pop_front();
      e();
    }
  }
  void Tick() {
    Step();
    Pump();
  }
  // One character time whose events are not raised yet (they wait in the event loop).
  void Step() {
    if (transmit_ && state_ != 4) {
      if (!queue.empty()) {
        sent += queue.front();
        queue.erase(0, 1);
        if (queue.empty()) Ask();
      } else if (rxRequested_) {
        ToReceive();
      } else {
        Ask();  // idle
      }
    }
  }
  int asks = 0;  // TxNext raised
  // Ticks until the modem is back in receive (at most n ticks).
  void RunOut(int n = 1000) {
    for (int i = 0; i < n && transmit_; ++i) Tick();
  }
  void Receive(int16_t ch, const std::string& text) {
    for (char c : text) Post([this, ch, c] { RxChar(ch, std::string(1, c), static_cast<unsigned char>(c)); });
    Pump();
  }
  void Post(std::function<void()> e) { events_.push_back(std::move(e)); }
  // The output cannot be used (why): a transmission ends at once, its text kept.
  void LoseOutput(const std::string& why) {
    txProblem = why;
    if (transmit_) ToReceive();
  }
  // An output opened again.
  void RestoreOutput() {
    txProblem.clear();
    Post([this] { OutputReady(); });
  }
  std::string txProblem;  // what TxProblem says
  int16_t State() const { return state_; }
  bool RxRequested() const override { return rxRequested_; }
  // The calls logged that start with the text.
  std::vector<std::string> Calls(const std::string& start) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(start, 0) == 0) out.push_back(l);
    return out;
  }

  // ---- the modem
  bool Available() const override { return true; }
  int16_t ScopeMode() const override { return scope_; }
  void ScopeMode(int16_t v) override {
    Log("ScopeMode", v);
    scope_ = v;
  }
  int16_t TxCarrier() const override { return txCarrier_; }
  void TxCarrier(int16_t v) override {
    Log("TxCarrier", v);
    txCarrier_ = std::clamp<int16_t>(v, kLow, kHigh);
    Post([this, f = txCarrier_] { TxCarrierChange(f); });
  }
  void StartOption(bool on) override {
    LogB("StartOption", on);
    startOption = on;
  }
  bool NetOn() const override { return net_; }
  void NetOn(bool on) override {
    LogB("NetOn", on);
    net_ = on;
  }
  bool Transmit() const override { return transmit_; }
  std::string TxProblem() const override { return txProblem; }
  void Transmit(bool on) override {
    LogB("Transmit", on);
    if (on && !txProblem.empty()) return;
    if (!on && !transmit_) queue.clear();
    if (on && !transmit_) {
      transmit_ = true;
      rxRequested_ = false;
      SetState(1);
      Post([this] { TxSwitch(1); });
    } else if (!on && transmit_) {
      queue.clear();
      ToReceive();
    }
  }
  int16_t ModeCount() const override { return static_cast<int16_t>(modes.size()); }
  void RxRequest(bool on) override {
    LogB("RxRequest", on);
    if (on && transmit_ && !rxRequested_) {
      rxRequested_ = true;
      SetState(2);
    }
  }
  int16_t BpfLevel() const override { return bpf_; }
  void BpfLevel(int16_t v) override {
    Log("BpfLevel", v);
    bpf_ = v;
  }
  std::string DeviceString() const override { return devices; }
  void DeviceString(const std::string& s) override {
    log.push_back("DeviceString " + s);
    devices = s;
  }
  int32_t ModemHandle() const override { return 4711; }
  int32_t TxPending() const override {
    const_cast<FakeModem*>(this)->DrainByClock();
    return static_cast<int32_t>(queue.size());
  }
  int16_t DefaultCharSet() const override { return 0; }
  int16_t NotchCount() const override { return static_cast<int16_t>(notches.size()); }
  std::string LangName(int16_t ch) const override { return ch == 0 ? "English" : "English (sub)"; }
  std::string ModeName(int16_t i) const override {
    return i >= 0 && i < ModeCount() ? modes[static_cast<size_t>(i)] : std::string();
  }
  std::string ChannelMode(int16_t ch) const override { return mode_[Ch(ch)]; }
  void ChannelMode(int16_t ch, const std::string& m) override {
    log.push_back("ChannelMode " + std::to_string(ch) + " " + m);
    mode_[Ch(ch)] = m;
  }
  double ChannelSpeed(int16_t ch) const override { return speed_[Ch(ch)]; }
  void ChannelSpeed(int16_t ch, double baud) override {
    log.push_back("ChannelSpeed " + std::to_string(ch) + vb::Str(baud));
    speed_[Ch(ch)] = baud;
  }
  int16_t RxCarrier(int16_t ch) const override { return rx_[Ch(ch)]; }
  void RxCarrier(int16_t ch, int16_t hz) override {
    log.push_back("RxCarrier " + std::to_string(ch) + " " + std::to_string(hz));
    rx_[Ch(ch)] = std::clamp<int16_t>(hz, kLow, kHigh);
    Post([this, c = static_cast<int16_t>(Ch(ch)), f = rx_[Ch(ch)]] { RxCarrierChange(c, f); });
  }
  void ChannelOption(int16_t ch, bool on) override {
    LogB("ChannelOption " + std::to_string(ch), on);
    channelOption[Ch(ch)] = on;
  }
  int16_t SignalToNoise(int16_t ch) const override { return snr(ch, rx_[Ch(ch)]); }
  int16_t ChannelCharSet(int16_t ch) const override { return charSet[Ch(ch)]; }
  void ChannelCharSet(int16_t ch, int16_t set) override { charSet[Ch(ch)] = set; }
  bool AfcOn(int16_t ch) const override { return afc_[Ch(ch)]; }
  void AfcOn(int16_t ch, bool on) override {
    LogB("AfcOn " + std::to_string(ch), on);
    afc_[Ch(ch)] = on;
  }
  void TxCommand(int16_t code) override {
    Log("TxCommand", code);
    if (code == 4 && transmit_) SetState(state_ == 4 ? 1 : 4);
  }
  int32_t SendText(const std::string& text) override {
    log.push_back("SendText " + text);
    DrainByClock();
    queue += text;
    return 0;
  }
  void SetNotch(int16_t hz) override {
    Log("SetNotch", hz);
    notches.push_back(hz);
  }
  void DeleteNotch(int16_t index) override {
    Log("DeleteNotch", index);
    if (index == -1) notches.clear();
    else if (index >= 0 && index < NotchCount()) notches.erase(notches.begin() + index);
  }
  int16_t NotchAt(int16_t hz, int16_t tolerance) const override {
    for (size_t i = 0; i < notches.size(); ++i)
      if (std::abs(notches[i] - hz) <= tolerance) return static_cast<int16_t>(i + 1);
    return 0;
  }
  void DrawMain(int32_t, sound::ModemView&) override { ++draws; }
  void DrawMainAlt(int32_t, sound::ModemView&) override { ++draws; }

  static constexpr int16_t kLow = 100, kHigh = 3000;

 private:
  static size_t Ch(int16_t ch) { return ch == 1 ? 1 : 0; }
  void Log(const std::string& name, long long v) { log.push_back(name + " " + std::to_string(v)); }
  void LogB(const std::string& name, bool v) { log.push_back(name + (v ? " True" : " False")); }
  void Ask() {
    if (asked_ || rxRequested_) return;
    asked_ = true;
    Post([this] {
      if (!asked_) return;  // withdrawn: back in receive meanwhile
      asked_ = false;
      ++asks;
      TxNext();
    });
  }
  void SetState(int16_t s) {
    state_ = s;
    Post([this, s] { TxState(s); });
  }
  void ToReceive() {
    transmit_ = false;
    rxRequested_ = false;
    asked_ = false;
    SetState(0);
    Post([this] { TxSwitch(0); });
  }
  void DrainByClock() {
    const double now = clk::Monotonic();
    if (rate > 0 && transmit_ && state_ != 4 && last_ > 0) {
      auto n = static_cast<size_t>(std::floor((now - last_) * rate + carry_));
      carry_ = (now - last_) * rate + carry_ - static_cast<double>(n);
      n = std::min(n, queue.size());
      sent += queue.substr(0, n);
      queue.erase(0, n);
      if (queue.empty() && rxRequested_) ToReceive();
      else if (queue.empty()) Ask();
    }
    last_ = now;
  }

  std::deque<std::function<void()>> events_;
  bool transmit_ = false, rxRequested_ = false, net_ = false, asked_ = false;
  int16_t state_ = 0, scope_ = 0, bpf_ = 1, txCarrier_ = 1500;
  std::array<std::string, 2> mode_{"BPSK", "BPSK"};
  std::array<double, 2> speed_{31.25, 31.25};
  std::array<int16_t, 2> rx_{1500, 1000};
  std::array<bool, 2> afc_{true, true};
  double last_ = 0, carry_ = 0;
};
