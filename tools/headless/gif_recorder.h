// An animated GIF of the presented frames, for zem-headless --gif. Each frame is written as the
// rectangle whose colours changed since the frame before, with its own 16 colours and a delay
// taken from the frames' times on the pacing clock. Each frame starts at its time rounded to a
// hundredth of a second (GIF delays count in hundredths), so the delays up to any frame stay
// within half a hundredth of the clock; a frame that would start less than two hundredths after
// the one before is merged into it (the later picture, shown from the earlier start).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace runner {

// A palette colour value's three 6-bit components as 8-bit red, green and blue, packed
// 0xRRGGBB, as the GIF and the video show it.
int32_t ShownRgb(int32_t value);

struct GifRecording;

void DeleteGif(GifRecording* gif);
struct GifDeleter {
  void operator()(GifRecording* gif) const { DeleteGif(gif); }
};
using GifPointer = std::unique_ptr<GifRecording, GifDeleter>;

// Opens the file; nullptr and a message when it cannot be written.
GifPointer StartGif(const std::string& path, std::string& error);

// One presented frame: 640*480 attributes, the 16 palette colour values (red + 256 green +
// 65536 blue, 6 bits each) and the frame's time in seconds.
void AddGifFrame(GifRecording& gif, const uint8_t* attributes, const int32_t* palette,
                 double seconds);

// Writes the last frame, shown for `holdSeconds`, and closes the file; false and a message on a
// write failure (of this or any earlier frame).
bool FinishGif(GifRecording& gif, double holdSeconds, std::string& error);

}  // namespace runner
