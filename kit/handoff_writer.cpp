/*
 * Encodes and writes the two small files a viewer start reads, the hand-off being two 16-bit
 * words.
 */
#include "kit/handoff_writer.h"

namespace kit {
namespace {

// An empty dir means the current directory; adding "/" there would point to the root.
std::string Join(const std::string& dir, const char* name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

void WritePathDat(const std::string& gameDir, const std::string& prefix) {
  WriteFileBytes(Join(gameDir, "PATH.DAT"), Bytes(prefix.begin(), prefix.end()));
}

Bytes EncodeHandoff(int player, int marker) {
  Bytes out;
  Put16(out, player);
  Put16(out, marker);
  return out;
}

void WriteHandoff(const std::string& dataDir, int player, int marker) {
  WriteFileBytes(Join(dataDir, "ZEMINIT.TMP"), EncodeHandoff(player, marker));
}

}  // namespace kit
