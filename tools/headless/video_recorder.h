// A video of the presented frames with their sound, for zem-headless --video: WebM (VP9 and
// Opus) or, for a name ending in .mp4, MP4 (H.264 and AAC), written through FFmpeg's libraries.
//
// Frames: 60 a second of the pacing clock from the first frame recorded. Video frame n shows the
// frame presented last at or before the first frame's time + n/60, scaled by a whole factor with
// every screen pixel a square of factor x factor. After the last frame recorded the picture holds
// until the end of the run and then for `holdSeconds`.
//
// Sound: the tone schedule's entries, rendered by the window's tone renderer against a device
// that asks for every buffer exactly on time (so each note sounds where the clock puts it, with
// the wave ZEM_SOUND chooses), from the first frame's time on, as long as the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/tone_schedule.h"

namespace runner {

struct VideoSettings {
  std::string path;
  int scale = 2;  // 1..4
  // Test use: VP9 lossless in planar RGB, so the decoded frames are the screen's colours exactly.
  bool lossless = false;
  // A progress line on stderr every this many seconds of video; 0: none.
  double progressSeconds = 10.0;
};

struct VideoRecording;
void DeleteVideo(VideoRecording* video);
struct VideoDeleter {
  void operator()(VideoRecording* video) const { DeleteVideo(video); }
};
using VideoPointer = std::unique_ptr<VideoRecording, VideoDeleter>;

// Opens the file and the encoders; nullptr and a message when it cannot (a bad name, a missing
// encoder, an unwritable file).
VideoPointer StartVideo(const VideoSettings& settings, std::string& error);

// One presented frame: 640*480 attributes, the 16 palette colour values and its time in seconds.
void AddVideoFrame(VideoRecording& video, const uint8_t* attributes, const int32_t* palette,
                   double seconds);

// One entry of the tone schedule, taken when it was added (before the clock passes its start).
// Entries before the first frame are not heard.
void AddVideoTone(VideoRecording& video, const platform::tone_schedule::Entry& entry);

// Writes the frames up to `endSeconds` on the clock (the last one recorded shows from its time
// on) and `holdSeconds` more, and the sound to the same length, and closes the file; false and a
// message on any failure (of this or any earlier frame or tone).
bool FinishVideo(VideoRecording& video, double endSeconds, double holdSeconds, std::string& error);

}  // namespace runner
