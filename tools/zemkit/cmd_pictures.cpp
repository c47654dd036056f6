/*
 * Builds a picture archive from a manifest of PNGs, or with --extract turns an archive back into
 * PNGs and a manifest. Both directions need -o, as a file in the first case and a folder in the
 * second, so RunPictures checks it before it branches. Extraction also gets err for its remarks;
 * building reports problems by throwing.
 */
#include <filesystem>

#include "tools/zemkit/commands.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/picture_archive.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {
namespace {

constexpr const char* kUsage =
    "zemkit pictures MANIFEST.toml -o RESOURCE.PLN | --extract ARCHIVE -o DIR";

constexpr const char* kHelp =
    "usage: zemkit pictures MANIFEST.toml -o RESOURCE.PLN\n"
    "       zemkit pictures --extract ARCHIVE -o DIR\n"
    "\n"
    "Writes the picture archive from a manifest of [[picture]] tables (number = N, file =\n"
    "\"x.png\", the file relative to the manifest) and an optional top-level records = COUNT.\n"
    "Each file is an indexed PNG of at most 104x92 pixels: a pixel's palette index (0..15) is\n"
    "its attribute, and palette entries 1..5 are the picture's colours (8 bits to 6: v >> 2).\n"
    "Numbers without a picture get an empty record.\n"
    "--extract writes every record that holds a picture as DIR/picture-NNN.png (attributes\n"
    "6..15 in the screen's fixed colours) and DIR/pictures.toml, which builds it again.\n";

}  // namespace

int RunPictures(Arguments args, std::ostream& out, std::ostream& err) {
  if (TakeFlag(args, "--help")) {
    out << kHelp;
    return 0;
  }
  const auto extract = TakeValue(args, "--extract");
  const auto output = TakeValue(args, "-o");
  if (!output) throw KitError("-o is missing\nusage: " + std::string(kUsage));
  if (extract) {
    ExpectPositional(args, 0, kUsage);
    const int written = ExtractPictureArchive(ReadFileBytes(*extract), *output, err);
    out << *output << ": " << written << " pictures\n";
    return 0;
  }
  ExpectPositional(args, 1, kUsage);
  // File names in the manifest are relative to the manifest, not to the current folder: for
  // art/pictures.toml the base is art.
  const std::string base = std::filesystem::path(args[0]).parent_path().string();
  const kit::Bytes archive = BuildPictureArchive(ReadTomlFile(args[0]), args[0], base);
  WriteBytes(*output, archive);
  // The archive is a row of records of one fixed size, so the division gives the record count. It
  // includes the empty records for unused numbers and can exceed the number of pictures in the
  // manifest.
  out << *output << ": " << archive.size() / kit::kPictureRecordBytes << " records\n";
  return 0;
}

}  // namespace zemkit
