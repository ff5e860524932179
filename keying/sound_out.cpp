/*
 * Holds one output device and a small table of numbered sound buffers for the rest of the program.
 * OpenSoundDevice has to succeed first, since LoadWaveBuffer builds its buffers on the device
 * found in the shared state. SideToneBuffer then hands the same buffers out by number, so a caller
 * can change the volume of a sound that is already playing. Failures to open or load end in one
 * message box and are not thrown to the caller.
 */
#include "keying/sound_out.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "sound/sound_devices.h"

namespace keying {

namespace {

// Slot numbers index the array directly, so it has seven entries and entry 0 stays empty.
struct SoundState {
  std::shared_ptr<audio::Output> device;
  std::array<std::shared_ptr<SoundBuffer>, 7> slots;  // 1..6
  ~SoundState() {
    for (auto& s : slots) s.reset();  // the buffers go before their device
    device.reset();
  }
};

// Built at the first call and kept until the program ends.
SoundState& State() {
  static SoundState s;
  return s;
}

void SoundCardError() {
  ui::MsgBox("Error accessing sound card");
  clk::DoEvents();
}

}  // namespace

SoundBuffer::SoundBuffer(std::string file, std::shared_ptr<audio::Buffer> buffer)
    : file_(std::move(file)), buffer_(std::move(buffer)) {}
// Only the lowest bit of flags counts: 1 loops, 0 or 2 plays once.
void SoundBuffer::Play(int flags) { buffer_->Play((flags & 1) != 0); }
void SoundBuffer::Stop() { buffer_->Stop(); }
void SoundBuffer::SetVolume(int volume) { buffer_->SetVolume(volume); }
void SoundBuffer::SetFrequency(double hz) { buffer_->SetFrequency(vb::RoundHalfEven(hz)); }
double SoundBuffer::Rate() const { return buffer_->Frequency(); }
bool SoundBuffer::Playing() const { return buffer_->Playing(); }
bool SoundBuffer::Looping() const { return buffer_->Looping(); }
int SoundBuffer::Volume() const { return buffer_->Volume(); }

std::shared_ptr<const audio::Wave> BuiltInSideTone() {
  static const std::shared_ptr<const audio::Wave> wave = [] {
    auto w = std::make_shared<audio::Wave>();
    w->rate = 22050;
    const int cycles = 100;
    // 100 x 22050 / 405.2 = 5441.76 is rounded to 5442 samples. The sine below is spread over
    // exactly that length, so the last sample leads straight into the first; the pitch shifts only
    // to about 405.18 Hz.
    const int n = static_cast<int>(std::lround(cycles * 22050 / 405.2));
    w->samples.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      w->samples[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * M_PI * cycles * i / n));
    return w;
  }();
  return wave;
}

void OpenSoundDevice(ui::Form&) {
  try {
    const std::vector<audio::Device> devices = audio::OutputDevices();
    auto& window = ui::Forms::get<sound::SoundDevices>();
    auto& list = window.cmbDevices;
    list.Click.set([&window] { mainwin::Main().SoundOutDevice = static_cast<int16_t>(window.cmbDevices.ListIndex()); });
    // Removing from the end keeps the indexes of the remaining entries valid.
    for (int i = list.ListCount() - 1; i >= 0; --i) list.RemoveItem(i);
    for (const auto& d : devices) list.AddItem(d.description);
    const int chosen = mainwin::Main().SoundOutDevice;
    // The index addresses both the list and the devices vector, which share one order. With two
    // devices, 0 and 1 pass; -1 or 2 goes to the catch below, with the list already filled.
    if (chosen < 0 || chosen >= static_cast<int>(devices.size())) throw std::out_of_range("no such sound device");
    list.ListIndex = chosen;
    const std::string& name = devices[static_cast<size_t>(chosen)].name;
    SoundState& s = State();
    if (s.device && s.device->Name() == name) return;  // the same device stays open
    std::string why;
    auto device = audio::Output::Open(name, &why);
    if (!device) throw std::runtime_error(why);
    // Assigned only after the open succeeded, so a failure leaves the former device current.
    s.device = std::move(device);
  } catch (const std::exception&) {
    SoundCardError();
  }
}

std::shared_ptr<SoundBuffer> LoadWaveBuffer(std::string_view file, int slot, double rate) {
  if (slot < 1 || slot > 6) return nullptr;
  SoundState& s = State();
  std::shared_ptr<const audio::Wave> wave;
  std::string path;
  // An existing file goes before the built-in tone. If it exists but cannot be read there is no
  // fallback, even for cw.wav, and the error below is shown.
  if (files::Exists(file)) {
    path = files::Resolve(file).string();
    if (auto w = audio::ReadWave(path)) wave = std::make_shared<const audio::Wave>(std::move(*w));
  } else if (vb::UCase(file) == "CW.WAV") {
    wave = BuiltInSideTone();
  }
  // Leaving here keeps whatever buffer the slot already held.
  if (!s.device || !wave) {
    SoundCardError();
    return nullptr;
  }
  auto buffer = std::make_shared<SoundBuffer>(path.empty() ? std::string(file) : path, s.device->CreateBuffer(wave));
  // The rate sets the pitch too: the built-in tone sounds at about 405 Hz at 22050 and at twice
  // that at 44100.
  buffer->SetFrequency(rate);
  // Replaces the slot's former buffer, which lives on only while someone else still holds it.
  s.slots[static_cast<size_t>(slot)] = buffer;
  return buffer;
}

std::shared_ptr<SoundBuffer> SideToneBuffer(int slot) {
  if (slot < 1 || slot > 6) return nullptr;
  return State().slots[static_cast<size_t>(slot)];
}

std::shared_ptr<audio::Output> SoundDevice() { return State().device; }

void ResetSound() {
  SoundState& s = State();
  for (auto& slot : s.slots) slot.reset();
  s.device.reset();
}

void WireSoundDevices(sound::SoundDevices& w) {
  w.Load.connect([&w] {
    OpenSoundDevice(w);
    if (w.Visible()) w.cmbDevices.ListIndex = mainwin::Main().SoundOutDevice;
  });
  // The int& argument is left untouched, so this handler does not stop the unload.
  w.Unload.connect([&w](int&) { OpenSoundDevice(w); });
}

}  // namespace keying
