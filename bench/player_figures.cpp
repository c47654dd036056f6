// Figures of the ZEM program with its real window, on a private X server: time from the start
// to the first picture of the browser, CPU use while the browser waits and while a battle is
// replayed at normal speed, peak memory, and how far the sound lags behind the picture through
// a PulseAudio server of its own (skipped when pulseaudio is not installed).
//
//   player_figures [GAME_DIR]
//
// GAME_DIR holds the viewer's data files (TECH.MOF, RESOURCE.PLN, BEAMSPEC.DAT, TORPSPEC.DAT)
// and data/ZEM1.DAT; PATH.DAT, data/ZEMINIT.TMP and TOKSTUB are written into it. A GAME_DIR
// without data/ZEM1.DAT gets a small game folder made there (and kept, with the program's
// output in zem.log); without GAME_DIR one is made in a scratch directory and removed. Needs
// Xvfb and xdotool.
//
// The sound's lag: a battle whose first sound is a fighter's strike and the hit it makes, some
// 300 ms of notes during which nothing is drawn, is replayed headless to find the frame shown at
// its first note; then ZEM replays it through the PulseAudio server, and the lag is the time from
// the window first showing that frame to the first sounding sample reaching parec (which adds its
// own few milliseconds of buffering).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"
#include "kit/font_writer.h"
#include "kit/handoff_writer.h"
#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/sample_data.h"
#include "tests/tools/child_process.h"
#include "tests/tools/pulse_server.h"
#include "tests/tools/x_display.h"
#include "viewer/startup/startup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system CPU seconds of a process (all its threads).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Peak resident memory in MB (VmHWM).
double PeakMegabytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// A CPU share over `seconds` of wall time, in percent of one core.
double CpuPercentOver(pid_t pid, double seconds) {
  const double before = CpuSeconds(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return 100.0 * (CpuSeconds(pid) - before) / SecondsSince(start);
}

void MakeGame(const std::string& dir) {
  fs::create_directories(dir + "/data");
  std::vector<std::optional<kit::Picture>> pictures;
  for (int n = 1; n <= 151; ++n) {
    kit::Picture p;
    p.width = 64 + 8 * (n % 5);
    p.height = 48 + 8 * (n % 4);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        p.pixels.push_back(static_cast<uint8_t>(1 + (x / 6 + y / 6 + n) % 5));
      }
    }
    for (int a = 0; a < 5; ++a) {
      p.palette[a] = {static_cast<zem::i16>((n * 7 + a * 11) % 64),
                      static_cast<zem::i16>((n * 13 + a * 5) % 64),
                      static_cast<zem::i16>((n * 3 + a * 17) % 64)};
    }
    pictures.push_back(std::move(p));
  }
  kit::WritePictureArchive(dir + "/RESOURCE.PLN", pictures);
  kit::GlyphRows glyphs{};
  for (int g = 0; g < 96; ++g) {
    const int width = 5 + g % 6;
    for (int r = 2; r <= 13; ++r) {
      glyphs[g][r] =
          static_cast<uint16_t>(r == 2 || r == 13 ? (1u << width) - 1 : 1u | (1u << (width - 1)));
    }
  }
  kit::WriteGlyphFont(dir + "/TECH.MOF", glyphs);
  std::vector<zem::WeaponSpec> specs;
  for (int type = 1; type <= 10; ++type) {
    zem::WeaponSpec spec;
    spec.name = kit::NameField("Weapon " + std::to_string(type));
    spec.crewKill = static_cast<zem::i16>(2 * type);
    spec.damage = static_cast<zem::i16>(type);
    specs.push_back(spec);
  }
  kit::WriteBeamSpecs(dir + "/BEAMSPEC.DAT", specs);
  kit::WriteTorpedoSpecs(dir + "/TORPSPEC.DAT", specs);
  // Two well-armed ships with fighters: a long replay with every kind of drawing.
  const kit::SideFigures armed = {.crew = 900,
                                  .beamType = 2,
                                  .beamCount = 6,
                                  .bayCount = 4,
                                  .torpedoType = 2,
                                  .ammo = 40,
                                  .launcherCount = 3,
                                  .shield = 100};
  const zem::BattleRecordFields r =
      kit::BattleRecordOf({.seed = 11,
                           .left = kit::Named(armed, "Harrow", 1, 10),
                           .right = kit::Named(armed, "Quillon", 3, 12)});
  kit::WriteBattleFile(dir + "/data/ZEM1.DAT", {r, r});
}

bool Press(const std::string& display, unsigned long window, const std::string& key) {
  const zemtest::ChildEnd end = zemtest::RunChild({zemtest::FindProgram("xdotool"), "windowfocus",
                                                   "--sync", std::to_string(window), "key", key},
                                                  ".", {"DISPLAY=" + display}, 20.0);
  return end.exited && end.status == 0;
}

bool AnyLit(const zemtest::WindowPixels& pixels) {
  for (const uint32_t p : pixels.rgb) {
    if (p != 0) return true;
  }
  return false;
}

// The sound battle: a carrier's fighter strikes an unshielded hull first.
void WriteSoundBattle(const std::string& game) {
  const zem::BattleRecordFields r = zemtest::SoundBattle();
  kit::WriteBattleFile(game + "/data/ZEM1.DAT", {r});
}

// The frame the headless viewer shows when it sounds its first tone after P: 640*480 colours.
std::vector<uint32_t> FrameAtFirstTone(const std::string& game) {
  const fs::path previous = fs::current_path();
  fs::current_path(game);
  std::vector<uint8_t> attributes;
  std::array<int32_t, platform::kAttributeCount> palette{};
  platform::PlatformStartRun();
  platform::headless::SetKeyScript("p");
  platform::pacing::SetFrameObserver([&](const uint8_t* shown, const int32_t* colours, double) {
    if (!platform::headless::Tones().empty()) return;
    attributes.assign(shown, shown + platform::kScreenWidth * platform::kScreenHeight);
    std::copy(colours, colours + platform::kAttributeCount, palette.begin());
  });
  try {
    zem::ZemMain();
  } catch (const platform::headless::RunEnded&) {
  }
  platform::pacing::SetFrameObserver({});
  fs::current_path(previous);
  std::vector<uint32_t> rgb;
  for (const uint8_t a : attributes) {
    const int32_t v = palette[a & 15];
    const auto shown = [](int32_t c) {
      return static_cast<uint32_t>(((c & 63) << 2) | ((c & 63) >> 4));
    };
    rgb.push_back((shown(v) << 16) | (shown(v >> 8) << 8) | shown(v >> 16));
  }
  return rgb;
}

// Milliseconds from the window showing the frame of the first tone to its first sample reaching
// the recorder; negative when either was not seen.
double SoundLag_ms(const std::string& game, const std::string& display) {
  zemtest::PulseServer pulse(game);
  if (!pulse.ok()) {
    std::fprintf(stderr, "player_figures: %s\n", pulse.why().c_str());
    return -1;
  }
  const std::string recording = game + "/lag.raw";
  fs::remove(recording);
  if (!pulse.StartRecording(recording)) return -1;
  const std::vector<uint32_t> expected = FrameAtFirstTone(game);
  std::vector<std::string> environment = pulse.ClientEnvironment();
  environment.push_back("DISPLAY=" + display);
  environment.push_back("ZEM_WINDOW_SCALE=1");
  const pid_t pid = zemtest::StartChild({ZEM_PLAYER_PATH}, game, environment, game + "/zem.log");
  zemtest::XClient client(display);
  const unsigned long window = client.WaitForWindow("ZEM", 30.0);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the browser has settled
  Press(display, window, "p");
  double shown = -1, heard = -1;
  std::ifstream in;
  std::size_t read = 0;
  const auto start = Clock::now();
  while (SecondsSince(start) < 30 && (shown < 0 || heard < 0)) {
    if (shown < 0) {
      zemtest::WindowPixels pixels;
      if (client.Capture(window, pixels) && pixels.rgb == expected) shown = SecondsSince(start);
    }
    if (heard < 0) {
      if (!in.is_open()) in.open(recording, std::ios::binary);
      in.clear();
      in.seekg(static_cast<std::streamoff>(read));
      std::vector<char> bytes(1 << 16);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      const std::size_t got = static_cast<std::size_t>(in.gcount()) & ~std::size_t{1};
      for (std::size_t i = 0; i < got && heard < 0; i += 2) {
        if (bytes[i] != 0 || bytes[i + 1] != 0) heard = SecondsSince(start);
      }
      read += got;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGTERM);
  zemtest::WaitChild(pid, 20.0);
  if (shown < 0 || heard < 0) return -1;
  return (heard - shown) * 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game;
  std::string scratch;
  if (argc > 1) {
    game = fs::absolute(argv[1]).string();
    if (!fs::exists(game + "/data/ZEM1.DAT")) MakeGame(game);
  } else {
    scratch = (fs::temp_directory_path() / "zem-figures-XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) return 2;
    game = scratch;
    MakeGame(game);
  }
  kit::WritePathDat(game, "data/");
  kit::WriteHandoff(game + "/data", 1);
  fs::copy_file(ZEM_TOKSTUB_PATH, game + "/TOKSTUB", fs::copy_options::overwrite_existing);

  zemtest::XvfbServer server(1920, 1080);
  if (!server.ok()) {
    std::fprintf(stderr, "player_figures: %s\n", server.why().c_str());
    return 2;
  }
  zemtest::XClient client(server.display());

  // Start-up, five times: the time until the window first shows something of the browser.
  std::vector<double> startTimes;
  pid_t pid = -1;
  unsigned long window = 0;
  for (int run = 0; run < 6; ++run) {
    const auto start = Clock::now();
    pid = zemtest::StartChild({ZEM_PLAYER_PATH}, game,
                              {"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy"},
                              game + "/zem.log");
    window = 0;
    double firstPicture = -1;
    while (SecondsSince(start) < 30 && firstPicture < 0) {
      if (window == 0) window = client.FindWindow("ZEM");
      zemtest::WindowPixels pixels;
      if (window != 0 && !client.Capture(window, pixels)) window = 0;  // it went: look again
      if (window != 0 && AnyLit(pixels)) {
        firstPicture = SecondsSince(start);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    if (firstPicture < 0) {
      std::fprintf(stderr, "player_figures: no picture in the window\n");
      kill(pid, SIGKILL);
      return 1;
    }
    if (run == 5) break;  // this run stays for the other figures
    startTimes.push_back(firstPicture);
    kill(pid, SIGTERM);  // the orderly end, through the companion
    zemtest::WaitChild(pid, 20.0);
  }
  std::sort(startTimes.begin(), startTimes.end());
  zemtest::WindowPixels size;
  client.Capture(window, size);
  std::printf("window                                   %d x %d\n", size.width, size.height);
  std::printf(
      "start to first browser picture           %.0f ms median, %.0f to %.0f (goal < 150 ms)\n",
      startTimes[2] * 1000, startTimes.front() * 1000, startTimes.back() * 1000);

  std::this_thread::sleep_for(std::chrono::seconds(1));  // the browser has settled
  std::printf("CPU while the browser waits, 10 s        %.2f %%   (goal < 1 %%)\n",
              CpuPercentOver(pid, 10.0));

  Press(server.display(), window, "p");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the combat screen
  std::printf("CPU while replaying at normal speed, 8 s %.2f %%   (goal < 10 %%)\n",
              CpuPercentOver(pid, 8.0));
  std::printf("peak memory                              %.1f MB  (goal < 40 MB)\n",
              PeakMegabytes(pid));

  // Esc leaves the replay; Esc in the browser ends the run through the companion.
  Press(server.display(), window, "Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Press(server.display(), window, "Escape");
  const zemtest::ChildEnd end = zemtest::WaitChild(pid, 20.0);
  std::printf("exit status                              %d\n", end.exited ? end.status : -1);

  // The sound's lag behind the picture, in a game folder of its own.
  const std::string soundGame = game + "/sound";
  MakeGame(soundGame);
  WriteSoundBattle(soundGame);
  kit::WritePathDat(soundGame, "data/");
  kit::WriteHandoff(soundGame + "/data", 1);
  fs::copy_file(ZEM_TOKSTUB_PATH, soundGame + "/TOKSTUB", fs::copy_options::overwrite_existing);
  std::vector<double> lags;
  for (int run = 0; run < 3; ++run) {
    const double lag = SoundLag_ms(soundGame, server.display());
    if (lag >= 0) lags.push_back(lag);
  }
  if (lags.empty()) {
    std::printf("sound behind the picture                 not measured\n");
  } else {
    std::sort(lags.begin(), lags.end());
    std::printf(
        "sound behind the picture                 %.0f ms median, %.0f to %.0f (goal 60 ms)\n",
        lags[lags.size() / 2], lags.front(), lags.back());
  }
  if (!scratch.empty()) fs::remove_all(scratch);
  return end.exited && end.status == 0 ? 0 : 1;
}
