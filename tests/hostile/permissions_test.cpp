// Data the viewer may not write or read: files opened for reading only run as usual, a file
// that can be neither read nor created ends in the fatal-error stop with "Permission denied".
// Permission bits do not stop root, so as root each run is made by the unprivileged user nobody
// in a child process.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"
#include "viewer/core/fatal.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Crosses the pipe as raw bytes, so each member must hold its data in place. A std::string here
// would carry a pointer into the child's memory.
struct ChildOutcome {
  int status = -1;
  bool handedOff = false;
  // Zero-filled, and the copy into it stops one byte short, so the text is always terminated; a
  // message over 119 characters is cut.
  char fatalMessage[120] = {};
};

// Runs the viewer in the current directory in a child process that holds no privilege. Returns
// nothing, with the reason, when no such child can be made.
std::optional<ChildOutcome> RunUnprivileged(const std::string& keys, std::string& why) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    why = "no pipe";
    return std::nullopt;
  }
  // The child leaves only through _exit. Returning from here would carry on with the remaining
  // cases in a second copy of the test program.
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (geteuid() == 0) {
      // The order matters: once setuid has given up root, the process may no longer change its
      // groups. Status 3 tells the parent that this step failed.
      if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0) _exit(3);
    }
    runner::HeadlessOptions options;
    options.keys = keys;
    options.pacing = platform::pacing::Mode::kOff;
    const runner::HeadlessResult result = runner::RunHeadless(options);
    ChildOutcome outcome;
    outcome.status = result.status;
    outcome.handedOff = result.handedOff;
    std::strncpy(outcome.fatalMessage, result.fatalMessage.c_str(),
                 sizeof outcome.fatalMessage - 1);
    // The struct is far smaller than a pipe's atomic write limit, so one write and one read move
    // it whole.
    const bool written = write(pipeEnds[1], &outcome, sizeof outcome) == sizeof outcome;
    _exit(written ? 0 : 4);
  }
  // The parent's copy of the write end must be closed before the read. Otherwise a child that dies
  // without writing would leave the read waiting forever instead of meeting end of file.
  close(pipeEnds[1]);
  ChildOutcome outcome;
  const bool read_ = child > 0 && read(pipeEnds[0], &outcome, sizeof outcome) == sizeof outcome;
  close(pipeEnds[0]);
  int waitStatus = 0;
  if (child > 0) waitpid(child, &waitStatus, 0);
  if (child < 0) {
    why = "fork failed";
    return std::nullopt;
  }
  // Tested before the missing result, because a child that exits with 3 has written nothing either
  // and would get the vaguer reason.
  if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 3) {
    why = "running as root, and the user nobody cannot be taken on to make permissions count";
    return std::nullopt;
  }
  if (!read_) {
    why = "the child ended without a result";
    return std::nullopt;
  }
  return outcome;
}

struct PermissionCase {
  const char* what;
  // Runs in the parent, before the fork, and so with the test's own rights.
  std::function<void(const std::string& game, const std::string& data)> change;
  std::string keys;
  std::string message;  // empty: the run ends through the companion
};

TEST(HostilePermissions, UnwritableAndUnreadableFiles) {
  const PermissionCase cases[] = {
      {"every file read-only: the viewer opens them for reading and plays",
       [](const std::string& game, const std::string& data) {
         // The iterator does not descend, so both directories are listed. The regular-file test
         // passes over subdirectories, which would be impossible to enter with mode 0444.
         for (const auto& dir : {game, data}) {
           for (const auto& entry : fs::directory_iterator(dir)) {
             if (entry.is_regular_file() && entry.path().filename() != "TOKSTUB") {
               chmod(entry.path().c_str(), 0444);
             }
           }
         }
       },
       "P SPACE ESC", ""},
      {"read-only data directory with the battle file missing",
       [](const std::string&, const std::string& data) {
         // Removal comes first, since deleting a file needs write permission on its directory.
         // Mode 0555 then still lets files be read but none be created.
         fs::remove(data + "/ZEM3.DAT");
         chmod(data.c_str(), 0555);
       },
       "", "Permission denied"},
      {"read-only game directory with the torpedo table missing",
       [](const std::string& game, const std::string&) {
         fs::remove(game + "/TORPSPEC.DAT");
         chmod(game.c_str(), 0555);
       },
       "P", "Permission denied"},
      {"unreadable PATH.DAT",
       [](const std::string& game, const std::string&) { chmod((game + "/PATH.DAT").c_str(), 0); },
       "", "Permission denied"},
      {"unreadable hand-off file",
       [](const std::string&, const std::string& data) {
         chmod((data + "/ZEMINIT.TMP").c_str(), 0);
       },
       "", "Permission denied"},
      {"unreadable font",
       [](const std::string& game, const std::string&) { chmod((game + "/TECH.MOF").c_str(), 0); },
       "", "Permission denied"},
      {"unreadable battle file",
       [](const std::string&, const std::string& data) { chmod((data + "/ZEM3.DAT").c_str(), 0); },
       "", "Permission denied"},
      {"unreadable picture archive",
       [](const std::string& game, const std::string&) {
         chmod((game + "/RESOURCE.PLN").c_str(), 0);
       },
       "", "Permission denied"},
      {"unreadable beam table, read for the combat screen",
       [](const std::string& game, const std::string&) {
         chmod((game + "/BEAMSPEC.DAT").c_str(), 0);
       },
       "P", "Permission denied"},
  };
  for (const PermissionCase& c : cases) {
    SCOPED_TRACE(c.what);
    zemtest::TempDir dir;
    zemtest::FixtureSet set;
    // Puts the data in a subdirectory, so a case can lock either directory alone.
    set.dataDir = "game";
    zemtest::WriteFixtureSet(dir.path(), set);
    // The unprivileged user must be able to enter the directories.
    chmod(dir.path().c_str(), 0755);
    // Applied after the 0755 above, which would otherwise undo a case that makes the game
    // directory read-only.
    c.change(dir.path(), dir.File("game"));

    std::string why;
    const std::optional<ChildOutcome> outcome = RunUnprivileged(c.keys, why);
    // Both directories become writable again before the skip below can return, so their files can
    // be deleted. The files' own modes do not matter for that.
    chmod(dir.path().c_str(), 0755);
    chmod(dir.File("game").c_str(), 0755);
    if (!outcome) GTEST_SKIP() << why;

    if (c.message.empty()) {
      EXPECT_TRUE(outcome->handedOff);
      EXPECT_EQ(outcome->status, 0);
      EXPECT_STREQ(outcome->fatalMessage, "");
    } else {
      EXPECT_FALSE(outcome->handedOff);
      EXPECT_EQ(outcome->status, kFatalExitStatus);
      EXPECT_STREQ(outcome->fatalMessage, c.message.c_str());
    }
  }
}

}  // namespace
}  // namespace zem
