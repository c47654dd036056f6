// The pacing model: a virtual clock that every drawing call, tone, silence and busy pause
// advances by its cost. When the clock passes the next frame time (60 frames a second) the
// frame is composed and handed to the backend, and the backend waits until the wall clock has
// caught up. Before every tone, pause and key wait the frame drawn so far is presented.
//
// Persistence: a pixel that goes dark (is set to colour 0 over another colour) keeps glowing in
// its last colour in the presented frames for kPhosphorDecaySeconds of the clock after it went
// dark, and in any case in the first frame after it went dark, as on a phosphor screen: a pixel
// drawn and erased between two frames shows in the frame, and a figure erased and redrawn a
// little further on never drops out of a frame. Nothing glows longer than that. A clear of the
// whole screen is a cut and leaves no glow. The frame that stays up while the program waits for a
// key is the screen itself.
//
// Run state (clock, frame count) starts afresh with PlatformStartRun; the mode and the frame
// observer are settings that stay as they are set.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace platform::pacing {

enum class Mode {
  kModel,  // frames at 60 Hz of the virtual clock, with waiting (the default)
  kOff,    // no presents but PresentFrame's, no waiting; the clock still runs
};
void SetMode(Mode mode);
Mode CurrentMode();

// The virtual clock in seconds since the start of the run.
double VirtualSeconds();
// How long an erased pixel keeps glowing in the presented frames: about one frame.
constexpr double kPhosphorDecaySeconds = 1.0 / 60.0;
// Frames presented in this run.
int64_t FramesPresented();
// Pixels the drawing calls of this run have stored (a text cell counts its 8x16 pixels): the
// measure of the work a run asks of the framebuffer.
int64_t PixelsWritten();

// Receives every presented frame: 640*480 composed attributes, the 16 colour values, the clock.
using FrameObserver =
    std::function<void(const uint8_t* attributes, const int32_t* palette, double virtualSeconds)>;
void SetFrameObserver(FrameObserver observer);

// Presents the frame now (in either mode), if the graphics mode is selected.
void PresentFrame();

// --- used by the shared platform layer ---

// What a drawing call did; each kind has a cost per call and a cost per unit.
enum class Work {
  kPoint,    // units: pixels set
  kLine,     // units: pixels set
  kCircle,   // units: pixels set
  kBox,      // outline; units: pixels set
  kFill,     // filled box, clear, mode select; units: pixels filled
  kImage,    // units: pixels put
  kText,     // units: character cells written
  kPalette,  // no units
  kStep,     // one animation step (draws nothing); no units
};

// A drawing call's charge: the clock advances by the call's cost and the counters move, and when
// the clock passes a frame time the frame is presented. A screen that keeps no pixels has no
// frames to pace: its calls only count as activity, and the clock stands still.
void ChargeDrawing(Work work, int64_t units);

// A tone of `frequencyHz` (0: silence) for `periods` timer periods: presents the frame, sounds
// it through the backend and returns when it has run its course.
void Tone(int frequencyHz, int periods);
// A busy pause of `counts` counts.
void Pause(int counts);
// Called before a poll that only waits for a key: presents the frame drawn so far.
void BeforeKeyWait();

// Called when the pixel setting changes: pixels going dark are kept in the phosphor only while
// pixels are kept and a frame can be presented (the pacing model runs, or a frame observer is
// set).
void SettingsChanged();

// Rises with every drawing call, tone and pause: a poll that follows an empty poll with the
// same count only waits.
uint64_t ActivityCount();

// Puts the clock and the frame count back to 0.
void ResetClock();

// Keeps a copy of the clock, the frame schedule and the counters, and puts it back.
void SaveClock();
void RestoreClock();

// Fast-forward is let go (an unseen replay starts: it never holds it).
void ReleaseFastForward();

// Shows the screen as the next frame would compose it, without counting it as a presented
// frame: nothing of the pacing model's state changes and the frame observer is not called.
void ShowFrame();

}  // namespace platform::pacing
