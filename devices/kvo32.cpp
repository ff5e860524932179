/*
 * Loads the keying library at run time and forwards calls to it through entry points found by
 * name. SendChar and KeyingLineReady both go through Bind first, which does its work only until
 * the SendChar symbol has been found. The library's messages come back through one static
 * trampoline, which uses the context pointer to reach the object that set the hook last.
 */
#include "devices/kvo32.h"

#include <dlfcn.h>

#define KVO32_TYPES_ONLY
#include "keyer_lib/kvo32.h"
#include "platform/ui/dialogs.h"

namespace devices {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

Kvo32::Kvo32() : fileName_(kFileName), libraryPath_(true) {
  std::filesystem::path here = ExecutableFolder();
  // An empty folder would only yield the bare file name, which dlopen looks up on the library path
  // anyway.
  if (!here.empty()) folders_.push_back(here);
}

Kvo32::Kvo32(std::string fileName, std::vector<std::filesystem::path> folders, bool libraryPath)
    : fileName_(std::move(fileName)), folders_(std::move(folders)), libraryPath_(libraryPath) {}

Kvo32::~Kvo32() {
  // Take the hook back if it is ours; the library itself stays loaded (its ports stay open
  // until the process ends).
  if (setHook_) reinterpret_cast<KVO32_SetMessageHookFn>(setHook_)(nullptr, nullptr);
}

bool Kvo32::Bind() {
  if (sendChar_) return true;
  std::string why;
  // A library that loaded but has no SendChar stays in handle_, so a later call repeats only the
  // symbol lookup, not the search through the folders.
  if (!handle_) {
    std::vector<std::string> tries;
    for (const auto& folder : folders_) tries.push_back((folder / fileName_).string());
    if (libraryPath_) tries.push_back(fileName_);  // the system's library path
    for (const std::string& path : tries) {
      ::dlerror();
      handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle_) {
        loadedPath_ = path;
        break;
      }
      // Read before the next attempt, which would replace the text; the reasons of all failed
      // paths are joined into one message.
      const char* e = ::dlerror();
      if (!why.empty()) why += "; ";
      why += e ? e : path + ": cannot be loaded";
    }
    if (!handle_) {
      error_ = "The keying library KVO32 (" + fileName_ + ") cannot be found or loaded: " + why;
      return false;
    }
  }
  ::dlerror();
  void* sym = ::dlsym(handle_, "SendChar");
  if (!sym) {
    error_ = "The keying library KVO32 (" + loadedPath_ + ") has no entry point SendChar";
    return false;
  }
  sendChar_ = sym;
  setHook_ = ::dlsym(handle_, "KVO32_SetMessageHook");  // optional
  lineReady_ = ::dlsym(handle_, "KVO32_KeyingLineReady");  // optional
  if (setHook_) reinterpret_cast<KVO32_SetMessageHookFn>(setHook_)(&Kvo32::MessageTrampoline, this);
  error_.clear();
  return true;
}

std::optional<int16_t> Kvo32::SendChar(int16_t tone, int16_t speed, int16_t code, int16_t portCode, int16_t output,
                                       int16_t scale, int16_t mode, int16_t dtrSense, int16_t paddlePort,
                                       int16_t paddleMode, int32_t handle) {
  if (!Bind()) return std::nullopt;
  // the hook follows the binding that calls (tests may hold several)
  if (setHook_) reinterpret_cast<KVO32_SetMessageHookFn>(setHook_)(&Kvo32::MessageTrampoline, this);
  int32_t r = reinterpret_cast<KVO32_SendCharFn>(sendChar_)(tone, speed, code, portCode, output, scale, mode,
                                                             dtrSense, paddlePort, paddleMode, handle);
  // Going through unsigned types keeps the low bits as they are: 65535 becomes -1 and 65536
  // becomes 0.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(r) & 0xFFFF));
}

std::optional<bool> Kvo32::KeyingLineReady(int16_t portCode, int16_t dtrSense, std::string* said) {
  if (!Bind() || !lineReady_) return std::nullopt;
  // what the library says while it tries the line is the caller's to say
  auto saved = std::move(OnMessage);
  // Each message replaces the one before, so said ends up with the last one; with a null said the
  // text is dropped.
  OnMessage = [said](std::string_view text) {
    if (said) *said = std::string(text);
  };
  if (setHook_) reinterpret_cast<KVO32_SetMessageHookFn>(setHook_)(&Kvo32::MessageTrampoline, this);
  const bool ready = reinterpret_cast<KVO32_KeyingLineReadyFn>(lineReady_)(portCode, dtrSense) != 0;
  OnMessage = std::move(saved);
  return ready;
}

void Kvo32::MessageTrampoline(const char* text, void* context) {
  auto* self = static_cast<Kvo32*>(context);
  std::string_view t = text ? text : "";
  if (self && self->OnMessage) self->OnMessage(t);
  else ui::MsgBox(t);
}

Kvo32& KeyingLibrary() {
  // Built at the first call, which loads nothing yet; the library is opened by the first Bind.
  static Kvo32 library;
  return library;
}

}  // namespace devices
