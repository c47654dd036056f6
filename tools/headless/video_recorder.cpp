#include "tools/headless/video_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/common/tone_renderer.h"
#include "platform/platform.h"
#include "tools/headless/gif_recorder.h"

namespace runner {
namespace {

namespace schedule = platform::tone_schedule;

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;
constexpr int kFramesPerSecond = 60;
constexpr int kRate = platform::kToneSampleRate;
constexpr int kSamplesPerFrame = kRate / kFramesPerSecond;
// The renderer writes a device buffer at a time; it plays kSoundLatencySeconds behind the
// clock, so the first samples it writes belong before the first frame and are left out.
constexpr int kDeviceBuffer = 960;
const int64_t kLatencySamples = std::llround(platform::kSoundLatencySeconds * kRate);
// Frame times and presented times are both sums of exact steps; this much apart they are one.
constexpr double kSameTime = 1e-9;
// Opus's bit rate for the mono square waves (a higher one brings the decoded wave no closer).
constexpr int kOpusBitRate = 64000;
// A keyframe every 10 seconds, so a player can seek.
constexpr int kKeyframeSpacing = 10 * kFramesPerSecond;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         std::equal(end.rbegin(), end.rend(), text.rbegin(),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The processors this process may run on (taskset counts), for the encoders' threads.
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::clamp(CPU_COUNT(&set), 1, 16);
}

}  // namespace

struct VideoRecording {
  VideoSettings settings;
  int width = 0, height = 0;
  AVFormatContext* format = nullptr;
  bool headerWritten = false;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  std::string failure;

  // The picture on show, scaled, as RGB; changed since it was last converted.
  std::vector<uint8_t> rgb;
  bool pictureChanged = false;
  bool started = false;
  double origin = 0;  // the first frame's time
  int64_t originTicks = 0;
  int64_t framesWritten = 0;
  double nextProgress = 0;

  platform::ToneRenderer renderer;
  int64_t devicePosition = 0;    // the next sample the renderer writes
  std::vector<int16_t> waiting;  // rendered, not yet encoded
  int64_t soundWritten = 0;      // samples encoded
  // Silence before the first sample: WebM shifts every stream by the encoder's priming samples
  // (which the player skips), so the sound is shifted as far to stay with the picture.
  int64_t leadSamples = 0;
};

namespace {

void Fail(VideoRecording& v, const std::string& what) {
  if (v.failure.empty()) v.failure = what;
}

// Sends a frame (nullptr: the end) to an encoder and writes the packets it gives.
void Encode(VideoRecording& v, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  if (!v.failure.empty()) return;
  int code = avcodec_send_frame(codec, frame);
  if (code < 0) return Fail(v, "the encoder refused a frame: " + AvError(code));
  for (;;) {
    code = avcodec_receive_packet(codec, v.packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
    if (code < 0) return Fail(v, "the encoder failed: " + AvError(code));
    av_packet_rescale_ts(v.packet, codec->time_base, stream->time_base);
    v.packet->stream_index = stream->index;
    code = av_interleaved_write_frame(v.format, v.packet);
    if (code < 0) return Fail(v, v.settings.path + ": " + AvError(code));
  }
}

void WritePicture(VideoRecording& v) {
  if (!v.failure.empty()) return;
  if (v.pictureChanged) {
    // The encoder may still hold the last picture; a fresh buffer is taken when it does.
    const int code = av_frame_make_writable(v.picture);
    if (code < 0) return Fail(v, "no memory for a picture: " + AvError(code));
    const uint8_t* source[1] = {v.rgb.data()};
    const int stride[1] = {3 * v.width};
    sws_scale(v.scaler, source, stride, 0, v.height, v.picture->data, v.picture->linesize);
    v.pictureChanged = false;
  }
  v.picture->pts = v.framesWritten++;
  Encode(v, v.video, v.videoStream, v.picture);
  const double written = static_cast<double>(v.framesWritten) / kFramesPerSecond;
  if (v.settings.progressSeconds > 0 && written >= v.nextProgress) {
    std::fprintf(stderr, "zem-headless: video: %.0f s written%s", written,
                 isatty(STDERR_FILENO) ? "\r" : "\n");
    v.nextProgress += v.settings.progressSeconds;
  }
}

int FrameSize(const VideoRecording& v) {
  return v.audio->frame_size > 0 ? v.audio->frame_size : 1024;
}

// Encodes the rendered samples, in whole encoder frames, up to sample `limit` of the track; with
// `last`, what is left up to it goes as a short last frame, where the encoder takes one.
void EncodeSound(VideoRecording& v, int64_t limit, bool last = false) {
  const int64_t frameSize = FrameSize(v);
  const bool shortLast = (v.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
  std::size_t used = 0;
  while (v.failure.empty()) {
    const int64_t left =
        std::min(static_cast<int64_t>(v.waiting.size() - used), limit - v.soundWritten);
    if (left <= 0 || (left < frameSize && !(last && shortLast))) break;
    const int count = static_cast<int>(std::min(left, frameSize));
    av_frame_unref(v.sound);
    v.sound->nb_samples = count;
    v.sound->format = v.audio->sample_fmt;
    v.sound->sample_rate = kRate;
    av_channel_layout_copy(&v.sound->ch_layout, &v.audio->ch_layout);
    int code = av_frame_get_buffer(v.sound, 0);
    if (code < 0) return Fail(v, "no memory for sound: " + AvError(code));
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(v.waiting.data() + used)};
    code = swr_convert(v.resampler, v.sound->data, count, source, count);
    if (code < 0) return Fail(v, "the sound could not be converted: " + AvError(code));
    v.sound->pts = v.soundWritten;
    v.soundWritten += count;
    used += static_cast<std::size_t>(count);
    Encode(v, v.audio, v.audioStream, v.sound);
  }
  v.waiting.erase(v.waiting.begin(), v.waiting.begin() + static_cast<std::ptrdiff_t>(used));
}

// Renders the sound until the device has written `samples` samples of its stream.
void RenderSound(VideoRecording& v, int64_t samples) {
  int16_t buffer[kDeviceBuffer];
  while (v.devicePosition < samples && v.failure.empty()) {
    // A device exactly on time: the buffer at stream sample S is asked for at S / rate.
    platform::RendererFill(v.renderer, buffer, kDeviceBuffer,
                           static_cast<double>(v.devicePosition) / kRate);
    const int64_t skip = std::clamp<int64_t>(kLatencySamples - v.devicePosition, 0, kDeviceBuffer);
    v.waiting.insert(v.waiting.end(), buffer + skip, buffer + kDeviceBuffer);
    v.devicePosition += kDeviceBuffer;
  }
  // While the run goes on, the track is encoded a frame and the priming short of the picture so
  // far, which the end of the track (below) never falls before.
  EncodeSound(v, v.framesWritten * kSamplesPerFrame - FrameSize(v) - v.audio->initial_padding);
}

// Renders the sound that goes with the picture up to `seconds` after the first frame.
void RenderSoundUntil(VideoRecording& v, double seconds) {
  RenderSound(v, std::llround(seconds * kRate));
}

AVCodecContext* OpenEncoder(VideoRecording& v, const char* name, AVStream*& stream,
                            const std::function<void(AVCodecContext*)>& configure,
                            AVDictionary** options) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (codec == nullptr) {
    Fail(v, std::string("this FFmpeg has no ") + name + " encoder");
    return nullptr;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  stream = avformat_new_stream(v.format, nullptr);
  if (context == nullptr || stream == nullptr) {
    avcodec_free_context(&context);
    Fail(v, "no memory for an encoder");
    return nullptr;
  }
  configure(context);
  if (v.format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int code = avcodec_open2(context, codec, options);
  if (code >= 0) code = avcodec_parameters_from_context(stream->codecpar, context);
  if (code < 0) {
    Fail(v, std::string("the ") + name + " encoder could not be opened: " + AvError(code));
    avcodec_free_context(&context);
    return nullptr;
  }
  stream->time_base = context->time_base;
  return context;
}

bool Open(VideoRecording& v) {
  const VideoSettings& s = v.settings;
  const bool mp4 = EndsWith(s.path, ".mp4");
  if (mp4 && s.lossless) return Fail(v, "a lossless video is a WebM"), false;
  const char* container = mp4 ? "mp4" : s.lossless ? "matroska" : "webm";
  int code = avformat_alloc_output_context2(&v.format, nullptr, container, s.path.c_str());
  if (code < 0) return Fail(v, s.path + ": " + AvError(code)), false;
  v.width = kWidth * s.scale;
  v.height = kHeight * s.scale;
  const int threads = UsableProcessors();
  const AVPixelFormat pixels = s.lossless ? AV_PIX_FMT_GBRP : AV_PIX_FMT_YUV420P;

  AVDictionary* videoOptions = nullptr;
  if (mp4) {
    av_dict_set(&videoOptions, "preset", "veryfast", 0);
    av_dict_set(&videoOptions, "crf", "20", 0);
  } else {
    av_dict_set(&videoOptions, "deadline", "realtime", 0);
    // Speed 7 of the real-time mode: a sixth smaller than the fastest, and still some three
    // times faster than the battle plays on two cores.
    av_dict_set(&videoOptions, "cpu-used", "7", 0);
    av_dict_set(&videoOptions, "row-mt", "1", 0);
    av_dict_set(&videoOptions, "lag-in-frames", "0", 0);
    // Few colours, sharp edges, still backgrounds: a sixth smaller than the camera tuning.
    av_dict_set(&videoOptions, "tune-content", "screen", 0);
    if (s.lossless) {
      av_dict_set(&videoOptions, "lossless", "1", 0);
    } else {
      av_dict_set(&videoOptions, "crf", "32", 0);
    }
  }
  v.video = OpenEncoder(
      v, mp4 ? "libx264" : "libvpx-vp9", v.videoStream,
      [&](AVCodecContext* c) {
        c->width = v.width;
        c->height = v.height;
        c->time_base = AVRational{1, kFramesPerSecond};
        c->framerate = AVRational{kFramesPerSecond, 1};
        c->pix_fmt = pixels;
        c->gop_size = kKeyframeSpacing;
        c->thread_count = threads;
        c->bit_rate = 0;
        c->color_range = s.lossless ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        c->colorspace = s.lossless ? AVCOL_SPC_RGB : AVCOL_SPC_BT470BG;
      },
      &videoOptions);
  av_dict_free(&videoOptions);
  if (v.video == nullptr) return false;
  v.videoStream->avg_frame_rate = AVRational{kFramesPerSecond, 1};

  v.audio = OpenEncoder(
      v,
      mp4          ? "aac"
      : s.lossless ? "flac"
                   : "libopus",
      v.audioStream,
      [&](AVCodecContext* c) {
        const AVCodec* codec = c->codec;
        c->sample_rate = kRate;
        c->time_base = AVRational{1, kRate};
        c->bit_rate = mp4 ? 128000 : kOpusBitRate;
        const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&c->ch_layout, &mono);
        // The first sample format the encoder takes.
        c->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
      },
      nullptr);
  if (v.audio == nullptr) return false;

  v.scaler = sws_getContext(v.width, v.height, AV_PIX_FMT_RGB24, v.width, v.height, pixels,
                            SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;  // the library's declaration takes no const
  code = swr_alloc_set_opts2(&v.resampler, &v.audio->ch_layout, v.audio->sample_fmt, kRate, &mono,
                             AV_SAMPLE_FMT_S16, kRate, 0, nullptr);
  if (code >= 0) code = swr_init(v.resampler);
  v.picture = av_frame_alloc();
  v.sound = av_frame_alloc();
  v.packet = av_packet_alloc();
  if (v.scaler == nullptr || code < 0 || v.picture == nullptr || v.sound == nullptr ||
      v.packet == nullptr) {
    return Fail(v, "the converters could not be set up"), false;
  }
  v.picture->format = pixels;
  v.picture->width = v.width;
  v.picture->height = v.height;
  code = av_frame_get_buffer(v.picture, 0);
  if (code < 0) return Fail(v, "no memory for a picture: " + AvError(code)), false;

  code = avio_open(&v.format->pb, s.path.c_str(), AVIO_FLAG_WRITE);
  if (code < 0) return Fail(v, s.path + ": " + AvError(code)), false;
  AVDictionary* muxOptions = nullptr;
  if (mp4) av_dict_set(&muxOptions, "movflags", "+faststart", 0);
  code = avformat_write_header(v.format, &muxOptions);
  av_dict_free(&muxOptions);
  if (code < 0) return Fail(v, s.path + ": " + AvError(code)), false;
  v.headerWritten = true;

  v.rgb.assign(static_cast<std::size_t>(v.width) * v.height * 3, 0);
  v.pictureChanged = true;
  if (!mp4) v.leadSamples = v.audio->initial_padding;
  v.waiting.assign(static_cast<std::size_t>(v.leadSamples), 0);
  v.renderer.wave = platform::ToneWaveFromEnvironment();
  v.nextProgress = s.progressSeconds;
  return true;
}

double FrameTime(const VideoRecording& v, int64_t n) {
  return v.origin + static_cast<double>(n) / kFramesPerSecond;
}

}  // namespace

VideoPointer StartVideo(const VideoSettings& settings, std::string& error) {
  if (settings.scale < 1 || settings.scale > 4) {
    error = "the scale of a video is 1 to 4";
    return nullptr;
  }
  // The libraries' own notes (versions, statistics) are not the user's business; errors are.
  av_log_set_level(AV_LOG_ERROR);
  VideoPointer video(new VideoRecording);
  video->settings = settings;
  if (!Open(*video)) {
    error = video->failure;
    return nullptr;
  }
  return video;
}

void AddVideoFrame(VideoRecording& v, const uint8_t* attributes, const int32_t* palette,
                   double seconds) {
  if (!v.started) {
    v.started = true;
    v.origin = seconds;
    v.originTicks = schedule::TicksAt(seconds);
    platform::ClockAnchor anchor;
    anchor.virtualSeconds = seconds;
    platform::RendererFollowClock(v.renderer, anchor);
  }
  // The video frames due before this one show the picture before it.
  while (FrameTime(v, v.framesWritten) < seconds - kSameTime && v.failure.empty()) {
    RenderSoundUntil(v, static_cast<double>(v.framesWritten + 1) / kFramesPerSecond);
    WritePicture(v);
  }
  uint8_t colours[16][3];
  for (int a = 0; a < 16; ++a) {
    const int32_t rgb = ShownRgb(palette[a]);
    colours[a][0] = static_cast<uint8_t>(rgb >> 16);
    colours[a][1] = static_cast<uint8_t>(rgb >> 8);
    colours[a][2] = static_cast<uint8_t>(rgb);
  }
  const int scale = v.settings.scale;
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = v.rgb.data() + static_cast<std::size_t>(y) * scale * v.width * 3;
    uint8_t* out = row;
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* c = colours[attributes[y * kWidth + x] & 15];
      for (int i = 0; i < scale; ++i, out += 3) std::copy_n(c, 3, out);
    }
    for (int i = 1; i < scale; ++i) std::copy_n(row, v.width * 3, row + i * v.width * 3);
  }
  v.pictureChanged = true;
}

void AddVideoTone(VideoRecording& v, const schedule::Entry& entry) {
  if (!v.started || entry.startTicks < v.originTicks || !v.failure.empty()) return;
  // Everything before the tone is written first, so that only tones to come wait in the
  // renderer; the renderer plays a latency behind, so the tone is still to come there.
  const double start =
      static_cast<double>(entry.startTicks - v.originTicks) / schedule::kTicksPerSecond;
  RenderSoundUntil(v, start);
  platform::RendererAdd(v.renderer, entry);
}

bool FinishVideo(VideoRecording& v, double endSeconds, double holdSeconds, std::string& error) {
  if (v.started) {
    // The last picture shows until the end and for `holdSeconds` after it.
    const int64_t last =
        static_cast<int64_t>(std::floor((endSeconds - v.origin) * kFramesPerSecond + kSameTime));
    const int64_t total =
        std::max<int64_t>(last, 0) + 1 + std::llround(holdSeconds * kFramesPerSecond);
    while (v.framesWritten < total && v.failure.empty()) {
      RenderSoundUntil(v, static_cast<double>(v.framesWritten + 1) / kFramesPerSecond);
      WritePicture(v);
    }
    // The sound as long as the picture. WebM reckons the end of the sound in whole encoder
    // frames, the priming included, so there what is given makes whole frames with it and ends
    // no later than the picture (which it has shifted by the lead).
    RenderSound(v, total * kSamplesPerFrame + kLatencySamples);
    int64_t end = v.leadSamples + total * kSamplesPerFrame;
    if (v.leadSamples > 0) {
      const int64_t frame = FrameSize(v);
      const int64_t priming = v.audio->initial_padding;
      end = (2 * v.leadSamples + total * kSamplesPerFrame) / frame * frame - priming;
    }
    EncodeSound(v, end, true);
  }
  Encode(v, v.video, v.videoStream, nullptr);
  Encode(v, v.audio, v.audioStream, nullptr);
  if (v.failure.empty()) {
    const int code = av_write_trailer(v.format);
    if (code < 0) Fail(v, v.settings.path + ": " + AvError(code));
  }
  if (v.settings.progressSeconds > 0 && isatty(STDERR_FILENO)) std::fputc('\n', stderr);
  if (!v.failure.empty()) {
    error = "the video could not be written: " + v.failure;
    return false;
  }
  return true;
}

void DeleteVideo(VideoRecording* v) {
  if (v == nullptr) return;
  avcodec_free_context(&v->video);
  avcodec_free_context(&v->audio);
  sws_freeContext(v->scaler);
  swr_free(&v->resampler);
  av_frame_free(&v->picture);
  av_frame_free(&v->sound);
  av_packet_free(&v->packet);
  if (v->format != nullptr) {
    if (v->format->pb != nullptr) avio_closep(&v->format->pb);
    avformat_free_context(v->format);
  }
  delete v;
}

}  // namespace runner
