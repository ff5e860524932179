#include "rigdb/work_pace.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files/files.h"

namespace rigdb {

WorkPace::WorkPace(ui::Form* window, widgets::ProgressBar* bar, long total)
    : hasWindow_(window != nullptr),
      window_(window),
      bar_(bar),
      total_(std::max(total, 1L)),
      start_(clk::Monotonic()),
      lastYield_(start_) {}

WorkPace::~WorkPace() {
  if (bar_ && !(hasWindow_ && !window_)) bar_->Visible = false;
}

void WorkPace::SetTotal(long total) { total_ = std::max(total, 1L); }

bool WorkPace::Step(long done, const std::function<void()>& show) {
  const double now = clk::Monotonic();
  if (++rowsSinceYield_ < kRows && now - lastYield_ < kSlice) return true;
  if (Gone()) return false;
  if (show) show();
  if (bar_ && now - start_ >= kShowAfter) {
    // the bar counts in steps the control holds whatever the total
    const double part = std::clamp(static_cast<double>(done) / static_cast<double>(total_), 0.0, 1.0);
    bar_->Max = 1000;
    bar_->Value = static_cast<int>(part * 1000);
    bar_->Visible = true;
  }
  clk::DoEvents();
  rowsSinceYield_ = 0;
  lastYield_ = clk::Monotonic();
  return !Gone();
}

long FileBytes(std::string_view name) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(files::Resolve(name), ec);
  return ec ? 0 : static_cast<long>(n);
}

void ReleaseFreeMemory() {
  // from the event loop: by then the caller's rows and a window it closed are gone too
  clk::After(0, [] { ::malloc_trim(0); });
}

}  // namespace rigdb
