// RESOURCE.PLN: 5537-byte picture records numbered from 1. A record is width, height, the
// planar image rows (per row four plane rows of ceil(width/8) bytes, plane 0 first, most
// significant bit leftmost), the five palette triples at byte 5300, and unread bytes to 5536.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/bytes.h"
#include "viewer/core/state.h"

namespace kit {

constexpr int kPictureRecordBytes = 5537;
constexpr int kMaxPictureWidth = 104;
constexpr int kMaxPictureHeight = 92;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;                 // width x height attributes 0..15, row major
  std::array<zem::ColourTriple, 5> palette{};  // attributes 1..5: (red, blue, green), 0..63
};

// Bytes of the planar image rows alone.
int PlanarRowBytes(int width);

// One 5537-byte record. Throws std::invalid_argument when the image rows would run past byte
// 5299 or a pixel is above 15, unless `unchecked` is set (then the width and height fields are
// written as given and as many rows as fit).
Bytes EncodePictureRecord(const Picture& picture, bool unchecked = false);

// An archive from pictures 1..n; an absent picture is an all-zero record.
Bytes EncodePictureArchive(const std::vector<std::optional<Picture>>& pictures);
void WritePictureArchive(const std::string& path,
                         const std::vector<std::optional<Picture>>& pictures);

}  // namespace kit
