#pragma once
// Another program at the files of a test's working folder: the sqlite3 tool writing a
// database while the program holds it open, and a watch on a FIFO that tells whether a
// reader got stuck in its open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace otherprogram {

// Runs SQL statements in the sqlite3 tool, as another process, on a database file; its
// output (the rows of a SELECT, "|" between columns), or nothing with the failure added to
// the test.
inline std::string Sqlite(const std::filesystem::path& database, const std::string& sql) {
  const std::filesystem::path script = database.parent_path() / "other-program.sql";
  if (std::FILE* f = std::fopen(script.c_str(), "wb")) {
    std::fputs(".timeout 5000\n", f);
    std::fputs(sql.c_str(), f);
    std::fputs("\n", f);
    std::fclose(f);
  }
  const std::string command = "sqlite3 -bail '" + database.string() + "' < '" + script.string() + "' 2>&1";
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, p)) > 0) out.append(block, n);
    const int status = ::pclose(p);
    if (status != 0) ADD_FAILURE() << "sqlite3 failed (" << status << "): " << out;
  } else {
    ADD_FAILURE() << "sqlite3 cannot be started";
  }
  std::filesystem::remove(script);
  return out;
}

// While it stands, looks again and again whether someone opened the FIFO to read and waits
// for a writer; when so, it opens the FIFO to write (the reader then reads an empty file and
// goes on) and counts it. Stuck() after the work: how often a reader was stuck.
class FifoWatch {
 public:
  explicit FifoWatch(std::filesystem::path fifo) : fifo_(std::move(fifo)), thread_([this] { Watch(); }) {}
  ~FifoWatch() {
    done_ = true;
    thread_.join();
  }
  int Stuck() const { return stuck_; }

 private:
  void Watch() {
    while (!done_) {
      // succeeds only while a reader waits in its open
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ++stuck_;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::filesystem::path fifo_;
  std::atomic<bool> done_{false};
  std::atomic<int> stuck_{0};
  std::thread thread_;
};

}  // namespace otherprogram
