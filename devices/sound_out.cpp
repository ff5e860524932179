#include "devices/sound_out.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace devices {

namespace {

struct SoundState {
  std::shared_ptr<audio::Output> device;
  std::array<std::shared_ptr<SoundBuffer>, 7> slots;  // 1..6
  // every buffer made and still held (the slots, the main window's side tone, the zero-beat
  // tone): they follow the device to the next one opened
  std::vector<std::weak_ptr<SoundBuffer>> made;
  bool reported = false;  // the failure message was shown since the last success
  ~SoundState() {
    for (auto& s : slots) s.reset();  // the buffers go before their device
    device.reset();
  }
};

SoundState& State() {
  static SoundState s;
  return s;
}

void Made(const std::shared_ptr<SoundBuffer>& buffer) {
  auto& made = State().made;
  std::erase_if(made, [](const auto& b) { return b.expired(); });
  made.push_back(buffer);
}

void SoundCardError(const std::string& why) {
  SoundState& s = State();
  if (!why.empty()) ui::Note("sound output: " + why);
  if (s.reported) return;
  s.reported = true;
  ui::MsgBox("Error accessing sound card");
  clk::DoEvents();
}

// A sample refused for its length, said once for each file as it is (it is loaded at every
// move of the tone slider).
void RefusedOnce(const std::string& path, const std::string& why) {
  static std::set<std::string> said;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto when = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
  if (!said.insert(path + "|" + std::to_string(size) + "|" + std::to_string(when)).second) return;
  ui::MsgBox(path + ": " + why + "; the program's own side tone is used.", ui::vbOKOnly | ui::vbExclamation);
}

std::vector<int16_t> SideToneSamples() {
  constexpr int kCycles = 100, kLength = 5442;  // 22050 x 100 / 5442 = 405.18 Hz
  std::vector<int16_t> pcm(kLength);
  for (int i = 0; i < kLength; ++i)
    pcm[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * kCycles * i / kLength)));
  return pcm;
}

}  // namespace

SoundBuffer::SoundBuffer(std::string file, std::shared_ptr<audio::Buffer> buffer)
    : file_(std::move(file)), buffer_(std::move(buffer)) {}
void SoundBuffer::Play(int flags) { buffer_->Play((flags & 1) != 0); }
void SoundBuffer::Stop() { buffer_->Stop(); }
void SoundBuffer::SetVolume(int volume) { buffer_->SetVolume(volume); }
void SoundBuffer::SetFrequency(double hz) { buffer_->SetFrequency(vb::RoundHalfEven(hz)); }
double SoundBuffer::Rate() const { return buffer_->Frequency(); }
bool SoundBuffer::Playing() const { return buffer_->Playing(); }
bool SoundBuffer::Looping() const { return buffer_->Looping(); }
int SoundBuffer::Volume() const { return buffer_->Volume(); }

std::string BuiltInSideToneFile() { return audio::MakeWave(SideToneSamples(), 22050); }

std::shared_ptr<const audio::Wave> BuiltInSideTone() {
  static const std::shared_ptr<const audio::Wave> wave =
      std::make_shared<const audio::Wave>(*audio::ParseWave(BuiltInSideToneFile()));
  return wave;
}

void OpenSoundDevice(const std::function<int(const std::vector<audio::Device>&)>& choose) {
  std::string why;
  try {
    const std::vector<audio::Device> devices = audio::OutputDevices();
    const int chosen = choose(devices);
    if (chosen < 0 || chosen >= static_cast<int>(devices.size())) throw std::out_of_range("no device number " + std::to_string(chosen));
    const std::string& name = devices[static_cast<size_t>(chosen)].name;
    SoundState& s = State();
    // the same device stays open, unless it failed (a card unplugged and back is opened anew)
    if (s.device && s.device->Name() == name && s.device->Problem().empty()) return;
    // A hardware device opens once at a time: the current one is let go first, though
    // buffers of it are still held. What was made on it goes on on the device opened; when
    // the chosen one cannot be, a current one that worked is opened again.
    const std::shared_ptr<audio::Output> old = std::move(s.device);
    const bool worked = old && old->Problem().empty();
    if (old) old->Close();
    auto device = audio::Output::Open(name, &why);
    if (!device && worked) device = audio::Output::Open(old->Name());
    if (device) {
      for (const auto& made : s.made)
        if (auto b = made.lock()) b->Audio().MoveTo(*device);
      s.device = device;
    }
    if (!device || device->Name() != name) throw std::runtime_error(why);
    s.reported = false;
  } catch (const std::exception& e) {
    SoundCardError(e.what());
  }
}

std::shared_ptr<SoundBuffer> LoadWaveBuffer(std::string_view file, int slot, double rate) {
  if (slot < 1 || slot > 6) return nullptr;
  SoundState& s = State();
  std::shared_ptr<const audio::Wave> wave;
  std::string path, why;
  const bool sideTone = vb::UCase(file) == "CW.WAV";
  if (files::Exists(file)) {
    path = files::Resolve(file).string();
    auto reader = audio::WaveReader::Open(path, &why);
    if (reader && reader->Seconds() > kMaxSampleSeconds) {
      why = "the sample is longer than " + vb::CStr(kMaxSampleSeconds) + " seconds";
      if (sideTone) {  // the program's own tone instead
        RefusedOnce(path, why);
        wave = BuiltInSideTone();
        path.clear();
      }
    } else if (reader) {
      if (auto w = audio::ReadWave(*reader, &why)) wave = std::make_shared<const audio::Wave>(std::move(*w));
    }
    if (!wave) why = path + ": " + why;
  } else if (sideTone) {
    wave = BuiltInSideTone();
  } else {
    why = std::string(file) + ": no such file";
  }
  const std::string failed = s.device ? s.device->Problem() : std::string();
  if (!s.device || !failed.empty() || !wave) {
    SoundCardError(!s.device ? std::string() : !failed.empty() ? failed : why);
    return nullptr;
  }
  auto buffer = std::make_shared<SoundBuffer>(path.empty() ? std::string(file) : path, s.device->CreateBuffer(wave));
  buffer->SetFrequency(rate);
  s.slots[static_cast<size_t>(slot)] = buffer;
  Made(buffer);
  s.reported = false;
  return buffer;
}

std::shared_ptr<SoundBuffer> PlayWave(std::shared_ptr<const audio::Wave> wave, bool looping) {
  SoundState& s = State();
  if (!s.device || !s.device->Problem().empty() || !wave) return nullptr;
  auto buffer = std::make_shared<SoundBuffer>(std::string(), s.device->CreateBuffer(std::move(wave)));
  buffer->Play(looping ? 1 : 0);
  Made(buffer);
  return buffer;
}

std::shared_ptr<SoundBuffer> PlayPcm(const std::vector<int16_t>& pcm, int rate, bool looping) {
  if (!State().device || rate <= 0) return nullptr;
  auto wave = std::make_shared<audio::Wave>();
  wave->rate = rate;
  wave->samples.reserve(pcm.size());
  for (int16_t v : pcm) wave->samples.push_back(static_cast<float>(v) / 32768.0f);
  return PlayWave(std::move(wave), looping);
}

std::shared_ptr<SoundBuffer> SideToneBuffer(int slot) {
  if (slot < 1 || slot > 6) return nullptr;
  return State().slots[static_cast<size_t>(slot)];
}

std::shared_ptr<audio::Output> SoundDevice() { return State().device; }

void ResetSound() {
  SoundState& s = State();
  for (auto& slot : s.slots) slot.reset();
  s.made.clear();
  s.device.reset();
  s.reported = false;
}

}  // namespace devices
