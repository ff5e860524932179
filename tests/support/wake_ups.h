#pragma once
// Wake-ups of the process's other threads: their voluntary context switches (each one a
// thread that slept and was woken), read from /proc. Painting and analysis on the UI thread
// alone wake no other thread: a count that grows while the UI thread works means it handed
// work to another thread (and waited for it).
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>

namespace wakeups {

using Counts = std::map<long, long long>;  // thread id -> voluntary context switches

// Each thread's count so far, the calling thread left out.
inline Counts OtherThreads() {
  Counts counts;
  const long self = static_cast<long>(::syscall(SYS_gettid));
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    const long id = std::atol(task.path().filename().c_str());
    if (id == self) continue;
    std::FILE* f = std::fopen((task.path() / "status").c_str(), "r");
    if (!f) continue;
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0) counts[id] = std::atoll(line + 24);
    std::fclose(f);
  }
  return counts;
}

// How often the other threads were woken since `before` (a thread started since counts
// whole; one that has ended is left out).
inline long long WokenSince(const Counts& before) {
  long long n = 0;
  for (const auto& [id, count] : OtherThreads()) {
    const auto was = before.find(id);
    n += count - (was == before.end() ? 0 : was->second);
  }
  return n;
}

// The other threads' counts once they have gone quiet: work handed out before (a window's
// first paint shared out to the painter's pool) may still be finishing on a busy machine.
// Quiet means no count moved over a few rounds of `settle` (e.g. processing events) and a
// short sleep; after 100 rounds the counts are taken as they stand.
template <typename Settle>
Counts OtherThreadsQuiet(Settle settle) {
  Counts counts = OtherThreads();
  for (int round = 0, still = 0; round < 100 && still < 3; ++round) {
    settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Counts now = OtherThreads();
    still = now == counts ? still + 1 : 0;
    counts = std::move(now);
  }
  return counts;
}

// A thread of the system may wake now and then on its own (a pool's idle timer); handing
// work to other threads wakes them dozens of times.
constexpr long long kStray = 3;

}  // namespace wakeups
