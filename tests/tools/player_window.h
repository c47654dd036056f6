// What the tests of the ZEM program in its real window share: the frames the headless viewer
// shows at its key waits, where the picture should stand in the window, and the program itself
// started on a private X server with keys sent as a player would.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/tools/child_process.h"
#include "tests/tools/x_display.h"

namespace zemtest {

struct Frame {
  std::vector<uint8_t> attributes;
  std::array<int32_t, platform::kAttributeCount> palette{};
};

// A headless run of the viewer in the current directory with the key script `keys`: the frames
// it has presented when it waits for each key, and the one it waits with when they have run
// out; its tone log too, when `tones` is given.
std::vector<Frame> HeadlessKeyWaitFrames(
    const std::string& keys, std::vector<platform::headless::ToneRecord>* tones = nullptr);

// Where the picture should stand in the window: `scale` window pixels a screen pixel, top left
// corner at (left, top), black around it.
struct Placement {
  int windowWidth = platform::kScreenWidth;
  int windowHeight = platform::kScreenHeight;
  int scale = 1;
  int left = 0;
  int top = 0;
};

// Pixels where the window differs from the frame placed so; -1 when its size differs.
long Mismatches(const WindowPixels& window, const Frame& frame, const Placement& placement = {});

#ifdef ZEM_TEST_HAVE_X11

// ZEM started in `dir` on the server's display, its window `scale` times 640x480, silent unless
// `environment` chooses an audio driver.
class Player {
 public:
  Player(const XvfbServer& server, const std::string& dir, int scale = 1,
         const std::vector<std::string>& environment = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool windowFound() const { return window_ != 0; }
  // What the program wrote to its standard output and error.
  std::string Log() const;
  unsigned long window() const { return window_; }
  pid_t pid() const { return pid_; }
  XClient& client() { return client_; }

  // Waits until the window shows exactly `frame`; the last count of differing pixels otherwise.
  long WaitForPicture(const Frame& frame, const Placement& placement = {}, double bound_s = 20.0);
  // Waits until the window no longer shows `frame`.
  bool WaitForChange(const Frame& frame, double bound_s = 20.0);
  // Presses a key (X key name, or a combination such as "alt+Return") in the window.
  bool Press(const std::string& key);
  // Waits until the window's title, without the step of a replay (" - step N..."), is `title`.
  bool WaitForTitle(const std::string& title, double bound_s = 10.0);
  // Waits until the window's title is exactly `title`.
  bool WaitForWholeTitle(const std::string& title, double bound_s = 10.0);

  ChildEnd WaitForEnd(double bound_s = 20.0);

 private:
  bool WaitForTitleWhere(const std::function<bool(const std::string&)>& matches, double bound_s);
  // The window's pixels; a window that has gone is looked up again by its title.
  bool Capture(WindowPixels& pixels);

  std::string display_;
  XClient client_;
  std::string logPath_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;
  bool ended_ = false;
};

#endif  // ZEM_TEST_HAVE_X11

}  // namespace zemtest

// Xvfb and xdotool are installed by the project's scripts; without them the window tests skip.
#define ZEM_SKIP_WITHOUT_X(server)                                                     \
  if (zemtest::FindProgram("Xvfb").empty() || zemtest::FindProgram("xdotool").empty()) \
    GTEST_SKIP() << "Xvfb or xdotool is not installed";                                \
  ASSERT_TRUE((server).ok()) << (server).why()
