#pragma once
// Long work of a window on the user-interface thread, a row at a time: events are served
// every kSlice seconds of clock time (and at least every kRows rows), so that the program
// answers meanwhile, and the window's progress bar shows how far the work is once it has
// run for kShowAfter seconds.
#include <functional>
#include <string_view>

#include "platform/clock/clock.h"
#include "platform/ui/form.h"
#include "widgets/progress_bar.h"

namespace rigdb {

class WorkPace {
 public:
  static constexpr double kSlice = 0.02;
  static constexpr long kRows = 200;
  static constexpr double kShowAfter = 0.3;

  // Without a window the work goes on until the program ends; without a bar nothing shows.
  WorkPace(ui::Form* window, widgets::ProgressBar* bar, long total);
  ~WorkPace();  // hides the bar (when its window is still there)
  WorkPace(const WorkPace&) = delete;
  WorkPace& operator=(const WorkPace&) = delete;

  // The total, when it is known only later (after a file is read).
  void SetTotal(long total);
  // After `done` of the total: serves events when due, first calling `show` (the window
  // draws where the work is only when it can be seen). False when the work has to stop: its
  // window was closed meanwhile, or the program is ending.
  bool Step(long done, const std::function<void()>& show = {});

 private:
  bool Gone() const { return (hasWindow_ && !window_) || clk::ShuttingDown(); }

  bool hasWindow_;
  ui::FormRef<ui::Form> window_;
  widgets::ProgressBar* bar_;
  long total_;
  double start_;
  double lastYield_;
  long rowsSinceYield_ = 0;
};

// The size of a file of the working folder in bytes (0 when it cannot be read), for the
// total of a work that reads it.
long FileBytes(std::string_view name);

// Hands the memory that a long work freed back to the system once the event loop runs
// again, so that the program does not go on holding what a large import or export needed
// for a while.
void ReleaseFreeMemory();

}  // namespace rigdb
