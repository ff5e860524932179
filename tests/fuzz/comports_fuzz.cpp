// "comports.ini" as the operator writes it: the program's serial ports and the keying
// library each map COM1..COM8 (and names given to the library) to device paths with it.
#include "keyer_lib/comports.h"
#include "platform/comm/comm_port.h"
#include "platform/files/files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string name = in.ConsumeRandomLengthString(12);
  const std::string settings = in.ConsumeRandomLengthString(24);
  fuzz::Put("comports.ini", in.ConsumeRemainingBytesAsString());
  for (int port = 0; port <= 9; ++port) comm::DevicePath(port);
  const std::string folder = files::WorkingFolder().string();
  for (const char* com : {"COM1", "COM4", "COM8", "com3", "COM9"}) kvo32::ComDevicePath(com, folder);
  kvo32::ComNumber(name);
  kvo32::ComDevicePath(name, folder);
  comm::ParseSettings(settings);
  return 0;
}
