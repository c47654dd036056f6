/*
 * Starts a PulseAudio daemon as a child process, polls its Unix socket until a connection
 * succeeds, and drives pactl and parec against it as further children. The constructor decides
 * `ok_`; without it, stream queries give -1 and recording is refused. Clients reach the daemon
 * through the entries of `ClientEnvironment()`, which the listings and the recorder use too.
 * Recording is confirmed by asking the server, and the destructor ends the recorder before the
 * server.
 */
#include "tests/tools/pulse_server.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/tools/child_process.h"

namespace zemtest {
namespace {

namespace fs = std::filesystem;

constexpr double kStartBound_s = 20.0;
constexpr const char* kSink = "zem";

bool Accepts(const std::string& socketPath) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // The path must leave room for strcpy's terminator: with Linux's 108-byte `sun_path`, 107
  // characters fit and 108 are refused. The constructor then polls to its deadline and reports
  // failure.
  if (socketPath.size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, socketPath.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return accepted;
}
}  // namespace

PulseServer::PulseServer(const std::string& dir) : dir_(dir + "/pulse") {
  const std::string server = FindProgram("pulseaudio");
  if (server.empty() || FindProgram("parec").empty() || FindProgram("pactl").empty()) {
    why_ = "pulseaudio or pulseaudio-utils is not installed";
    return;
  }
  fs::create_directories(dir_ + "/runtime");
  fs::create_directories(dir_ + "/state");
  socket_ = dir_ + "/native";
  // `-n` skips the default startup script, so just the two modules named here load, and the idle
  // time of -1 keeps the server up while no client is connected. Diagnosis() reads the log written
  // here.
  server_ =
      StartChild({server, "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
                  "--disable-shm=yes", "--log-target=stderr", "--log-level=debug",
                  "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_,
                  std::string("--load=module-null-sink sink_name=") + kSink +
                      " rate=48000 channels=1 format=s16le"},
                 dir_,
                 {"PULSE_RUNTIME_PATH=" + dir_ + "/runtime", "PULSE_STATE_PATH=" + dir_ + "/state",
                  "XDG_RUNTIME_DIR=" + dir_ + "/runtime", "HOME=" + dir_, "PULSE_SERVER", "DISPLAY",
                  "DBUS_SESSION_BUS_ADDRESS"},
                 dir_ + "/server.log");
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartBound_s);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Accepts(socket_)) {
      ok_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  why_ = "the PulseAudio server did not come up (see " + dir_ + "/server.log)";
}

PulseServer::~PulseServer() {
  StopRecording();
  // `server_` is still -1 when a tool was missing, and kill(-1) would signal every process the
  // user may signal.
  if (server_ > 0) {
    kill(server_, SIGTERM);
    WaitChild(server_, 10.0);
  }
}

std::vector<std::string> PulseServer::ClientEnvironment() const {
  return {"PULSE_SERVER=unix:" + socket_, "PULSE_RUNTIME_PATH=" + dir_ + "/runtime",
          "PULSE_STATE_PATH=" + dir_ + "/state", "SDL_AUDIODRIVER=pulseaudio",
          // The player chooses its own queue; a setting of the shell's would test another.
          "PULSE_LATENCY_MSEC"};
}

namespace {

// The lines pactl prints for `what` ("sink-inputs", "source-outputs"); -1 when it fails.
int ListedLines(const std::string& dir, const std::vector<std::string>& environment,
                const std::string& what) {
  const std::string listing = dir + "/" + what + ".txt";
  fs::remove(listing);
  const ChildEnd end =
      RunChild({FindProgram("pactl"), "list", "short", what}, dir, environment, 10.0, listing);
  // A failed query stays distinct from an empty listing, which counts as 0 streams.
  if (!end.exited || end.status != 0) return -1;
  std::ifstream in(listing);
  int lines = 0;
  for (std::string line; std::getline(in, line);) lines += line.empty() ? 0 : 1;
  return lines;
}

}  // namespace

int PulseServer::PlayingStreams() {
  if (!ok_) return -1;
  return ListedLines(dir_, ClientEnvironment(), "sink-inputs");
}

bool PulseServer::StartRecording(const std::string& path) {
  // One recorder at a time: a second call is refused until StopRecording resets `recorder_`, even
  // after a start that timed out.
  if (!ok_ || recorder_ > 0) return false;
  std::vector<std::string> environment = ClientEnvironment();
  recorder_ =
      StartChild({FindProgram("parec"), std::string("--device=") + kSink + ".monitor", "--raw",
                  "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=20", path},
                 dir_, environment, dir_ + "/parec.log");
  // Recording has begun when the server lists the recorder's stream.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartBound_s);
  while (std::chrono::steady_clock::now() < deadline) {
    // The server is private, so a listed source output is taken to be this recorder.
    if (ListedLines(dir_, environment, "source-outputs") > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void PulseServer::StopRecording() {
  if (recorder_ <= 0) return;
  kill(recorder_, SIGINT);
  WaitChild(recorder_, 10.0);
  // Makes a repeated stop harmless, as when the destructor follows an explicit call.
  recorder_ = -1;
}

std::string PulseServer::Diagnosis() const {
  std::ifstream in(dir_ + "/server.log");
  int ranDry = 0;
  for (std::string line; std::getline(in, line);) {
    // Leaving out the first letter matches both "Underrun" and "underrun". An unreadable log
    // counts as 0.
    if (line.find("nderrun of '") != std::string::npos) ++ranDry;
  }
  return "PulseAudio's log: a playback stream ran dry " + std::to_string(ranDry) +
         " times (once whenever it stops; more means the player fell behind)";
}

}  // namespace zemtest
