/*
 * Reads and writes whole files, translating the errors of the calls beneath into the kit's own
 * types, from which RunZemkit picks the exit status.
 */
#include "tools/zemkit/file_bytes.h"

#include "tools/common/regular_file.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {

kit::Bytes ReadFileBytes(const std::string& path, std::size_t limit) {
  tools::FileRead read = tools::ReadRegularFile(path, limit);
  // This case is tested first because it has its own error type; other failed reads become a plain
  // KitError.
  if (tools::NotARegularFile(read.probe.kind)) {
    throw NotARegularFileError(path + ": " + KindText(read.probe) + ", not a regular file");
  }
  if (read.probe.kind != tools::FileKind::kRegular) {
    throw KitError(path + ": cannot be read (" + KindText(read.probe) + ")");
  }
  return std::move(read.bytes);
}

void WriteBytes(const std::string& path, const kit::Bytes& bytes) {
  try {
    kit::WriteFileBytes(path, bytes);
  } catch (const kit::NotARegularFile& e) {
    throw NotARegularFileError(e.what());
  } catch (const std::runtime_error& e) {
    throw KitError(e.what());
  }
}

}  // namespace zemkit
