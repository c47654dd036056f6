// The tone schedule: what the pacing model puts into it for the viewer's own sounds, how its
// entries meet, and that fast-forward adds nothing.
#include "platform/common/tone_schedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "viewer/presentation/macros.h"
#include "viewer/startup/fresh_run.h"

namespace {

namespace schedule = platform::tone_schedule;
using schedule::kTicksPerPeriod;

// Taking removes the entries, so a second call returns only what was scheduled after the first.
std::vector<schedule::Entry> TakeAll() {
  std::vector<schedule::Entry> entries;
  schedule::Entry entry;
  while (schedule::Take(entry)) entries.push_back(entry);
  return entries;
}

// The tests count exact entries, so each begins with a run of its own.
class ToneScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zem::StartFreshRun(
        {.stage = zem::FreshRunStage::kState, .pacing = zem::FreshRunPacing::kAsSet});
    platform::ScreenSelectMode();
  }
};

TEST_F(ToneScheduleTest, NotesOfOneStringMeetOnTheTickAndRestsAreEntriesOfTheirOwn) {
  platform::Line(0, 0, 100, 0, 3);  // the clock is somewhere inside a frame
  zem::PlayMusicMacro("l64t255o4ab");
  zem::PlayMusicMacro("l64t255mso3f");  // staccato from here on
  zem::PlayMusicMacro("l64t255o4ab");
  const std::vector<schedule::Entry> entries = TakeAll();
  struct Expected {
    int frequencyHz;
    int periods;
  };
  // The first string plays two notes of 6 periods with no rest. From "ms" on, a note splits into 4
  // periods of sound and 1 of silence, and the third string keeps that although it does not ask
  // for it. That makes 2 + 2 + 4 = 8 entries.
  const Expected expected[] = {{1760, 6}, {1976, 6}, {699, 4},  {0, 1},
                               {1760, 4}, {0, 1},    {1976, 4}, {0, 1}};
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].frequencyHz, expected[i].frequencyHz);
    EXPECT_EQ(entries[i].lengthTicks, expected[i].periods * kTicksPerPeriod);
    if (i > 0) {
      // Entries must meet to the tick, also where one string ends and the next begins, since
      // nothing moves the clock between the calls.
      EXPECT_EQ(entries[i].startTicks, entries[i - 1].startTicks + entries[i - 1].lengthTicks);
    }
  }
  // The first entry is tied to the clock: it starts at the logged start time of the first tone,
  // turned into ticks.
  EXPECT_EQ(entries.front().startTicks,
            schedule::TicksAt(platform::headless::Tones()[0].startSeconds));
  // The end of the schedule is still known after all its entries have been taken.
  EXPECT_EQ(schedule::EndTicks(), entries.back().startTicks + entries.back().lengthTicks);
}

TEST_F(ToneScheduleTest, WhatHappensBetweenTwoTonesIsTheClocksGap) {
  struct Case {
    const char* what;
    void (*between)();
  };
  const Case cases[] = {
      {"a line", [] { platform::Line(0, 0, 300, 200, 5); }},
      {"a busy pause", [] { platform::BusyPause(800); }},
      {"a palette change", [] { platform::SetPaletteAttribute(3, 0x102030); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ToneSound(1047, 6);
    // The clock has already passed the tone here, so this is the moment the first tone ends.
    const double end = platform::pacing::VirtualSeconds();
    c.between();
    const double next = platform::pacing::VirtualSeconds();
    platform::ToneSound(523, 6);
    const std::vector<schedule::Entry> entries = TakeAll();
    ASSERT_EQ(entries.size(), 2u);
    const int64_t gap = entries[1].startTicks - (entries[0].startTicks + entries[0].lengthTicks);
    EXPECT_GT(gap, 0);
    // One tick of difference is allowed because the clock counts in floating-point seconds and the
    // entries in whole ticks.
    EXPECT_NEAR(static_cast<double>(gap),
                (next - end) * static_cast<double>(schedule::kTicksPerSecond), 1.0);
  }
}

TEST_F(ToneScheduleTest, EntriesFollowOnExactlyFarIntoALongRun) {
  // Hours into a run the clock's seconds have few bits left below the tick; entries that
  // follow on still meet exactly.
  double clock = 3 * 3600.0 + 0.123456789;
  int64_t previousEnd = -1;
  for (int i = 0; i < 1000; ++i) {
    // Lengths go round from 1 to 7 periods and every third entry is a silence: i = 0 is a rest of
    // 1 period, i = 1 is 441 Hz for 2.
    const int periods = 1 + i % 7;
    schedule::Add(i % 3 == 0 ? 0 : 440 + i, periods, clock);
    // Each addition can round, so the clock drifts a little from the exact sum. The schedule has
    // to join the entries all the same.
    clock += periods * platform::kTimerPeriodSeconds;
    schedule::Entry entry;
    // Each entry is taken at once, so the joining cannot depend on the previous one still waiting
    // in the queue.
    ASSERT_TRUE(schedule::Take(entry));
    if (previousEnd >= 0) {
      ASSERT_EQ(entry.startTicks, previousEnd) << i;
    }
    previousEnd = entry.startTicks + entry.lengthTicks;
  }
}

TEST_F(ToneScheduleTest, FastForwardSchedulesNothingAndNoToneOfNoLength) {
  // A length of zero or below adds no entry, for a tone and for a silence alike.
  platform::ToneSound(880, 0);
  platform::ToneSilence(-2);
  EXPECT_TRUE(TakeAll().empty());
  ASSERT_TRUE(platform::headless::SetKeyScript("TAB"));
  platform::KeyPoll();  // takes TAB: fast-forward is held
  zem::PlayMusicMacro("l64t255o4ab");
  EXPECT_TRUE(TakeAll().empty());
  // The two are the notes a and b, so the calls of no length above are not in the log either.
  EXPECT_EQ(platform::headless::Tones().size(), 2u);  // the log still has them, one period each
}

TEST_F(ToneScheduleTest, UntakenEntriesAreKeptUpToTheCapacityNewestLast) {
  for (int i = 0; i < schedule::kCapacity + 10; ++i) platform::ToneSound(100 + i, 1);
  const std::vector<schedule::Entry> entries = TakeAll();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(schedule::kCapacity));
  // Ten more tones than fit push out the ten oldest, 100 to 109 Hz, which leaves 110 at the front.
  EXPECT_EQ(entries.front().frequencyHz, 110);
  EXPECT_EQ(entries.back().frequencyHz, 100 + schedule::kCapacity + 9);
  platform::PlatformStartRun();
  platform::ToneSound(440, 2);
  const std::vector<schedule::Entry> afresh = TakeAll();
  ASSERT_EQ(afresh.size(), 1u);
  // A new run sets the schedule's time back to zero, so its first tone starts at tick 0.
  EXPECT_EQ(afresh[0].startTicks, 0);
}

}  // namespace
