// The drawing-macro and music-macro languages, for the subset the viewer's literals use.
#pragma once

#include <string_view>

namespace zem {

// Runs a drawing macro from the current point.
void RunDrawingMacro(std::string_view macro);
// Plays a music macro; returns when its notes and silences have sounded.
void PlayMusicMacro(std::string_view macro);

}  // namespace zem
