// The file-opening rule, reads by 1-based position, and the program hand-over's checks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using platform::Failure;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Opens, reads and closes in one go. The buffer starts as question marks, so bytes that the read
// never touched can be told from zeros it stored. The outcome of the read goes to `failure` if
// given and is otherwise not checked.
std::string ReadThrough(std::string_view name, int32_t position, std::size_t count,
                        Failure* failure = nullptr) {
  platform::File file;
  EXPECT_EQ(platform::FileOpen(name, file), Failure::kNone) << name;
  std::string bytes(count, '?');
  const Failure read =
      platform::FileRead(file, position, reinterpret_cast<uint8_t*>(bytes.data()), count);
  if (failure) *failure = read;
  platform::FileClose(file);
  return bytes;
}

class FilesTest : public ::testing::Test {
 protected:
  // The tests use bare file names, so they rely on this directory being the current one. Each test
  // gets a new fixture and with it an empty directory.
  zemtest::TempDir dir;
};

TEST_F(FilesTest, AMissingFileIsCreatedEmpty) {
  platform::File file;
  ASSERT_EQ(platform::FileOpen("NEW.DAT", file), Failure::kNone);
  EXPECT_EQ(platform::FileLength(file), 0);
  platform::FileClose(file);
  EXPECT_TRUE(fs::exists("NEW.DAT"));
  EXPECT_EQ(fs::file_size("NEW.DAT"), 0u);
}

TEST_F(FilesTest, ReadsArePositionedFromOneAndZeroPastTheEnd) {
  WriteText("DATA.DAT", "abc");
  EXPECT_EQ(ReadThrough("DATA.DAT", 1, 3), "abc");
  // Position 2 is the "b"; the two bytes left are followed by three zeros. The explicit length is
  // needed because a string made from the literal alone would end at the first zero.
  EXPECT_EQ(ReadThrough("DATA.DAT", 2, 5), std::string("bc\0\0\0", 5));
  EXPECT_EQ(ReadThrough("DATA.DAT", 2000000000, 2), std::string(2, '\0'));
  Failure failure = Failure::kNone;
  // A position below 1 is refused before anything is stored, so the question marks survive.
  EXPECT_EQ(ReadThrough("DATA.DAT", 0, 2, &failure), "??");
  EXPECT_EQ(failure, Failure::kBadRecordNumber);
  EXPECT_EQ(ReadThrough("DATA.DAT", -7, 2, &failure), "??");
  EXPECT_EQ(failure, Failure::kBadRecordNumber);
}

TEST_F(FilesTest, TheSameNameInAnotherLetterCaseIsOpenedInsteadOfCreated) {
  fs::create_directory("data");
  WriteText("data/Zem3.dat", "battle");
  EXPECT_EQ(ReadThrough("data/ZEM3.DAT", 1, 6), "battle");
  EXPECT_EQ(ReadThrough("data/zem3.DAT", 1, 6), "battle");
  std::vector<std::string> names;
  // The listing shows that neither spelling created a second file beside the first.
  for (const auto& entry : fs::directory_iterator("data")) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Zem3.dat"});
}

TEST_F(FilesTest, NamesTheSystemRefusesGiveTheirFailure) {
  fs::create_directory("adir");
  const struct {
    std::string name;
    Failure expected;
  } cases[] = {
      {"missing/ZEMINIT.TMP", Failure::kPathNotFound},
      {"DATA.DAT/ZEMINIT.TMP", Failure::kPathNotFound},  // a file used as a directory
      {"data\r\nZEMINIT.TMP", Failure::kBadFileName},
      {std::string("A\0B", 3), Failure::kBadFileName},
      {"", Failure::kBadFileName},
      {"adir", Failure::kPermissionDenied},
      {std::string(5000, 'n'), Failure::kBadFileName},
  };
  // Has to exist before the loop: the second case uses this file as if it were a directory.
  WriteText("DATA.DAT", "x");
  for (const auto& c : cases) {
    // Shortened because one of the names is 5000 characters long.
    SCOPED_TRACE(c.name.substr(0, 40));
    platform::File file;
    EXPECT_EQ(platform::FileOpen(c.name, file), c.expected);
    // A refused open must leave the file without a descriptor.
    EXPECT_EQ(file.descriptor, -1);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order. Sorting puts capitals first, so DATA.DAT comes before
  // adir. Nothing else may be there: a refused name leaves no file behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DATA.DAT", "adir"}));
}

TEST_F(FilesTest, AReadOnlyFileIsStillRead) {
  WriteText("TECH.MOF", "font");
  // Takes away write permission from everyone. Root may still open the file for writing, so the
  // case of a refused write gets its own test below.
  fs::permissions("TECH.MOF",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(ReadThrough("TECH.MOF", 1, 4), "font");
}

// What an unprivileged process gets: a file it may not write is opened for reading, and a file
// it may not create is refused. Runs in a child that gives up root when the tests run as root.
TEST_F(FilesTest, WithoutWritePermissionFilesOpenReadOnlyAndCannotBeCreated) {
  // Others may list and enter the directory but not write to it, since a child that has given up
  // root is no longer its owner.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  WriteText("LOCKED.DAT", "kept");
  fs::permissions("LOCKED.DAT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // User and group are changed in a child because a process cannot take root back after setuid.
  // The child leaves through _exit at every step, so it never returns into the test framework or
  // removes the directory that the parent still uses.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user id is changed, the right to change the group is gone.
    // Status 77 tells the parent to skip; 1 to 4 name the step that failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    if (geteuid() == 0) _exit(77);
    platform::File file;
    if (platform::FileOpen("LOCKED.DAT", file) != Failure::kNone) _exit(1);
    uint8_t bytes[4] = {};
    if (platform::FileRead(file, 1, bytes, 4) != Failure::kNone) _exit(2);
    if (std::string(bytes, bytes + 4) != "kept") _exit(3);
    if (platform::FileOpen("NEW.DAT", file) != Failure::kPermissionDenied) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root to test permissions";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step that failed in the unprivileged child";
  EXPECT_FALSE(fs::exists("NEW.DAT"));
}

TEST_F(FilesTest, LengthsSaturateAtTheLargestSigned32BitNumber) {
  { std::ofstream out("BIG.DAT", std::ios::binary); }
  // The length is 2147483653, six more than INT32_MAX, so a plain conversion to 32 bits would come
  // out negative. The file must already exist to be resized, hence the empty stream before.
  fs::resize_file("BIG.DAT", (uint64_t{1} << 31) + 5);  // sparse
  platform::File file;
  ASSERT_EQ(platform::FileOpen("BIG.DAT", file), Failure::kNone);
  EXPECT_EQ(platform::FileLength(file), INT32_MAX);
  platform::FileClose(file);
}

// A successful call would replace the test process itself, so just the refusals can be tried here:
// no such file, a file without execute permission, a directory, whose execute bits do not make it
// a program, and a name with a line break.
TEST_F(FilesTest, OnlyAnExecutableProgramOfTheCurrentDirectoryCanReplaceTheViewer) {
  WriteText("PLAIN", "not a program");
  fs::create_directory("FOLDER");
  EXPECT_EQ(platform::ReplaceProgram("TOKSTUB"), Failure::kFileNotFound);
  EXPECT_EQ(platform::ReplaceProgram("PLAIN"), Failure::kFileNotFound);
  EXPECT_EQ(platform::ReplaceProgram("FOLDER"), Failure::kFileNotFound);
  EXPECT_EQ(platform::ReplaceProgram("TOK\nSTUB"), Failure::kBadFileName);
}

}  // namespace
