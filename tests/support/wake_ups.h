#pragma once
// Wake-ups of this process: the voluntary context switches of its threads (each one a thread
// that slept and was woken), read from /proc. Painting and analysis on the UI thread alone
// wake no thread: a count that grows while the UI thread works means it handed work to
// another thread and waited for it.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace wakeups {

// The voluntary context switches so far of every thread of the process (the calling one too).
inline long long AllThreads() {
  long long n = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::FILE* f = std::fopen((task.path() / "status").c_str(), "r");
    if (!f) continue;
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0) n += std::atoll(line + 24);
    std::fclose(f);
  }
  return n;
}

}  // namespace wakeups
