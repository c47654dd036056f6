// The pieces of `zemkit check` (game_check.h): what the folder-wide checks found out about the
// game folder, which the battle checks then use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/bytes.h"
#include "tools/zemkit/game_check.h"
#include "viewer/core/state.h"

namespace zemkit::check {

struct GameFiles {
  std::string game;  // the game folder, the viewer's current folder
  int player = 0;
  std::string handOffPath;  // ZEMINIT.TMP under DataPath
  std::string battleFile;   // the battle file's path, as the viewer names it under DataPath

  std::string archivePath;
  std::uintmax_t archiveBytes = 0;
  bool archiveUsable = false;  // present and not empty: per-picture findings make sense
  // The picture the archive ends inside (0 when it ends after a whole record), and what draws
  // it: "battle 3", "the wreck", ... in the order they were found.
  int cutPicture = 0;
  std::vector<std::string> cutDrawers;

  std::string beamPath;
  std::string torpedoPath;
  std::optional<std::uintmax_t> beamBytes;  // nullopt: missing
  std::optional<std::uintmax_t> torpedoBytes;

  std::string fontPath;
  bool fontUsable = false;           // present and holding ink: per-character findings make sense
  std::vector<uint16_t> glyphWords;  // the font's words, zero past its end (96 x 16)
};

// The size of a regular file; nullopt when there is none at `path`.
std::optional<std::uintmax_t> SizeOf(const std::string& path);
// When something is at `path` that is no regular file the viewer can read (a directory, a FIFO,
// a device, a loop of symbolic links, an unreadable file), a finding that says what it is and
// what the viewer then does, and true; false when the file is regular or missing.
bool FoundUnusable(const std::string& path, const std::string& concerns, std::vector<Finding>& out);
// The first `limit` bytes of a regular file (all of a shorter one): no file, however large, is
// read further than the viewer would.
kit::Bytes ReadPrefix(const std::string& path, std::size_t limit);

// The path of `name` in the game folder, in the letter case the viewer finds it in.
std::string InGame(const GameFiles& files, const std::string& name);
// The same for a name under the data folder (the viewer's DataPath + name).
std::string ViewerFinds(const std::string& path);

// The width and height words of picture `number`'s record (zero past the archive's end).
std::pair<int, int> PictureSize(const GameFiles& files, int number);
int WholePictures(const GameFiles& files);

// Whether picture `number` can be drawn at (x, y); when not, the problem in words.
std::optional<std::string> PictureProblem(const GameFiles& files, int number, int x, int y,
                                          const std::string& where);
// Notes that `who` draws picture `number`, for the finding on a picture the archive cuts short.
void NoteDrawn(GameFiles& files, int number, const std::string& who);

// Whether glyph code `code` (33..128) has ink in the font.
bool GlyphHasInk(const GameFiles& files, int code);

// The findings of each battle of the player's battle file.
void CheckBattles(GameFiles& files, std::vector<Finding>& out);

}  // namespace zemkit::check
