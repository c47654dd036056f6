// zem-headless: runs the viewer without a window, from a key script. See --help.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/common/whole_number.h"
#include "tools/headless/headless_runner.h"

namespace {

// Turns the command line into one set of options, runs the viewer once with them and reports how
// the run ended through messages and the exit status. The arguments are read left to right, and
// the first bad one ends the program before anything has run. Checks that involve two options wait
// until all are read, so their order on the command line does not matter. A chosen battle is
// turned into key presses put before the player's own script. Reports go to stderr; only the help
// text goes to stdout.
constexpr const char* kUsage =
    "usage: zem-headless [--keys \"DOWN DOWN P ESC\"] [--screenshots DIR] [--frames DIR]\n"
    "                    [--tones FILE] [--gif FILE] [--frame-log FILE] [--tone-log FILE]\n"
#ifdef ZEM_HAVE_VIDEO
    "                    [--video FILE [--scale N]]\n"
#endif
    "                    [--battle K [--seek N]] [--player N [--data DIR]]\n"
    "\n"
    "Runs the viewer in the current directory on the headless backend.\n"
    "  --keys SCRIPT      keys separated by blanks: UP DOWN LEFT RIGHT S-LEFT S-RIGHT HOME END\n"
    "                     ENTER ESC TAB SPACE or one printable character. A key goes to the\n"
    "                     viewer when it waits for one; KEY@N is pressed at the Nth poll after\n"
    "                     the previous key. TAB holds fast-forward until the next key. When the\n"
    "                     script runs out at a key wait, the run ends as if the window were\n"
    "                     closed. While a replay runs, SPACE@N pauses it and LEFT@N, RIGHT@N\n"
    "                     (S-: ten steps), HOME@N and END@N move in it, as the window's keys;\n"
    "                     while it is paused the next such keys are taken without @N.\n"
    "  --screenshots DIR  a PNG of the screen at every key wait and at the end (0001.png ...)\n"
    "  --frames DIR       every presented frame (frame-NNNNNN-tNNNNNNNms.png)\n"
    "  --tones FILE       every tone and silence, one per line: frequency (0: silence) periods\n"
    "  --gif FILE         an animated GIF of the presented frames, timed by the pacing clock;\n"
    "                     with --battle it starts at the first frame of the replay. Each GIF\n"
    "                     frame holds only the rectangle that changed (coalesce to rebuild)\n"
#ifdef ZEM_HAVE_VIDEO
    "  --video FILE       a video of the presented frames with their sound, 60 frames a second of\n"
    "                     the pacing clock, the last frame held for two seconds: WebM (VP9, "
    "Opus),\n"
    "                     or MP4 (H.264, AAC) for a name ending in .mp4; with --battle it starts "
    "at\n"
    "                     the first frame of the replay. ZEM_SOUND=naive: the naive square wave\n"
    "  --scale N          the video's pixels per screen pixel each way, 1 to 4 (default 2)\n"
#endif
    "  --frame-log FILE   one line per presented frame: a hash of its attributes and palette,\n"
    "                     the pacing clock, and the step of the replay in which it was presented\n"
    "                     (0 outside a replay's steps; the web page's test log has the same "
    "lines)\n"
    "  --tone-log FILE    one line per tone or silence: frequency, periods, start on the clock\n"
    "  --battle K         press Down K-1 times and P before the key script: replays battle K\n"
    "  --seek N           the replay starts at step N (the last step when the battle has fewer):\n"
    "                     the steps before it are replayed unseen and unheard\n"
    "  --player N         first write the launcher's files: PATH.DAT naming the data directory\n"
    "                     and ZEMINIT.TMP for player N in it\n"
    "  --data DIR         the data directory for --player (default: the current directory)\n"
    "\n"
    "The exit status is the run's. The images are indexed PNGs whose pixel values are the\n"
    "screen's attributes 0..15.\n";

#ifdef ZEM_HAVE_VIDEO
// A constant rather than another #ifdef in main: the video branches are compiled in both builds,
// and without the libraries the options are refused as unknown, in step with the usage text, which
// leaves them out too.
constexpr bool kVideoBuilt = true;
#else
constexpr bool kVideoBuilt = false;  // built without FFmpeg's libraries
#endif

// Returns the status instead of exiting, so main can report and leave in one statement. Status 2
// stands for a bad command line.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "zem-headless: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  runner::HeadlessOptions options;
  // 0 means that no battle was chosen; --battle itself refuses anything below 1, so the two cannot
  // be confused.
  int battle = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Every option named here takes a value. A name added here needs its own branch below as well,
    // or its value would end up as the data directory in the last else. Checking the name before
    // the value lets a misspelt last option be reported as unknown, not as lacking a value.
    const bool known = option == "--keys" || option == "--screenshots" || option == "--frames" ||
                       option == "--tones" || option == "--player" || option == "--data" ||
                       option == "--gif" || option == "--battle" || option == "--frame-log" ||
                       option == "--tone-log" || option == "--seek" ||
                       (kVideoBuilt && (option == "--video" || option == "--scale" ||
                                        option == "--lossless-video"));
    if (!known) return UsageError("unknown option " + std::string(option));
    if (i + 1 >= argc) return UsageError(std::string(option) + " needs a value");
    // The next argument is taken whatever it looks like, so "--keys --help" makes --help the key
    // script and shows no help.
    const char* value = argv[++i];
    if (option == "--keys") {
      options.keys = value;
    } else if (option == "--screenshots") {
      options.screenshotDir = value;
    } else if (option == "--frames") {
      options.framesDir = value;
    } else if (option == "--tones") {
      options.tonesPath = value;
    } else if (option == "--gif") {
      options.gifPath = value;
    } else if (option == "--frame-log") {
      options.frameLogPath = value;
    } else if (option == "--tone-log") {
      options.toneLogPath = value;
    } else if (option == "--video" || option == "--lossless-video") {
      // --lossless-video is for tests: VP9 lossless in RGB, decoded to the screen's colours.
      options.videoPath = value;
      // Set by both spellings, so the last one given decides the path and the mode together.
      options.videoLossless = option == "--lossless-video";
    } else if (option == "--scale") {
      // The number is parsed straight into the options; one out of range may be stored there, but
      // the return below keeps it from reaching the run.
      if (!tools::ParseWholeNumber(value, options.videoScale) || options.videoScale < 1 ||
          options.videoScale > 4)
        return UsageError("--scale needs a number from 1 to 4");
    } else if (option == "--battle") {
      if (!tools::ParseWholeNumber(value, battle) || battle < 1)
        return UsageError("--battle needs a number from 1");
    } else if (option == "--seek") {
      if (!tools::ParseWholeNumber(value, options.seekStep) || options.seekStep < 1)
        return UsageError("--seek needs a step from 1");
    } else if (option == "--player") {
      // Parsed into a local first, so that options.player is set only from a number that was read
      // whole.
      int player = 0;
      if (!tools::ParseWholeNumber(value, player)) return UsageError("--player needs a number");
      options.player = player;
    } else {
      // Only --data is left here, since the check above has turned away unknown names.
      options.dataDir = value;
    }
  }
  if (options.dataDir && !options.player) return UsageError("--data needs --player");
  if (options.seekStep > 0 && battle == 0) return UsageError("--seek needs --battle");
  // Battle 3 with the keys "ESC" becomes "DOWN DOWN P ESC": two steps down the list, then P to
  // start the replay. Battle 1 adds only the P.
  if (battle > 0) {
    std::string picks;
    for (int k = 1; k < battle; ++k) picks += "DOWN ";
    options.keys = picks + "P " + options.keys;
    // K-1 times DOWN and one P make K keys, so the battle's number is also the count of keys to
    // let pass first.
    options.gifAfterKeys = battle;  // the GIF and the video start with the replay
  }

  const runner::HeadlessResult result = runner::RunHeadless(options);
  if (!result.error.empty()) std::fprintf(stderr, "zem-headless: %s\n", result.error.c_str());
  // Without a run there is no status of its own to pass on, and the reports below would describe
  // nothing.
  if (!result.ran) return runner::kRunnerFailureStatus;
  if (result.scriptRanOut) std::fprintf(stderr, "zem-headless: the key script ran out\n");
  if (result.timeLimitReached) std::fprintf(stderr, "zem-headless: the time limit was reached\n");
  // A hand-off is reported ahead of a fatal message, so just one of the three endings is printed.
  if (result.handedOff) {
    std::fprintf(stderr, "zem-headless: handed off to %s, which ended with status %d\n",
                 result.handOffProgram.c_str(), result.status);
  } else if (!result.fatalMessage.empty()) {
    std::fprintf(stderr, "zem-headless: stopped by a fatal error: %s (status %d)\n",
                 result.fatalMessage.c_str(), result.status);
  } else {
    std::fprintf(stderr, "zem-headless: the run ended with status %d, without a hand-off\n",
                 result.status);
  }
  // An error outweighs the run's own status: a run that ended with 0 but left an error still
  // returns the runner's failure status.
  return result.error.empty() ? result.status : runner::kRunnerFailureStatus;
}
