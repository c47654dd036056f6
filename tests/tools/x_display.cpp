/*
 * Runs a private X server and a window manager as child processes and drives windows on that
 * server as an ordinary Xlib client. An XvfbServer comes first: its display string is what
 * WindowManager and XClient are given, and the server must outlive both, because Xlib ends the
 * process when a connection breaks. WindowManager opens a short-lived XClient of its own to learn
 * when openbox is ready for windows. Waiting is done by polling against a steady-clock deadline,
 * not by reading X events. The constructors throw nothing of their own on failure; they leave ok()
 * false, and the two process owners also fill why().
 */
#include "tests/tools/x_display.h"

#ifdef ZEM_TEST_HAVE_X11

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/tools/child_process.h"

namespace zemtest {
namespace {

// Windows come and go while they are looked at; a request about one that has gone just fails.
int IgnoreXError(Display*, XErrorEvent*) {
  // Xlib's default handler ends the process. With this one the failing call returns its own zero
  // or null, which the callers test; Xlib ignores the value returned here.
  return 0;
}

Display* AsDisplay(void* display) {
  return static_cast<Display*>(display);
}

// An untitled window and one that has gone both give "", so the result can't tell them apart. Xlib
// allocates the name, hence the copy before XFree.
std::string WindowTitle(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return "";
  std::string title = name;
  XFree(name);
  return title;
}

}  // namespace

XvfbServer::XvfbServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe";
    return;
  }
  // A width of 800 and a height of 600 give "800x600x24".
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // it goes when the test goes
    // The write end stays open across exec, since pipe() sets no close-on-exec flag; Xvfb inherits
    // it under the same number.
    close(fds[0]);
    // Xvfb writes the display number it chose to the descriptor named by -displayfd.
    const std::string fd = std::to_string(fds[1]);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers copied from the test process,
    // and the child's end closes the pipe, which the parent reads as end of file.
    _exit(127);
  }
  // The parent has to drop its copy of the write end, or read() would never see end of file when
  // Xvfb dies early.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    why_ = "fork failed";
    return;
  }
  std::string number;
  pollfd input = {fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    // Short slices let the deadline be checked ten times a second; a timeout and an interrupted
    // poll are both simply tried again.
    if (poll(&input, 1, 100) <= 0) continue;
    char c = 0;
    // No byte means that the writer has gone; the loop then ends at once instead of using up the
    // 20 seconds.
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    why_ = "Xvfb did not start (is it installed?)";
    return;
  }
  // "99\n" on the pipe becomes ":99". Setting this is what makes ok() true.
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  // The guard matters: pid_ is -1 when nothing was started, and kill(-1) would signal every
  // process the user may signal. waitpid then reaps the child, so no zombie is left.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // The handler belongs to the whole process, not to this connection, and stays in place after the
  // client has gone.
  XSetErrorHandler(IgnoreXError);
}

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(AsDisplay(display_));
}

namespace {

// A window with exactly this title at or below `window`, depth first; 0 when there is none. A
// window manager puts each top-level window into a frame of its own, so it is looked for below
// the root's children too.
Window FindBelow(Display* display, Window window, const std::string& title, int depth) {
  if (WindowTitle(display, window) == title) return window;
  // The title is tested before the depth, so windows at depth 0 are still compared but not opened
  // further.
  if (depth == 0) return 0;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  // The query fails when the window has gone since its parent listed it; that branch then counts
  // as holding no match.
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      found = FindBelow(display, children[i], title, depth - 1);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

}  // namespace

unsigned long XClient::FindWindow(const std::string& title) {
  Display* display = AsDisplay(display_);
  // Depth 3 covers the root, its children (frames or bare windows) and two levels inside them.
  return FindBelow(display, DefaultRootWindow(display), title, 3);
}

bool XClient::WindowManagerRunning() {
  Display* display = AsDisplay(display_);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Xlib also returns Success when the property is missing or has another type, so the call counts
  // only together with one delivered item.
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &after, &data) == Success &&
      data != nullptr && items == 1;
  if (data != nullptr) XFree(data);
  return found;
}

bool XClient::WindowManagerTakesWindows(double bound_s) {
  Display* display = AsDisplay(display_);
  const Window root = DefaultRootWindow(display);
  // The probe carries no title, so a search by a real title can't hit it.
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
  bool framed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_s);
  // A map request that reaches the manager while it is still starting is lost, so the probe is
  // mapped again every half second until the manager frames it.
  auto nextMap = std::chrono::steady_clock::now();
  while (!framed && std::chrono::steady_clock::now() < deadline) {
    if (std::chrono::steady_clock::now() >= nextMap) {
      // Mapping a window that is already mapped does nothing, so it is unmapped first to make the
      // server issue a new map request.
      XUnmapWindow(display, probe);
      XMapWindow(display, probe);
      XFlush(display);
      nextMap = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    }
    Window top = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, probe, &top, &parent, &children, &count) != 0) {
      if (children != nullptr) XFree(children);
      XWindowAttributes attributes;
      // A new parent alone isn't enough: IsViewable also needs the window and all its ancestors to
      // be mapped, so the frame must be on show too.
      framed = parent != root && XGetWindowAttributes(display, probe, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XDestroyWindow(display, probe);
  // Waits until the server has handled the destruction, so the probe is gone before the caller
  // looks at windows.
  XSync(display, False);
  return framed;
}

unsigned long XClient::WaitForWindow(const std::string& title, double bound_s) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_s);
  // A bound of zero or less returns 0 without a single look.
  while (std::chrono::steady_clock::now() < deadline) {
    if (const unsigned long window = FindWindow(title)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

std::string XClient::Title(unsigned long window) {
  return WindowTitle(AsDisplay(display_), window);
}

int XClient::MappedWindows() {
  Display* display = AsDisplay(display_);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  int mapped = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    // Only direct children of the root are counted, so a framed window counts once, through its
    // frame. One that vanishes during the loop fails its attribute request and is skipped.
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        ++mapped;
      }
    }
    if (children != nullptr) XFree(children);
  }
  return mapped;
}

bool XClient::Capture(unsigned long window, WindowPixels& pixels) {
  Display* display = AsDisplay(display_);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  // The server refuses this for a window that isn't viewable or reaches past the screen; the
  // result is then null and `pixels` is left as it was.
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  pixels.width = attributes.width;
  pixels.height = attributes.height;
  pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
  // In this layout a pixel's bytes are blue, green, red and a spare one, which a little-endian
  // machine reads as 0x00RRGGBB, so whole rows can be copied.
  const bool plain32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                       image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                       image->blue_mask == 0xFF;
  for (int y = 0; y < pixels.height; ++y) {
    uint32_t* out = pixels.rgb.data() + static_cast<std::size_t>(y) * pixels.width;
    if (plain32) {
      // Rows are found by bytes_per_line, since an image row may be padded beyond width * 4.
      const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
      std::memcpy(out, row, static_cast<std::size_t>(pixels.width) * 4);
      // The spare byte has no defined value; clearing it lets pixels be compared as plain numbers.
      for (int x = 0; x < pixels.width; ++x) out[x] &= 0xFFFFFF;
    } else {
      for (int x = 0; x < pixels.width; ++x) {
        out[x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
      }
    }
  }
  XDestroyImage(image);
  return true;
}

void XClient::Resize(unsigned long window, int width, int height) {
  Display* display = AsDisplay(display_);
  XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  // No reply is awaited, so without the flush the request could sit in Xlib's output buffer.
  XFlush(display);
}

void XClient::RequestClose(unsigned long window) {
  Display* display = AsDisplay(display_);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 makes the payload five longs: the first names the protocol, the second is the time
  // stamp.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // Nothing is destroyed here; that client decides what to do.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

WindowManager::WindowManager(const std::string& display, const std::string& homeDir) {
  const std::string openbox = FindProgram("openbox");
  if (openbox.empty()) {
    // pid_ stays -1 here, so the destructor signals nothing.
    why_ = "openbox is not installed";
    return;
  }
  pid_ = StartChild({openbox, "--sm-disable"}, homeDir,
                    {"DISPLAY=" + display, "HOME=" + homeDir, "XDG_CONFIG_HOME=" + homeDir,
                     "XDG_CACHE_HOME=" + homeDir, "DBUS_SESSION_BUS_ADDRESS"},
                    homeDir + "/openbox.log");
  XClient client(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (client.ok() && std::chrono::steady_clock::now() < deadline) {
    if (client.WindowManagerRunning()) {
      // Both stages share the one 20-second limit: an announcement after 5 seconds leaves 15 for
      // the probe. The clamp covers a deadline that passes between the two clock readings.
      const double left_s =
          std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
      ok_ = client.WindowManagerTakesWindows(left_s > 0 ? left_s : 0);
      if (!ok_) why_ = "openbox framed no window (see " + homeDir + "/openbox.log)";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Reached when the deadline passes without an announcement, and also when the client could not
  // connect at all.
  why_ = "openbox did not take the display (see " + homeDir + "/openbox.log)";
}

WindowManager::~WindowManager() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    WaitChild(pid_, 10.0);
  }
}

}  // namespace zemtest

#endif  // ZEM_TEST_HAVE_X11
