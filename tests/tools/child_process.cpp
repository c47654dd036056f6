/*
 * Starts a program in a child process and waits for it under a time limit. The pid from the start
 * goes to one wait, which collects the child's end; after that the number may belong to another
 * process. Failures on the way come back as a default result or as exit status 126 or 127.
 */
#include "tests/tools/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace zemtest {

pid_t StartChild(const std::vector<std::string>& argv, const std::string& dir,
                 const std::vector<std::string>& environment, const std::string& logPath) {
  const pid_t pid = fork();
  // The parent leaves here, and so does a failed fork with -1, which WaitChild answers with a
  // default result.
  if (pid != 0) return pid;
  // The child: only async-signal-safe work from here on, then exec.
  // It goes when the test goes, even when the test dies.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Changing directory comes first, so a relative log path or program path is resolved inside dir.
  if (chdir(dir.c_str()) != 0) _exit(126);
  const int input = open("/dev/null", O_RDONLY);
  if (input >= 0) dup2(input, STDIN_FILENO);
  if (!logPath.empty()) {
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
  }
  for (const std::string& entry : environment) {
    if (entry.find('=') == std::string::npos) {
      unsetenv(entry.c_str());
    } else {
      // putenv keeps the pointer instead of copying, so the strings must stay alive until exec.
      putenv(const_cast<char*>(entry.c_str()));
    }
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

ChildEnd WaitChild(pid_t pid, double bound_s) {
  ChildEnd end;
  if (pid <= 0) return end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_s);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return end;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The blocking wait collects the killed child, so no zombie stays behind.
      waitpid(pid, &status, 0);
      end.timedOut = true;
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Death by a signal leaves exited false and status at -1.
  if (WIFEXITED(status)) {
    end.exited = true;
    end.status = WEXITSTATUS(status);
  }
  return end;
}

ChildEnd RunChild(const std::vector<std::string>& argv, const std::string& dir,
                  const std::vector<std::string>& environment, double bound_s,
                  const std::string& logPath) {
  return WaitChild(StartChild(argv, dir, environment, logPath), bound_s);
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace zemtest
