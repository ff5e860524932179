#pragma once
// Bounds for test waits on something that must happen. A bound only guards a hang: the wait
// ends as soon as its condition holds, so a passing test is no slower for it. They are set
// for the sanitizer build on a loaded 2-core machine (its leak check alone can take 10 s at
// a process end). A wait that expects nothing to come keeps its own short time instead.
namespace bounds {

inline constexpr double kProcessEnd = 60;    // seconds: a process ends (after exit, kill or a signal)
inline constexpr double kProcessStart = 30;  // a process starts
inline constexpr double kStartUp = 60;       // the whole program starts up and reports it is ready
inline constexpr double kEvent = 30;         // a reply, bytes on a line, an event, a child's output

// The same in milliseconds, for Qt's waits.
constexpr int Ms(double seconds) { return static_cast<int>(seconds * 1000); }

}  // namespace bounds
