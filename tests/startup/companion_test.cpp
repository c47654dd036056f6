/*
 * Starts the companion program as a child process and checks that it ends with status 0, prints
 * nothing and leaves the directory empty. RunTokstub joins the child's two output streams in one
 * pipe, reads it to the end and then collects the exit status.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

extern char** environ;

namespace {

// The status stays -1 when the program cannot be started or does not exit normally.
struct Ended {
  int status = -1;
  std::string output;  // standard output and standard error together
};

Ended RunTokstub(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<std::string> args = {ZEM_TOKSTUB_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete first: growing it afterwards
  // could move them.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, ZEM_TOKSTUB_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its own write end, or the read loop would wait forever for the end of
  // the pipe.
  close(pipeEnds[1]);
  Ended ended;
  if (spawned != 0) {
    close(pipeEnds[0]);
    ADD_FAILURE() << "cannot start " << ZEM_TOKSTUB_PATH;
    return ended;
  }
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) ended.output.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  // Waiting comes after reading, because a child blocked on a full pipe would not end.
  waitpid(pid, &status, 0);
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

TEST(Companion, EndsAtOnceWithStatusZeroPrintingAndWritingNothing) {
  const std::vector<std::vector<std::string>> commandLines = {
      {}, {"--help"}, {"1", "2", "three"}, {""}};
  for (const auto& arguments : commandLines) {
    zemtest::TempDir dir;
    const Ended ended = RunTokstub(arguments);
    EXPECT_EQ(ended.status, 0) << arguments.size() << " arguments";
    EXPECT_EQ(ended.output, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

}  // namespace
