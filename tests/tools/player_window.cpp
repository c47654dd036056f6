/*
 * Compares what the built player shows in its X11 window with what the same viewer code draws
 * headless. One half runs the viewer inside the test process and keeps the frame on show at each
 * key wait; Mismatches then checks a captured window against such a frame pixel by pixel. Player
 * starts the program as a child process, finds its window, sends it keys and polls its picture or
 * title every 20 ms until a deadline. A test ends with WaitForEnd, or leaves it to the destructor
 * to kill the child.
 */
#include "tests/tools/player_window.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/backend.h"
#include "platform/common/pacing.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/startup/startup.h"

namespace zemtest {

// Two observers work together: one overwrites `last` with every presented frame, the other appends
// a copy of `last` when the viewer waits for a key. The result therefore has one frame per wait,
// in order. The viewer reads its files from the current directory, so the caller sets that up
// first.
std::vector<Frame> HeadlessKeyWaitFrames(const std::string& keys,
                                         std::vector<platform::headless::ToneRecord>* tones) {
  std::vector<Frame> waits;
  Frame last;
  platform::PlatformStartRun();
  EXPECT_TRUE(platform::headless::SetKeyScript(keys));
  platform::pacing::SetFrameObserver(
      [&](const uint8_t* attributes, const int32_t* palette, double) {
        last.attributes.assign(attributes,
                               attributes + platform::kScreenWidth * platform::kScreenHeight);
        std::copy(palette, palette + platform::kAttributeCount, last.palette.begin());
      });
  platform::headless::SetKeyWaitObserver([&] { waits.push_back(last); });
  const RunEnd end = RunUntilExit([] { zem::ZemMain(); });
  // Both observers hold references to locals of this function, so they are removed before it
  // returns; a later frame would otherwise write into dead objects. RunUntilExit comes back even
  // when the viewer exits, so these lines are reached.
  platform::headless::SetKeyWaitObserver({});
  platform::pacing::SetFrameObserver({});
  EXPECT_TRUE(end.exited && end.status == 0);
  if (tones != nullptr) *tones = platform::headless::Tones();
  return waits;
}

namespace {

// Packs the colour as 0xRRGGBB, the form Mismatches compares with the window's pixels: red 255,
// green 128, blue 0 becomes 0xFF8000.
uint32_t ShownRgb(int32_t colourValue) {
  const platform::backend::ShownRgb rgb = platform::backend::ShownColour(colourValue);
  return (uint32_t{rgb.red} << 16) | (uint32_t{rgb.green} << 8) | rgb.blue;
}

}  // namespace

// Returns 0 for an exact match, the number of differing pixels otherwise, and -1 when the window
// does not have the expected size.
long Mismatches(const WindowPixels& window, const Frame& frame, const Placement& placement) {
  if (window.width != placement.windowWidth || window.height != placement.windowHeight) return -1;
  long count = 0;
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      // Maps a window pixel back to its screen pixel: with left 0 and scale 2, columns 4 and 5
      // both give 2. Division rounds towards zero, so a pixel just left of the picture also gives
      // 0; `inside` therefore tests x and y themselves.
      const int sx = (x - placement.left) / placement.scale;
      const int sy = (y - placement.top) / placement.scale;
      const bool inside = x >= placement.left && y >= placement.top &&
                          sx < platform::kScreenWidth && sy < platform::kScreenHeight;
      // Pixels around the picture have to be black. The frame is indexed only for pixels inside
      // it.
      const uint32_t expected =
          inside ? ShownRgb(frame.palette[frame.attributes[sy * platform::kScreenWidth + sx] & 15])
                 : 0;
      if (window.rgb[static_cast<std::size_t>(y) * window.width + x] != expected) ++count;
    }
  }
  return count;
}

#ifdef ZEM_TEST_HAVE_X11

Player::Player(const XvfbServer& server, const std::string& dir, int scale,
               const std::vector<std::string>& environment)
    : display_(server.display()), client_(server.display()), logPath_(dir + "/zem.log") {
  std::vector<std::string> entries = {"DISPLAY=" + server.display(),
                                      "ZEM_WINDOW_SCALE=" + std::to_string(scale),
                                      "SDL_AUDIODRIVER=dummy"};
  entries.insert(entries.end(), environment.begin(), environment.end());
  pid_ = StartChild({ZEM_PLAYER_PATH}, dir, entries, logPath_);
  if (client_.ok()) window_ = client_.WaitForWindow("ZEM", 30.0);
}

// The pid check matters because kill with 0 or a negative number signals whole groups of
// processes. Waiting after the kill reaps the child.
Player::~Player() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    WaitChild(pid_, 10.0);
  }
}

std::string Player::Log() const {
  std::ifstream in(logPath_);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns 0 as soon as a capture matches. At the deadline it returns the result of the last
// successful capture, which is -1 for a wrong size, or -2 when no capture succeeded.
long Player::WaitForPicture(const Frame& frame, const Placement& placement, double bound_s) {
  long mismatches = -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_s);
  while (std::chrono::steady_clock::now() < deadline) {
    WindowPixels pixels;
    if (Capture(pixels)) mismatches = Mismatches(pixels, frame, placement);
    if (mismatches == 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return mismatches;
}

// A window of another size counts as a change too, since Mismatches then gives -1.
bool Player::WaitForChange(const Frame& frame, double bound_s) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_s);
  while (std::chrono::steady_clock::now() < deadline) {
    WindowPixels pixels;
    if (Capture(pixels) && Mismatches(pixels, frame) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The key goes to the focused window, so one xdotool run sets the focus, waits for it and then
// types. True means that xdotool succeeded, not that the viewer has handled the key.
bool Player::Press(const std::string& key) {
  const ChildEnd end = RunChild(
      {FindProgram("xdotool"), "windowfocus", "--sync", std::to_string(window_), "key", key}, ".",
      {"DISPLAY=" + display_}, 20.0);
  return end.exited && end.status == 0;
}

bool Player::WaitForTitleWhere(const std::function<bool(const std::string&)>& matches,
                               double bound_s) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_s);
  while (std::chrono::steady_clock::now() < deadline) {
    if (matches(client_.Title(window_))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool Player::WaitForTitle(const std::string& title, double bound_s) {
  return WaitForTitleWhere(
      [&title](const std::string& shown) {
        // Drops a step suffix before comparing. Without one, find gives npos and substr keeps the
        // whole title.
        return shown.substr(0, shown.find(" - step ")) == title;
      },
      bound_s);
}

bool Player::WaitForWholeTitle(const std::string& title, double bound_s) {
  return WaitForTitleWhere([&title](const std::string& shown) { return shown == title; }, bound_s);
}

ChildEnd Player::WaitForEnd(double bound_s) {
  // Set before waiting so that the destructor leaves the pid alone: once reaped, its number may
  // belong to another process.
  ended_ = true;
  return WaitChild(pid_, bound_s);
}

// After a failed capture the window is looked up again by name, in case its id has changed. The
// call still returns false, and the next poll uses the new id.
bool Player::Capture(WindowPixels& pixels) {
  if (client_.Capture(window_, pixels)) return true;
  if (const unsigned long again = client_.FindWindow("ZEM")) window_ = again;
  return false;
}

#endif  // ZEM_TEST_HAVE_X11

}  // namespace zemtest
