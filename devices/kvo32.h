#pragma once
// The program's side of the keying library KVO32: libKVO32.so is
// loaded and its export SendChar looked up by name at the first call of SendChar, first
// next to the program's executable, then along the system's library path. A missing
// library or entry point is not a crash: the call returns no result and Error() describes
// it (the text names "KVO32", for SendChar1's error report). Every call
// tries to bind again until the library is found; once bound it stays bound (the library
// keeps its ports open for the life of the process and is never unloaded).
//
// The library's own message boxes ("Unable to open Keyer Port", "Unable to open Paddle
// Port") are shown through OnMessage, by default the program's message box.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devices {

class Kvo32 {
 public:
  static constexpr const char* kFileName = "libKVO32.so";

  // The program's way: kFileName next to the executable, then by name on the library path.
  Kvo32();
  // For tests: the file name, the folders to try in order, and whether to try the
  // system's library path after them.
  Kvo32(std::string fileName, std::vector<std::filesystem::path> folders, bool libraryPath);
  ~Kvo32();
  Kvo32(const Kvo32&) = delete;
  Kvo32& operator=(const Kvo32&) = delete;

  // SendChar of the library: tone, speed, character code, KeyingPortCode,
  // output, scale, mode, DTR sense, paddle port, paddle mode and a value the library never
  // reads. The low 16 bits of the library's result, or nullopt when the library or its
  // entry point cannot be found (see Error()). Blocks until the character is sent.
  std::optional<int16_t> SendChar(int16_t tone, int16_t speed, int16_t code, int16_t portCode, int16_t output,
                                  int16_t scale, int16_t mode, int16_t dtrSense, int16_t paddlePort,
                                  int16_t paddleMode, int32_t handle = 0);

  // KVO32_KeyingLineReady of the library: whether the keying line of a KeyingPortCode can be
  // keyed now (the library opens a serial line that is not open). What the library says
  // meanwhile goes to `said` (not to OnMessage); nullopt when the library or the entry
  // point cannot be found (an older library: the line is taken as ready).
  std::optional<bool> KeyingLineReady(int16_t portCode, int16_t dtrSense, std::string* said = nullptr);

  // Binds now if not bound yet; true when SendChar can be called.
  bool Bind();
  bool Bound() const { return sendChar_ != nullptr; }
  // The file that was loaded ("" while not bound).
  const std::string& LoadedPath() const { return loadedPath_; }
  // Why the last bind failed ("" after a call that reached the library).
  const std::string& Error() const { return error_; }

  // The library's message boxes; unset: ui::MsgBox with an OK button.
  std::function<void(std::string_view)> OnMessage;

 private:
  static void MessageTrampoline(const char* text, void* context);
  void* handle_ = nullptr;
  void* sendChar_ = nullptr;
  void* setHook_ = nullptr;
  void* lineReady_ = nullptr;
  std::string fileName_;
  std::vector<std::filesystem::path> folders_;
  bool libraryPath_ = true;
  std::string loadedPath_;
  std::string error_;
};

// The program's one binding (the executable's folder, then the library path).
Kvo32& KeyingLibrary();

// The folder of the running executable ("" when it cannot be read).
std::filesystem::path ExecutableFolder();

}  // namespace devices
