#pragma once
// A rig port that keeps what was written to it.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rig/port.h"

namespace rig::testing {

class RecordingPort : public Port {
 public:
  bool Open = true;
  bool Selected = true;  // the selected rig port: ready while open
  // Paced writes wait (as behind a busy line) until Release; plain writes queue behind them.
  bool Hold = false;
  std::vector<std::string> Writes;  // one entry per write that went out

  struct Waiting {
    std::string key;  // "" for a plain write
    std::string bytes;
    std::function<void()> written;
  };
  std::vector<Waiting> Held;

  bool Ready() const override { return Open && Selected; }
  bool IsOpen() const override { return Open; }
  void Write(std::string_view bytes) override {
    if (!Held.empty()) {
      Held.push_back({{}, std::string(bytes), {}});
      return;
    }
    Writes.emplace_back(bytes);
  }
  void WriteLatest(std::string_view key, std::string_view bytes, std::function<void()> written) override {
    std::erase_if(Held, [&](const Waiting& w) { return !w.key.empty() && w.key == key; });
    if (Hold || !Held.empty()) {
      Held.push_back({std::string(key), std::string(bytes), std::move(written)});
      return;
    }
    Writes.emplace_back(bytes);
    if (written) written();
  }
  // The line is free: what waits goes out in order.
  void Release() {
    Hold = false;
    std::vector<Waiting> out = std::move(Held);
    Held.clear();
    for (Waiting& w : out) {
      Writes.push_back(std::move(w.bytes));
      if (w.written) w.written();
    }
  }
  std::string All() const {
    std::string all;
    for (const auto& w : Writes) all += w;
    return all;
  }
};

}  // namespace rig::testing
