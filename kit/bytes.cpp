#include "kit/bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kit {

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  // Only a regular file is written (or created): a FIFO would block the writer until a reader
  // came, and a device would take the bytes. The look comes first, so that neither is opened;
  // O_NONBLOCK and the look at the open descriptor cover one swapped in between.
  struct stat info {};
  const auto refuse = [&](mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "a directory"
                       : S_ISFIFO(mode) ? "a FIFO (named pipe)"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a device";
    throw NotARegularFile(path + ": " + what + ", not a regular file");
  };
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) refuse(info.st_mode);
  } else if (errno == ELOOP) {
    throw NotARegularFile(path + ": a loop of symbolic links, not a regular file");
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ELOOP)
      throw NotARegularFile(path + ": a loop of symbolic links, not a regular file");
    throw std::runtime_error(path + ": " + std::strerror(errno));
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    refuse(info.st_mode);
  }
  bool ok = ftruncate(fd, 0) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote > 0;
    if (ok) done += static_cast<std::size_t>(wrote);
  }
  const bool closed = close(fd) == 0;
  if (!ok || !closed) throw std::runtime_error(path + ": write failed");
}

}  // namespace kit
