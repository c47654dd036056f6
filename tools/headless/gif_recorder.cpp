#include "tools/headless/gif_recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace runner {

namespace {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;
// GIF delays count in hundredths of a second, and viewers slow down delays below 2.
constexpr int kTicksPerSecond = 100;
constexpr int kShortestDelay = 2;

struct Rect {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  void Add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  void Add(const Rect& r) {
    if (r.empty()) return;
    Add(r.left, r.top);
    Add(r.right, r.bottom);
  }
};

}  // namespace

int32_t ShownRgb(int32_t value) {
  auto expand = [](int32_t v) { return ((v & 63) << 2) | ((v & 63) >> 4); };
  return (expand(value) << 16) | (expand(value >> 8) << 8) | expand(value >> 16);
}

struct GifRecording {
  GifFileType* file = nullptr;
  bool failed = false;
  std::vector<int32_t> canvas;  // the RGB each pixel shows once the pending frame is written
  // The frame waiting for its delay: its rectangle, attributes and colours, and its start in
  // hundredths of a second after the first frame's time.
  bool pending = false;
  Rect rect;
  std::vector<uint8_t> pixels;  // the whole screen's attributes of the frame
  int32_t palette[16] = {};
  bool started = false;
  double origin = 0;  // the first frame's time
  long start = 0;
};

namespace {

void Write(GifRecording& gif, long ticks) {
  if (gif.failed || !gif.pending) return;
  const int delay = static_cast<int>(std::clamp<long>(ticks, kShortestDelay, 65535));
  // Disposal "leave in place": the next rectangle is drawn over this frame.
  const GifByteType control[4] = {0x04, static_cast<GifByteType>(delay & 0xFF),
                                  static_cast<GifByteType>(delay >> 8), 0};
  GifColorType colours[16];
  for (int a = 0; a < 16; ++a) {
    const int32_t rgb = ShownRgb(gif.palette[a]);
    colours[a] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>((rgb >> 8) & 0xFF),
                  static_cast<GifByteType>(rgb & 0xFF)};
  }
  ColorMapObject* map = GifMakeMapObject(16, colours);
  const Rect& r = gif.rect;
  const int width = r.right - r.left + 1;
  bool ok =
      map != nullptr && EGifPutExtension(gif.file, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
      EGifPutImageDesc(gif.file, r.left, r.top, width, r.bottom - r.top + 1, false, map) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int y = r.top; ok && y <= r.bottom; ++y) {
    std::copy_n(gif.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth + r.left, width,
                line.begin());
    ok = EGifPutLine(gif.file, line.data(), width) == GIF_OK;
  }
  GifFreeMapObject(map);
  gif.failed = !ok;
  gif.pending = false;
}

}  // namespace

GifPointer StartGif(const std::string& path, std::string& error) {
  int code = 0;
  // Opened here rather than by the library, so the file gets the usual permissions.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  GifFileType* file = EGifOpenFileHandle(fd, &code);
  if (file == nullptr) {
    close(fd);
    error = path + ": " + GifErrorString(code);
    return nullptr;
  }
  GifPointer gif(new GifRecording);
  gif->file = file;
  gif->canvas.assign(static_cast<std::size_t>(kWidth) * kHeight, -1);
  gif->pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  EGifSetGifVersion(file, true);
  GifColorType black[2] = {{0, 0, 0}, {0, 0, 0}};
  ColorMapObject* global = GifMakeMapObject(2, black);
  // Loop for ever.
  const GifByteType loop[3] = {1, 0, 0};
  const bool ok = EGifPutScreenDesc(file, kWidth, kHeight, 4, 0, global) == GIF_OK &&
                  EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                  EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") == GIF_OK &&
                  EGifPutExtensionBlock(file, 3, loop) == GIF_OK &&
                  EGifPutExtensionTrailer(file) == GIF_OK;
  GifFreeMapObject(global);
  if (!ok) {
    error = path + ": " + GifErrorString(file->Error);
    return nullptr;
  }
  return gif;
}

void AddGifFrame(GifRecording& gif, const uint8_t* attributes, const int32_t* palette,
                 double seconds) {
  Rect changed;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      if (ShownRgb(palette[attributes[i] & 15]) != gif.canvas[i]) changed.Add(x, y);
    }
  }
  if (changed.empty()) return;  // the frame on show stays on, longer
  if (!gif.started) {
    gif.started = true;
    gif.origin = seconds;
  }
  // Each frame starts at its own time rounded to a hundredth, so the rounding never adds up: the
  // delays up to any frame are within half a hundredth of the clock.
  const long tick = std::lround((seconds - gif.origin) * kTicksPerSecond);
  if (gif.pending && tick - gif.start >= kShortestDelay) Write(gif, tick - gif.start);
  if (gif.pending) {
    gif.rect.Add(changed);  // merged into the frame still waiting
  } else {
    gif.rect = changed;
    gif.start = tick;
    gif.pending = true;
  }
  std::copy_n(attributes, gif.pixels.size(), gif.pixels.begin());
  std::copy_n(palette, 16, gif.palette);
  for (int y = gif.rect.top; y <= gif.rect.bottom; ++y) {
    for (int x = gif.rect.left; x <= gif.rect.right; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      gif.canvas[i] = ShownRgb(palette[attributes[i] & 15]);
    }
  }
}

bool FinishGif(GifRecording& gif, double holdSeconds, std::string& error) {
  Write(gif, std::lround(holdSeconds * kTicksPerSecond));
  int code = 0;
  const bool closed = EGifCloseFile(gif.file, &code) == GIF_OK;
  gif.file = nullptr;
  if (gif.failed || !closed) {
    error = std::string("the GIF could not be written: ") +
            GifErrorString(closed ? E_GIF_ERR_WRITE_FAILED : code);
    return false;
  }
  return true;
}

void DeleteGif(GifRecording* gif) {
  if (gif == nullptr) return;
  if (gif->file != nullptr) {
    int code = 0;
    EGifCloseFile(gif->file, &code);
  }
  delete gif;
}

}  // namespace runner
