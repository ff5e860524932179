/*
 * Replaces the clock, ports, serial lines, wave volume and message output with in-memory state, so
 * a run takes no real time and touches no hardware. What happens is passed to Record, which stamps
 * a text with the virtual time, appends it to events and then hands it to sink. Within this code
 * time moves only in SleepUntilUs. Serial calls first look their handle up in openPorts; one that
 * isn't open changes nothing and logs nothing.
 */
#include "keyer_lib/recording.h"

#include <cstdio>

namespace kvo32 {

// digits is a minimum width, not a limit: Hex(0xA, 2) gives "0A", but Hex(0x37A, 2) gives "37A".
std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

RecordingBackend::RecordingBackend() = default;

void RecordingBackend::Record(std::string text) {
  events.push_back({now, std::move(text)});
  // The sink gets a reference into events, which the next recorded event or Clear may invalidate,
  // so it must copy what it wants to keep.
  if (sink) sink(events.back());
}

int64_t RecordingBackend::NowUs() {
  ++clockReads;
  return now;
}

void RecordingBackend::SleepUntilUs(int64_t t) {
  if (t > now) now = t;
}

uint16_t RecordingBackend::In(uint16_t port) {
  uint8_t v = 0xFF;
  if (port == 0x379 || port == 0x279) {
    v = statusInput ? statusInput(port, now) : 0xFF;
  } else if (port == 0x378 || port == 0x37A || port == 0x278 || port == 0x27A || port == 0x61) {
    auto it = regs.find(port);
    v = it == regs.end() ? 0 : it->second;
  }
  if (recordReads) Record("in " + Hex(port, 3) + " " + Hex(v, 2));
  return v;
}

void RecordingBackend::Out(uint16_t port, uint8_t value) {
  if (port != 0x379 && port != 0x279) regs[port] = value;  // status registers are read-only
  Record("out " + Hex(port, 3) + " " + Hex(value, 2));
}

bool RecordingBackend::Present(uint16_t port) {
  const char* name = port >= 0x378 && port <= 0x37A ? "LPT1" : port >= 0x278 && port <= 0x27A ? "LPT2" : nullptr;
  // An address outside both ranges, such as 0x61, has no name and counts as present without
  // asking.
  return !name || !present || present(name);
}

int RecordingBackend::Open(const std::string& name, bool idleDtr) {
  if (present && !present(name)) {
    Record("open " + name + " failed");
    return 0;
  }
  // Handles start at 1, which leaves 0 free to mean failure.
  int h = nextHandle_++;
  openPorts[h] = name;
  dtr[name] = idleDtr;
  Record("open " + name + " dtr=" + (idleDtr ? "1" : "0"));
  return h;
}

void RecordingBackend::Close(int handle) {
  auto it = openPorts.find(handle);
  if (it == openPorts.end()) return;
  Record("close " + it->second);
  dtr.erase(it->second);
  // Erased last, since the log text and the dtr key are both read through this iterator.
  openPorts.erase(it);
}

void RecordingBackend::SetDtr(int handle, bool on) {
  auto it = openPorts.find(handle);
  if (it == openPorts.end()) return;
  dtr[it->second] = on;
  Record("dtr " + it->second + " " + (on ? "1" : "0"));
}

void RecordingBackend::DropLinesOnClose(int handle, bool drop) {
  auto it = openPorts.find(handle);
  if (it == openPorts.end()) return;
  Record("hupcl " + it->second + " " + (drop ? "1" : "0"));
}

uint8_t RecordingBackend::ModemStatus(int handle) {
  auto it = openPorts.find(handle);
  if (it == openPorts.end()) return 0;
  uint8_t v = modemInput ? modemInput(it->second, now) : 0;
  if (recordReads) Record("status " + it->second + " " + Hex(v, 2));
  return v;
}

void RecordingBackend::SetWaveVolume(uint32_t volume) { Record("volume " + Hex(volume, 8)); }

void RecordingBackend::Show(std::string_view text) { Record("message " + std::string(text)); }

std::vector<std::string> RecordingBackend::Texts(const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const Event& e : events) {
    bool keep = prefixes.empty();
    for (const std::string& p : prefixes)
      if (e.text.compare(0, p.size(), p) == 0) keep = true;
    if (keep) out.push_back(e.text);
  }
  return out;
}

}  // namespace kvo32
