// The music-macro language: notes of the current octave at the current tempo and length, with
// the music state carried from one string to the next for the whole run.

#include "platform/platform.h"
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

// The last note's settings and what they gave: a tune plays many notes at one tempo, length
// and octave, and each timing and pitch costs a division. The timing depends on the first three
// settings only, the pitch on the note and the octave only. The first values are true of
// themselves: tempo and length 0 give no timing, and no note letter gives no pitch.
struct LastNote {
  i16 tempo = 0;
  i16 noteLength = 0;
  Articulation articulation = Articulation::kNormal;
  NoteTiming timing;
  char note = 0;
  i16 octave = 0;
  int frequencyHz = 0;
};
LastNote lastNote;

void PlayNote(char note) {
  LastNote& last = lastNote;
  if (last.tempo != musicTempo || last.noteLength != musicNoteLength ||
      last.articulation != musicArticulation) {
    last.timing = NoteTimingFor(musicTempo, musicNoteLength, musicArticulation);
    last.tempo = musicTempo;
    last.noteLength = musicNoteLength;
    last.articulation = musicArticulation;
  }
  const NoteTiming timing = last.timing;
  if (timing.tonePeriods == 0) return;
  if (last.note != note || last.octave != musicOctave) {
    last.frequencyHz = NoteFrequencyHz(note, musicOctave);
    last.note = note;
    last.octave = musicOctave;
  }
  platform::ToneSound(last.frequencyHz, timing.tonePeriods);
  if (timing.silencePeriods > 0) platform::ToneSilence(timing.silencePeriods);
}

// Sets `setting` to n when the command's number is present and within [low, high].
void ReadSetting(macro::Reader& in, i16& setting, int low, int high) {
  int n = 0;
  if (in.ReadNumber(n) && n >= low && n <= high) setting = static_cast<i16>(n);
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

void PlayMusicMacro(std::string_view text) {
  macro::Reader in(text);
  while (!in.AtEnd()) {
    const char command = in.NextCommand();
    if (macro::IsNoteLetter(command)) {
      PlayNote(command);
    } else if (command == 'T') {
      ReadSetting(in, musicTempo, 32, 255);
    } else if (command == 'L') {
      ReadSetting(in, musicNoteLength, 1, 64);
    } else if (command == 'O') {
      ReadSetting(in, musicOctave, 0, 6);
    } else if (command == 'M') {
      switch (in.PeekAdjacent()) {
        case 'S':
          musicArticulation = Articulation::kStaccato;
          in.Advance();
          break;
        case 'N':
          musicArticulation = Articulation::kNormal;
          in.Advance();
          break;
        case 'L':
          musicArticulation = Articulation::kLegato;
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
    // Anything else (sharps, rests, per-note lengths, ...) is passed over.
  }
}

}  // namespace zem
