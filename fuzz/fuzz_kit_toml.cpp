// The kit's TOML readers: the battle list and the weapon tables, each checked and unchecked,
// the picture manifest and the art settings (with the drawings they order). A battle file built
// from TOML, dumped and built again must come out byte for byte the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "kit/weapon_writer.h"
#include "tools/zemkit/art_settings.h"
#include "tools/zemkit/battles_dump.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/picture_archive.h"
#include "tools/zemkit/png_io.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"

namespace {

void WritePng(const std::string& name, int width, int height) {
  zemkit::IndexedImage image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.pixels.push_back(static_cast<uint8_t>(i % 6));
  for (int c = 0; c < 6; ++c) image.palette.push_back({uint8_t(40 * c), uint8_t(9 * c), 200});
  zemkit::WriteIndexedPng(name, image);
}

// The node's value when it is an integer. A float is left alone: asking the TOML library for a
// float beyond the 64-bit range as an integer converts it out of range.
std::optional<int64_t> IntegerOf(const toml::node& node) {
  if (const auto* integer = node.as_integer()) return integer->get();
  return std::nullopt;
}

// A manifest whose picture files are plain names of the scratch directory and whose archive
// stays small; anything else (a path to a device, an archive of 180 MB) is not built.
bool HarmlessManifest(const toml::table& doc) {
  if (const auto* records = doc.get("records"); records != nullptr) {
    const auto value = IntegerOf(*records);
    if (value && *value > 200) return false;
  }
  const auto* pictures = doc.get_as<toml::array>("picture");
  if (pictures == nullptr) return true;
  for (const auto& element : *pictures) {
    const auto* table = element.as_table();
    if (table == nullptr) continue;
    if (const auto* number = table->get("number"); number != nullptr) {
      const auto value = IntegerOf(*number);
      if (value && *value > 200) return false;
    }
    if (const auto* file = table->get("file"); file != nullptr && file->is_string()) {
      const std::string name = *file->value<std::string>();
      if (name != "a.png" && name != "b.png") return false;
    }
  }
  return true;
}

void RoundTrip(const kit::Bytes& built) {
  const std::string dump = zemkit::DumpBattleFile(built, "built");
  const kit::Bytes again =
      zemkit::BuildBattleFile(zemkit::ParseTomlText(dump, "dump"), "dump", true);
  if (again != built) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzzsupport::ScratchScope scope;
  const std::string& scratch = scope.path();
  static const bool pngs = [] {
    WritePng("a.png", 16, 8);
    WritePng("b.png", 104, 92);
    return true;
  }();
  (void)pngs;

  toml::table doc;
  try {
    doc = zemkit::ParseTomlText(std::string_view(reinterpret_cast<const char*>(data), size),
                                "fuzz.toml");
  } catch (const zemkit::KitError&) {
    return 0;
  }
  for (const bool unchecked : {false, true}) {
    try {
      RoundTrip(zemkit::BuildBattleFile(doc, "fuzz.toml", unchecked));
    } catch (const zemkit::KitError&) {
    }
    try {
      const zemkit::WeaponTables tables = zemkit::ReadWeaponTables(doc, "fuzz.toml", unchecked);
      kit::EncodeBeamSpecs(tables.beams);
      kit::EncodeTorpedoSpecs(tables.torpedoes);
    } catch (const zemkit::KitError&) {
    }
  }
  try {
    // The drawings the art settings order, the first few of them.
    const auto orders = zemkit::art::ReadArtSettings(doc, "fuzz.toml");
    for (std::size_t i = 0; i < orders.size() && i < 4; ++i) zemkit::art::DrawOrder(orders[i]);
  } catch (const zemkit::KitError&) {
  }
  if (HarmlessManifest(doc)) {
    try {
      zemkit::BuildPictureArchive(doc, "fuzz.toml", scratch);
    } catch (const zemkit::KitError&) {
    }
  }
  return 0;
}
