// The player's window: the 640x480 attributes drawn into the window's own pixel surface,
// scaled up by a whole factor (nearest neighbour, so pixels stay crisp) and centred at 4:3 with
// black bars. The window is never made smaller than 640x480, and never scaled by a fraction,
// which would drop pixel columns from the letters; should a window manager make it smaller
// anyway, the picture stays one to one and its edges are cut off. Only what
// changed since the last frame is drawn and sent to the display, so a battle costs little more
// than the few pixels that move.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

// Frames closer together than this (fast-forward) are held back and only the latest is shown.
constexpr double kMinFrameSpacingSeconds = 1.0 / 75.0;
// Changed rows closer together than this are sent to the display as one rectangle.
constexpr int kRowGapMerged = 8;

SDL_Window* window = nullptr;
bool fullscreen = false;
std::string title = "ZEM";

// What the window shows (or is to show): attributes, palette, and per row the columns changed
// since they were last drawn (first > last when none).
std::vector<uint8_t> shownAttributes(kScreenWidth* kScreenHeight, 0);
std::array<int32_t, kAttributeCount> shownPalette{};
std::array<int, kScreenHeight> changedFirst{};
std::array<int, kScreenHeight> changedLast{};
bool wholePicturePending = true;  // palette change, resize, expose: draw everything
bool framePending = false;
double lastShownSeconds = -1.0;

// The picture's place in the window: destination column x shows source column
// sourceColumn[x - left], and likewise for rows.
struct Layout {
  int windowWidth = 0, windowHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<int> sourceColumn, sourceRow;
};
Layout layout;

void ClearChanges() {
  changedFirst.fill(kScreenWidth);
  changedLast.fill(-1);
}

// The multiple of 640x480 the window opens at: ZEM_WINDOW_SCALE when set to a positive number,
// otherwise the largest that fits the usable desktop, at least 1.
int WindowScale() {
  if (const char* forced = std::getenv("ZEM_WINDOW_SCALE")) {
    const int scale = std::atoi(forced);
    if (scale >= 1 && scale <= 16) return scale;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
}

// Without any display SDL falls back on a video driver that shows nothing, and the run would go
// on unseen for ever. Such a driver is taken only when the player asked for it by name.
bool ShowsNothing(const char* driver) {
  if (driver == nullptr) return true;
  for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
    if (std::strcmp(driver, hidden) == 0) return true;
  }
  return false;
}

bool VideoDriverAskedFor() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && asked[0] != '\0';
}

std::string DisplaySetting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') return std::string(name) + " is not set";
  return std::string(name) + " is " + value;
}

void PlacePicture(int windowWidth, int windowHeight) {
  layout.windowWidth = windowWidth;
  layout.windowHeight = windowHeight;
  const int whole = std::max(1, std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight));
  layout.width = kScreenWidth * whole;
  layout.height = kScreenHeight * whole;
  // Negative in a window smaller than the picture: the picture's edges lie outside it.
  layout.left = (windowWidth - layout.width) / 2;
  layout.top = (windowHeight - layout.height) / 2;
  layout.sourceColumn.resize(static_cast<std::size_t>(layout.width));
  layout.sourceRow.resize(static_cast<std::size_t>(layout.height));
  for (int x = 0; x < layout.width; ++x) layout.sourceColumn[x] = x * kScreenWidth / layout.width;
  for (int y = 0; y < layout.height; ++y) layout.sourceRow[y] = y * kScreenHeight / layout.height;
}

// First destination column (or row) that shows source column (or row) `source` or a later one.
int FirstShowing(int source, int sourceSize, int destinationSize) {
  return (source * destinationSize + sourceSize - 1) / sourceSize;
}

void PutPixel(uint8_t* at, int bytes, uint32_t value) {
  if (bytes == 4) {
    std::memcpy(at, &value, 4);
  } else if (bytes == 2) {
    const auto v16 = static_cast<uint16_t>(value);
    std::memcpy(at, &v16, 2);
  } else {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// Draws source columns [x0, x1) of source rows [y0, y1) into the surface; returns the
// destination rectangle.
SDL_Rect DrawSourceRect(SDL_Surface* surface, const std::array<uint32_t, kAttributeCount>& colours,
                        int x0, int x1, int y0, int y1) {
  // Only the columns and rows that lie inside the window.
  const int dx0 = std::max(FirstShowing(x0, kScreenWidth, layout.width), -layout.left);
  const int dx1 =
      std::min(FirstShowing(x1, kScreenWidth, layout.width), layout.windowWidth - layout.left);
  const int dy0 = std::max(FirstShowing(y0, kScreenHeight, layout.height), -layout.top);
  const int dy1 =
      std::min(FirstShowing(y1, kScreenHeight, layout.height), layout.windowHeight - layout.top);
  if (dx0 >= dx1 || dy0 >= dy1) return SDL_Rect{0, 0, 0, 0};
  const int bytes = surface->format->BytesPerPixel;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  int previousSourceRow = -1;
  uint8_t* previousLine = nullptr;
  for (int dy = dy0; dy < dy1; ++dy) {
    uint8_t* line = base + static_cast<std::ptrdiff_t>(layout.top + dy) * surface->pitch +
                    static_cast<std::ptrdiff_t>(layout.left + dx0) * bytes;
    const int sourceRow = layout.sourceRow[dy];
    if (sourceRow == previousSourceRow) {
      std::memcpy(line, previousLine, static_cast<std::size_t>((dx1 - dx0) * bytes));
    } else {
      const uint8_t* source = shownAttributes.data() + sourceRow * kScreenWidth;
      uint8_t* at = line;
      for (int dx = dx0; dx < dx1; ++dx, at += bytes) {
        PutPixel(at, bytes, colours[source[layout.sourceColumn[dx]] & 15]);
      }
    }
    previousSourceRow = sourceRow;
    previousLine = line;
  }
  return SDL_Rect{layout.left + dx0, layout.top + dy0, dx1 - dx0, dy1 - dy0};
}

// Draws what is pending into the window's surface and sends it to the display.
void Render() {
  framePending = false;
  lastShownSeconds = ClockNow();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  if (surface->w != layout.windowWidth || surface->h != layout.windowHeight) {
    PlacePicture(surface->w, surface->h);
    wholePicturePending = true;
  }
  std::array<uint32_t, kAttributeCount> colours;
  for (int i = 0; i < kAttributeCount; ++i) {
    const backend::ShownRgb rgb = backend::ShownColour(shownPalette[i]);
    colours[i] = SDL_MapRGB(surface->format, rgb.red, rgb.green, rgb.blue);
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (wholePicturePending) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    DrawSourceRect(surface, colours, 0, kScreenWidth, 0, kScreenHeight);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
    wholePicturePending = false;
    ClearChanges();
    return;
  }
  // Bands of changed rows, each with the columns changed anywhere in it.
  std::vector<SDL_Rect> rects;
  int y = 0;
  while (y < kScreenHeight) {
    if (changedFirst[y] > changedLast[y]) {
      ++y;
      continue;
    }
    const int bandTop = y;
    int bandEnd = y + 1;
    int first = changedFirst[y], last = changedLast[y];
    for (int next = y + 1; next < kScreenHeight && next < bandEnd + kRowGapMerged; ++next) {
      if (changedFirst[next] <= changedLast[next]) {
        first = std::min(first, changedFirst[next]);
        last = std::max(last, changedLast[next]);
        bandEnd = next + 1;
      }
    }
    const SDL_Rect rect = DrawSourceRect(surface, colours, first, last + 1, bandTop, bandEnd);
    if (rect.w > 0 && rect.h > 0) rects.push_back(rect);
    y = bandEnd;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  }
  ClearChanges();
}

}  // namespace

bool WindowOpen() {
  if (window != nullptr) return true;
  // The window's own surface is drawn in memory and sent to the display as it is; an OpenGL
  // context would cost far more memory than the whole viewer (SDL_FRAMEBUFFER_ACCELERATION in
  // the environment still decides otherwise).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!VideoDriverAskedFor() && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const std::string why = "no display can be reached (" + DisplaySetting("DISPLAY") + ", " +
                            DisplaySetting("WAYLAND_DISPLAY") +
                            "); start it on a desktop, or set SDL_VIDEODRIVER to choose a video "
                            "driver";
    SDL_SetError("%s", why.c_str());
    return false;
  }
  const int scale = WindowScale();
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return false;
  SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
  std::fill(shownAttributes.begin(), shownAttributes.end(), 0);
  shownPalette.fill(0);
  ClearChanges();
  fullscreen = false;
  layout = Layout{};
  wholePicturePending = true;
  Render();
  return true;
}

bool WindowIsOpen() {
  return window != nullptr;
}

void WindowClose() {
  if (window != nullptr) SDL_DestroyWindow(window);
  window = nullptr;
  framePending = false;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowShow(const uint8_t* attributes, const int32_t* palette) {
  if (window == nullptr) return;
  if (!std::equal(shownPalette.begin(), shownPalette.end(), palette)) {
    std::copy(palette, palette + kAttributeCount, shownPalette.begin());
    wholePicturePending = true;
  }
  bool changed = wholePicturePending;
  for (int y = 0; y < kScreenHeight; ++y) {
    uint8_t* shown = shownAttributes.data() + y * kScreenWidth;
    const uint8_t* row = attributes + y * kScreenWidth;
    if (std::memcmp(shown, row, kScreenWidth) == 0) continue;
    int first = 0;
    while (shown[first] == row[first]) ++first;
    int last = kScreenWidth - 1;
    while (shown[last] == row[last]) --last;
    std::memcpy(shown + first, row + first, static_cast<std::size_t>(last - first + 1));
    changedFirst[y] = std::min(changedFirst[y], first);
    changedLast[y] = std::max(changedLast[y], last);
    changed = true;
  }
  framePending = framePending || changed;
  if (framePending && ClockNow() - lastShownSeconds >= kMinFrameSpacingSeconds) Render();
}

void WindowFlush() {
  if (window != nullptr && framePending) Render();
}

void WindowRedraw() {
  if (window == nullptr) return;
  wholePicturePending = true;
  Render();
}

void WindowToggleFullscreen() {
  if (window == nullptr) return;
  fullscreen = !fullscreen;
  SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  WindowRedraw();
}

}  // namespace platform::sdl

namespace platform::sdl {

void WindowSetTitle(const std::string& newTitle) {
  if (newTitle == title) return;
  title = newTitle;
  if (window != nullptr) SDL_SetWindowTitle(window, title.c_str());
}

}  // namespace platform::sdl
