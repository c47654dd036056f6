// Files by the viewer's rule: opened read-write, created empty when missing, opened read-only
// when they cannot be written; nothing is ever written; reads past the end give zeros.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/file_lookup.h"
#include "platform/platform.h"

namespace platform {
namespace {

bool missingFilesCreated = true;

Failure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return Failure::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return Failure::kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
      return Failure::kBadFileName;
    case ENOMEM:
      return Failure::kOutOfMemory;
    default:
      return Failure::kDiskNotReady;
  }
}

bool HoldsControlByte(std::string_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32; });
}

char FoldCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(x) == FoldCase(y);
         });
}

// The directory prefix of a name (up to and including its last '/', or empty) and its final
// component.
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An entry of `directory` equal to `name` but for the letter case (the first in byte order when
// several are), or nothing.
std::optional<std::string> FindOtherCase(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    if (SameFolded(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

// Opens an existing path read-write, else read-only when writing is what is refused.
// Returns the descriptor, or -1 with errno set.
int OpenExisting(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY)) {
    return fd;
  }
  fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

}  // namespace

Failure FileOpen(std::string_view name, File& file) {
  file.descriptor = -1;
  if (name.empty() || HoldsControlByte(name)) return Failure::kBadFileName;
  std::string path(name);
  int fd = OpenExisting(path);
  if (fd < 0 && errno == ENOENT) {
    const auto [prefix, finalName] = Split(path);
    const std::string directory = prefix.empty() ? "." : prefix;
    if (!IsDirectory(directory)) return Failure::kPathNotFound;
    if (const auto other = FindOtherCase(directory, finalName)) {
      path = prefix + *other;
      fd = OpenExisting(path);
    } else if (missingFilesCreated) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } else {
      // Read as empty: no descriptor, a length of 0, and zeros from every read.
      return Failure::kNone;
    }
  }
  if (fd < 0) return FailureOf(errno);
  file.descriptor = fd;
  return Failure::kNone;
}

int32_t FileLength(const File& file) {
  if (file.descriptor < 0) return 0;
  struct stat info {};
  if (fstat(file.descriptor, &info) != 0) return 0;
  return static_cast<int32_t>(std::min<off_t>(info.st_size, INT32_MAX));
}

Failure FileRead(const File& file, int32_t position, uint8_t* destination, std::size_t count) {
  if (position < 1) return Failure::kBadRecordNumber;
  if (count == 0) return Failure::kNone;
  if (file.descriptor < 0) {
    std::memset(destination, 0, count);
    return Failure::kNone;
  }
  std::size_t done = 0;
  Failure failure = Failure::kNone;
  off_t offset = static_cast<off_t>(position) - 1;
  while (done < count) {
    const ssize_t got = pread(file.descriptor, destination + done, count - done, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = FailureOf(errno);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
    offset += got;
  }
  std::memset(destination + done, 0, count - done);
  return failure;
}

void FileClose(File& file) {
  if (file.descriptor >= 0) close(file.descriptor);
  file.descriptor = -1;
}

namespace internal {

std::string ExistingName(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) == 0 || errno != ENOENT) return path;
  const auto [prefix, finalName] = Split(path);
  const auto other = FindOtherCase(prefix.empty() ? "." : prefix, finalName);
  return other ? prefix + *other : path;
}

bool SetMissingFilesCreated(bool created) {
  const bool before = missingFilesCreated;
  missingFilesCreated = created;
  return before;
}

}  // namespace internal
}  // namespace platform
