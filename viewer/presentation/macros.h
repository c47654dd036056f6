// The drawing-macro and music-macro languages, for the subset the viewer's literals use.
#pragma once

#include <string_view>

#include "viewer/core/state.h"
#include "viewer/presentation/drawing_moves.h"
#include "viewer/presentation/macro_check.h"
#include "viewer/presentation/macro_literals.h"

namespace zem {

// Runs a drawing macro from the current point: one of the viewer's figures, read when it was
// compiled, or any text, read as it is run.
void RunDrawingMacro(const DrawingMacro& macro);
void RunDrawingMacro(std::string_view macro);
// Plays a music macro; returns when its notes and silences have sounded.
void PlayMusicMacro(std::string_view macro);
// Plays a music macro from its text, neither replaying nor keeping its notes: the plain reading
// that PlayMusicMacro's kept tunes must match note for note.
void PlayMusicMacroFromText(std::string_view macro);

// The frequency of note A..G in octave 0..6, in whole hertz (0 for another letter).
int NoteFrequencyHz(char note, int octave);

// How long one note sounds and then rests, in timer periods. A tone of 0 periods means the note
// is not played at all.
struct NoteTiming {
  int tonePeriods = 0;
  int silencePeriods = 0;
};
NoteTiming NoteTimingFor(int tempo, int noteLength, Articulation articulation);

}  // namespace zem
