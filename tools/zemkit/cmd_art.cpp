/*
 * Draws the pictures a settings file asks for, saves them as indexed PNGs and writes a
 * pictures.toml that lists them by number. RunArt first takes its options out of the argument
 * list, then turns the settings into a list of orders. It draws and saves one order at a time
 * while the manifest text grows alongside. The drawn images also stay in memory, because the
 * optional contact sheet is made from them at the end.
 */
#include <filesystem>
#include <fstream>

#include "tools/zemkit/art_emblems.h"
#include "tools/zemkit/art_planets.h"
#include "tools/zemkit/art_settings.h"
#include "tools/zemkit/art_sheet.h"
#include "tools/zemkit/art_ships.h"
#include "tools/zemkit/commands.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {
namespace {

constexpr const char* kUsage = "zemkit art SETTINGS.toml -o DIR [--sheet SHEET.png]";

std::string Names(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += " " + n;
  return out;
}

}  // namespace

int RunArt(Arguments args, std::ostream& out) {
  if (TakeFlag(args, "--help")) {
    out << "usage: " << kUsage << "\n\n"
        << "Draws the demo's pictures, our own procedural designs, as indexed PNGs into DIR and\n"
           "writes DIR/pictures.toml for `zemkit pictures`. SETTINGS holds [[ship]] (number,\n"
           "hull, colour = [r, g, b] 0..63, variant), [[planet]] (number, look, seed), [[emblem]]\n"
           "(number, symbol, colour) and [[wreck]] (number, seed) tables. The same settings "
           "always\n"
           "give the same pictures. --sheet also writes a contact sheet: every picture in its own\n"
           "colours under its number (the one a battle's picture field names), then each planet\n"
           "in the cold, temperate and hot planet colours.\n"
        << "\nhulls:" << Names(art::HullNames()) << "\nlooks:" << Names(art::PlanetLooks())
        << "\nsymbols:" << Names(art::EmblemSymbols()) << "\n";
    return 0;
  }
  const auto dir = TakeValue(args, "-o");
  const auto sheet = TakeValue(args, "--sheet");
  ExpectPositional(args, 1, kUsage);
  if (!dir) throw KitError("-o DIR is missing\nusage: " + std::string(kUsage));
  const auto orders = art::ReadArtSettings(ReadTomlFile(args[0]), args[0]);
  // A failure to create the folder is put into this code rather than thrown, and the code is not
  // looked at. A folder that could not be made shows up at the latest when pictures.toml cannot be
  // opened.
  std::error_code error;
  std::filesystem::create_directories(*dir, error);
  std::string manifest = "# Pictures drawn by zemkit art from " + args[0] + ".\n";
  // Kept in step with orders: images[i] is the drawing of orders[i]. SheetPictures gets both
  // lists, so an order that is skipped here would shift the pictures after it.
  std::vector<IndexedImage> images;
  for (const auto& order : orders) {
    images.push_back(art::DrawOrder(order));
    const std::string name = art::OrderFileName(order);
    WriteIndexedPng((std::filesystem::path(*dir) / name).string(), images.back());
    manifest +=
        "\n[[picture]]\nnumber = " + std::to_string(order.number) + "\nfile = \"" + name + "\"\n";
  }
  const std::string manifestPath = (std::filesystem::path(*dir) / "pictures.toml").string();
  std::ofstream file(manifestPath, std::ios::binary);
  file << manifest;
  if (!file) throw KitError(manifestPath + ": cannot be written");
  if (sheet) {
    art::WriteContactSheet(*sheet, art::SheetPictures(orders, images), art::kSheetColumns, 1);
  }
  out << *dir << ": " << orders.size() << " pictures\n";
  return 0;
}

}  // namespace zemkit
