// The viewer only reads its data: a whole run (browse, play two battles, quit) leaves every
// file of the game and data directories as it was, byte for byte and untouched in time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

struct FileState {
  uint64_t hash = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> Snapshot(const std::string& root) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    stat(entry.path().c_str(), &info);
    const auto bytes = zemtest::ReadFileBytes(entry.path());
    files[fs::relative(entry.path(), root)] = {
        zemtest::Fnv1a(bytes), static_cast<int64_t>(bytes.size()),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  }
  return files;
}

TEST(HostileUnchangedFiles, AWholeRunChangesNoFile) {
  zemtest::TempDir dir;
  zemtest::FixtureSet set;
  set.dataDir = "game";
  zemtest::WriteFixtureSet(dir.path(), set);
  const auto before = Snapshot(dir.path());

  runner::HeadlessOptions options;
  options.keys = "P SPACE DOWN P SPACE ESC";
  options.pacing = platform::pacing::Mode::kOff;
  const runner::HeadlessResult result = runner::RunHeadless(options);
  ASSERT_TRUE(result.handedOff);
  ASSERT_EQ(result.keysDelivered, 6);

  const auto after = Snapshot(dir.path());
  for (const auto& [name, state] : after) {
    SCOPED_TRACE(name);
    const auto old = before.find(name);
    if (old == before.end()) {
      // Only a missing file may appear, and then empty.
      EXPECT_EQ(state.size, 0);
    } else {
      EXPECT_EQ(state, old->second);
    }
  }
  EXPECT_EQ(after.size(), before.size());
}

}  // namespace
}  // namespace zem
