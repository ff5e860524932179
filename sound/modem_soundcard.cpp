/*
 * Adapts the signal engine to the Modem interface. Calls from the window update settings kept here
 * and pass them to the engine; what the engine has to tell comes back through its notify callback
 * to Events, which raises the matching modem events. Several setters also announce their result
 * through the engine, so that it arrives by that same path. Devices are opened only after
 * StartOption(true); until then a device string is merely remembered. The draw methods read the
 * engine's spectrum, wave and carriers afresh on each call, and only the waterfall keeps its
 * picture between calls.
 */
#include "sound/modem_soundcard.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "platform/basic/vb.h"
#include "sound/modem_controls.h"

namespace sound {

namespace {

using sndmodem::Event;
using sndmodem::Mode;
// Hz per spectrum bin, 7.8125; dividing a frequency by it gives the index, so 1000 Hz is bin 128.
constexpr double kBin = 8000.0 / 1024;

// Red sits in the lowest byte: Rgb(255, 0, 0) is 0x0000FF.
vb::Colour Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Waterfall colours: black, blue, yellow, white with the strength (0..1).
uint32_t Heat(double v) {
  // The three ranges meet without a jump: 0.4 gives (0, 0, 200) and 0.8 gives (255, 230, 0) from
  // either side. In the first range 0.2 gives a blue of 100.
  v = std::clamp(v, 0.0, 1.0);
  if (v < 0.4) return static_cast<uint32_t>(Rgb(0, 0, static_cast<int>(v / 0.4 * 200)));
  if (v < 0.8) {
    const double t = (v - 0.4) / 0.4;
    return static_cast<uint32_t>(Rgb(static_cast<int>(t * 255), static_cast<int>(t * 230), static_cast<int>(200 * (1 - t))));
  }
  const double t = (v - 0.8) / 0.2;
  return static_cast<uint32_t>(Rgb(255, 230 + static_cast<int>(t * 25), static_cast<int>(t * 255)));
}

// Accepts whole numbers from -1 to 99 and leaves n untouched otherwise; "2.5" is refused.
bool Number(const std::string& s, int& n) {
  auto v = vb::ToDouble(s);
  if (!v || *v != std::floor(*v) || *v < -1 || *v > 99) return false;
  n = static_cast<int>(*v);
  return true;
}

}  // namespace

std::unique_ptr<Modem> MakeSoundcardModem() { return std::make_unique<SoundcardModem>(); }

SoundcardModem::SoundcardModem() : engine_(std::make_unique<sndmodem::Engine>()) {
  // The callback holds only a weak reference, so it does not keep the token alive and finds it
  // gone once the modem is destroyed.
  std::weak_ptr<bool> alive = alive_;
  engine_->SetNotify([this, alive] {
    if (alive.lock()) Events();
  });
  // These must agree with the initial values of mode_ and speed_, which the getters report without
  // asking the engine.
  engine_->Configure(0, Mode::Bpsk, 31.25);
  engine_->Configure(1, Mode::Bpsk, 31.25);
  // The sub channel stays off until ChannelOption turns it on.
  engine_->SetChannelOn(1, false);
}

SoundcardModem::~SoundcardModem() {
  *alive_ = false;
  engine_.reset();  // ends a transmission
}

void SoundcardModem::Events() {
  // A handler may close the window and destroy this modem. The local weak reference outlives the
  // object, so it can be tested after each event before any member is touched again.
  std::weak_ptr<bool> alive = alive_;
  for (const Event& e : engine_->Take()) {
    auto ch = static_cast<int16_t>(e.ch);
    switch (e.kind) {
      case Event::TxNext: TxNext(); break;
      case Event::TxState: TxState(static_cast<int16_t>(e.value)); break;
      case Event::TxSwitch: TxSwitch(static_cast<int16_t>(e.value)); break;
      case Event::RxChar: RxChar(ch, e.text, e.value); break;
      case Event::Level: Level(); break;
      case Event::Timing: Timing(ch, e.value, false); break;
      case Event::RxCarrier: RxCarrierChange(ch, static_cast<int16_t>(e.value)); break;
      case Event::Failure: Failure(e.text); break;
      // Speeds travel as thousandths of a baud in an integer: 31250 is 31.25. Apply does the
      // opposite conversion.
      case Event::SpeedChange: SpeedChange(ch, e.value / 1000.0); break;
      case Event::TxCarrier: TxCarrierChange(static_cast<int16_t>(e.value)); break;
      case Event::OutputReady: OutputReady(); break;
      case Event::State:
        // The token is tested before each event here too, since mode_ and speed_ are read again
        // after a handler has run.
        for (int16_t c = 0; c < 2 && alive.lock(); ++c) {
          ModeChange(c, static_cast<int16_t>(mode_[c]), ChannelMode(c));
          if (alive.lock()) SpeedChange(c, speed_[c]);
        }
        break;
    }
    auto still = alive.lock();
    if (!still || !*still) return;  // the window and its modem went away meanwhile
  }
}

// ---- devices

std::string SoundcardModem::InputName(const std::string& part, std::string& why) {
  // An empty part means that no device is wanted; it is no error, so why stays as it is.
  if (part.empty()) return {};
  int n = 0;
  if (!Number(part, n)) {
    why = "Sound RX device " + part + " does not exist";
    return {};
  }
  const std::string name = audio::CaptureDeviceOf(n);
  if (name.empty()) why = "Sound RX device " + part + " does not exist";
  return name;
}

std::string SoundcardModem::OutputName(const std::string& part, std::string& why) {
  if (part.empty()) return {};
  int n = 0;
  if (!Number(part, n)) {
    why = "Sound TX device " + part + " does not exist";
    return {};
  }
  // Must come before the indexing below, where -1 would turn into a huge index.
  if (n == -1) return "default";
  const auto devices = audio::OutputDevices();
  // Numbers count from 0: with two devices, 0 and 1 are valid and 2 is not.
  if (n >= static_cast<int>(devices.size())) {
    why = "Sound TX device " + part + " does not exist";
    return {};
  }
  return devices[static_cast<size_t>(n)].name;
}

void SoundcardModem::DeviceString(const std::string& s) {
  devices_ = s;
  // Before the start the string is only stored; StartOption calls this method again with it.
  if (!started_) return;
  const size_t comma = s.find(',');
  // Without a comma the whole string is the receive part and transmit gets none; "2, 5" gives "2"
  // and "5".
  const std::string rx = vb::Trim(s.substr(0, comma)), tx = comma == std::string::npos ? "" : vb::Trim(s.substr(comma + 1));
  std::string whyIn, whyOut;
  const std::string in = InputName(rx, whyIn), out = OutputName(tx, whyOut);
  // Replaced on each call, so choosing a valid device clears the earlier problem. Transmit and
  // TxProblem read it.
  txWhy_ = whyOut;
  engine_->SetDevices(in, out);
  for (const std::string& why : {whyIn, whyOut})
    if (!why.empty()) engine_->Announce({Event::Failure, 0, 0, why});
}

void SoundcardModem::StartOption(bool on) {
  // The start happens once: false and a repeated true are both ignored.
  if (!on || started_) return;
  // Set before the call below, which would otherwise return without opening anything.
  started_ = true;
  DeviceString(devices_);
  // once running, the modem tells its channels' modes and speeds (as they are by then)
  engine_->Announce({Event::State, 0, 0, {}});
}

// ---- channels

std::string SoundcardModem::ModeName(int16_t i) const { return i == 0 ? "BPSK" : i == 1 ? "RTTY" : std::string(); }

// Any channel number other than 1 is taken as the main channel.
std::string SoundcardModem::ChannelMode(int16_t ch) const { return ModeName(static_cast<int16_t>(mode_[ch == 1 ? 1 : 0])); }

// Brings a channel's speed into line with its mode, then configures the engine. Both setters end
// here, because a new mode may not offer the old speed. The window hears of a speed only when it
// had to be changed.
void SoundcardModem::Apply(int16_t ch) {
  const size_t c = ch == 1 ? 1 : 0;
  const double nearest = sndmodem::NearestSpeed(mode_[c], speed_[c]);
  if (nearest != speed_[c]) {
    speed_[c] = nearest;
    engine_->Announce({Event::SpeedChange, static_cast<int>(c), static_cast<int>(std::lround(nearest * 1000)), {}});
  }
  engine_->Configure(static_cast<int>(c), mode_[c], speed_[c]);
}

void SoundcardModem::ChannelMode(int16_t ch, const std::string& mode) {
  const std::string m = vb::UCase(vb::Trim(mode));
  // An unknown name leaves the channel as it was; " rtty " is accepted, since case and outer
  // spaces do not count.
  if (m != "BPSK" && m != "RTTY") return;
  mode_[ch == 1 ? 1 : 0] = m == "BPSK" ? Mode::Bpsk : Mode::Rtty;
  Apply(ch);
}

double SoundcardModem::ChannelSpeed(int16_t ch) const { return speed_[ch == 1 ? 1 : 0]; }

void SoundcardModem::ChannelSpeed(int16_t ch, double baud) {
  // Written this way round so that NaN is refused along with zero and negative speeds.
  if (!(baud > 0)) return;
  speed_[ch == 1 ? 1 : 0] = baud;
  Apply(ch);
}

int16_t SoundcardModem::RxCarrier(int16_t ch) const {
  return static_cast<int16_t>(std::lround(engine_->RxCarrier(ch)));
}

// Said as the transmit carrier is, where it stands: the window's box shows the carrier in use
// (a value past the band's ends is taken as the end), after any move of the frequency control
// still on its way.
void SoundcardModem::RxCarrier(int16_t ch, int16_t hz) {
  if (ch != 0 && ch != 1) return;
  engine_->SetRxCarrier(ch, hz);
  engine_->Announce({Event::RxCarrier, ch, RxCarrier(ch), {}});
}

void SoundcardModem::ChannelOption(int16_t ch, bool on) { engine_->SetChannelOn(ch, on); }

int16_t SoundcardModem::SignalToNoise(int16_t ch) const { return static_cast<int16_t>(engine_->SignalToNoise(ch)); }

void SoundcardModem::AfcOn(int16_t ch, bool on) {
  // Kept here as well, because the getter answers from this copy.
  afc_[ch == 1 ? 1 : 0] = on;
  engine_->SetAfc(ch, on);
}

void SoundcardModem::BpfLevel(int16_t level) {
  bpf_ = static_cast<int16_t>(std::clamp<int>(level, 0, 3));
  engine_->SetBandPass(bpf_);
}

void SoundcardModem::NetOn(bool on) {
  net_ = on;
  engine_->SetNet(on);
}

int16_t SoundcardModem::TxCarrier() const { return static_cast<int16_t>(std::lround(engine_->TxCarrier())); }

void SoundcardModem::TxCarrier(int16_t hz) {
  engine_->SetTxCarrier(hz);
  engine_->Announce({Event::TxCarrier, 0, TxCarrier(), {}});
}

// ---- transmit

bool SoundcardModem::Transmit() const { return engine_->State() != 0; }
void SoundcardModem::Transmit(bool on) {
  // Only starting is refused while the transmit part names no device; a stop still goes through.
  if (on && !txWhy_.empty()) return;
  engine_->Transmit(on);
}
std::string SoundcardModem::TxProblem() const {
  // A wrong device number takes precedence over whatever the engine says of its output.
  return txWhy_.empty() ? engine_->OutputProblem() : txWhy_;
}
void SoundcardModem::RxRequest(bool on) {
  if (on) engine_->RequestReceive();
}
bool SoundcardModem::RxRequested() const { return engine_->ReceiveRequested(); }
int32_t SoundcardModem::TxPending() const { return engine_->Pending(); }
void SoundcardModem::TxCommand(int16_t code) {
  // Other codes are ignored.
  if (code == 4) engine_->ToggleTune();
}
int32_t SoundcardModem::SendText(const std::string& text) {
  engine_->Send(text);
  return 0;
}

void SoundcardModem::SetNotch(int16_t hz) {
  // Appended, so existing notches keep the indexes that NotchAt and DeleteNotch use. The engine
  // gets the whole list after each change.
  notches_.push_back(hz);
  engine_->SetNotches(std::vector<double>(notches_.begin(), notches_.end()));
}

void SoundcardModem::DeleteNotch(int16_t index) {
  // Other indexes out of range leave the list unchanged.
  if (index == -1) notches_.clear();
  else if (index >= 0 && index < NotchCount()) notches_.erase(notches_.begin() + index);
  engine_->SetNotches(std::vector<double>(notches_.begin(), notches_.end()));
}

int16_t SoundcardModem::NotchAt(int16_t hz, int16_t tolerance) const {
  // The first notch added wins, not the nearest: with notches at 1000 and 1040 and a tolerance of
  // 61, 1038 gives 1.
  for (size_t i = 0; i < notches_.size(); ++i)
    if (std::abs(notches_[i] - hz) <= tolerance) return static_cast<int16_t>(i + 1);
  return 0;
}

// ---- views

void SoundcardModem::DrawMain(int32_t, ModemView& view) {
  const double W = view.InnerWidth(), H = view.InnerHeight();
  // The lower limit keeps the divisions by span away from zero.
  const double span = std::max<int16_t>(view.ViewWidth(), 100);
  if (W <= 0 || H <= 0) return;
  view.Scale();
  view.Cls();
  const auto spectrum = engine_->Spectrum();
  // The scale follows the strongest bin: it covers 60 dB and ends 3 dB above that bin, which
  // therefore stands at 57 / 60 = 0.95.
  const float top = *std::max_element(spectrum.begin(), spectrum.end()) + 3;
  auto level = [&](double hz) {
    const size_t k = std::min(spectrum.size() - 1, static_cast<size_t>(std::max(0.0, hz / kBin)));
    return std::clamp((spectrum[k] - (top - 60.0)) / 60.0, 0.0, 1.0);
  };
  const int px = std::max(1, static_cast<int>(W / ui::TwipsPerPixel));
  const int py = std::max(1, static_cast<int>(H / ui::TwipsPerPixel));
  if (view.ViewType() == 1) {
    // A new size starts a blank waterfall, as the old rows no longer fit.
    if (!waterfall_ || waterfall_->width != px || waterfall_->height != py) {
      waterfall_ = std::make_shared<ui::PixelBlock>();
      waterfall_->width = px;
      waterfall_->height = py;
      waterfall_->colours.assign(static_cast<size_t>(px) * static_cast<size_t>(py), 0);
    }
    auto& c = waterfall_->colours;
    // Moves the rows down by one, dropping the last, to free the top row for the newest spectrum.
    // The ranges overlap, so the copy has to run from the end. Each draw thus advances the picture
    // by one row.
    std::copy_backward(c.begin(), c.end() - px, c.end());
    for (int x = 0; x < px; ++x) c[static_cast<size_t>(x)] = Heat(level(span * x / px));
    // The view gets a copy, because the next draw changes waterfall_ in place.
    view.PaintPixels(0, 0, std::make_shared<const ui::PixelBlock>(*waterfall_));
  } else if (view.ViewType() == 2) {
    const auto wave = engine_->Wave();
    // Starts just above zero so that silence does not divide by zero.
    float peak = 1e-6f;
    for (float v : wave) peak = std::max(peak, std::fabs(v));
    view.CurrentX = 0;
    view.CurrentY = H / 2;
    for (size_t i = 0; i < wave.size(); ++i)
      view.LineTo(W * static_cast<double>(i) / static_cast<double>(wave.size() - 1), H / 2 - wave[i] / peak * H * 0.45,
                  Rgb(0, 255, 0));
  } else {
    view.CurrentX = 0;
    view.CurrentY = H;
    for (int x = 0; x < px; ++x) view.LineTo(W * x / px, H - level(span * x / px) * H, Rgb(0, 255, 0));
  }
  auto marker = [&](double hz, vb::Colour colour) {
    if (hz > 0 && hz < span) view.Line(W * hz / span, 0, W * hz / span, H, colour);
  };
  // Markers come after the picture so that it does not cover them; a frequency of 0 or beyond the
  // span draws none.
  for (int16_t n : notches_) marker(n, Rgb(80, 80, 255));
  if (!net_) marker(TxCarrier(), Rgb(255, 255, 0));
  marker(RxCarrier(0), Rgb(255, 0, 0));
  marker(view.MarkerFreq(), Rgb(255, 255, 255));
}

void SoundcardModem::DrawSub(int32_t, int16_t ch, ModemView& view) {
  const double W = view.InnerWidth(), H = view.InnerHeight();
  if (W <= 0 || H <= 0) return;
  view.Cls();
  const auto spectrum = engine_->Spectrum();
  const float top = *std::max_element(spectrum.begin(), spectrum.end()) + 3;
  const double centre = engine_->RxCarrier(ch);
  view.CurrentX = 0;
  view.CurrentY = H;
  for (int x = 0; x <= 100; ++x) {
    // 101 points, 2 Hz apart, reach 100 Hz to each side: around 1000 Hz they run from 900 to 1100,
    // so the carrier is always in the middle.
    const double hz = centre - 100 + 2.0 * x;
    const size_t k = std::min(spectrum.size() - 1, static_cast<size_t>(std::max(0.0, hz / kBin)));
    view.LineTo(W * x / 100, H - std::clamp((spectrum[k] - (top - 60.0)) / 60.0, 0.0, 1.0) * H, Rgb(0, 255, 0));
  }
  view.Line(W / 2, 0, W / 2, H, Rgb(255, 0, 0));
}

void SoundcardModem::DrawAfc(int32_t, int16_t ch, ModemView& view) {
  const double W = view.InnerWidth(), H = view.InnerHeight();
  if (W <= 0 || H <= 0) return;
  view.Cls();
  // the receive carrier against the transmit carrier, 50 Hz each way
  const double off = std::clamp((engine_->RxCarrier(ch) - engine_->TxCarrier()) / 50.0, -1.0, 1.0);
  view.Line(W / 2, 0, W / 2, H, Rgb(90, 90, 90));
  // A receive carrier 25 Hz above the transmit carrier gives 0.5 and puts the bar at three
  // quarters of the width; from 50 Hz on it stays at the edge.
  view.Line(W / 2 + off * W / 2 - 30, 0, W / 2 + off * W / 2 + 30, H, Rgb(0, 255, 0), 2);
}

void SoundcardModem::DrawLevel(int32_t, int16_t ch, ModemLevel& level) {
  const double W = level.InnerWidth(), H = level.InnerHeight();
  if (W <= 0 || H <= 0) return;
  level.Cls();
  // Maps -10 to 40 dB onto the bar: 15 dB fills half of it.
  const double v = std::clamp((engine_->SignalToNoise(ch) + 10) / 50.0, 0.0, 1.0);
  // A tall control fills from the bottom up, a wide one from the left.
  if (H > W)
    level.Line(0, H - v * H, W, H, Rgb(0, 220, 0), 2);
  else
    level.Line(0, 0, v * W, H, Rgb(0, 220, 0), 2);
}

}  // namespace sound
