#pragma once
// What the fuzz targets share: the program's surroundings set up once per process (a Qt
// application offscreen, a scratch working folder with the shipped rig database, a test
// clock so that waits end at once, scripted dialogs so that no box waits for a click), the
// main window as the program has it after start-up (timers stopped, no rig port selected,
// so nothing goes to a device), and small helpers for feeding files and serial ports.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <functional>

namespace mainwin {
class RigForm;
}
namespace ui {
class ScriptedDialogs;
}
namespace clk {
class TestClock;
}

namespace fuzz {

// Sets everything up (idempotent); libFuzzer's set-up hook, defined with these helpers,
// calls it before the first input.
void Setup();

// The main window, loaded once; each call destroys the windows unloaded since the last
// input and resets the fields a parser may leave behind
// (display, mode, buffers, locks) and clears the dialogs' record.
mainwin::RigForm& Main();

// The scripted dialogs (message boxes answer their default button).
ui::ScriptedDialogs& Dialogs();

// The test clock in use (time moves when the code yields or a target advances it).
clk::TestClock& Clock();

// Writes a file of the working folder (bytes as given; not flushed to disk, which a
// save of the program does at a cost that would slow the fuzzer down).
void Put(const std::string& name, std::string_view bytes);
void Remove(const std::string& name);

// A serial port number whose device is one side of a pseudo-terminal: Feed writes bytes
// into the other side and serves events until the port holds them (or a bound passes).
class PtyPort {
 public:
  explicit PtyPort(int number);
  ~PtyPort();
  bool Feed(std::string_view bytes, const std::function<int()>& waiting);
  void Drain();  // throws away what the program wrote to the device
 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace fuzz
