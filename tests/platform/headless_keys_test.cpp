// The headless key script: what a key is, when it is delivered, and how the run ends without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

namespace headless = platform::headless;
using platform::KeyKind;
using platform::KeyPress;

// Runs a sequence of steps: 'p' polls (the result is appended to the returned text as the key's
// code, or '.' for none), 'd' draws a pixel.
std::string Drive(const std::string& steps) {
  // Poll state lives in the platform and not here, so a later call carries on where the last one
  // stopped: Drive("p") twice polls the same way as Drive("pp").
  std::string got;
  for (const char step : steps) {
    if (step == 'd') {
      platform::SetPixel(1, 1, 2);
      continue;
    }
    const KeyPress key = platform::KeyPoll();
    // Only the code is kept, so an extended key and a character with the same code look alike in
    // the text. Tests that care about the kind call KeyPoll themselves.
    got += key.kind == KeyKind::kNone ? '.' : static_cast<char>(key.code);
  }
  return got;
}

class HeadlessKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::PlatformStartRun(); }
  // Observers set by the tests capture a local counter by reference. Removing them here keeps a
  // later key wait from writing to a counter that no longer exists.
  void TearDown() override { headless::SetKeyWaitObserver({}); }
};

TEST_F(HeadlessKeysTest, TokensNameTheKeysTheViewerGets) {
  const struct {
    const char* token;
    KeyPress key;
  } cases[] = {
      {"UP", {KeyKind::kExtended, platform::kScanUp}},
      {"DOWN", {KeyKind::kExtended, platform::kScanDown}},
      {"LEFT", {KeyKind::kExtended, platform::kScanLeft}},
      {"RIGHT", {KeyKind::kExtended, platform::kScanRight}},
      {"ENTER", {KeyKind::kCharacter, 13}},
      {"ESC", {KeyKind::kCharacter, 27}},
      {"SPACE", {KeyKind::kCharacter, 32}},
      {"p", {KeyKind::kCharacter, 'p'}},
      {"P", {KeyKind::kCharacter, 'P'}},
      {"@", {KeyKind::kCharacter, '@'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    platform::PlatformStartRun();
    ASSERT_TRUE(headless::SetKeyScript(c.token));
    // The first poll comes back empty even though a key is ready, because a key without a poll
    // count goes only to a poll that follows an empty one.
    EXPECT_EQ(platform::KeyPoll().kind, KeyKind::kNone);
    const KeyPress key = platform::KeyPoll();
    EXPECT_EQ(key.kind, c.key.kind);
    EXPECT_EQ(key.code, c.key.code);
  }
}

TEST_F(HeadlessKeysTest, UnknownTokensAreRefusedByName) {
  // Names are case-sensitive, so "Esc" fails where "ESC" works. A count after @ must be a whole
  // number from 1 up, and one bad token refuses the script even after a good one, as in "DOWN x@".
  for (const char* script : {"Esc", "F1", "DOWN x@", "ESC@0", "ESC@-2", "ESC@3x", "\xe9", "ab"}) {
    SCOPED_TRACE(script);
    std::string error;
    EXPECT_FALSE(headless::SetKeyScript(script, &error));
    EXPECT_NE(error, "");
  }
}

TEST_F(HeadlessKeysTest, AKeyGoesOnlyToAPollThatFollowsAnEmptyPollWithNothingDrawnBetween) {
  const struct {
    const char* script;
    const char* steps;
    const char* expected;
  } cases[] = {
      {"a", "pp", ".a"},
      {"a", "pdpdpdp", "...."},  // a combat loop polling between drawings never waits
      {"a", "pdpdpp", "...a"},
      {"a b", "pppdpp", ".a..b"},  // a delivered key is not an empty poll
      {"ESC@3", "pdpdp", "..\x1b"},
      {"ESC@3", "ppp", "..\x1b"},  // not taken early by a waiting poll
      {"a ESC@2 b", "ppdpdpdpp", ".a.\x1b.b"},
      {"TAB b", "ppp", ".b."},  // TAB is taken by the first poll and never delivered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " / " + c.steps);
    platform::PlatformStartRun();
    ASSERT_TRUE(headless::SetKeyScript(c.script));
    // For "a b" with "pppdpp" the polls give nothing, a, nothing because a delivery came just
    // before, nothing because of the drawing, then b. For "a ESC@2 b" the count starts after a, so
    // the second poll from there gets ESC despite the drawing between.
    EXPECT_EQ(Drive(c.steps), c.expected);
  }
}

TEST_F(HeadlessKeysTest, TabHoldsFastForwardUntilTheNextKey) {
  ASSERT_TRUE(headless::SetKeyScript("P TAB ESC"));
  EXPECT_EQ(Drive("pp"), ".P");
  EXPECT_FALSE(platform::backend::FastForward());
  // One poll is enough to take TAB, even straight after a drawing, and it still reports no key.
  EXPECT_EQ(Drive("dp"), ".");
  EXPECT_TRUE(platform::backend::FastForward());
  // The drawings hold ESC back for two polls. The third has nothing drawn before it, gets ESC and
  // so ends fast-forward.
  EXPECT_EQ(Drive("dpdpp"), "..\x1b");
  EXPECT_FALSE(platform::backend::FastForward());
}

TEST_F(HeadlessKeysTest, TheObserverSeesEveryKeyWaitButNotKeysPressedAtAPoll) {
  int waits = 0;
  headless::SetKeyWaitObserver([&waits] { ++waits; });
  ASSERT_TRUE(headless::SetKeyScript("a ESC@2 b"));
  EXPECT_EQ(Drive("pp"), ".a");
  EXPECT_EQ(waits, 1);
  // ESC@2 arrives on the second poll after a, with drawings in between, so it counts as a
  // delivered key but not as a wait.
  EXPECT_EQ(Drive("dpdp"), ".\x1b");
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(Drive("pp"), ".b");
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(headless::KeysDelivered(), 3);
}

int quitCalls = 0;
void QuitWithFive() {
  ++quitCalls;
  platform::PlatformExit(5);
}

int EndOfRunStatus(const std::string& steps) {
  // The end of a run arrives as a RunEnded exception that unwinds through Drive, so the text
  // gathered up to then is lost and only the status is returned. Steps that finish normally record
  // a failure and give -1.
  try {
    Drive(steps);
  } catch (const headless::RunEnded& ended) {
    return ended.status;
  }
  ADD_FAILURE() << "the run did not end";
  return -1;
}

TEST_F(HeadlessKeysTest, AWaitWithTheScriptUsedUpEndsTheRunThroughTheQuitHandler) {
  int waits = 0;
  headless::SetKeyWaitObserver([&waits] { ++waits; });
  ASSERT_TRUE(headless::SetKeyScript("a"));
  platform::SetQuitHandler(QuitWithFive);
  // The counter is global and keeps its value between tests, so it is reset before use.
  quitCalls = 0;
  EXPECT_EQ(Drive("ppdp"), ".a.");  // used up, but nobody waited yet
  EXPECT_FALSE(headless::KeyScriptRanOut());
  // This poll follows the empty one that ended the previous call, with nothing drawn since, so it
  // is a wait. The observer hears of it before the run ends, which makes two waits with the one
  // that got a.
  EXPECT_EQ(EndOfRunStatus("p"), 5);
  EXPECT_EQ(quitCalls, 1);
  EXPECT_TRUE(headless::KeyScriptRanOut());
  EXPECT_EQ(waits, 2);
}

TEST_F(HeadlessKeysTest, WithoutAQuitHandlerTheRunEndsWithStatusZero) {
  // No script is set, so the first poll is merely empty and the second, a wait with nothing left
  // to deliver, ends the run.
  EXPECT_EQ(EndOfRunStatus("pp"), 0);
  EXPECT_TRUE(headless::KeyScriptRanOut());
}

TEST_F(HeadlessKeysTest, AFatalErrorStopStillGetsItsKeyWhenTheScriptIsUsedUp) {
  platform::ReportFatal("Disk not ready");
  // The fatal stop is answered with Enter (13) though no script exists. That happens once: the
  // next wait ends the run.
  EXPECT_EQ(Drive("pp"), ".\r");
  EXPECT_TRUE(headless::KeyScriptRanOut());
  EXPECT_EQ(EndOfRunStatus("pp"), 0);
}

TEST_F(HeadlessKeysTest, ANewRunForgetsTheScriptAndItsState) {
  ASSERT_TRUE(headless::SetKeyScript("a b"));
  EXPECT_EQ(Drive("pp"), ".a");
  platform::PlatformStartRun();
  EXPECT_EQ(headless::KeysDelivered(), 0);
  // Had b survived the restart, the second poll would have returned it and the run would not have
  // ended.
  EXPECT_EQ(EndOfRunStatus("pp"), 0);
}

}  // namespace
