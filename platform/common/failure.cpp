/*
 * Maps each failure code to a fixed message; the strings are literals, so callers never free them.
 */
#include "platform/platform.h"

namespace platform {

const char* FailureMessage(Failure failure) {
  switch (failure) {
    case Failure::kNone:
      return "";
    case Failure::kFileNotFound:
      return "File not found";
    case Failure::kPathNotFound:
      return "Path not found";
    case Failure::kBadFileName:
      return "Bad file name";
    case Failure::kPermissionDenied:
      return "Permission denied";
    case Failure::kDiskNotReady:
      return "Disk not ready";
    case Failure::kOutOfMemory:
      return "Out of memory";
    case Failure::kIllegalFunctionCall:
      return "Illegal function call";
    case Failure::kBadRecordNumber:
      return "Bad record number";
  }
  // Reached only by a value outside the cases above, so the caller gets a printable string even
  // then.
  return "Unknown error";
}

}  // namespace platform
