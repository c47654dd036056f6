/*
 * Classifies what stands at a path and reads it when it is a regular file. Probing and reading
 * both go through OpenRegular, which fills a FileProbe and returns either a descriptor its caller
 * must close, or -1. The text functions turn a filled probe into words for a message.
 */
#include "tools/common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/common/file_lookup.h"

namespace tools {
namespace {

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  return FileKind::kDevice;
}

// ENOTDIR counts as missing too: for a/b where a is a plain file, nothing can exist at that path.
// Only the last branch sets reason.
FileProbe FromErrno(FileProbe probe, int error) {
  if (error == ENOENT || error == ENOTDIR) {
    probe.kind = FileKind::kMissing;
  } else if (error == ELOOP) {
    probe.kind = FileKind::kLoop;
  } else {
    probe.kind = FileKind::kUnreadable;
    probe.reason = std::strerror(error);
  }
  return probe;
}

// Opens a regular file for reading, or says what is there instead; -1 when it is not opened.
// The look comes first, so that no FIFO or device is ever opened; O_NONBLOCK and the look at the
// open descriptor cover a file swapped in between.
int OpenRegular(FileProbe& probe) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file is accepted, while a circular one
  // fails with ELOOP.
  if (stat(probe.path.c_str(), &info) != 0) {
    probe = FromErrno(probe, errno);
    return -1;
  }
  probe.kind = KindOfMode(info.st_mode);
  if (probe.kind != FileKind::kRegular) return -1;
  const int fd = open(probe.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    probe = FromErrno(probe, errno);
    return -1;
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    probe.kind = KindOfMode(info.st_mode);
    close(fd);
    return -1;
  }
  // Taken from the open descriptor, so the size belongs to the file that will be read, not to the
  // one the first look saw.
  probe.size = static_cast<std::uintmax_t>(info.st_size);
  return fd;
}

}  // namespace

std::string ViewerName(const std::string& path) {
  return platform::internal::ExistingName(path);
}

bool NotARegularFile(FileKind kind) {
  return kind != FileKind::kRegular && kind != FileKind::kMissing && kind != FileKind::kUnreadable;
}

FileProbe ProbeFile(const std::string& path) {
  FileProbe probe;
  probe.path = path;
  const int fd = OpenRegular(probe);
  if (fd >= 0) close(fd);
  return probe;
}

std::string KindText(const FileProbe& probe) {
  switch (probe.kind) {
    case FileKind::kRegular:
      return "a regular file";
    case FileKind::kMissing:
      return "missing";
    case FileKind::kDirectory:
      return "a directory";
    case FileKind::kFifo:
      return "a FIFO (named pipe)";
    case FileKind::kDevice:
      return "a device";
    case FileKind::kSocket:
      return "a socket";
    case FileKind::kLoop:
      return "a loop of symbolic links";
    case FileKind::kUnreadable:
      return "unreadable (" + probe.reason + ")";
  }
  return "";
}

std::string Refusal(const FileProbe& probe) {
  switch (probe.kind) {
    case FileKind::kRegular:
      return "";
    case FileKind::kMissing:
      return probe.path + " is missing";
    case FileKind::kUnreadable:
      return probe.path + " cannot be read: " + probe.reason;
    default:
      return probe.path + " is " + KindText(probe) + ", not a regular file";
  }
}

FileRead ReadRegularFile(const std::string& path, std::size_t limit) {
  FileRead result;
  result.probe.path = path;
  const int fd = OpenRegular(result.probe);
  if (fd < 0) return result;
  // With a limit of 4, a 10-byte file gives 4 and a 3-byte file gives 3.
  const std::size_t wanted =
      result.probe.size < limit ? static_cast<std::size_t>(result.probe.size) : limit;
  result.bytes.resize(wanted);
  std::size_t done = 0;
  // One read may deliver less than asked, so the loop continues at done; an interrupted call is
  // repeated, and 0 means the file ended early.
  while (done < wanted) {
    const ssize_t got = read(fd, result.bytes.data() + done, wanted - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The bytes read before the error stay in the result, so callers must check probe.kind
      // before using them.
      result.probe = FromErrno(result.probe, errno);
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  // Cuts off the zero-filled tail that was never read.
  result.bytes.resize(done);
  return result;
}

}  // namespace tools
