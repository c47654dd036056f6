/*
 * Converts between a manifest of indexed PNGs and the archive of fixed-size picture records.
 * Building goes from the TOML tables through ReadIndexedPng and PictureFromImage into numbered
 * slots, which kit::EncodePictureArchive turns into bytes. Extracting cuts the bytes into records,
 * decodes each with DecodePictureRecord and writes it through ImageFromPicture, along with a
 * manifest that BuildPictureArchive accepts. Picture numbers count from 1, while slots and byte
 * offsets count from 0.
 */
#include "tools/zemkit/picture_archive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/screen_colours.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {

kit::Picture PictureFromImage(const IndexedImage& image, const std::string& source) {
  if (image.width > kit::kMaxPictureWidth || image.height > kit::kMaxPictureHeight) {
    throw KitError(source + ": " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " is larger than a picture's " +
                   std::to_string(kit::kMaxPictureWidth) + "x" +
                   std::to_string(kit::kMaxPictureHeight));
  }
  if (image.width < 1 || image.height < 1) throw KitError(source + ": the image is empty");
  kit::Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels = image.pixels;
  // Stops at the first index that four bit planes cannot hold. In a 104 wide image, i = 210 is
  // reported as pixel (2, 2).
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    if (picture.pixels[i] > 15) {
      throw KitError(source + ": pixel (" + std::to_string(i % image.width) + ", " +
                     std::to_string(i / image.width) + ") uses palette index " +
                     std::to_string(picture.pixels[i]) +
                     "; pictures are drawn in attributes 0 to 15");
    }
  }
  // Only entries 1 to 5 travel with the picture; a shorter palette leaves the remaining triples as
  // Picture initialises them.
  for (int a = 1; a <= 5; ++a) {
    if (static_cast<std::size_t>(a) >= image.palette.size()) break;
    const auto& rgb = image.palette[a];
    // The triple's order is red, blue, green, so the last two components swap: 255, 128, 64
    // becomes 63, 16, 32.
    picture.palette[a - 1] = {static_cast<zem::i16>(rgb[0] >> 2),
                              static_cast<zem::i16>(rgb[2] >> 2),
                              static_cast<zem::i16>(rgb[1] >> 2)};
  }
  return picture;
}

// The palette always gets 16 entries and decoded pixels stay below 16, so WriteIndexedPng stores
// such an image at 4 bits a pixel.
IndexedImage ImageFromPicture(const kit::Picture& picture) {
  IndexedImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.pixels = picture.pixels;
  const auto colours = ScreenColours(picture.palette);
  image.palette.assign(colours.begin(), colours.end());
  return image;
}

kit::Bytes BuildPictureArchive(const toml::table& manifest, const std::string& source,
                               const std::string& baseDir) {
  std::map<int, kit::Picture> pictures;
  std::optional<int64_t> records;
  // Top-level keys are checked in a pass of their own, so a misspelt one is reported before any
  // PNG is read.
  for (const auto& [key, node] : manifest) {
    if (key == "records") {
      records = RequireInteger(source, node, "records");
      if (*records < 0 || *records > 32767) {
        throw KitError(Where(source, node) + ": records = " + std::to_string(*records) +
                       " is outside 0..32767");
      }
    } else if (key != "picture") {
      throw KitError(Where(source, node) + ": unknown key '" + std::string(key.str()) + "'");
    }
  }
  if (const auto* node = manifest.get("picture")) {
    const auto* array = node->as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
      throw KitError(Where(source, *node) + ": picture must be written as [[picture]] tables");
    }
    for (const auto& element : *array) {
      const auto& table = *element.as_table();
      std::optional<int64_t> number;
      std::optional<std::string> file;
      for (const auto& [key, value] : table) {
        if (key == "number") {
          number = RequireInteger(source, value, "number");
        } else if (key == "file") {
          // The path is taken relative to baseDir further down, not to the current folder.
          file = RequireString(source, value, "file");
        } else if (key != "note") {
          throw KitError(Where(source, value) + ": unknown field '" + std::string(key.str()) + "'");
        }
      }
      if (!number || !file) {
        throw KitError(Where(source, element) + ": a picture needs number and file");
      }
      // The range is checked on the 64-bit value, before the casts to int below could change it.
      if (*number < 1 || *number > 32767) {
        throw KitError(Where(source, element) + ": picture number " + std::to_string(*number) +
                       " is outside 1..32767");
      }
      if (pictures.count(static_cast<int>(*number)) != 0) {
        throw KitError(Where(source, element) + ": picture " + std::to_string(*number) +
                       " is given twice");
      }
      const std::string path = (std::filesystem::path(baseDir) / *file).string();
      const IndexedImage image =
          ReadIndexedPng(path, kit::kMaxPictureWidth, kit::kMaxPictureHeight);
      pictures[static_cast<int>(*number)] = PictureFromImage(image, path);
    }
  }
  // The map is ordered by number, so its last key is the highest. Pictures 1 and 4 without records
  // give four slots, 2 and 3 of them empty; records = 10 gives ten, and records = 3 is refused.
  const int highest = pictures.empty() ? 0 : pictures.rbegin()->first;
  if (records && *records < highest) {
    throw KitError(source + ": records = " + std::to_string(*records) +
                   " is below the highest picture number " + std::to_string(highest));
  }
  std::vector<std::optional<kit::Picture>> slots(records ? static_cast<std::size_t>(*records)
                                                         : static_cast<std::size_t>(highest));
  for (auto& [number, picture] : pictures) slots[number - 1] = std::move(picture);
  return kit::EncodePictureArchive(slots);
}

std::optional<kit::Picture> DecodePictureRecord(const uint8_t* data, std::size_t size,
                                                std::string& why) {
  // Every read goes through this check, so a record cut short by the end of the archive decodes as
  // if padded with zeros.
  auto byte = [&](std::size_t i) -> uint8_t { return i < size ? data[i] : 0; };
  auto word = [&](std::size_t i) -> int {
    // Words are little-endian and signed: bytes 68 00 (hex) give 104, while FF FF gives -1, which
    // as a width or height makes the record empty.
    return static_cast<int16_t>(static_cast<uint16_t>(byte(i) | (byte(i + 1) << 8)));
  };
  kit::Picture picture;
  picture.width = word(0);
  picture.height = word(2);
  if (picture.width <= 0 || picture.height <= 0) {
    // ExtractPictureArchive compares against this exact text to pass over empty records silently,
    // so change both together.
    why = "empty";
    return std::nullopt;
  }
  const int rowBytes = kit::PlanarRowBytes(picture.width);
  // The image starts after the two size words and must end before the palette at byte 5300. With
  // 52 bytes a row, 101 rows end at 5256 and fit; 102 would end at 5308.
  if (4 + picture.height * rowBytes > 5300) {
    why = std::to_string(picture.width) + "x" + std::to_string(picture.height) +
          " runs past the image rows";
    return std::nullopt;
  }
  // Each row holds its four planes one after another, a quarter of the row's bytes each.
  const int planeBytes = rowBytes / 4;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        const uint8_t b =
            byte(4 + static_cast<std::size_t>(y) * rowBytes + plane * planeBytes + x / 8);
        // The leftmost pixel is the top bit: x = 10 tests mask 0x20 in the plane's second byte. A
        // pixel set in planes 0 and 2 gets colour 5.
        if (b & (0x80 >> (x % 8))) colour |= 1 << plane;
      }
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
          static_cast<uint8_t>(colour);
    }
  }
  // Five triples of three words, 6 bytes apart. The values are taken as stored; the range check is
  // left to the caller.
  for (int a = 0; a < 5; ++a) {
    picture.palette[a] = {static_cast<zem::i16>(word(5300 + 6 * a)),
                          static_cast<zem::i16>(word(5302 + 6 * a)),
                          static_cast<zem::i16>(word(5304 + 6 * a))};
  }
  return picture;
}

int ExtractPictureArchive(const kit::Bytes& archive, const std::string& outDir, std::ostream& log) {
  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  // Rounds up, so a partial record at the end still counts as one.
  const std::size_t recordCount =
      (archive.size() + kit::kPictureRecordBytes - 1) / kit::kPictureRecordBytes;
  std::string manifest = "# Pictures of the archive, one PNG each; empty records are left out.\n";
  // Stating the count keeps empty records at the end, which the highest picture number alone would
  // lose on rebuilding.
  manifest += "records = " + std::to_string(recordCount) + "\n";
  int written = 0;
  for (std::size_t n = 1; n <= recordCount; ++n) {
    const std::size_t offset = (n - 1) * kit::kPictureRecordBytes;
    std::string why;
    const auto picture = DecodePictureRecord(archive.data() + offset, archive.size() - offset, why);
    if (!picture) {
      if (why != "empty") log << "record " << n << ": " << why << "; skipped\n";
      continue;
    }
    for (const auto& t : picture->palette) {
      if (t.c1 < 0 || t.c1 > 63 || t.c2 < 0 || t.c2 > 63 || t.c3 < 0 || t.c3 > 63) {
        log << "record " << n << ": a colour component outside 0..63 is clamped\n";
        // One line per record is enough, however many components are out of range.
        break;
      }
    }
    char name[32];
    // The number is padded to three digits and grows beyond that: 7 gives picture-007.png, 1234
    // gives picture-1234.png.
    std::snprintf(name, sizeof name, "picture-%03zu.png", n);
    WriteIndexedPng((std::filesystem::path(outDir) / name).string(), ImageFromPicture(*picture));
    manifest += "\n[[picture]]\nnumber = " + std::to_string(n) + "\nfile = \"" + name + "\"\n";
    ++written;
  }
  const std::string manifestPath = (std::filesystem::path(outDir) / "pictures.toml").string();
  std::ofstream out(manifestPath, std::ios::binary);
  out << manifest;
  if (!out) throw KitError(manifestPath + ": cannot be written");
  return written;
}

}  // namespace zemkit
