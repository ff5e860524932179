#pragma once
// Running programs, from /proc.
#include <string>
#include <string_view>
#include <vector>

namespace proc {

// Whether a program of that name runs: the name is compared, without regard to case, with
// each process's name (its executable's file name, and the short kernel name) and with the
// last path element of its first argument, split at "/" and "\" (so "C:\Prog\CwSkimmer.exe"
// run under a Windows compatibility layer is found as "CwSkimmer.exe"). Does not yield.
bool IsProcessRunning(std::string_view name);

// The names a process goes by, as compared above (for diagnostics and tests).
std::vector<std::string> ProcessNames(int pid);

}  // namespace proc
