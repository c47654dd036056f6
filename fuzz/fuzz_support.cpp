#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "kit/handoff_writer.h"
#include "kit/weapon_writer.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"
#include "platform/platform.h"
#include "viewer/core/bytes.h"
#include "viewer/startup/startup.h"

namespace fuzzsupport {
namespace {

namespace fs = std::filesystem;

std::string scratch;
int startDirectory = -1;
std::set<std::string, std::less<>> keptNames;
// The scratch directory and data/, open for the whole run: each look for stray files rewinds
// its listing, which reads the directory afresh, instead of opening the directory again.
DIR* scratchListing = nullptr;
DIR* dataListing = nullptr;
// Told of every name that appears in either directory (created or moved in): a look for stray
// files lists the directories only when a name has appeared since the last look, which in most
// runs none has. -1 when the system cannot tell, and every look lists them.
int appearedNames = -1;

// Runs as an exit handler, so errors go into an error_code: an exception leaving the handler would
// end in std::terminate.
void RemoveScratch() {
  std::error_code ignored;
  if (!scratch.empty()) fs::remove_all(scratch, ignored);
}

void Keep(const std::string& name, const kit::Bytes& bytes) {
  kit::WriteFileBytes(name, bytes);
  keptNames.insert(name);
}

void WriteFixtures() {
  fs::create_directory("data");
  // The directory is itself an entry of the scratch directory; without this name the cleanup would
  // delete it with everything in it.
  keptNames.insert("data");
  Keep("PATH.DAT", {});
  for (const char* dir : {"", "data/"}) {
    Keep(std::string(dir) + "ZEMINIT.TMP", kit::EncodeHandoff(1));
    for (int player = 1; player <= 11; ++player) {
      const auto battles = SampleBattles(player);
      Keep(std::string(dir) + "ZEM" + std::to_string(player) + ".DAT",
           kit::EncodeBattleFile(static_cast<int>(battles.size()), battles));
    }
  }
  Keep("BEAMSPEC.DAT", kit::EncodeBeamSpecs(SampleWeaponSpecs("Beam")));
  Keep("TORPSPEC.DAT", kit::EncodeTorpedoSpecs(SampleWeaponSpecs("Torpedo")));
  Keep("TECH.MOF", kit::EncodeGlyphFont(SampleGlyphs()));
  Keep("RESOURCE.PLN", kit::EncodePictureArchive(SamplePictures(151)));
}

void WatchForNewNames() {
  appearedNames = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (appearedNames < 0) return;
  for (const char* dir : {".", "data"}) {
    if (inotify_add_watch(appearedNames, dir, IN_CREATE | IN_MOVED_TO) < 0) {
      close(appearedNames);
      appearedNames = -1;
      return;
    }
  }
}

// Whether a name may have appeared since the last call: the pending notices are taken, and an
// overflow of them is a notice too.
bool NamesAppeared() {
  if (appearedNames < 0) return true;
  alignas(inotify_event) char notices[4096];
  bool any = false;
  while (read(appearedNames, notices, sizeof notices) > 0) any = true;
  return any;
}

void RemoveStrayIn(DIR* listing, const std::string& dir) {
  if (listing == nullptr) return;
  rewinddir(listing);
  std::vector<std::string> stray;
  std::string path;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    path.assign(dir).append(name);
    if (keptNames.find(path) == keptNames.end()) stray.push_back(path);
  }
  std::error_code ignored;
  for (const std::string& name : stray) fs::remove_all(name, ignored);
}

}  // namespace

ScratchScope::ScratchScope() {
  if (startDirectory < 0) {
    startDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (startDirectory < 0) throw std::runtime_error("cannot open the current directory");
  }
  if (scratch.empty()) {
    // The viewer's lines for the terminal (causes, warnings) would only drown the fuzzer's own.
    platform::internal::SetTerminalEcho(false);
    // No target reads the tone log; the tones still go through the pacing clock.
    platform::headless::SetToneLogKept(false);
    std::string pattern = (fs::temp_directory_path() / "zem-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    scratch = pattern;
    std::atexit(RemoveScratch);
    if (chdir(scratch.c_str()) != 0) throw std::runtime_error("cannot enter " + scratch);
    WriteFixtures();
    scratchListing = opendir(".");
    dataListing = opendir("data");
    if (scratchListing == nullptr || dataListing == nullptr) {
      throw std::runtime_error("cannot list " + scratch);
    }
    WatchForNewNames();
  } else if (chdir(scratch.c_str()) != 0) {
    throw std::runtime_error("cannot enter " + scratch);
  }
}

ScratchScope::~ScratchScope() {
  if (fchdir(startDirectory) != 0) std::perror("fuzz: returning to the start directory");
}

const std::string& ScratchScope::path() const {
  return scratch;
}

// The file is written over in place and then cut to its new length: emptying it first (as
// opening it for writing from scratch does) makes the file system write it out to the disk when
// it is closed, in every run.
void WriteBytes(const std::string& name, const uint8_t* data, std::size_t size) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(name + ": cannot be opened for writing");
  std::size_t done = 0;
  // pwrite may take fewer bytes than asked, so the loop goes on from done; an error or a zero
  // result leaves done below size and ends in the exception below.
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Cutting comes last: when 200 bytes replace 300, the loop overwrites the first 200 and this
  // drops the old 100. With size 0 the loop is skipped and the file just becomes empty.
  const bool ok = done == size && ftruncate(fd, static_cast<off_t>(size)) == 0;
  close(fd);
  if (!ok) throw std::runtime_error(name + ": write failed");
}

void WriteBytes(const std::string& name, std::string_view bytes) {
  WriteBytes(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void RemoveStrayFiles() {
  if (!NamesAppeared()) return;
  RemoveStrayIn(scratchListing, "");
  RemoveStrayIn(dataListing, "data/");
}

bool StartViewer() {
  platform::pacing::SetMode(platform::pacing::Mode::kOff);
  platform::PlatformStartRun();
  platform::headless::SetKeyScript("");
  try {
    zem::StartUp();
  } catch (const platform::headless::RunEnded&) {
    return false;
  }
  return true;
}

void RunViewer(std::string_view keys) {
  platform::pacing::SetMode(platform::pacing::Mode::kOff);
  platform::PlatformStartRun();
  if (!platform::headless::SetKeyScript(keys)) throw std::invalid_argument("bad key script");
  try {
    zem::ZemMain();
  } catch (const platform::headless::RunEnded&) {
  }
}

zem::i16 Reader::Take16() {
  const std::string_view b = TakeBytes(2);
  // The zeros stand in for missing bytes: a single last byte 0x34 gives 0x0034.
  uint8_t word[2] = {0, 0};
  for (std::size_t i = 0; i < b.size(); ++i) word[i] = static_cast<uint8_t>(b[i]);
  return zem::LittleEndian16(word);
}

zem::i32 Reader::Take32() {
  const std::string_view b = TakeBytes(4);
  uint8_t word[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < b.size(); ++i) word[i] = static_cast<uint8_t>(b[i]);
  return zem::LittleEndian32(word);
}

uint8_t Reader::Take8() {
  const std::string_view b = TakeBytes(1);
  return b.empty() ? 0 : static_cast<uint8_t>(b[0]);
}

std::string_view Reader::TakeBytes(std::size_t count) {
  // The clamp keeps position_ at or below size_, so Remaining() cannot wrap around. The view
  // points into the input and is good only as long as that buffer.
  const std::size_t n = count < Remaining() ? count : Remaining();
  const std::string_view out(reinterpret_cast<const char*>(data_) + position_, n);
  position_ += n;
  return out;
}

std::string_view Reader::Rest() {
  return TakeBytes(Remaining());
}

std::vector<zem::BattleRecordFields> SampleBattles(int player) {
  return {zemtest::ShipBattle(player), zemtest::PlanetBattle(player),
          zemtest::CarrierBattle(player)};
}

}  // namespace fuzzsupport
