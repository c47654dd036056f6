// zem-headless --video, read back with FFmpeg's own programs: a demo battle with beam shots,
// torpedoes and a capture, made twice in one run of the viewer each (the WebM as shared, and the
// lossless variant of the same encoder path). The WebM lasts as long as the pacing clock, its
// sound split into notes is the tone log note for note, and the lossless video's frames, sampled
// across the battle, are the presented frames scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tests/tools/child_process.h"
#include "tests/tools/tone_recording.h"
#include "tools/headless/headless_runner.h"
#include "tools/headless/video_recorder.h"

namespace {

#if defined(ZEM_HAVE_VIDEO) && defined(ZEM_DEMO_GAME_DIR)

using platform::headless::ToneRecord;

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kPeriodSeconds = 2048.0 / 1193182.0;
// Demo battle 2: beam shots, torpedoes that hit and miss, and the capture alarm.
constexpr int kBattle = 2;

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

double Probe(const std::string& file, const std::string& what, const std::string& stream = "") {
  const std::string command = "ffprobe -v error " +
                              (stream.empty() ? "" : "-select_streams " + stream + " ") +
                              "-show_entries " + what + " -of default=nw=1:nk=1 " + file;
  return std::atof(Output(command).c_str());
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A presented frame as 8-bit RGB, three bytes a pixel, at the screen's size.
std::vector<uint8_t> Shown(const uint8_t* attributes, const int32_t* palette) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const int32_t value = palette[attributes[i] & 15];
    for (int c = 0; c < 3; ++c) {
      const int v = (value >> (8 * c)) & 63;
      rgb[static_cast<std::size_t>(i) * 3 + c] = static_cast<uint8_t>((v << 2) | (v >> 4));
    }
  }
  return rgb;
}

// One run of battle kBattle with the video option, keeping the frame on show at the clock times
// `samples` after the first frame of the replay (the last frame presented at or before each).
struct VideoRun {
  runner::HeadlessResult result;
  double origin = -1;                          // the replay's first frame on the clock
  std::vector<std::vector<uint8_t>> expected;  // for each sampled time
};

VideoRun RunBattle(const std::string& dir, const std::string& video, bool lossless,
                   const std::vector<double>& samples, int battle = kBattle, int scale = 2) {
  VideoRun run;
  runner::HeadlessOptions options;
  options.directory = dir;
  options.player = 1;
  options.dataDir = "data";
  std::string picks;
  for (int k = 1; k < battle; ++k) picks += "DOWN ";
  options.keys = picks + "P";
  options.gifAfterKeys = battle;
  options.videoPath = video;
  options.videoLossless = lossless;
  options.videoScale = scale;
  std::vector<uint8_t> previous;
  std::size_t next = 0;
  options.onFrame = [&](const uint8_t* attributes, const int32_t* palette, double t) {
    if (platform::headless::KeysDelivered() < battle) return;
    if (run.origin < 0) run.origin = t;
    while (next < samples.size() && run.origin + samples[next] < t - 1e-9) {
      run.expected.push_back(previous);
      ++next;
    }
    previous = Shown(attributes, palette);
  };
  run.result = runner::RunHeadless(options);
  while (run.expected.size() < samples.size()) run.expected.push_back(previous);
  return run;
}

std::vector<int16_t> DecodedSound(const std::string& video, const std::string& raw) {
  const std::string command =
      "ffmpeg -v error -i " + video + " -map 0:a -f s16le -ac 1 -ar 48000 " + raw;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return zemtest::ReadRawSamples(raw);
}

// The loudness of each stretch of `length` samples from `from` on.
std::vector<double> Envelope(const std::vector<int16_t>& sound, std::size_t from,
                             std::size_t length) {
  std::vector<double> envelope;
  for (std::size_t i = from; i + length <= sound.size(); i += length) {
    double sum = 0;
    for (std::size_t j = i; j < i + length; ++j) sum += double(sound[j]) * sound[j];
    envelope.push_back(std::sqrt(sum / static_cast<double>(length)));
  }
  return envelope;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

TEST(HeadlessVideo, ABattlesVideoLastsItsClockShowsItsFramesAndSoundsItsNotes) {
  if (zemtest::FindProgram("ffprobe").empty() || zemtest::FindProgram("ffmpeg").empty()) {
    GTEST_SKIP() << "no ffprobe and ffmpeg";
  }
  zemtest::TempDir dir;
  const std::string game = dir.File("game");
  ASSERT_EQ(std::system(("cp -r " + std::string(ZEM_DEMO_GAME_DIR) + " " + game).c_str()), 0);

  // The lossless variant: VP9 lossless and FLAC, through the same recorder. Its frames, sampled
  // across the battle, are the presented frames scaled.
  std::vector<double> samples;
  const int every = 97;  // video frames between samples
  for (int n = 0; n / 60.0 < 40.0; n += every) samples.push_back(n / 60.0);
  const std::string lossless = dir.File("lossless.mkv");
  const VideoRun exact = RunBattle(game, lossless, true, samples);
  ASSERT_TRUE(exact.result.error.empty()) << exact.result.error;
  ASSERT_GE(exact.origin, 0.0);
  const double clock = exact.result.virtualSeconds - exact.origin + 2.0;  // with the hold
  while (!samples.empty() && samples.back() >= clock) samples.pop_back();
  EXPECT_NEAR(Probe(lossless, "format=duration"), clock, kFrame);
  const std::string rgb = dir.File("frames.rgb");
  const std::string select = "select='not(mod(n\\," + std::to_string(every) + "))'";
  const std::string decode = "ffmpeg -v error -i " + lossless + " -vf \"" + select +
                             "\" -fps_mode passthrough -f rawvideo -pix_fmt rgb24 " + rgb;
  ASSERT_EQ(std::system(decode.c_str()), 0) << decode;
  const std::vector<uint8_t> bytes = ReadBytes(rgb);
  const std::size_t frameBytes = static_cast<std::size_t>(kWidth) * kHeight * 3 * 4;
  ASSERT_EQ(bytes.size(), frameBytes * samples.size());
  std::size_t changes = 0;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const std::vector<uint8_t>& want = exact.expected[k];
    if (k > 0 && want != exact.expected[k - 1]) ++changes;
    const uint8_t* got = bytes.data() + k * frameBytes;
    int wrong = 0;
    for (int y = 0; y < 2 * kHeight; ++y) {
      for (int x = 0; x < 2 * kWidth; ++x) {
        const uint8_t* g = got + (static_cast<std::size_t>(y) * 2 * kWidth + x) * 3;
        const uint8_t* w = want.data() + (static_cast<std::size_t>(y / 2) * kWidth + x / 2) * 3;
        if (!std::equal(g, g + 3, w)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "video frame " << k * every << " at " << samples[k] << " s";
  }
  EXPECT_GT(changes, samples.size() / 2) << "the samples show too few different frames";

  // Its sound, split into notes, is the replay's tone log, and its first note sounds where the
  // clock puts it.
  std::vector<ToneRecord> log;
  for (const ToneRecord& tone : exact.result.tones) {
    if (tone.startSeconds >= exact.origin) log.push_back(tone);
  }
  const auto heard = [&](int frequency) {
    return std::any_of(log.begin(), log.end(),
                       [&](const ToneRecord& t) { return t.frequencyHz == frequency; });
  };
  ASSERT_TRUE(heard(1760) && heard(699) && heard(2093)) << "no beam shot, torpedo or capture";
  const std::vector<int16_t> sound = DecodedSound(lossless, dir.File("lossless.raw"));
  EXPECT_NEAR(static_cast<double>(sound.size()) / 48000.0, clock, kFrame);
  const zemtest::Comparison comparison = zemtest::CompareWithLog(sound, log);
  EXPECT_TRUE(comparison.same) << comparison.report;
  EXPECT_GT(comparison.notesCompared, 500);
  const auto first = std::find_if(sound.begin(), sound.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, sound.end());
  EXPECT_NEAR(static_cast<double>(first - sound.begin()) / 48000.0,
              log.front().startSeconds - exact.origin, kPeriodSeconds);

  // The WebM as shared lasts as long, and its sound (Opus keeps the loudness of every stretch,
  // not the wave's shape) rises and falls with the exact one.
  const std::string webm = dir.File("battle.webm");
  const VideoRun shared = RunBattle(game, webm, false, {});
  ASSERT_TRUE(shared.result.error.empty()) << shared.result.error;
  EXPECT_EQ(shared.result.virtualSeconds, exact.result.virtualSeconds);
  EXPECT_EQ(shared.origin, exact.origin);
  // A player's time runs from 0 to the end of the last stream; the sound's priming lies before 0.
  EXPECT_NEAR(Probe(webm, "format=start_time") + Probe(webm, "format=duration"), clock, kFrame);
  const double frames = Probe(webm, "stream=nb_read_packets -count_packets", "v");
  EXPECT_NEAR(frames / 60.0, clock, kFrame);
  EXPECT_EQ(Probe(webm, "stream=width", "v"), 1280);
  EXPECT_EQ(Probe(webm, "stream=height", "v"), 960);
  const std::vector<int16_t> opus = DecodedSound(webm, dir.File("battle.raw"));
  // WebM starts the picture after the coder's priming; the sound waits as long.
  const auto lead =
      static_cast<std::size_t>(std::lround(Probe(webm, "stream=start_time", "v") * 48000));
  constexpr std::size_t kPeriod = 82;
  EXPECT_GT(Correlation(Envelope(opus, lead, kPeriod), Envelope(sound, 0, kPeriod)), 0.95);
}

TEST(HeadlessVideo, AnMp4IsH264AndAacAndTheScaleSetsItsSize) {
  if (zemtest::FindProgram("ffprobe").empty()) GTEST_SKIP() << "no ffprobe";
  zemtest::TempDir dir;
  const std::string game = dir.File("game");
  ASSERT_EQ(std::system(("cp -r " + std::string(ZEM_DEMO_GAME_DIR) + " " + game).c_str()), 0);
  const std::string mp4 = dir.File("battle.mp4");
  const VideoRun run = RunBattle(game, mp4, false, {}, 7, 1);  // demo battle 7, one to one
  ASSERT_TRUE(run.result.error.empty()) << run.result.error;
  const double clock = run.result.virtualSeconds - run.origin + 2.0;
  const std::string codecs = Output(
      "ffprobe -v error -show_entries stream=codec_name "
      "-of default=nw=1:nk=1 " +
      mp4);
  EXPECT_EQ(codecs, "h264\naac\n");
  EXPECT_EQ(Probe(mp4, "stream=width", "v"), 640);
  EXPECT_EQ(Probe(mp4, "stream=height", "v"), 480);
  EXPECT_NEAR(Probe(mp4, "format=duration"), clock, kFrame);
  EXPECT_LE(Probe(mp4, "stream=duration", "a"), Probe(mp4, "stream=duration", "v") + 1e-3);
}

TEST(HeadlessVideo, WhatCannotBeWrittenIsRefusedWithItsReason) {
  zemtest::TempDir dir;
  struct Case {
    std::string path;
    int scale;
    bool lossless;
    std::string says;
  };
  const Case cases[] = {
      {dir.File("missing/battle.webm"), 2, false, dir.File("missing/battle.webm")},
      {dir.File("battle.webm"), 5, false, "scale"},
      {dir.File("battle.webm"), 0, false, "scale"},
      {dir.File("battle.mp4"), 2, true, "lossless"},
  };
  for (const Case& c : cases) {
    runner::VideoSettings settings;
    settings.path = c.path;
    settings.scale = c.scale;
    settings.lossless = c.lossless;
    std::string error;
    EXPECT_FALSE(runner::StartVideo(settings, error)) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

#endif

}  // namespace
