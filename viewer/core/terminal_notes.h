// What the viewer tells the terminal that started it, besides what it shows: why it ended at once
// when its launcher did not start it, which font, picture or weapon file is missing or empty, and
// the cause of a fatal error (which file, which number, which battle). Nothing here changes the
// screen, the replay or any file.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "viewer/core/state.h"

namespace zem {

// The viewer's version, as the browser's title shows it.
constexpr std::string_view kViewerVersion = "3.00";

// Why the start-up hands off at once (the hand-off file was `handoffLength` bytes long), with
// the version and how to start the viewer.
void NoteNotLaunched(i32 handoffLength);

// The battle the browser shows or the replay plays (0 while the browser has shown none yet), and
// the battle file it was read from with that file's length.
void NoteBattleShown(i16 battle, std::string_view battleFile, i32 battleFileLength);
i16 BattleShown();
// "; ZEM3.DAT holds no battle 1 (it is 3 bytes long)" when the shown battle's record lies
// wholly or partly past the end of its file; empty otherwise.
std::string BattleFileHint();

// Warns once a run when TECH.MOF, RESOURCE.PLN, BEAMSPEC.DAT or TORPSPEC.DAT, just opened as
// `file`, is empty (a missing one has just been created empty).
void WarnIfEmptyDataFile(std::string_view name, const platform::File& file);

// Forgets the warnings given and the battle shown, for a new run.
void ResetTerminalNotes();

// A file name as the terminal shows it: quoted, with control bytes and bytes above 126 escaped.
std::string ShownName(std::string_view name);

}  // namespace zem
