#pragma once
// A step whose failure is passed over, so the next step runs (the original's procedures
// run with errors resumed at the next statement).
#include <exception>

namespace vb {

template <class Fn>
void ResumeNext(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception&) {
  }
}

}  // namespace vb
