// RESOURCE.PLN from a manifest of indexed PNGs, and back.
//
// Manifest (TOML): [[picture]] tables with `number` (1 or more) and `file` (a PNG, relative to
// the manifest's folder), and optionally a top-level `records` (the archive's length in
// records, at least the highest number). Numbers without a picture get an empty record.
// A PNG's palette index is the picture's attribute; palette entries 1 to 5 become the
// picture's five colour triples (8 bits to 6: v >> 2).
#pragma once

#include <toml++/toml.h>

#include <optional>
#include <ostream>
#include <string>

#include "kit/picture_writer.h"
#include "tools/zemkit/png_io.h"

namespace zemkit {

// The picture of an indexed image; a KitError naming `source` when it is larger than 104x92
// or uses an index above 15.
kit::Picture PictureFromImage(const IndexedImage& image, const std::string& source);

// A 16-colour indexed image of a picture, the attributes it does not set in the screen's
// fixed colours.
IndexedImage ImageFromPicture(const kit::Picture& picture);

kit::Bytes BuildPictureArchive(const toml::table& manifest, const std::string& source,
                               const std::string& baseDir);

// The picture of one record (bytes past `size` read as zero). nullopt for an empty record
// (width or height 0 or less) or one whose image cannot be drawn; `why` then says so.
std::optional<kit::Picture> DecodePictureRecord(const uint8_t* data, std::size_t size,
                                                std::string& why);

// Writes picture-NNN.png for every drawable record and pictures.toml, the manifest that builds
// the archive again, into `outDir`. Records skipped for other reasons than being empty are
// reported on `log`. Returns the number of pictures written.
int ExtractPictureArchive(const kit::Bytes& archive, const std::string& outDir, std::ostream& log);

}  // namespace zemkit
