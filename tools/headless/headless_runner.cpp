/*
 * Carries out one viewer run in a single function: check the key script, enter the run's
 * directory, write the launcher's files if asked, attach recorders, run ZemMain, then collect
 * results and finish the output files. Recorders work through observers that refer to
 * RunHeadless's local variables, and two scope objects undo the directory and settings changes on
 * every way out. A failure before the viewer starts returns early with kRunnerFailureStatus; later
 * ones are noted in result.error while the remaining outputs are still written.
 */
#include "tools/headless/headless_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "kit/handoff_writer.h"
#include "platform/common/frame_log.h"
#include "platform/common/run_state.h"
#include "platform/platform.h"
#include "platform/replay.h"
#include "tools/headless/gif_recorder.h"
#ifdef ZEM_HAVE_VIDEO
#include "platform/common/tone_schedule.h"
#include "tools/headless/video_recorder.h"
#endif
#include "tools/replay/replay_controller.h"
#include "viewer/startup/startup.h"

namespace runner {
namespace {

namespace fs = std::filesystem;
namespace headless = platform::headless;
namespace pacing = platform::pacing;

// An empty path means that output is not wanted, so it has to stay empty instead of becoming the
// current directory.
std::string Absolute(const std::string& path) {
  return path.empty() ? path : fs::absolute(path).string();
}

// Goes into a directory for the run and back at the end.
class DirectoryScope {
 public:
  // Keeps a descriptor of the old directory, not its name, so the way back works even if that
  // directory is renamed during the run. With an empty argument previous_ stays -1 and the
  // destructor does nothing. The constructor reports failure through error(), which must be
  // checked before going on.
  explicit DirectoryScope(const std::string& directory) {
    if (directory.empty()) return;
    previous_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0 || chdir(directory.c_str()) != 0) {
      error_ = directory + ": " + std::strerror(errno);
    }
  }
  ~DirectoryScope() {
    if (previous_ >= 0) {
      if (fchdir(previous_) != 0) std::perror("zem-headless: returning to the first directory");
      close(previous_);
    }
  }
  // A copy would close the same descriptor a second time.
  DirectoryScope(const DirectoryScope&) = delete;
  DirectoryScope& operator=(const DirectoryScope&) = delete;
  const std::string& error() const { return error_; }

 private:
  int previous_ = -1;
  std::string error_;
};

// Puts the backend's and the pacing model's settings back when the run is over.
struct SettingsScope {
  // Read when the object is created, so the scope must exist before RunHeadless calls SetMode;
  // created later, it would restore the run's own mode.
  pacing::Mode mode = pacing::CurrentMode();
  ~SettingsScope() {
    headless::SetKeyWaitObserver({});
    headless::SetToneObserver({});
    headless::SetVirtualTimeLimit(0);
    replay::SetStartStep(0);
    pacing::SetFrameObserver({});
    pacing::SetMode(mode);
  }
};

// Needs options.player to be set and the run's directory to be current already, since a relative
// dataDir is resolved there. For a dataDir of "DATA" the path file gets "DATA/", while the
// hand-off marker is written to "DATA".
void WriteLauncherFiles(const HeadlessOptions& options) {
  std::string prefix;
  std::string dataDir = ".";
  if (options.dataDir) {
    prefix = *options.dataDir;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    dataDir = *options.dataDir;
  }
  kit::WritePathDat("", prefix);
  kit::WriteHandoff(dataDir, *options.player);
}

void MakeDirectory(const std::string& path) {
  if (!path.empty()) fs::create_directories(path);
}

// A format with a single number may be used as well, since printf ignores surplus arguments:
// "%04lld.png" with 1 gives "0001.png". Results longer than 63 characters are cut.
std::string Numbered(const char* format, long long a, long long b = 0) {
  char name[64];
  std::snprintf(name, sizeof name, format, a, b);
  return name;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const auto& line : lines) out << line << '\n';
  return static_cast<bool>(out);
}

bool WriteTones(const std::string& path, const std::vector<headless::ToneRecord>& tones) {
  std::ofstream out(path);
  for (const auto& tone : tones) out << tone.frequencyHz << ' ' << tone.periods << '\n';
  return static_cast<bool>(out);
}

}  // namespace

HeadlessResult RunHeadless(const HeadlessOptions& options) {
  HeadlessResult result;
  // The first message wins: if screenshots 3 and 4 both fail, the one for 3 is kept. It leaves
  // status alone.
  const auto failed = [&result](const std::string& message) {
    if (result.error.empty()) result.error = message;
  };
  std::string scriptError;
  // Checked before any directory or file is touched, so a bad script leaves nothing behind.
  if (!headless::SetKeyScript(options.keys, &scriptError)) {
    result.status = kRunnerFailureStatus;
    result.error = "--keys: " + scriptError;
    return result;
  }
  // These are resolved before the directory changes; otherwise "shots" with a run directory of
  // /game would end up in /game/shots.
  const std::string screenshotDir = Absolute(options.screenshotDir);
  const std::string framesDir = Absolute(options.framesDir);
  const std::string tonesPath = Absolute(options.tonesPath);
  const std::string frameLogPath = Absolute(options.frameLogPath);
  const std::string toneLogPath = Absolute(options.toneLogPath);

  DirectoryScope directory(options.directory);
  if (!directory.error().empty()) {
    result.status = kRunnerFailureStatus;
    result.error = directory.error();
    return result;
  }
  try {
    MakeDirectory(screenshotDir);
    MakeDirectory(framesDir);
    if (options.player) WriteLauncherFiles(options);
  } catch (const std::exception& e) {
    result.status = kRunnerFailureStatus;
    result.error = e.what();
    return result;
  }

  // Declared before the first setting is changed, so the early returns below also restore
  // everything. The observers hold references to locals of this function and must not stay
  // installed after it returns.
  SettingsScope settings;
  replay::InstallController();
  replay::SetStartStep(options.seekStep);
  pacing::SetMode(options.pacing);
  headless::SetVirtualTimeLimit(options.maxVirtualSeconds);
  // The counter goes up before the write, so files start at 0001.png and a failed write still uses
  // up its number.
  const auto screenshot = [&] {
    if (screenshotDir.empty()) return;
    ++result.screenshots;
    const std::string path = screenshotDir + "/" + Numbered("%04lld.png", result.screenshots);
    std::string error;
    if (!headless::WriteScreenPng(path, &error)) failed(error);
  };
  if (!screenshotDir.empty()) headless::SetKeyWaitObserver(screenshot);
  long long frameNumber = 0;
  GifPointer gif;
  if (!options.gifPath.empty()) {
    std::string error;
    gif = StartGif(Absolute(options.gifPath), error);
    if (!gif) {
      result.status = kRunnerFailureStatus;
      result.error = error;
      return result;
    }
  }
#ifdef ZEM_HAVE_VIDEO
  VideoPointer video;
  if (!options.videoPath.empty()) {
    std::string error;
    VideoSettings settings;
    settings.path = Absolute(options.videoPath);
    settings.scale = options.videoScale;
    settings.lossless = options.videoLossless;
    video = StartVideo(settings, error);
    if (!video) {
      result.status = kRunnerFailureStatus;
      result.error = error;
      return result;
    }
    // Every entry of the tone schedule as it is added; the headless backend plays none itself.
    headless::SetToneObserver([&] {
      // Taken until the schedule is empty, because one call may find several entries waiting.
      platform::tone_schedule::Entry entry;
      while (platform::tone_schedule::Take(entry)) AddVideoTone(*video, entry);
    });
  }
  const bool recordingVideo = static_cast<bool>(video);
#else
  if (!options.videoPath.empty()) {
    // Asking for a video that cannot be made stops here, before the viewer starts, rather than
    // running without it.
    result.status = kRunnerFailureStatus;
    result.error = "this zem-headless was built without FFmpeg's libraries: no video";
    return result;
  }
  const bool recordingVideo = false;
#endif
  std::vector<std::string> frameLog;
  // The observer is installed only when something wants the frames.
  if (!framesDir.empty() || gif || recordingVideo || options.onFrame || !frameLogPath.empty()) {
    pacing::SetFrameObserver([&](const uint8_t* attributes, const int32_t* palette, double t) {
      // With gifAfterKeys at 3, frames presented after two delivered keys are left out; at the
      // default of 0 recording starts with the first frame.
      if (gif && headless::KeysDelivered() >= options.gifAfterKeys) {
        AddGifFrame(*gif, attributes, palette, t);
      }
#ifdef ZEM_HAVE_VIDEO
      if (video && headless::KeysDelivered() >= options.gifAfterKeys) {
        AddVideoFrame(*video, attributes, palette, t);
      }
#endif
      if (options.onFrame) options.onFrame(attributes, palette, t);
      if (!frameLogPath.empty()) {
        frameLog.push_back(platform::FrameLogLine(attributes, palette, t, platform::ReplayStep()));
      }
      // Only the PNG output follows; a recorder added below this line would get no frames unless
      // framesDir is set.
      if (framesDir.empty()) return;
      ++frameNumber;
      // Rounded down to whole milliseconds: 0.0179 s gives t0000017ms.
      const auto ms = static_cast<long long>(std::floor(t * 1000.0));
      const std::string path =
          framesDir + "/" + Numbered("frame-%06lld-t%07lldms.png", frameNumber, ms);
      std::string error;
      if (!headless::WritePng(path, attributes, palette, platform::kScreenWidth,
                              platform::kScreenHeight, &error)) {
        failed(error);
      }
    });
  }

  platform::PlatformStartRun();
  // Set again because the platform has just been started afresh; the result is not checked, as the
  // same text passed above.
  headless::SetKeyScript(options.keys);
  result.ran = true;
  try {
    zem::ZemMain();
  } catch (const headless::RunEnded& ended) {
    result.status = ended.status;
  } catch (const std::exception& e) {
    result.status = kRunnerFailureStatus;
    failed(std::string("the viewer threw: ") + e.what());
  }
  // Also taken after an exception, so the last picture is kept in either case.
  screenshot();

  result.handedOff = headless::HandedOff();
  result.handOffProgram = headless::HandOffProgram();
  result.scriptRanOut = headless::KeyScriptRanOut();
  result.timeLimitReached = headless::TimeLimitReached();
  result.fatalMessage = platform::internal::ReportedFatalMessage();
  result.fatalCause = platform::internal::ReportedFatalCause();
  result.terminalNotes = platform::internal::TerminalNotes();
  result.keysDelivered = headless::KeysDelivered();
  result.framesPresented = pacing::FramesPresented();
  result.virtualSeconds = pacing::VirtualSeconds();
  result.tones = headless::Tones();
  // A screen that keeps no pixels has nothing to give.
  if (platform::PixelsKept()) {
    // Copied, so the result stays valid when a later run draws on the screen.
    const uint8_t* screen = platform::Framebuffer();
    result.finalScreen.assign(screen, screen + platform::kScreenWidth * platform::kScreenHeight);
  }
  for (int a = 0; a < platform::kAttributeCount; ++a) {
    result.finalPalette[a] = platform::PaletteAttribute(a);
  }
  if (gif) {
    // The last frame stays up for two seconds before the animation starts again.
    std::string error;
    if (!FinishGif(*gif, 2.0, error)) failed(error);
  }
#ifdef ZEM_HAVE_VIDEO
  if (video) {
    // The same two seconds on the last picture, with the sound to the end of the run.
    std::string error;
    // Relies on result.virtualSeconds, so it must come after the results are collected.
    if (!FinishVideo(*video, result.virtualSeconds, 2.0, error)) failed(error);
  }
#endif
  if (!tonesPath.empty() && !WriteTones(tonesPath, result.tones)) {
    failed(tonesPath + ": could not be written");
  }
  // The lines were gathered in memory during the run and are written in one go here.
  if (!frameLogPath.empty() && !WriteLines(frameLogPath, frameLog)) {
    failed(frameLogPath + ": could not be written");
  }
  if (!toneLogPath.empty()) {
    std::vector<std::string> toneLog;
    for (const auto& tone : result.tones) {
      toneLog.push_back(platform::ToneLogLine(tone.frequencyHz, tone.periods, tone.startSeconds));
    }
    if (!WriteLines(toneLogPath, toneLog)) failed(toneLogPath + ": could not be written");
  }
  return result;
}

}  // namespace runner
