#include "keying/sound_out.h"

#include <array>
#include <fstream>

#include "platform/files/files.h"

namespace keying {

namespace {

std::array<std::shared_ptr<SoundBuffer>, 7> slots;  // 1..6

bool IsWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12] = {};
  if (!in.read(head, sizeof head)) return false;
  return std::string_view(head, 4) == "RIFF" && std::string_view(head + 8, 4) == "WAVE";
}

}  // namespace

void OpenSoundDevice(ui::Form&) {}

std::shared_ptr<SoundBuffer> LoadWaveBuffer(std::string_view file, int slot, double rate) {
  if (slot < 1 || slot > 6) return nullptr;
  if (!files::Exists(file)) return nullptr;
  const std::string path = files::Resolve(file).string();
  if (!IsWave(path)) return nullptr;
  slots[slot] = std::make_shared<SoundBuffer>(path, rate);
  return slots[slot];
}

std::shared_ptr<SoundBuffer> SideToneBuffer(int slot) {
  if (slot < 1 || slot > 6) return nullptr;
  return slots[slot];
}

}  // namespace keying
