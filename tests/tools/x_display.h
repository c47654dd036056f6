// A private X server for the tests of the player's window, and what the tests do with windows
// on it: find one by title, read its pixels, ask it to close. Built only where Xlib is found
// (ZEM_TEST_HAVE_X11).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zemtest {

// A window manager (openbox) on a display, with a scratch home of its own, so that no user
// configuration is read; ended by its pid when the object goes.
class WindowManager {
 public:
  WindowManager(const std::string& display, const std::string& homeDir);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // False when openbox is missing or did not take the display; why() says which.
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
  std::string why_;
};

// Xvfb on a display number of its own choosing, 24-bit colour; stopped when the object goes.
class XvfbServer {
 public:
  XvfbServer(int width, int height);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // False when Xvfb is missing or did not come up; why() says which.
  bool ok() const { return !display_.empty(); }
  const std::string& why() const { return why_; }
  // ":N"
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};

// 0xRRGGBB pixels of a window, row major.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const { return display_ != nullptr; }
  // A top-level window with exactly this title (within a window manager's frame too), or 0.
  unsigned long FindWindow(const std::string& title);
  // Waits up to `bound_s` for such a window; 0 when none appeared.
  unsigned long WaitForWindow(const std::string& title, double bound_s);
  // The window's title ("" when it has none or has gone).
  std::string Title(unsigned long window);
  // True once a window manager has announced itself on the root window.
  bool WindowManagerRunning();
  // Maps a small window of its own and waits up to `bound_s` for a window manager to put it into
  // a frame: a manager that has announced itself may still be starting, and a window mapped then
  // can stay unmapped for good.
  bool WindowManagerTakesWindows(double bound_s);
  // Number of top-level windows that are mapped.
  int MappedWindows();
  bool Capture(unsigned long window, WindowPixels& pixels);
  // Moves the window to the top left corner and changes its size, as a window manager does
  // when the user drags its border.
  void Resize(unsigned long window, int width, int height);
  // What a window manager sends when the user closes the window.
  void RequestClose(unsigned long window);

 private:
  void* display_ = nullptr;  // Display*
};

}  // namespace zemtest
