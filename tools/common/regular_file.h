// Input files of the tools: only regular files are read. A FIFO, a device, a directory, a socket
// or a loop of symbolic links is refused at once, before anything could block on it, and the
// refusal says what the file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

enum class FileKind {
  kRegular,
  kMissing,
  kDirectory,
  kFifo,
  kDevice,
  kSocket,
  kLoop,
  kUnreadable,  // it exists but cannot be opened or read (permissions, I/O error)
};

// The name the viewer opens for `path`: the exact name, else the same name in another letter case
// in its folder.
std::string ViewerName(const std::string& path);

struct FileProbe {
  FileKind kind = FileKind::kMissing;
  std::string path;
  std::uintmax_t size = 0;  // for a regular file
  std::string reason;       // for kUnreadable: the system's words ("Permission denied")
};

// What `path` is, without reading it; a regular file is opened for reading (without blocking)
// so that kRegular means it can be read.
FileProbe ProbeFile(const std::string& path);

// "a FIFO (named pipe)", "a directory", ... for the kinds that are not regular files or missing;
// "unreadable (Permission denied)" for kUnreadable.
std::string KindText(const FileProbe& probe);

// "PATH is a directory, not a regular file" and the like, or "PATH is missing"; empty for a
// regular file.
std::string Refusal(const FileProbe& probe);

// True for a directory, a FIFO, a device, a socket and a loop: what is there is no file to read.
bool NotARegularFile(FileKind kind);

struct FileRead {
  FileProbe probe;
  std::vector<uint8_t> bytes;  // the first `limit` bytes when probe.kind is kRegular
};

// Reads at most `limit` bytes of the regular file at `path`. The
// open cannot block, and the file is checked to be regular after it is opened, so a file swapped
// for a FIFO between the look and the open is refused too.
FileRead ReadRegularFile(const std::string& path, std::size_t limit = SIZE_MAX);

}  // namespace tools
