// The platform layer: everything the viewer needs from the machine, as plain functions.
//
// The shared part (platform/common) owns the 640x480 framebuffer of palette attributes, the
// drawing operations, the 80x30 text cells, file access, the free-running random source and the
// pacing model. A backend (platform/headless or platform/sdl), chosen at link time, presents
// frames, reads the keyboard, sounds tones and replaces the program; its hooks are declared in
// platform/backend.h and are not for the viewer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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
// process; the headless backend unwinds to its runner. Never returns.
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
// in order). A setting that stays as set across runs; the viewer's own program keeps it on
// (its main says so). Callers that only draw may ask PixelsKept() and pass their drawing over.
void SetPixelsKept(bool kept);
namespace internal {
inline bool pixelsKept = true;  // set by SetPixelsKept only
}  // namespace internal
// Asked inside the drawing loops, so it is expanded in place.
inline bool PixelsKept() {
  return internal::pixelsKept;
}

// Drawing that the caller knows is stored over, pixel for pixel, by later calls of the same run
// of drawing, before any tone, pause, key poll, pixel read or present, need not be stored when
// nothing can show the screen in between: pixels are kept, the pacing model is off and no frame
// observer is set. While PassOverDrawing(true) holds (it holds only then), Line, Circle and
// SetPixel charge the clock, move the current point and forget the text cells they cover as
// they do when they draw, but store nothing; every other call draws as always.
bool DrawingCanBePassedOver();
void PassOverDrawing(bool passOver);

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

// SetPixel(x, y, colour) of each store in turn: the same pixels, phosphor, text cells, current
// point and charges, in the same order. For the pixels of one step of an effect.
struct PixelStore {
  int x = 0;
  int y = 0;
  int colour = 0;
};
void SetPixels(std::span<const PixelStore> stores);
// Recolours the box left..right, top..bottom (a box with left > right or top > bottom is empty)
// column by column from the left, each column from the top: GetPixel(x, y) gives c, and unless
// newColours[c] is kKeepColour, SetPixel(x, y, newColours[c]) follows. The same pixels, phosphor,
// text cells, current point and charges as those calls.
constexpr int kKeepColour = -1;
void RecolourBox(int left, int top, int right, int bottom,
                 const std::array<int, kAttributeCount>& newColours);

// The current point of the drawing macros: set by SetPixel and by the macro moves.
struct Point {
  int x = 0;
  int y = 0;
};
Point CurrentPoint();
void SetCurrentPoint(Point point);

// Every pixel of the Bresenham line, both ends included.
void Line(int x1, int y1, int x2, int y2, int colour);

// A figure of lines that is drawn again and again from different origins (the drawing macros'
// figures are): its lines are worked out once, and where all of them lie on the screen the figure
// is checked once for all of them. DrawLineFigure(x, y, figure) leaves exactly what Line leaves
// when it is called for each line in turn with its ends moved by (x, y): the same pixels, text
// cells, phosphor and charges, in the same order. An end moved out of the int range is held at
// its limit.
struct FigureLine {
  int x1 = 0;  // the ends, relative to the figure's origin
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int colour = 0;
};
// A figure holds at most this many lines and pixels (a pixel on two lines counts twice), each
// end nearer to the origin than kFigureReach in both coordinates.
constexpr int kMostFigureLines = 32;
constexpr int kMostFigurePixels = 512;
constexpr int kFigureReach = 1 << 14;
// Whether a coordinate, taken from a figure's origin, is nearer to it than kFigureReach.
constexpr bool WithinFigureReach(int coordinate) {
  return coordinate > -kFigureReach && coordinate < kFigureReach;
}
struct LineFigure {
  struct Prepared {
    FigureLine ends;
    int left = 0;  // the line's box, relative to the origin
    int top = 0;
    int right = 0;
    int bottom = 0;
    int firstPixel = 0;  // its pixels in `pixels`
    int pixelCount = 0;
    int stride = 0;  // the index step from each of its pixels to the next, when it is even
  };
  Prepared lines[kMostFigureLines];
  int count = 0;
  // Every line's pixels in turn, each as its framebuffer index less the origin's.
  int32_t pixels[kMostFigurePixels] = {};
  int left = 0;  // the box of every line's ends
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// Works out the `count` lines; false, with the figure left empty, when there are too many lines
// or pixels or an end reaches too far.
bool PrepareLineFigure(const FigureLine* lines, int count, LineFigure& figure);
void DrawLineFigure(int originX, int originY, const LineFigure& figure);

// Outline and filled box between two corners given in any order, corners included.
void Box(int x1, int y1, int x2, int y2, int colour);
void FilledBox(int x1, int y1, int x2, int y2, int colour);
// A bar: FilledBox(left, top, right, bottom, colour), then over it
// FilledBox(left, top, fillRight, bottom, fillColour). It leaves the same pixels, text cells and
// phosphor, and makes the same two charges in the same order, as those two calls.
void FilledBar(int left, int top, int right, int bottom, int colour, int fillRight, int fillColour);
// Bars one under the other that differ only in their fill: bar k (from 0) is
// FilledBar(left, top + k * pitch, right, top + k * pitch + height - 1, colour,
// left + fillOffsets[k], fillColour). They are drawn in that order and leave what those calls
// leave, charges included.
struct BarColumn {
  int left = 0;
  int top = 0;
  int right = 0;
  int height = 1;
  int pitch = 1;
  int colour = 0;
  int fillColour = 0;
};
void FilledBars(const BarColumn& column, std::span<const int16_t> fillOffsets);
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
// SetPaletteAttribute of attributes first, first + 1, ... to the `count` colour values in turn:
// the same stores, charges and frames as those calls, for a picture's attributes set together.
void SetPaletteAttributes(int first, const int32_t* colourValues, int count);
// The charges of `count` SetPaletteAttribute calls of attributes in range, storing nothing: for
// colours that the caller sets over before anything can show them (while
// DrawingCanBePassedOver() holds).
void PassOverPaletteAttributes(int count);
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
// Writes `bytes` at row `row`, column `column` in two parts, its first `split` characters (all of
// them when `split` is larger) and then the rest: the same cells, cursor and charges, in the same
// order, as TextLocate(row, column) and a TextWrite of each part. For a figure and the text after
// it, written again in every step.
void TextWriteAt(int row, int column, std::string_view bytes, std::size_t split);
// What a TextWriteAt or TextWrite left its cells holding, kept by the caller for its next write
// of the same bytes at the same place: while no cell of that row has changed since, the cells
// are not looked at again. The caller forgets it (`memo = TextHeld{}`) whenever the bytes
// it writes change.
struct TextHeld {
  bool known = false;
  int row = 0, column = 0, colour = 0;  // as asked
  int cellRow = 0, endColumn = 0;       // the row written (from 0) and the cursor's column after
  uint64_t rowKeyChanges = 0;
};
// TextWriteAt with such a memo: the same cells, cursor and charges.
void TextWriteAt(int row, int column, std::string_view bytes, std::size_t split, TextHeld& memo);
// TextWrite with such a memo, for bytes written again from the same cursor.
void TextWrite(std::string_view bytes, TextHeld& memo);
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
// The next `count` reals of the source into `reals`, the same values in the same order as
// `count` calls of RandomReal: for the effects that take many at once.
void RandomReals(float* reals, int count);
// Every real of the source is a whole number of 2^-24: its numerator, below 2^24.
inline constexpr int kRandomRealBits = 24;
// The numerators of the next `count` reals of the source, the same reals in the same order as
// RandomReals gives them: for callers that make whole numbers of them without floating point.
void RandomNumerators(uint32_t* numerators, int count);
// Passes over the next `count` values of the source (none for a count below 1): the source then
// stands where `count` calls of RandomReal would have left it.
void SkipRandomReals(int count);

}  // namespace platform
