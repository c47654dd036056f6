// A private PulseAudio server for the tests that record the player's sound: one null sink at
// 48000 Hz mono (the player's own format, so nothing is resampled), its own runtime and state
// directories under the test's scratch directory, no other modules. Started in the foreground
// and ended by its pid when the object goes; parec records the sink's monitor.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zemtest {

class PulseServer {
 public:
  // `dir` is a scratch directory the server may fill.
  explicit PulseServer(const std::string& dir);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // False when pulseaudio or parec is missing or the server did not come up; why() says which.
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  // The environment entries that send a client (the player, parec) to this server.
  std::vector<std::string> ClientEnvironment() const;

  // The streams playing into the sink now (-1 when the server cannot be asked).
  int PlayingStreams();

  // Records the sink's monitor into `path` as raw signed 16-bit mono samples at 48000 Hz, from
  // when this returns true until StopRecording.
  bool StartRecording(const std::string& path);
  void StopRecording();
  // What the server's log says about the streams so far, for a failure message: how often a
  // playback stream ran dry (once whenever a stream stops, more when its client fell behind).
  std::string Diagnosis() const;

 private:
  std::string dir_;
  std::string socket_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
  bool ok_ = false;
  std::string why_;
};

}  // namespace zemtest
