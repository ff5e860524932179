#pragma once
// The sound-card modem behind the digital-mode window: BPSK (PSK31 and its speeds) and
// RTTY on two receive channels, on the sound devices the window's menus choose, with its
// spectrum, waterfall and scope views.
#include <memory>
#include <string>
#include <vector>

#include "platform/modem/engine.h"
#include "platform/ui/controls.h"
#include "sound/modem.h"

namespace sound {

class SoundcardModem final : public Modem {
 public:
  SoundcardModem();
  ~SoundcardModem() override;

  bool Available() const override { return true; }
  int16_t ScopeMode() const override { return scope_; }
  void ScopeMode(int16_t v) override { scope_ = v; }
  int16_t TxCarrier() const override;
  void TxCarrier(int16_t hz) override;
  void StartOption(bool on) override;
  bool NetOn() const override { return net_; }
  void NetOn(bool on) override;
  bool Transmit() const override;
  void Transmit(bool on) override;
  std::string TxProblem() const override;
  int16_t ModeCount() const override { return 2; }
  void RxRequest(bool on) override;
  bool RxRequested() const override;
  int16_t BpfLevel() const override { return bpf_; }
  void BpfLevel(int16_t level) override;
  std::string DeviceString() const override { return devices_; }
  void DeviceString(const std::string& s) override;
  int32_t ModemHandle() const override { return 1; }
  int32_t TxPending() const override;
  int16_t DefaultCharSet() const override { return 0; }
  int16_t NotchCount() const override { return static_cast<int16_t>(notches_.size()); }
  std::string LangName(int16_t ch) const override { return "English"; }
  std::string ModeName(int16_t i) const override;
  std::string ChannelMode(int16_t ch) const override;
  void ChannelMode(int16_t ch, const std::string& mode) override;
  double ChannelSpeed(int16_t ch) const override;
  void ChannelSpeed(int16_t ch, double baud) override;
  int16_t RxCarrier(int16_t ch) const override;
  void RxCarrier(int16_t ch, int16_t hz) override;
  void ChannelOption(int16_t ch, bool on) override;
  int16_t SignalToNoise(int16_t ch) const override;
  int16_t ChannelCharSet(int16_t ch) const override { return 0; }
  void ChannelCharSet(int16_t, int16_t) override {}
  bool AfcOn(int16_t ch) const override { return afc_[ch == 1 ? 1 : 0]; }
  void AfcOn(int16_t ch, bool on) override;

  void TxCommand(int16_t code) override;
  int32_t SendText(const std::string& text) override;
  void SetNotch(int16_t hz) override;
  void DeleteNotch(int16_t index) override;
  int16_t NotchAt(int16_t hz, int16_t tolerance) const override;

  void DrawMain(int32_t handle, ModemView& view) override;
  void DrawMainAlt(int32_t handle, ModemView& view) override { DrawMain(handle, view); }
  void DrawAfc(int32_t handle, int16_t ch, ModemView& view) override;
  void DrawSub(int32_t handle, int16_t ch, ModemView& view) override;
  void DrawLevel(int32_t handle, int16_t ch, ModemLevel& level) override;

  // The sound device names of a device string part ("" none, "-1" the default, a number
  // of the system's enumeration); nullopt-like "" with why set when there is no such device.
  static std::string InputName(const std::string& part, std::string& why);
  static std::string OutputName(const std::string& part, std::string& why);

 private:
  void Events();
  void Apply(int16_t ch);
  std::unique_ptr<sndmodem::Engine> engine_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int16_t scope_ = 0, bpf_ = 1;
  bool net_ = false, started_ = false;
  bool afc_[2] = {true, true};
  sndmodem::Mode mode_[2] = {sndmodem::Mode::Bpsk, sndmodem::Mode::Bpsk};
  double speed_[2] = {31.25, 31.25};
  std::string devices_ = "-1,-1";
  std::string txWhy_;  // the Sound TX part names no device
  std::vector<int16_t> notches_;
  std::shared_ptr<ui::PixelBlock> waterfall_;
};

}  // namespace sound
