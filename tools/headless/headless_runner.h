// Runs the real viewer on the headless backend: acts as the launcher when asked, feeds the key
// script, and records screenshots, presented frames and tones. A process may run it many times;
// every run starts from a fresh platform (PlatformStartRun) and the viewer resets its own state
// at its start-up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/pacing.h"
#include "platform/headless/headless.h"

namespace runner {

struct HeadlessOptions {
  std::string keys;           // the key script (see platform/headless/headless.h)
  std::string screenshotDir;  // PNG of the screen at every key wait and at the end: 0001.png...
  std::string framesDir;      // every presented frame: frame-000001-t0000017ms.png...
  std::string tonesPath;      // one line per tone or silence: "frequency periods"
  std::string gifPath;        // an animated GIF of the presented frames
  // A video of the presented frames with their sound (when built with FFmpeg's libraries):
  // WebM, or MP4 for a name ending in .mp4; scaled by videoScale (1..4).
  std::string videoPath;
  int videoScale = 2;
  bool videoLossless = false;  // test use: VP9 lossless in RGB
  // The same run's fingerprints as the web page collects them (platform/common/frame_log.h):
  // one line per presented frame, and one line per tone or silence with its start.
  std::string frameLogPath;
  std::string toneLogPath;
  // The GIF and the video start with the first frame presented once this many keys have been
  // delivered (zem-headless --battle K: the K keys that pick battle K, so they start with the
  // replay).
  int gifAfterKeys = 0;
  // Also given every presented frame, after the runner's own recorders; for tests.
  platform::pacing::FrameObserver onFrame;
  // Act as the launcher first: PATH.DAT in the run's directory naming `dataDir` (with a trailing
  // '/' added when missing; an empty PATH.DAT without it) and ZEMINIT.TMP with the marker for
  // this player in the data directory.
  std::optional<int> player;
  std::optional<std::string> dataDir;
  std::string directory;  // the directory the viewer runs in; empty: the current one
  platform::pacing::Mode pacing = platform::pacing::Mode::kModel;
  double maxVirtualSeconds = 0;  // > 0: end the run when the pacing clock passes it
  // Every replay of the run starts at this step (the replay controller moves there at its first
  // step); 1 or less: at its start.
  int seekStep = 0;
};

// Status of a run the runner could not start or record (bad key script, unwritable output).
constexpr int kRunnerFailureStatus = 125;

struct HeadlessResult {
  bool ran = false;  // the viewer was started (false when the runner failed before)
  int status = 0;    // the run's exit status (TOKSTUB's after a hand-off)
  bool handedOff = false;
  std::string handOffProgram;
  bool scriptRanOut = false;
  bool timeLimitReached = false;
  std::string fatalMessage;  // what the viewer's fatal-error stop reported, if it stopped
  std::string fatalCause;    // and the cause it told the terminal (file, number, battle)
  std::vector<std::string> terminalNotes;  // every line the viewer wrote to the terminal
  std::string error;                       // the runner's own failure; empty when none
  int keysDelivered = 0;
  int screenshots = 0;
  int64_t framesPresented = 0;
  double virtualSeconds = 0;
  std::vector<platform::headless::ToneRecord> tones;
  // 640*480 attributes when the run ended; empty when the screen keeps no pixels
  std::vector<uint8_t> finalScreen;
  std::array<int32_t, 16> finalPalette{};
};

HeadlessResult RunHeadless(const HeadlessOptions& options);

}  // namespace runner
