// Starting the built programs from a test: in a directory, with extra environment entries, and
// waiting for them with a bound so that a hung program fails the test instead of stalling it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zemtest {

struct ChildEnd {
  bool exited = false;    // ended through exit (not a signal, not the bound)
  int status = -1;        // its exit status when it exited
  bool timedOut = false;  // still running at the bound, and killed
};

// Starts `argv` (argv[0] is the program's path) with `dir` as its current directory and
// `environment` ("NAME=value", or "NAME" to remove it) applied to this process's environment.
// Standard input is /dev/null; standard output and error go to `logPath` when it is not empty.
pid_t StartChild(const std::vector<std::string>& argv, const std::string& dir,
                 const std::vector<std::string>& environment, const std::string& logPath = "");

// Waits until the child ends or `bound_s` seconds have passed (then it is killed).
ChildEnd WaitChild(pid_t pid, double bound_s);

// StartChild and WaitChild in one.
ChildEnd RunChild(const std::vector<std::string>& argv, const std::string& dir,
                  const std::vector<std::string>& environment, double bound_s,
                  const std::string& logPath = "");

// The path of a program of that name on PATH, or "" when there is none.
std::string FindProgram(const std::string& name);

}  // namespace zemtest
