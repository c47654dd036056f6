// The kit's PNG reader, and the picture made of what it read: a picture that passes the checks
// must come back unchanged from its archive record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/picture_writer.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/picture_archive.h"
#include "tools/zemkit/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  zemkit::IndexedImage image;
  try {
    image = zemkit::DecodeIndexedPng(data, size, "fuzz.png", kit::kMaxPictureWidth,
                                     kit::kMaxPictureHeight);
  } catch (const zemkit::KitError&) {
    return 0;
  }
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) std::abort();
  kit::Picture picture;
  try {
    picture = zemkit::PictureFromImage(image, "fuzz.png");
  } catch (const zemkit::KitError&) {
    return 0;
  }
  const kit::Bytes record = kit::EncodePictureRecord(picture);
  std::string why;
  const auto back = zemkit::DecodePictureRecord(record.data(), record.size(), why);
  if (picture.width > 0 && picture.height > 0) {
    if (!back || back->width != picture.width || back->height != picture.height ||
        back->pixels != picture.pixels) {
      std::abort();
    }
  }
  return 0;
}
