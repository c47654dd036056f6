// What every fuzz target shares: a scratch directory holding a small set of data files, made
// once per process and current for the whole run; a reader that takes fixed-size fields off the
// front of an input; and the start of a viewer run as the start-up leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/font_writer.h"
#include "kit/picture_writer.h"
#include "platform/headless/headless.h"
#include "tests/support/sample_data.h"
#include "viewer/core/state.h"

namespace fuzzsupport {

// The scratch directory is the current directory while a ScratchScope lives; afterwards the
// directory the fuzzer started in is current again (it names its corpus and artifacts relative
// to it). The first scope creates the directory: BEAMSPEC.DAT, TORPSPEC.DAT, TECH.MOF,
// RESOURCE.PLN, an empty PATH.DAT, ZEMINIT.TMP for player 1, ZEM1.DAT to ZEM11.DAT, and the
// same hand-off and battle files in data/. No TOKSTUB: a hand-off ends in the fatal-error stop,
// which is as good an end of a run as any. The directory is removed when the process exits.
class ScratchScope {
 public:
  ScratchScope();
  ~ScratchScope();
  ScratchScope(const ScratchScope&) = delete;
  ScratchScope& operator=(const ScratchScope&) = delete;
  const std::string& path() const;
};

// Writes `data` as the whole content of `name` (relative to the scratch directory).
void WriteBytes(const std::string& name, const uint8_t* data, std::size_t size);
void WriteBytes(const std::string& name, std::string_view bytes);

// Removes every file of the scratch directory and of data/ that is not one of the set, so that
// files a run created (missing files are created empty) do not pile up. The directories are
// listed only when a name has appeared in them since the last call.
void RemoveStrayFiles();

// Starts a viewer run on the headless backend with pacing off, an empty key script, and the
// real start-up for player 1: the globals reset, the built-in palette, the graphics screen and
// the glyph font TECH.MOF. False when the start-up ended the run.
bool StartViewer();

// A whole viewer run on the headless backend, as zem-headless makes it without its recorders:
// pacing off, the key script `keys`, ZemMain until the run ends (hand-off, fatal-error stop or
// the script running out). Anything else the viewer throws goes on to the fuzzer as a crash.
void RunViewer(std::string_view keys);

// Takes little-endian fields off the front of an input; past its end they read as zero.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  zem::i16 Take16();
  zem::i32 Take32();
  uint8_t Take8();
  // The next `count` bytes (fewer when the input ends first).
  std::string_view TakeBytes(std::size_t count);
  std::string_view Rest();
  std::size_t Remaining() const { return size_ - position_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// The data the scratch directory is made of; make_corpus writes its seeds from the same data.
using zemtest::SampleGlyphs;
using zemtest::SamplePictures;
using zemtest::SampleWeaponSpecs;
// The fixtures' ship and planet battles and a carrier battle, for the player.
std::vector<zem::BattleRecordFields> SampleBattles(int player);

}  // namespace fuzzsupport
