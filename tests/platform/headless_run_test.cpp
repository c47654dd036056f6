// How the headless backend ends a run: exit, hand-off to a program of the current directory,
// and the time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;
namespace headless = platform::headless;

// Runs the body and returns the status carried by the RunEnded it throws. A body that returns
// normally records a failure and gives -1.
template <typename Body>
int StatusOf(Body body) {
  try {
    body();
  } catch (const headless::RunEnded& ended) {
    return ended.status;
  }
  ADD_FAILURE() << "the run did not end";
  return -1;
}

void WriteScript(const std::string& name, const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is made executable and run.
  std::ofstream(name) << text;
  fs::permissions(name, fs::perms::owner_all);
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::PlatformStartRun(); }
  // The tests depend on this directory being the current one: TOKSTUB is copied to its path but
  // started as ./TOKSTUB, and args.txt is read by bare name.
  zemtest::TempDir dir;
};

TEST_F(HeadlessRunTest, ExitEndsTheRunWithItsStatus) {
  EXPECT_EQ(StatusOf([] { platform::PlatformExit(3); }), 3);
  EXPECT_FALSE(headless::HandedOff());
}

TEST_F(HeadlessRunTest, AHandOffRunsTheProgramAndEndsWithItsStatus) {
  zemtest::CopyTokstub(dir.path());
  EXPECT_EQ(StatusOf([] { platform::ReplaceProgram("TOKSTUB"); }), 0);
  EXPECT_TRUE(headless::HandedOff());
  EXPECT_EQ(headless::HandOffProgram(), "./TOKSTUB");

  platform::PlatformStartRun();
  EXPECT_FALSE(headless::HandedOff());
  // The program gets no arguments and runs in the same directory.
  WriteScript("OTHER", "#!/bin/sh\necho \"$#\" > args.txt\nexit 7\n");
  // Status 7 differs from the 0 of the first hand-off, so a stale result cannot pass.
  EXPECT_EQ(StatusOf([] { platform::ReplaceProgram("OTHER"); }), 7);
  std::string args;
  std::ifstream("args.txt") >> args;
  EXPECT_EQ(args, "0");
}

TEST_F(HeadlessRunTest, TheTimeLimitEndsARunThatNeverWaits) {
  headless::SetVirtualTimeLimit(2.0);
  platform::ScreenSelectMode();
  // The loop has no exit of its own. Each line drawn moves the virtual clock on, and passing 2.0
  // seconds is what throws out of it.
  EXPECT_EQ(StatusOf([] {
              for (;;) platform::Line(0, 0, 10, 10, 3);
            }),
            headless::kTimeLimitStatus);
  // The limit is put back before the checks so that it does not stay in force, and
  // TimeLimitReached must still report the run that has just ended.
  headless::SetVirtualTimeLimit(0);
  EXPECT_TRUE(headless::TimeLimitReached());
  EXPECT_LT(platform::pacing::VirtualSeconds(), 2.1);
}

}  // namespace
