#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/common/pacing.h"
#include "platform/common/tone_schedule.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "viewer/core/state.h"
#include "viewer/presentation/macros.h"
#include "viewer/startup/fresh_run.h"

namespace zem {
namespace {

// One tone or silence as the generator received it; 0 Hz is silence.
struct Sound {
  int hz;
  int periods;
  bool operator==(const Sound&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sound& s) {
  return out << "(" << s.hz << " Hz, " << s.periods << ")";
}

class MusicMacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFreshRun({.stage = FreshRunStage::kState, .pacing = FreshRunPacing::kAsSet});
  }
  // The sounds one string makes.
  static std::vector<Sound> Play(std::string_view macro) {
    platform::headless::ClearTones();
    PlayMusicMacro(macro);
    std::vector<Sound> sounds;
    for (const auto& t : platform::headless::Tones()) sounds.push_back({t.frequencyHz, t.periods});
    return sounds;
  }
};

// The notes of a string at the literals' tempo and length: 6 periods each, or 4 and a silent
// period under staccato.
std::vector<Sound> Notes(const std::vector<int>& hz, bool staccato) {
  std::vector<Sound> out;
  for (int f : hz) {
    out.push_back({f, staccato ? 4 : 6});
    if (staccato) out.push_back({0, 1});
  }
  return out;
}

// Octave 0: C 65, F 87, G 98, A 110, B 123.
const std::vector<int> kHitNotes = {110, 123, 110, 123, 98,  87, 98, 87,  98,  87, 110, 123, 98,
                                    110, 123, 123, 110, 123, 65, 98, 123, 110, 98, 65,  123};
// The destruction tune by letter; its octave is whatever the previous string left.
const char kDestructionLetters[] = "fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb";

std::vector<int> InOctave(const char* letters, const std::vector<int>& cfgab) {
  std::vector<int> out;
  for (const char* p = letters; *p; ++p) {
    switch (*p) {
      case 'c':
        out.push_back(cfgab[0]);
        break;
      case 'f':
        out.push_back(cfgab[1]);
        break;
      case 'g':
        out.push_back(cfgab[2]);
        break;
      case 'a':
        out.push_back(cfgab[3]);
        break;
      case 'b':
        out.push_back(cfgab[4]);
        break;
    }
  }
  return out;
}

const std::vector<int> kOctave0 = {65, 87, 98, 110, 123};
const std::vector<int> kOctave4 = {1047, 1397, 1568, 1760, 1976};
const std::vector<int> kOctave5 = {2093, 2794, 3136, 3520, 3951};

struct LiteralCase {
  const char* macro;
  std::vector<int> hz;
};

TEST_F(MusicMacroTest, EveryLiteralNormalThenStaccato) {
  const std::vector<LiteralCase> cases = {
      {"l64t255o4ab", {1760, 1976}},
      {"l64t255o0ababgfgfgfabgabbabcgbagcb", kHitNotes},
      {"l64t255o5cg", {2093, 3136}},
      {"t255l64o5c", {2093}},
      {"t255l64o4c", {1047}},
      // After the capture alarm's octave 4.
      {"t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb", InOctave(kDestructionLetters, kOctave4)},
  };
  ASSERT_EQ(kHitNotes.size(), 25u);
  ASSERT_EQ(cases.back().hz.size(), 32u);
  for (const bool staccato : {false, true}) {
    ResetGlobalState();
    if (staccato) {
      // The torpedo sound sets staccato for the rest of the run.
      EXPECT_EQ(Play("l64t255mso3f"), Notes({699}, true));
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.macro) + (staccato ? " staccato" : " normal"));
      EXPECT_EQ(Play(c.macro), Notes(c.hz, staccato));
    }
  }
}

TEST_F(MusicMacroTest, DestructionTunePlaysInTheOctaveLeftBefore) {
  Play("l64t255o0ababgfgfgfabgabbabcgbagcb");
  auto sounds = Play("t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb");
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_EQ(sounds[0], (Sound{87, 6}));
  EXPECT_EQ(sounds[1], (Sound{98, 6}));
  EXPECT_EQ(sounds, Notes(InOctave(kDestructionLetters, kOctave0), false));

  Play("t255l64o5c");
  Play("t255l64o4c");
  sounds = Play("t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb");
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_EQ(sounds[0], (Sound{1397, 6}));
  EXPECT_EQ(sounds[1], (Sound{1568, 6}));
}

TEST_F(MusicMacroTest, StartUpStateIsOctaveFourTempo120QuarterNotes) {
  // Tempo 120, length 4, normal: b = 200 units, 175 sounding and 25 silent.
  EXPECT_EQ(Play("a"), (std::vector<Sound>{{1760, 262}, {0, 37}}));
  // Settings outside their ranges are passed over; the state keeps its values.
  EXPECT_EQ(Play("t10l0o9c"), (std::vector<Sound>{{1047, 262}, {0, 37}}));
}

TEST_F(MusicMacroTest, MalformedStringsNeverFailOrHang) {
  const char* const cases[] = {
      "",         "t",  "o", "l", "m", "mx", "a#b-c+", "p4", "n12", "<>", "t255l64o4a99999999",
      "\x01\xff", "zzz"};
  for (const char* macro : cases) {
    SCOPED_TRACE(macro);
    Play(macro);
    EXPECT_GE(musicOctave, 0);
    EXPECT_LE(musicOctave, 6);
    EXPECT_GE(musicTempo, 32);
    EXPECT_GE(musicNoteLength, 1);
  }
}

// Everything a run of strings leaves for the ear and the clock: every tone as the generator
// received it, the tone schedule, the music state after each string and the clock at the end.
struct Heard {
  std::vector<platform::headless::ToneRecord> tones;
  std::vector<platform::tone_schedule::Entry> schedule;
  std::vector<std::vector<int>> states;
  double clockSeconds = 0;
};

std::vector<int> MusicStateNow() {
  return {musicOctave, musicTempo, musicNoteLength, static_cast<int>(musicArticulation)};
}

// Plays the steps from start-up, each step a string. Equal steps are played from one copy of
// their text, kept in `texts`, as a literal is played from where it lies; a step of "=" rewrites
// the notes of one buffer in place, and "+" plays that buffer.
Heard PlayFromStartUp(const std::vector<std::string>& steps, std::set<std::string>& texts,
                      void (*play)(std::string_view)) {
  StartFreshRun({.stage = FreshRunStage::kState, .pacing = FreshRunPacing::kOff});
  platform::headless::ClearTones();
  std::string rewritten = "l64t255o4ab";
  Heard heard;
  for (const std::string& step : steps) {
    if (step == "=") {
      rewritten[8] = rewritten[8] == '4' ? '5' : '4';
      continue;
    }
    play(step == "+" ? std::string_view(rewritten) : std::string_view(*texts.insert(step).first));
    heard.states.push_back(MusicStateNow());
  }
  for (const auto& t : platform::headless::Tones()) heard.tones.push_back(t);
  platform::tone_schedule::Entry entry;
  while (platform::tone_schedule::Take(entry)) heard.schedule.push_back(entry);
  heard.clockSeconds = platform::pacing::VirtualSeconds();
  return heard;
}

void ExpectSameHearing(const Heard& kept, const Heard& plain) {
  ASSERT_EQ(kept.tones.size(), plain.tones.size());
  for (std::size_t k = 0; k < plain.tones.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(kept.tones[k].frequencyHz, plain.tones[k].frequencyHz);
    EXPECT_EQ(kept.tones[k].periods, plain.tones[k].periods);
    EXPECT_EQ(kept.tones[k].startSeconds, plain.tones[k].startSeconds);
  }
  ASSERT_EQ(kept.schedule.size(), plain.schedule.size());
  for (std::size_t k = 0; k < plain.schedule.size(); ++k) {
    EXPECT_EQ(kept.schedule[k].startTicks, plain.schedule[k].startTicks) << k;
    EXPECT_EQ(kept.schedule[k].lengthTicks, plain.schedule[k].lengthTicks) << k;
    EXPECT_EQ(kept.schedule[k].frequencyHz, plain.schedule[k].frequencyHz) << k;
  }
  EXPECT_EQ(kept.states, plain.states);
  EXPECT_EQ(kept.clockSeconds, plain.clockSeconds);
}

// A kept tune replays exactly what reading its text plays, from every state a string can find:
// the literals after each other in changing octaves, before and after staccato, strings that
// take the octave or the articulation from the one before, settings between or after notes,
// settings out of range, strings too long to keep, and a buffer rewritten in place.
TEST_F(MusicMacroTest, KeptTunesSoundAsTheTextReads) {
  const std::string longTune = "l64t255o2" + std::string(60, 'c') + "o6d";
  const std::vector<std::vector<std::string>> runs = {
      // The literals in the orders a battle plays them, staccato set half-way.
      {"l64t255o4ab", "l64t255o0ababgfgfgfabgabbabcgbagcb", "l64t255o4ab",
       "l64t255o0ababgfgfgfabgabbabcgbagcb", "t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb",
       "l64t255o5cg", "t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb", "t255l64o5c", "t255l64o4c",
       "t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb", "l64t255mso3f", "l64t255o4ab",
       "l64t255o0ababgfgfgfabgabbabcgbagcb", "t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb",
       "l64t255o4ab", "t255l64o4c", "t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb"},
      // Strings that lean on the state before them, and one that changes it between its notes.
      {"a",  "o3ao5b", "a",      "o3ao5b",     "t200",     "a",  "mlab",
       "ab", "mnab",   "ab",     "t10l0o9c",   "t10l0o9c", "ab", "l2",
       "ab", "t32l1b", "t32l1b", "l64t255o3f", "",         "a"},
      // Settings after the notes: the state a string leaves is not the one its notes had.
      {"o5", "ao3", "a", "o5", "ao3", "a", "mso5", "bmn", "b", "mso5", "bmn", "b"},
      // A tune too long to keep, and a buffer whose notes change where it lies.
      {longTune, "a", longTune, "+", "+", "=", "+", "+", "=", "+", "mso4", "+", longTune},
  };
  for (std::size_t run = 0; run < runs.size(); ++run) {
    SCOPED_TRACE(run);
    std::set<std::string> texts;
    const Heard plain = PlayFromStartUp(runs[run], texts, PlayMusicMacroFromText);
    ASSERT_FALSE(plain.tones.empty());
    // Twice: the first pass reads and keeps, the second replays what was kept.
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      ExpectSameHearing(PlayFromStartUp(runs[run], texts, PlayMusicMacro), plain);
    }
  }
}

struct TimingCase {
  int tempo, length;
  Articulation articulation;
  int tone, silence;
};

TEST(NoteTiming, PeriodsFromTheBaseLength) {
  const TimingCase cases[] = {
      {255, 64, Articulation::kNormal, 6, 0},      // b 5: s 4
      {255, 64, Articulation::kStaccato, 4, 1},    // b 5: s 3, g 1
      {255, 64, Articulation::kLegato, 7, 0},      // b 5: s 5
      {120, 4, Articulation::kNormal, 262, 37},    // b 200: s 175, g 25
      {120, 4, Articulation::kStaccato, 225, 75},  // b 200: s 150, g 50
      {32, 1, Articulation::kNormal, 3937, 562},   // b 3000: s 2625, g 375
      {96000, 1, Articulation::kNormal, 1, 0},     // b 1: s at least 1
      {96000, 1, Articulation::kStaccato, 1, 0},
      {48001, 2, Articulation::kNormal, 0, 0},  // b 0: nothing at all
      {2000, 64, Articulation::kLegato, 0, 0},
      {0, 0, Articulation::kNormal, 0, 0},  // no tempo, no length: nothing
  };
  for (const auto& c : cases) {
    const NoteTiming t = NoteTimingFor(c.tempo, c.length, c.articulation);
    EXPECT_EQ(t.tonePeriods, c.tone) << c.tempo << " " << c.length;
    EXPECT_EQ(t.silencePeriods, c.silence) << c.tempo << " " << c.length;
  }
}

TEST(NoteFrequency, OctaveSixHalvedAndRoundedHalfUp) {
  struct Case {
    char note;
    int octave;
    int hz;
  };
  const Case cases[] = {
      {'C', 0, 65},   {'F', 0, 87},   {'G', 0, 98},   {'A', 0, 110},
      {'B', 0, 123},  {'C', 3, 523},  {'F', 3, 699},  {'G', 3, 784},
      {'A', 3, 880},  {'B', 3, 988},  {'C', 4, 1047}, {'F', 4, 1397},
      {'G', 4, 1568}, {'A', 4, 1760}, {'B', 4, 1976}, {'C', 5, 2093},
      {'F', 5, 2794}, {'G', 5, 3136}, {'A', 5, 3520}, {'B', 5, 3951},
      {'D', 6, 4699}, {'E', 6, 5274}, {'E', 1, 165},  {'d', 2, 294},
      {'\0', 0, 0},  // not a note letter: no pitch
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoteFrequencyHz(c.note, c.octave), c.hz) << c.note << c.octave;
  }
}

}  // namespace
}  // namespace zem
