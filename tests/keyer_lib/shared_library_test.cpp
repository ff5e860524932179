// The built libKVO32.so: its exports, and one dry run through them (KVO32_RECORD), so no
// port or device is touched and no time passes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#define KVO32_TYPES_ONLY
#include "keyer_lib/kvo32.h"

namespace {

using Strings = std::vector<std::string>;

std::vector<std::string> ReadLines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(SharedLibrary, ExportsSendCharSetToneTheMessageHookAndTheLineTestOnly) {
  void* h = ::dlopen(KVO32_BUILT_LIB, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(h, "SendChar"), nullptr);
  EXPECT_NE(::dlsym(h, "SetTone"), nullptr);
  EXPECT_NE(::dlsym(h, "KVO32_SetMessageHook"), nullptr);
  EXPECT_NE(::dlsym(h, "KVO32_KeyingLineReady"), nullptr);
  EXPECT_EQ(::dlsym(h, "Init"), nullptr) << "declared by the program, never exported";
  EXPECT_EQ(::dlsym(h, "_ZN5kvo3212MorsePatternEs"), nullptr) << "the C++ inside stays hidden";
}

TEST(SharedLibrary, DryRunThroughTheExports) {
  char tmpl[] = "/tmp/kvo32-so-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string folder = tmpl;
  const std::string log = folder + "/kvo32.log";
  std::ofstream(folder + "/dev1") << "";
  std::ofstream(folder + "/comports.ini") << "COM1=" << folder << "/dev1\nCOM7=" << folder << "/missing\n";
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);  // the program runs in its working folder
  ::setenv("KVO32_RECORD", log.c_str(), 1);

  void* h = ::dlopen(KVO32_BUILT_LIB, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << ::dlerror();
  auto sendChar = reinterpret_cast<KVO32_SendCharFn>(::dlsym(h, "SendChar"));
  auto setTone = reinterpret_cast<KVO32_SetToneFn>(::dlsym(h, "SetTone"));
  auto setHook = reinterpret_cast<KVO32_SetMessageHookFn>(::dlsym(h, "KVO32_SetMessageHook"));
  ASSERT_TRUE(sendChar && setTone && setHook);
  static Strings messages;
  setHook([](const char* text, void* ctx) { static_cast<Strings*>(ctx)->push_back(text); }, &messages);

  // only the low 16 bits of each argument count; argument 11 is never read
  EXPECT_EQ(sendChar(0x10000 + 700, 20, 0x10000 + 'A', 3, 0, 7000, 0, 0, 0, 0, 0x7fffffff), 0);
  EXPECT_EQ(ReadLines(log), (Strings{"t=0.000 open COM1 dtr=0", "t=0.000 hupcl COM1 1", "t=0.000 dtr COM1 1",
                                     "t=58.000 dtr COM1 0", "t=126.000 dtr COM1 0", "t=126.000 dtr COM1 1",
                                     "t=321.000 dtr COM1 0", "t=516.000 dtr COM1 0"}));

  // code 255 returns the data register: D1 set and held on LPT1
  EXPECT_EQ(sendChar(700, 10, 255, 1, 3, 5000, 1, 0, 0, 0, -1), 2);
  EXPECT_EQ(ReadLines(log).back(), "t=516.000 out 378 02");

  // a keying port that does not exist: the program's hook shows the message once
  EXPECT_EQ(sendChar(700, 20, 'E', 9, 0, 7000, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(sendChar(700, 20, 'E', 9, 0, 7000, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(messages, (Strings{"Unable to open Keyer Port"}));

  // SetTone: one element at the last scale (400 units x 0.00007 x 7000 = 195 ms); the two
  // "E" took 253 ms each after 516 + 3 ms
  size_t before = ReadLines(log).size();
  EXPECT_EQ(setTone(700, 400, 3, 0, 0), 0);
  Strings lines = ReadLines(log);
  ASSERT_GE(lines.size(), before);
  EXPECT_EQ(Strings(lines.begin() + static_cast<long>(before), lines.end()),
            (Strings{"t=1025.000 open COM1 dtr=0", "t=1025.000 hupcl COM1 1", "t=1025.000 dtr COM1 1",
                     "t=1220.000 dtr COM1 0"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "t=519.000 message Unable to open Keyer Port"), lines.end());

  setHook(nullptr, nullptr);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
