// The music-macro language: notes of the current octave at the current tempo and length, with
// the music state carried from one string to the next for the whole run.

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "viewer/presentation/kept_texts.h"
#include "viewer/presentation/macro_reader.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

// Octave 6, in hertz; lower octaves halve these.
int Octave6Hz(char note) {
  switch (note) {
    case 'C':
      return 4186;
    case 'D':
      return 4699;
    case 'E':
      return 5274;
    case 'F':
      return 5588;
    case 'G':
      return 6272;
    case 'A':
      return 7040;
    case 'B':
      return 7902;
    default:
      return 0;
  }
}

// The music state the notes of a string sound under.
struct MusicState {
  i16 octave = 0;
  i16 tempo = 0;
  i16 noteLength = 0;
  Articulation articulation = Articulation::kNormal;
  bool operator==(const MusicState&) const = default;
};

MusicState CurrentMusicState() {
  return {musicOctave, musicTempo, musicNoteLength, musicArticulation};
}

void SetMusicState(const MusicState& state) {
  musicOctave = state.octave;
  musicTempo = state.tempo;
  musicNoteLength = state.noteLength;
  musicArticulation = state.articulation;
}

// The settings a string assigns; it takes the others from the state it starts in.
struct Assigned {
  bool octave = false;
  bool tempo = false;
  bool noteLength = false;
  bool articulation = false;
};

// One note that sounds: its tone and the silence after it (0 periods: none).
struct Sounding {
  int frequencyHz = 0;
  int tonePeriods = 0;
  int silencePeriods = 0;
};

void Sound(const Sounding& note) {
  platform::ToneSound(note.frequencyHz, note.tonePeriods);
  if (note.silencePeriods > 0) platform::ToneSilence(note.silencePeriods);
}

// Sets `setting` to n when the command's number is present and within [low, high].
void ReadSetting(macro::Reader& in, i16& setting, bool& assigned, int low, int high) {
  int n = 0;
  if (in.ReadNumber(n) && n >= low && n <= high) {
    setting = static_cast<i16>(n);
    assigned = true;
  }
}

void ReadArticulation(macro::Reader& in, MusicState& state, Assigned& assigned) {
  switch (in.PeekAdjacent()) {
    case 'S':
      state.articulation = Articulation::kStaccato;
      assigned.articulation = true;
      in.Advance();
      break;
    case 'N':
      state.articulation = Articulation::kNormal;
      assigned.articulation = true;
      in.Advance();
      break;
    case 'L':
      state.articulation = Articulation::kLegato;
      assigned.articulation = true;
      in.Advance();
      break;
    case 'F':
    case 'B':
      in.Advance();
      break;  // playing is always in the foreground
    default:
      break;
  }
}

// Reads the string from `state`, changing it as the string's settings say, and hands every note
// that sounds to `take`, with `state` as it stands at that note.
template <typename Take>
void ReadTune(std::string_view text, MusicState& state, Assigned& assigned, Take take) {
  macro::Reader in(text);
  while (!in.AtEnd()) {
    const char command = in.NextCommand();
    if (macro::IsNoteLetter(command)) {
      const NoteTiming timing = NoteTimingFor(state.tempo, state.noteLength, state.articulation);
      if (timing.tonePeriods == 0) continue;
      take(Sounding{NoteFrequencyHz(command, state.octave), timing.tonePeriods,
                    timing.silencePeriods});
    } else if (command == 'T') {
      ReadSetting(in, state.tempo, assigned.tempo, 32, 255);
    } else if (command == 'L') {
      ReadSetting(in, state.noteLength, assigned.noteLength, 1, 64);
    } else if (command == 'O') {
      ReadSetting(in, state.octave, assigned.octave, 0, 6);
    } else if (command == 'M') {
      ReadArticulation(in, state, assigned);
    }
    // Anything else (sharps, rests, per-note lengths, ...) is passed over.
  }
}

// The strings are literals played thousands of times in a battle (the alarm alone has 25 notes),
// so a string is read once into the notes it sounds and kept; later plays replay the notes. A tune
// is found by where its text lies, confirmed by the text itself, and replayed only from a state
// that gives the same notes: the settings the string does not assign must stand as they stood
// when it was read. It is kept only when every note sounds under one state and the string leaves
// that state, so setting the state once before the notes leaves it as the text would have it at
// every note (a tone may end the run) and after the last.
// A battle plays a few dozen tunes: the seven strings, from each file that plays them, each from
// the octaves and articulations that the strings before it leave; a table smaller than that
// puts them out of each other's slots and reads them again on most plays.
constexpr std::size_t kLongestKeptText = 64;
constexpr std::size_t kMostKeptNotes = 64;
constexpr std::size_t kKeptTunes = 64;

struct Tune : KeptText<kLongestKeptText> {
  Assigned assigned;
  MusicState settled;  // at every note and after the string
  std::array<Sounding, kMostKeptNotes> notes{};
  std::size_t noteCount = 0;
};

KeptTexts<Tune, kKeptTunes> tunes;

bool GivesTheSameNotes(const Tune& tune, const MusicState& now) {
  const MusicState& s = tune.settled;
  const Assigned& a = tune.assigned;
  return (a.octave || now.octave == s.octave) && (a.tempo || now.tempo == s.tempo) &&
         (a.noteLength || now.noteLength == s.noteLength) &&
         (a.articulation || now.articulation == s.articulation);
}

const Tune* FindTune(std::string_view text, const MusicState& now) {
  return tunes.Find(text, [&](const Tune& tune) { return GivesTheSameNotes(tune, now); });
}

// Plays the string from its text, the music state in place at every note, and reads its notes
// into `fresh`; true when they can be kept.
bool ReadAndPlay(std::string_view text, Tune& fresh) {
  MusicState state = CurrentMusicState();
  Assigned assigned;
  bool keepable = text.data() != nullptr && text.size() <= kLongestKeptText;
  ReadTune(text, state, assigned, [&](const Sounding& note) {
    SetMusicState(state);
    if (fresh.noteCount == 0) fresh.settled = state;
    if (fresh.noteCount == kMostKeptNotes || !(state == fresh.settled)) keepable = false;
    if (keepable) fresh.notes[fresh.noteCount++] = note;
    Sound(note);
  });
  SetMusicState(state);
  if (fresh.noteCount == 0) fresh.settled = state;
  if (!keepable || !(state == fresh.settled)) return false;
  fresh.KeepText(text);
  fresh.assigned = assigned;
  return true;
}

}  // namespace

// The limits are applied to values, not with std::clamp and std::max: every note passes here,
// and the sanitized fuzz build keeps what those are given by reference on a checked stack frame.
int NoteFrequencyHz(char note, int octave) {
  int inRange = octave;
  if (inRange < 0) inRange = 0;
  if (inRange > 6) inRange = 6;
  const int shift = 6 - inRange;
  const int divisor = 1 << shift;
  if (note >= 'a' && note <= 'z') note = static_cast<char>(note - 32);
  // An exact half goes up.
  return (2 * Octave6Hz(note) + divisor) / (2 * divisor);
}

NoteTiming NoteTimingFor(int tempo, int noteLength, Articulation articulation) {
  const long long units = static_cast<long long>(tempo) * noteLength;
  if (units <= 0) return {};
  const int b = static_cast<int>(96000 / units);
  if (b == 0) return {};
  int sounding = b;
  int gap = 0;
  switch (articulation) {
    case Articulation::kNormal:
      sounding = 7 * b / 8;
      gap = b / 8;
      break;
    case Articulation::kStaccato:
      sounding = 3 * b / 4;
      gap = b / 4;
      break;
    case Articulation::kLegato:
      break;
  }
  if (sounding < 1) sounding = 1;
  return {sounding + sounding / 2, gap > 0 ? gap + gap / 2 : 0};
}

void PlayMusicMacroFromText(std::string_view text) {
  Tune unkept;
  ReadAndPlay(text, unkept);
}

void PlayMusicMacro(std::string_view text) {
  const Tune* tune = FindTune(text, CurrentMusicState());
  if (tune == nullptr) {
    Tune fresh;
    if (ReadAndPlay(text, fresh)) tunes.SlotFor(text) = fresh;
    return;
  }
  SetMusicState(tune->settled);
  for (std::size_t k = 0; k < tune->noteCount; ++k) Sound(tune->notes[k]);
}

}  // namespace zem
