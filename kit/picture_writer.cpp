/*
 * Turns pictures of one attribute per byte into fixed-size planar records and joins those into an
 * archive. EncodePictureRecord starts from a zeroed record and fills in size, image rows and
 * palette at fixed offsets, so whatever it skips stays zero. EncodePictureArchive encodes with the
 * checks on, so a picture that fails them throws before WritePictureArchive calls WriteFileBytes.
 */
#include "kit/picture_writer.h"

#include <stdexcept>

namespace kit {

int PlanarRowBytes(int width) {
  // Rounds each plane up to whole bytes: width 9 takes 2 bytes in each of 4 planes, 8 in all.
  return 4 * ((width + 7) / 8);
}

Bytes EncodePictureRecord(const Picture& picture, bool unchecked) {
  Bytes out(kPictureRecordBytes, 0);
  Set16(out, 0, picture.width);
  Set16(out, 2, picture.height);
  const int rowBytes = PlanarRowBytes(picture.width > 0 ? picture.width : 0);
  const int planeBytes = rowBytes / 4;
  if (!unchecked) {
    if (picture.width < 1 || picture.height < 1 || 4 + picture.height * rowBytes > 5300) {
      throw std::invalid_argument("picture of " + std::to_string(picture.width) + "x" +
                                  std::to_string(picture.height) +
                                  " does not fit a record's image rows");
    }
    if (picture.pixels.size() != static_cast<std::size_t>(picture.width * picture.height)) {
      throw std::invalid_argument("picture pixel count does not match its size");
    }
  }
  for (int y = 0; y < picture.height; ++y) {
    const int rowStart = 4 + y * rowBytes;
    // Only an unchecked picture can have rows left here; stopping keeps them out of the palette at
    // 5300.
    if (rowStart + rowBytes > 5300) break;
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t index = static_cast<std::size_t>(y) * picture.width + x;
      if (index >= picture.pixels.size()) break;
      const uint8_t colour = picture.pixels[index];
      if (colour > 15 && !unchecked) {
        throw std::invalid_argument("picture pixel above attribute 15");
      }
      for (int plane = 0; plane < 4; ++plane) {
        if ((colour >> plane) & 1) {
          // Pixel x = 10 of colour 5 sets bit 0x20 of byte 1 in planes 0 and 2.
          out[rowStart + plane * planeBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
    }
  }
  for (int a = 0; a < 5; ++a) {
    Set16(out, 5300 + 6 * a, picture.palette[a].c1);
    Set16(out, 5302 + 6 * a, picture.palette[a].c2);
    Set16(out, 5304 + 6 * a, picture.palette[a].c3);
  }
  return out;
}

Bytes EncodePictureArchive(const std::vector<std::optional<Picture>>& pictures) {
  Bytes out;
  out.reserve(pictures.size() * kPictureRecordBytes);
  for (const auto& picture : pictures) {
    if (picture) {
      const Bytes rec = EncodePictureRecord(*picture);
      out.insert(out.end(), rec.begin(), rec.end());
    } else {
      // An absent picture still takes a whole record, so later ones keep their numbers.
      out.resize(out.size() + kPictureRecordBytes, 0);
    }
  }
  return out;
}

void WritePictureArchive(const std::string& path,
                         const std::vector<std::optional<Picture>>& pictures) {
  WriteFileBytes(path, EncodePictureArchive(pictures));
}

}  // namespace kit
