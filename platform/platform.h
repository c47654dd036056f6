// The platform layer: everything the viewer needs from the machine, as plain functions.
//
// The shared part (platform/common) owns the 640x480 framebuffer of palette attributes, the
// drawing operations, the 80x30 text cells, file access, the free-running random source and the
// pacing model. A backend (platform/headless, platform/sdl or platform/web), chosen at link time,
// presents frames, reads the keyboard, sounds tones and replaces the program; its hooks are
// declared in platform/backend.h and are not for the viewer. What a call costs is the
// platform's business: the viewer makes every call its rules make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextRows = 30;
constexpr int kTextColumns = 80;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kAttributeCount = 16;

// One timer period of the tone generator is 2048 / 1193182 seconds.
constexpr double kTimerPeriodSeconds = 2048.0 / 1193182.0;

// Failures a platform operation can report. The viewer turns every one of them into its
// fatal-error stop with FailureMessage() as the text.
enum class Failure {
  kNone,
  kFileNotFound,
  kPathNotFound,
  kBadFileName,
  kPermissionDenied,
  kDiskNotReady,
  kOutOfMemory,
  kIllegalFunctionCall,
  kBadRecordNumber,
};

// "File not found", "Path not found", ... ; an empty string for kNone.
const char* FailureMessage(Failure failure);

// ---------------------------------------------------------------------------------------------
// Start and end of a run.

// Prepares the shared state for a new run: black framebuffer, palette all black, text cursor at
// row 1 column 1, text colour 15, graphics mode not selected, the random source at its first
// value. The backend is (re)initialised too.
void PlatformStartRun();

// Ends the run with the given exit status. The SDL backend closes its window and exits the
// process, the web backend reports the end to its page and halts, the headless backend unwinds
// to its runner. Never returns.
[[noreturn]] void PlatformExit(int status);

// Called by the backend when the player asks to end the run from outside the viewer (the window
// is closed, Ctrl+C, or the headless key script has run out while the viewer waits for a key).
// The viewer installs its orderly ending here; the handler must not return.
using QuitHandler = void (*)();
void SetQuitHandler(QuitHandler handler);

// Called by the viewer's fatal-error stop with the failure's text before it writes it, and with
// its cause for the terminal (which file, which number, which battle; may be empty). The
// platform keeps both for the end of the run: the headless runner reports them.
void ReportFatal(std::string_view message, std::string_view cause = {});

// One line for the terminal that started the program (standard error), written after "ZEM: ":
// the cause of a failure, a warning about a data file, how to start the viewer. It changes
// nothing on the screen. The lines of a run are kept for the tools and tests that run it.
void TerminalNote(std::string_view line);

// ---------------------------------------------------------------------------------------------
// Graphics screen: 640x480 pixels of palette attributes 0..15. Points outside are clipped. A
// colour argument outside 0..15 stands for the attribute of its low four bits.

// Whether the screen keeps what is drawn (the default). A tool that wants only the state of a
// replay (the battle report, the fuzz targets) turns it off: every drawing call still comes, in
// the same order, with its checks and results (PutImage still refuses what it refuses), but
// stores nothing; GetPixel reads 0, the framebuffer stays black, no frame is presented, text
// cells only move the cursor, and the pacing clock stands still (tones still reach the backend,
// in order). A setting that stays as set across runs; the viewer's own program keeps it on.
// The viewer never asks it.
void SetPixelsKept(bool kept);
bool PixelsKept();

// Selects the 640x480 16-colour mode. The screen is black and every attribute's colour is 0.
// Until this is called the backend shows nothing (the SDL backend opens no window).
void ScreenSelectMode();
bool ScreenModeSelected();

// Fills the whole screen with a colour (the viewer clears to 0).
void ScreenClear(int colour);

// Sets one pixel; the point also becomes the current point of the drawing macros.
void SetPixel(int x, int y, int colour);
// Colour of a pixel; 0 outside the screen.
int GetPixel(int x, int y);

// The current point of the drawing macros: set by SetPixel and by the macro moves.
struct Point {
  int x = 0;
  int y = 0;
};
Point CurrentPoint();
void SetCurrentPoint(Point point);

// Every pixel of the Bresenham line, both ends included.
void Line(int x1, int y1, int x2, int y2, int colour);

// Outline and filled box between two corners given in any order, corners included.
void Box(int x1, int y1, int x2, int y2, int colour);
void FilledBox(int x1, int y1, int x2, int y2, int colour);
// Midpoint circle of the given radius (radius 0 is the centre pixel).
void Circle(int centreX, int centreY, int radius, int colour);

// Puts an image in the planar layout of the picture archive: word 0 width, word 1 height, then
// for each row four plane rows (plane 0 first) of ceil(width/8) bytes, most significant bit the
// leftmost pixel, bytes taken little-endian from the words. `words` holds `wordCount` 16-bit
// words. Replaces every pixel it covers, colour 0 included. An empty image (width or height 0
// or less), one that would reach past the right or bottom edge, one that starts left of or above
// the screen, or one whose rows run past `wordCount` words is not put and gives
// kIllegalFunctionCall.
Failure PutImage(int x, int y, const uint16_t* words, std::size_t wordCount);

// Palette: attribute 0..15 to a colour value red + 256*green + 65536*blue, 6-bit components.
// Values outside 0..63 in a component are kept as given and masked to 6 bits when shown.
void SetPaletteAttribute(int attribute, int32_t colourValue);
int32_t PaletteAttribute(int attribute);

// Read access to the framebuffer for tests, screenshots and backends: 640*480 bytes, row major.
const uint8_t* Framebuffer();

// ---------------------------------------------------------------------------------------------
// Text cells: 80x30 cells of 8x16 pixels in the built-in code page 437 character set. Writing a
// character repaints its whole cell: glyph pixels in the text colour, the rest in colour 0. The
// cursor moves one column per character, wraps to column 1 of the next row after column 80, and
// the screen scrolls up one text row when a line end or wrap leaves row 30.

void TextSetColour(int colour);
int TextColour();
// Row and column counted from 1.
void TextLocate(int row, int column);
int TextRow();
int TextColumn();
// Writes 8-bit characters at the cursor.
void TextWrite(std::string_view bytes);
// Moves the cursor to column 1 of the next row.
void TextLineEnd();

// ---------------------------------------------------------------------------------------------
// Keyboard polling. Returns at once. When the program only polls (two or more empty polls with
// nothing drawn in between), the backend yields instead of spinning.

enum class KeyKind { kNone, kCharacter, kExtended };
struct KeyPress {
  KeyKind kind = KeyKind::kNone;
  int code = 0;  // the character (kCharacter) or the scan code (kExtended)
};
constexpr int kScanUp = 72;
constexpr int kScanDown = 80;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;

KeyPress KeyPoll();

// Says what the program's next key wait is for, so that a backend can tell the player beside the
// screen (the page's own notices). It changes nothing of the run; the next key that a poll takes
// clears it. Without it a key wait is the battle browser's choice.
enum class KeyWait { kChoice, kBattleOver };
void AnnounceKeyWait(KeyWait wait);

// ---------------------------------------------------------------------------------------------
// Tone generator and pauses. Each returns when the sound or pause has run its course on the
// pacing model's clock.

void ToneSound(int frequencyHz, int periods);
void ToneSilence(int periods);
// A busy pause of `counts` empty counts; its length is the pacing model's.
void BusyPause(int counts);
// One step of an animation that draws single points (the particle effects): the pacing model
// gives every step a fixed length of its own, so an effect lasts about as long whether its
// particles die early or late. It draws nothing and presents only when a frame time is passed.
void AnimationStep();

// ---------------------------------------------------------------------------------------------
// Files. Opened by the viewer's rule: a missing file is created empty; a file that cannot be
// opened for writing is opened for reading only; nothing is ever written; reads past the end
// give zero bytes. Names holding a byte below 32 are refused (kBadFileName). When the exact name
// is missing but its directory holds the same name in another letter case, that file is opened.

struct File {
  int descriptor = -1;
};

Failure FileOpen(std::string_view name, File& file);
// Length in bytes, as a signed 32-bit number (saturated at 2^31-1).
int32_t FileLength(const File& file);
// Reads `count` bytes from the 1-based byte position `position`; bytes past the end are zero.
// A position below 1 gives kBadRecordNumber and reads nothing.
Failure FileRead(const File& file, int32_t position, uint8_t* destination, std::size_t count);
void FileClose(File& file);

// ---------------------------------------------------------------------------------------------
// Replaces the running program with the named program of the current directory. Returns only on
// failure: kFileNotFound when it is missing or cannot be executed.
Failure ReplaceProgram(std::string_view name);

// ---------------------------------------------------------------------------------------------
// The free-running random source: uniform single-precision reals in [0, 1), never reseeded
// within a run, the same sequence every run.
float RandomReal();

}  // namespace platform
