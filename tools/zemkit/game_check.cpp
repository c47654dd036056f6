// `zemkit check`, the folder as a whole: where the data folder and the player come from, the
// font, the picture archive and its wreck and emblem, the weapon tables and the two programs.
#include "tools/zemkit/game_check.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/platform.h"
#include "tools/common/regular_file.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/game_check_parts.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/launch.h"
#include "tools/zemkit/toml_support.h"
#include "viewer/battles/battle_file.h"
#include "viewer/battles/browser.h"
#include "viewer/combat/combat.h"
#include "viewer/presentation/pictures.h"
#include "viewer/startup/launch_marker.h"

namespace zemkit {
namespace check {

namespace fs = std::filesystem;

// Gives the name under which the viewer would look for `path`. InGame, the ZEMINIT.TMP path and
// the battle file path go through here, so the findings name the file the viewer would open.
// CheckPrograms does not use it, because the two programs are started by their exact names.
std::string ViewerFinds(const std::string& path) {
  return tools::ViewerName(path);
}

std::string InGame(const GameFiles& files, const std::string& name) {
  return ViewerFinds((fs::path(files.game) / name).string());
}

// Remembers who draws the one picture that the archive ends inside, so that CheckCutPicture can
// name them. `number` matters only when it equals cutPicture, and 0 there means that the archive
// ends on a record boundary. CheckArchive must therefore set cutPicture before the first call. The
// linear search keeps each drawer listed once, in the order first met.
void NoteDrawn(GameFiles& files, int number, const std::string& who) {
  if (number != files.cutPicture || files.cutPicture == 0) return;
  if (std::find(files.cutDrawers.begin(), files.cutDrawers.end(), who) == files.cutDrawers.end()) {
    files.cutDrawers.push_back(who);
  }
}

// Reads width and height from the first four bytes of a record, two little-endian 16-bit words.
// Record numbers start at 1, so picture 3 begins at 2 * kPictureRecordSize.
std::pair<int, int> PictureSize(const GameFiles& files, int number) {
  // The zeros stand for whatever cannot be read: a number below 1 or past the end, or a record cut
  // within its first four bytes, gives a size of 0 rather than an error. PictureProblem turns such
  // a size into its message.
  uint8_t header[4] = {0, 0, 0, 0};
  std::ifstream in(files.archivePath, std::ios::binary);
  const std::uintmax_t offset = static_cast<std::uintmax_t>(number - 1) * zem::kPictureRecordSize;
  // The archive was found to be a regular file before any picture is looked at.
  if (in && number >= 1 && offset < files.archiveBytes) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(header), 4);
  }
  // The words are signed, so bytes FF FF give -1 and not 65535; PictureProblem reports a width or
  // height of 0 or less as an empty record.
  const auto word = [&](int at) {
    return static_cast<int16_t>(static_cast<uint16_t>(header[at] | (header[at + 1] << 8)));
  };
  return {word(0), word(2)};
}

// The division drops a last, partial record: three records and ten bytes more count as 3, and
// picture 4 is then the cut one.
int WholePictures(const GameFiles& files) {
  return static_cast<int>(files.archiveBytes / zem::kPictureRecordSize);
}

// Returns nothing when the picture can be drawn at (x, y), otherwise the text for the finding.
// `where` completes the phrase "when ... draws it", so it has to be a noun phrase such as "the
// browser".
std::optional<std::string> PictureProblem(const GameFiles& files, int number, int x, int y,
                                          const std::string& where) {
  const std::string stop = std::string(": the viewer stops with \"") +
                           platform::FailureMessage(platform::Failure::kIllegalFunctionCall) +
                           "\" when " + where + " draws it";
  // This comes first because a number below 1 stops the viewer with a different message, and
  // because it needs no archive: CheckPictures relies on that when the archive is unusable.
  if (number < 1) {
    return "picture " + std::to_string(number) + " is below 1: the viewer stops with \"" +
           platform::FailureMessage(platform::Failure::kBadRecordNumber) + "\" when " + where +
           " draws it";
  }
  const auto [width, height] = PictureSize(files, number);
  // The fit is tested before the number is compared with the archive's size. A cut last picture
  // whose size is still held and fits passes here, as the viewer draws it, and is left to
  // CheckCutPicture. The tests below only choose the wording for a picture that does not fit.
  if (zem::PictureFits(x, y, width, height)) return std::nullopt;
  if (number > WholePictures(files)) {
    return "picture " + std::to_string(number) + " is beyond the archive, which holds " +
           std::to_string(WholePictures(files)) + stop;
  }
  if (width <= 0 || height <= 0) {
    return "picture " + std::to_string(number) + " is an empty record of the archive" + stop;
  }
  return "picture " + std::to_string(number) + " is " + std::to_string(width) + " by " +
         std::to_string(height) + " pixels and does not fit at (" + std::to_string(x) + ", " +
         std::to_string(y) + ")" + stop;
}

// Looks for a set bit in the kGlyphRows words of one glyph, one word to a row. Code 33 is glyph 0,
// so 'A' (65) starts at word 32 * kGlyphRows. CheckFont must have run before, as it gives
// glyphWords its full length; the range test keeps the index inside it.
bool GlyphHasInk(const GameFiles& files, int code) {
  if (code < 33 || code > 32 + zem::kGlyphCount) return false;
  const std::size_t first = static_cast<std::size_t>(code - 33) * zem::kGlyphRows;
  for (std::size_t r = 0; r < static_cast<std::size_t>(zem::kGlyphRows); ++r) {
    if (files.glyphWords[first + r] != 0) return true;
  }
  return false;
}

// Nothing comes back both for a missing file and for something that is not a regular file. Callers
// that must tell the two apart ask FoundUnusable next, which reports only the second.
std::optional<std::uintmax_t> SizeOf(const std::string& path) {
  const tools::FileProbe probe = tools::ProbeFile(path);
  if (probe.kind != tools::FileKind::kRegular) return std::nullopt;
  return probe.size;
}

namespace {

// What the viewer's file rule makes of what is there: it opens a file read-write (read-only when
// writing is refused) and reads it by byte position.
std::string ViewerMeets(const tools::FileProbe& probe) {
  // The result has no closing words, so that each case can add whether the viewer stops on opening
  // or on reading.
  const auto stop = [](platform::Failure failure) {
    return std::string("the viewer stops with \"") + platform::FailureMessage(failure) + "\"";
  };
  switch (probe.kind) {
    case tools::FileKind::kDirectory:
    case tools::FileKind::kUnreadable:
      return stop(platform::Failure::kPermissionDenied) + " when it opens it";
    case tools::FileKind::kLoop:
      return stop(platform::Failure::kPathNotFound) + " when it opens it";
    case tools::FileKind::kDevice:
      return "the viewer reads whatever the device gives, or stops when it cannot";
    default:  // a FIFO or a socket: no byte position to read at
      return stop(platform::Failure::kDiskNotReady) + " when it reads it";
  }
}

}  // namespace

// Returns true when it has added a finding, which tells the caller to say nothing more about the
// file. A missing file returns false like a regular one, because what a missing file means differs
// from file to file and is worded by the caller.
bool FoundUnusable(const std::string& path, const std::string& concerns,
                   std::vector<Finding>& out) {
  const tools::FileProbe probe = tools::ProbeFile(path);
  if (probe.kind == tools::FileKind::kRegular || probe.kind == tools::FileKind::kMissing) {
    return false;
  }
  const std::string what = probe.kind == tools::FileKind::kUnreadable
                               ? KindText(probe)
                               : KindText(probe) + ", not a regular file";
  out.push_back({path, concerns, "", what + ": " + ViewerMeets(probe),
                 "put the regular file there (the kit's commands write one)"});
  return true;
}

kit::Bytes ReadPrefix(const std::string& path, std::size_t limit) {
  // A battle file's limit is 3.2 MB, for a count of 32767.
  return ReadFileBytes(path, limit);
}

namespace {

// The platform's rule for the program the viewer starts: a regular, executable file.
bool IsProgram(const std::string& path) {
  // stat follows symbolic links, so a link to a program counts as one. The regular-file test is
  // needed because a directory can also pass the X_OK test.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether an executable file starts as a program the system can start: an ELF image or a script
// with its "#!" line.
bool StartsAsProgram(const std::string& path) {
  const tools::FileRead start = tools::ReadRegularFile(path, 4);
  const std::string head(start.bytes.begin(), start.bytes.end());
  // The literal is in two parts because 'E' is a hexadecimal digit: written as one, the escape
  // would run on into it. The rfind from position 0 is a test for a prefix, and a file shorter
  // than four bytes simply gives a shorter head.
  return head ==
             "\x7F"
             "ELF" ||
         head.rfind("#!", 0) == 0;
}

std::string Quote(const std::string& bytes) {
  return QuoteBytes(bytes);
}

// How the companion ends when the viewer hands off to it: started once with no argument in the
// game folder, nothing on its input or output. "" when it ends with status 0; otherwise what
// it does instead. It is killed when it has not ended within two seconds.
std::string CompanionEnd(const std::string& game) {
  // The companion really runs here. CheckPrograms calls this only after IsProgram and
  // StartsAsProgram have both passed, so that a file which plainly cannot start gets its own
  // message instead of a status.
  const pid_t child = fork();
  if (child < 0) return "";  // nothing to say when it cannot be tried
  if (child == 0) {
    // The three standard streams are pointed at /dev/null before the start, so the companion can
    // neither wait for the terminal's input nor mix its output with the findings.
    const int none = open("/dev/null", O_RDWR);
    if (none >= 0) {
      dup2(none, 0);
      dup2(none, 1);
      dup2(none, 2);
    }
    // The argument list takes pointers to writable characters, hence an array rather than a
    // literal. The name is relative, so chdir has to succeed before execv.
    char name[] = "./TOKSTUB";
    char* const args[] = {name, nullptr};
    if (chdir(game.c_str()) == 0) execv(name, args);
    // Reached only when chdir or execv failed. _exit leaves the child without flushing the stream
    // buffers copied from the parent or running its exit handlers; the parent then reports status
    // 127.
    _exit(127);
  }
  int status = 0;
  // The steady clock keeps the two seconds from changing when the system time is set.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // With WNOHANG, waitpid gives 0 as long as the child is running, so the loop polls every 5 ms
  // and ends soon after the child does.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // The killed child still has to be waited for, or it would stay behind as a zombie while the
      // check goes on.
      waitpid(child, &status, 0);
      return "it has not ended 2 seconds after it was started";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFEXITED(status)) return "it ends with status " + std::to_string(WEXITSTATUS(status));
  return "it is ended by signal " + std::to_string(WTERMSIG(status));
}

const char* kLaunchFix = "start the viewer with zemkit launch --player N --data DIR --game GAME";

// DataPath as the viewer reads it from the game folder's PATH.DAT: every byte, as many as the
// low 16 bits of the length say. Empty when there is no PATH.DAT (or none that can be read).
std::string PathDatPrefix(const std::string& path) {
  const auto size = SizeOf(path);
  if (!size) return "";
  // The length is cut to 16 bits and taken as signed. A file of 65541 bytes gives 5, so five bytes
  // are the path; one of 40000 bytes gives -25536, which counts as no path.
  const int16_t count = static_cast<int16_t>(*size & 0xFFFF);
  if (count <= 0) return "";
  const kit::Bytes bytes = ReadPrefix(path, static_cast<std::size_t>(count));
  return std::string(bytes.begin(), bytes.end());
}

// Where a name under DataPath lands, seen from outside the game folder.
std::string UnderData(const GameFiles& files, const std::string& prefix, const std::string& name) {
  // The name is put right after the prefix with no separator added, as the viewer does it: "saves"
  // and "ZEMINIT.TMP" become "savesZEMINIT.TMP". A prefix that starts with '/' stands by itself;
  // any other is taken from the game folder.
  if (!prefix.empty() && prefix.front() == '/') return prefix + name;
  return InGame(files, prefix + name);
}

void CheckFont(GameFiles& files, std::vector<Finding>& out) {
  files.fontPath = InGame(files, "TECH.MOF");
  // The table gets its full length before any return below, so GlyphHasInk can index it whatever
  // the file holds. Words the file does not reach stay 0 and count as blank.
  files.glyphWords.assign(static_cast<std::size_t>(zem::kGlyphCount) * zem::kGlyphRows, 0);
  const char* fix = "zemkit font FONT.ttf -o GAME/TECH.MOF";
  const auto size = SizeOf(files.fontPath);
  // SizeOf gave nothing for one of two reasons. Something other than a regular file is reported
  // here and ends the check; a missing file falls through to its own message.
  if (!size && FoundUnusable(files.fontPath, "every screen", out)) return;
  if (!size) {
    out.push_back({files.fontPath, "every screen", "",
                   "missing: the viewer creates it empty and every title, name and key hint "
                   "drawn in its font is invisible",
                   fix});
    return;
  }
  const kit::Bytes bytes = ReadPrefix(files.fontPath, files.glyphWords.size() * 2);
  // Words are little-endian. The second condition needs both bytes of a word, so an odd last byte
  // is dropped; bytes beyond the table were not read at all.
  for (std::size_t w = 0; w < files.glyphWords.size() && 2 * w + 1 < bytes.size(); ++w) {
    files.glyphWords[w] = static_cast<uint16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8));
  }
  const bool ink = std::any_of(files.glyphWords.begin(), files.glyphWords.end(),
                               [](uint16_t w) { return w != 0; });
  if (!ink) {
    out.push_back({files.fontPath, "every screen", "",
                   (bytes.empty() ? std::string("empty") : "without a single pixel of ink") +
                       std::string(": every title, name and key hint drawn in it is invisible"),
                   fix});
    return;
  }
  // Set only once some ink was found. CheckName depends on it, because with a blank font it would
  // report every character of every name.
  files.fontUsable = true;
  const std::size_t whole = static_cast<std::size_t>(zem::kGlyphCount) * zem::kGlyphRows * 2;
  if (bytes.size() < whole) {
    // This is the first glyph not held in full. Ten whole glyphs and a few bytes of the next give
    // 10 + 33 = 43, since codes 33 to 42 are complete.
    const int firstShort = static_cast<int>(bytes.size() / (zem::kGlyphRows * 2)) + 33;
    out.push_back({files.fontPath, "every screen", "",
                   std::to_string(bytes.size()) + " bytes of " + std::to_string(whole) +
                       ": the glyphs from code " + std::to_string(firstShort) +
                       " on read as blank or cut",
                   fix});
  }
}

void CheckArchive(GameFiles& files, std::vector<Finding>& out) {
  files.archivePath = InGame(files, "RESOURCE.PLN");
  const auto size = SizeOf(files.archivePath);
  files.archiveBytes = size.value_or(0);
  const std::string stop = std::string("the viewer stops with \"") +
                           platform::FailureMessage(platform::Failure::kIllegalFunctionCall) +
                           "\" at the first picture it draws";
  if (!size && FoundUnusable(files.archivePath, "every screen", out)) return;
  if (!size || *size == 0) {
    out.push_back({files.archivePath, "every screen", "",
                   std::string(size ? "empty" : "missing") + ": " + stop,
                   "zemkit pictures PICTURES.toml -o GAME/RESOURCE.PLN"});
    return;
  }
  files.archiveUsable = true;
  // Must come before the NoteDrawn below and those of the later checks, which compare against it.
  // With three whole records and a remainder the cut picture is 4; without a remainder the field
  // is left as it was.
  if (*size % zem::kPictureRecordSize != 0) files.cutPicture = WholePictures(files) + 1;
  NoteDrawn(files, zem::kWreckPicture, "the wreck");
  // The ending draws the wreck wherever a ship is destroyed, on either side.
  for (const auto& [x, y, side] : {std::tuple{330, 250, "right"}, std::tuple{10, 250, "left"}}) {
    // Both places ask for the same picture, so the loop ends at the first problem and the wreck
    // gets at most one finding.
    if (const auto problem = PictureProblem(
            files, zem::kWreckPicture, x, y,
            std::string("the ending of a battle whose ") + side + " ship is destroyed")) {
      out.push_back({files.archivePath, "any battle that destroys a ship", "the wreck", *problem,
                     "put a wreck picture at number " + std::to_string(zem::kWreckPicture) +
                         " (zemkit pictures)"});
      break;
    }
  }
}

void CheckWeaponFile(const std::string& path, std::optional<std::uintmax_t>& bytes,
                     std::vector<Finding>& out) {
  // `bytes` stays empty for a missing table, and nothing is reported here: a missing table matters
  // only to battles that use it, so CheckWeapon collects those and CheckBattles reports them
  // together.
  bytes = SizeOf(path);
  // Said once for the folder, not battle by battle.
  if (!bytes) FoundUnusable(path, "every battle with these weapons", out);
}

void CheckPrograms(const GameFiles& files, std::vector<Finding>& out) {
  // The viewer starts TOKSTUB by its exact name, and zemkit launch starts ZEM so.
  const std::string tokstub = (fs::path(files.game) / "TOKSTUB").string();
  const std::string handOffFails =
      "Esc in the browser cannot hand off and the viewer stops with \"" +
      std::string(platform::FailureMessage(platform::Failure::kFileNotFound)) + "\"";
  const char* tokstubFix = "copy the built TOKSTUB (build/default/TOKSTUB) into the game folder";
  // The tests go from cheap to costly and only the first that fails is reported. CompanionEnd
  // starts the program, so it comes last.
  if (!IsProgram(tokstub)) {
    out.push_back({tokstub, "the end of every run", "",
                   "missing or not executable: " + handOffFails, tokstubFix});
  } else if (!StartsAsProgram(tokstub)) {
    out.push_back({tokstub, "the end of every run", "",
                   "not a program the system can start (neither an ELF image nor a \"#!\" "
                   "script): " +
                       handOffFails,
                   tokstubFix});
  } else if (const std::string end = CompanionEnd(files.game); !end.empty()) {
    out.push_back({tokstub, "the end of every run", "",
                   "started as the viewer hands off to it, " + end +
                       ": every orderly end of the viewer then does the same, where the "
                       "companion must end at once with status 0",
                   tokstubFix});
  }
  const std::string zem = (fs::path(files.game) / "ZEM").string();
  const char* zemFix = "copy the built ZEM (build/default/ZEM) into the game folder";
  // ZEM is judged by its mode and its first bytes alone; unlike the companion it is not started
  // here.
  if (!IsProgram(zem)) {
    out.push_back({zem, "the start", "",
                   "missing or not executable: zemkit launch cannot start the viewer", zemFix});
  } else if (!StartsAsProgram(zem)) {
    out.push_back({zem, "the start", "",
                   "not a program the system can start (neither an ELF image nor a \"#!\" "
                   "script): zemkit launch cannot start the viewer",
                   zemFix});
  }
}

// The data prefix and the player, as the viewer will see them; false when the battles cannot
// be looked at (no data folder, no player).
bool ResolveDataAndPlayer(const CheckTarget& target, GameFiles& files, std::string& prefix,
                          std::vector<Finding>& out) {
  const std::string pathDat = InGame(files, "PATH.DAT");
  // A data folder given by the caller replaces PATH.DAT altogether, so that file is neither read
  // nor reported in this case.
  if (target.dataDir) {
    prefix = DataPrefix(*target.dataDir);
  } else {
    if (FoundUnusable(pathDat, "the start", out)) return false;
    prefix = PathDatPrefix(pathDat);
    // The cast is needed where char is signed: a byte of 128 or more would otherwise be negative
    // and pass for a control character. A line end (10) is caught, a UTF-8 letter is not.
    const bool control = std::any_of(prefix.begin(), prefix.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (control) {
      out.push_back({pathDat, "the start", "",
                     "the data path " + Quote(prefix) +
                         " holds a line end or another control character, which becomes part "
                         "of every data file's name: the viewer stops when it opens ZEMINIT.TMP",
                     "write PATH.DAT with zemkit launch (the folder's path and '/', no line end)"});
      return false;
    }
    // This finding does not end the check. The missing '/' only changes the names, so the check
    // goes on with the same joined names that the viewer would open.
    if (!prefix.empty() && prefix.back() != '/') {
      out.push_back({pathDat, "the start", "",
                     "the data path " + Quote(prefix) +
                         " does not end in '/': file names are put right after it, so the "
                         "viewer opens " +
                         Quote(prefix + "ZEMINIT.TMP"),
                     "write PATH.DAT with zemkit launch (the folder's path and '/', no line end)"});
    }
  }
  // A relative prefix has already gone through ViewerFinds in InGame; an absolute one gets it only
  // here.
  const std::string handOff = ViewerFinds(UnderData(files, prefix, "ZEMINIT.TMP"));
  files.handOffPath = handOff;
  // The folder is taken from the finished name, not from the prefix. With the prefix "/srv/saves"
  // the name is "/srv/savesZEMINIT.TMP", so the folder that has to exist is "/srv".
  const fs::path dataFolder = fs::path(handOff).parent_path();
  // With an error code, is_directory returns false for a folder it cannot examine, so the case
  // below becomes a finding instead of an exception. An empty parent path means the current
  // folder.
  std::error_code error;
  if (!fs::is_directory(dataFolder.empty() ? fs::path(".") : dataFolder, error)) {
    out.push_back({dataFolder.string(), "the start", "",
                   std::string("the data folder does not exist: the viewer stops with \"") +
                       platform::FailureMessage(platform::Failure::kPathNotFound) + "\"",
                   kLaunchFix});
    return false;
  }
  // The launcher writes ZEMINIT.TMP and the battle file there before every start.
  const std::string folder = dataFolder.empty() ? "." : dataFolder.string();
  // Not being able to write hinders the launcher, not this check, which only reads the battles; so
  // there is no return here.
  if (access(folder.c_str(), W_OK) != 0) {
    out.push_back({folder, "the start", "",
                   "the data folder cannot be written: the launcher cannot write ZEMINIT.TMP "
                   "and the battle file there, so zemkit launch fails",
                   "make the data folder writable (chmod u+w), or give the launcher another "
                   "with --data"});
  }
  // A player given by the caller makes ZEMINIT.TMP irrelevant, so neither its presence nor its
  // marker is tested.
  if (target.player) {
    files.player = *target.player;
  } else {
    if (FoundUnusable(handOff, "the start", out)) return false;
    if (!SizeOf(handOff)) {
      out.push_back({handOff, "the start", "",
                     "missing: the viewer creates it empty, finds no marker and hands off at "
                     "once, showing nothing",
                     kLaunchFix});
      return false;
    }
    // The file starts with two little-endian words, the player and then the launch marker: bytes
    // 03 00 give player 3. A shorter file is filled up with zeros, so the four bytes can be
    // indexed and what is missing reads as 0.
    kit::Bytes bytes = ReadPrefix(handOff, 4);
    bytes.resize(std::max<std::size_t>(bytes.size(), 4), 0);
    files.player = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
    const auto marker = static_cast<int16_t>(bytes[2] | (bytes[3] << 8));
    if (marker != zem::kLaunchMarker) {
      out.push_back({handOff, "the start", "marker",
                     "the launch marker is wrong: the viewer hands off at once, showing nothing",
                     kLaunchFix});
      return false;
    }
  }
  // BattleFileName takes no arguments and works from these two globals, so both must be set before
  // it is called. They stay set for the emblem and battle checks until CheckGameFolder puts the
  // old values back. For a relative path the prefix is first placed in the game folder, since this
  // process need not run there.
  zem::DataPath = target.dataDir ? prefix : UnderData(files, prefix, "");
  zem::PlayerNumber = static_cast<zem::i16>(files.player);
  files.battleFile = ViewerFinds(zem::BattleFileName());
  return true;
}

void CheckEmblem(GameFiles& files, std::vector<Finding>& out) {
  const zem::i16 emblem = zem::PlayerEmblem(static_cast<zem::i16>(files.player));
  const std::string who = "player " + std::to_string(files.player);
  // Without an emblem there is no picture number to look up, so the check ends here. CheckPictures
  // skips such an emblem too and relies on this finding.
  if (emblem < 1) {
    out.push_back({files.handOffPath, who, "the player's emblem",
                   who +
                       " has no emblem (only players 1..11 have one): the browser stops with "
                       "\"" +
                       platform::FailureMessage(platform::Failure::kBadRecordNumber) +
                       "\" as it opens",
                   "launch the viewer for a player of 1..11"});
    return;
  }
  if (!files.archiveUsable) return;  // said for the archive
  NoteDrawn(files, emblem, "the player's emblem");
  if (const auto problem = PictureProblem(files, emblem, 10, 5, "the browser")) {
    out.push_back(
        {files.archivePath, who, "the player's emblem", *problem,
         "put " + who + "'s emblem at picture " + std::to_string(emblem) + " (zemkit pictures)"});
  }
}

// A picture the archive ends inside: its first bytes are there, the rest reads as zeros, so it is
// drawn cut off, without a word from the viewer.
void CheckCutPicture(const GameFiles& files, std::vector<Finding>& out) {
  // Has to run after the other checks, since cutDrawers is filled by the wreck, the emblem and the
  // battles. If the battles could not be looked at, the list holds at most the wreck.
  if (files.cutPicture == 0) return;
  const std::uintmax_t held = files.archiveBytes % zem::kPictureRecordSize;
  std::string drawers;
  for (std::size_t i = 0; i < files.cutDrawers.size(); ++i) {
    // Joins the names as in a sentence: three drawers give "the wreck, battle 1 and battle 4", two
    // are joined by "and" alone.
    drawers += (i == 0                             ? ""
                : i + 1 == files.cutDrawers.size() ? " and "
                                                   : ", ") +
               files.cutDrawers[i];
  }
  out.push_back({files.archivePath, drawers.empty() ? "no battle checked" : drawers,
                 "picture " + std::to_string(files.cutPicture),
                 "the archive ends " + std::to_string(held) + " bytes into picture " +
                     std::to_string(files.cutPicture) + "'s record of " +
                     std::to_string(zem::kPictureRecordSize) +
                     ": the rest reads as zeros and the viewer draws it cut off, without a word",
                 "write the archive again with zemkit pictures PICTURES.toml -o "
                 "GAME/RESOURCE.PLN"});
}

}  // namespace
}  // namespace check

std::string FormatFinding(const Finding& f) {
  std::string line = f.file;
  // Only these two parts can be left out; the file and the problem are written for every finding.
  // With an empty field the line reads "FILE: every screen: PROBLEM; fix: FIX".
  for (const std::string* part : {&f.battle, &f.field}) {
    if (!part->empty()) line += ": " + *part;
  }
  line += ": " + f.problem;
  if (!f.fix.empty()) line += "; fix: " + f.fix;
  return line;
}

// The order of calls matters here. The font and archive checks fill the glyph table, the usable
// flags and the cut picture, and the weapon files' sizes are taken, before CheckEmblem and
// CheckBattles use them. ResolveDataAndPlayer then finds the battle file and the player; when it
// returns false, both of those checks are skipped and the folder-wide findings still go out.
std::vector<Finding> CheckGameFolder(const CheckTarget& target) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(target.gameDir)) {
    throw KitError(target.gameDir + ": the game folder does not exist");
  }
  check::GameFiles files;
  files.game = target.gameDir;
  std::vector<Finding> out;
  check::CheckPrograms(files, out);
  check::CheckFont(files, out);
  check::CheckArchive(files, out);
  files.beamPath = check::InGame(files, "BEAMSPEC.DAT");
  files.torpedoPath = check::InGame(files, "TORPSPEC.DAT");
  check::CheckWeaponFile(files.beamPath, files.beamBytes, out);
  check::CheckWeaponFile(files.torpedoPath, files.torpedoBytes, out);
  std::string prefix;
  // The viewer's globals serve its file-name rule; they are put back afterwards.
  const std::string savedPath = zem::DataPath;
  const zem::i16 savedPlayer = zem::PlayerNumber;
  if (check::ResolveDataAndPlayer(target, files, prefix, out)) {
    check::CheckEmblem(files, out);
    check::CheckBattles(files, out);
  }
  check::CheckCutPicture(files, out);
  zem::DataPath = savedPath;
  zem::PlayerNumber = savedPlayer;
  return out;
}

}  // namespace zemkit
