// Writes the seed inputs of every fuzz target, made with the kit's writers, into
// <dir>/<target>/. Each seed is small and stands for one kind of input the target reads.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "kit/font_writer.h"
#include "kit/handoff_writer.h"
#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "tools/zemkit/battles_dump.h"
#include "tools/zemkit/png_io.h"

namespace {

namespace fs = std::filesystem;
using kit::Bytes;

// Set by main before the first seed is written; Seed and PngSeeds build their paths on it.
std::string root;

// Creating a directory that already exists is no error, so each call can do it. A seed of the same
// name is replaced, which lets the program run again over an old corpus.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  fs::create_directories(fs::path(root) / target);
  kit::WriteFileBytes((fs::path(root) / target / name).string(), bytes);
}

void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

void Append(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Each value is cut to 16 bits and stored low byte first: 150 becomes 96 00 and 450 becomes C2 01
// in hexadecimal.
Bytes Words(std::initializer_list<int> words) {
  Bytes out;
  for (const int w : words) kit::Put16(out, w);
  return out;
}

void StartupSeeds() {
  struct Case {
    const char* name;
    std::string path;
    Bytes handoff;
  };
  // The cases vary one thing at a time around a good start: the path text, the marker, the player
  // number, and a hand-off of three bytes where EncodeHandoff writes four.
  const Case cases[] = {
      {"current-dir", "", kit::EncodeHandoff(1)},
      {"data-dir", "data/", kit::EncodeHandoff(3)},
      {"line-end", "data/\r\n", kit::EncodeHandoff(3)},
      {"missing-dir", "nowhere/", kit::EncodeHandoff(3)},
      {"wrong-marker", "", kit::EncodeHandoff(2, zem::kLaunchMarker + 1)},
      {"player-0", "", kit::EncodeHandoff(0)},
      {"player-11", "data/", kit::EncodeHandoff(11)},
      {"short-handoff", "", Bytes{1, 0, 0x31}},
  };
  for (const Case& c : cases) {
    // The path's length goes first so that its end can be found; the hand-off takes the rest.
    // "data/" gives 05 00, five letters, then the hand-off.
    Bytes input = Words({static_cast<int>(c.path.size())});
    Append(input, c.path);
    Append(input, c.handoff);
    Seed("startup", c.name, input);
  }
}

// One file for each sample battle, one with all three, an empty one, and one that breaks off
// inside a record.
std::vector<Bytes> BattleFiles() {
  const auto battles = fuzzsupport::SampleBattles(1);
  std::vector<Bytes> files;
  for (const auto& b : battles) files.push_back(kit::EncodeBattleFile(1, {b}));
  files.push_back(kit::EncodeBattleFile(3, battles));
  files.push_back(kit::EncodeBattleFile(0, {}));
  // The count says 2 though three records are encoded. Cutting to 150 bytes leaves the 2-byte
  // count, one whole record of 100 bytes and 48 bytes of the second.
  Bytes truncated = kit::EncodeBattleFile(2, battles);
  truncated.resize(150);
  files.push_back(truncated);
  return files;
}

// The same files feed three targets: as raw bytes for two of them and as a text dump for kit_toml.
// Names count from 1, so files[0] becomes file-1.
void BattleSeeds() {
  const auto files = BattleFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    Seed("battle", "file-" + std::to_string(i + 1), files[i]);
    Seed("kit_records", "battle-" + std::to_string(i + 1), files[i]);
    const std::string dump = zemkit::DumpBattleFile(files[i], "seed");
    Seed("kit_toml", "battles-" + std::to_string(i + 1) + ".toml", Bytes(dump.begin(), dump.end()));
  }
}

void GlyphSeeds() {
  const Bytes font = kit::EncodeGlyphFont(fuzzsupport::SampleGlyphs());
  struct Case {
    const char* name;
    Bytes params;
    std::string text;
  };
  const Case cases[] = {
      {"plain", Words({150, 20, 14, 0, 0, 0}), "We have captured the enemy ship!!!"},
      {"framed", Words({10, 450, 12, 1, 3, 2}), "< P = Play >"},
      {"one-char", Words({20, 210, 11, 2, 5, 1}), "\x80"},
      {"edge", Words({630, 470, 15, 2, 9, 2}), "Version 3.00 \x01\xff"},
  };
  for (const Case& c : cases) {
    Bytes input = c.params;
    // The font's length separates it from the text, which runs to the end of the input without a
    // length. The 3072 bytes of a full font are written as 00 0C.
    Append(input, Words({static_cast<int>(font.size())}));
    Append(input, font);
    Append(input, c.text);
    Seed("glyph", c.name, input);
  }
}

void PictureSeeds() {
  const Bytes archive = kit::EncodePictureArchive(fuzzsupport::SamplePictures(2));
  struct Case {
    const char* name;
    Bytes params;
  };
  const Case cases[] = {
      {"combat-left", Words({10, 250, 1, 0, 0, 1})},
      {"browser", Words({250, 250, 2, 0, 1, 1})},
      {"framed", Words({100, 100, 1, 1, 1, 1})},
      {"right-edge", Words({600, 250, 2, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    Bytes input = c.params;
    // The archive follows the six words directly and needs no length, being the last part of the
    // input.
    Append(input, archive);
    Seed("picture", c.name, input);
  }
  // Element 2 is the third sample picture; it is encoded alone, as a bare record without an
  // archive around it.
  const Bytes one = kit::EncodePictureRecord(*fuzzsupport::SamplePictures(3)[2]);
  Seed("kit_records", "picture", one);
}

void WeaponSeeds() {
  const Bytes beams = kit::EncodeBeamSpecs(fuzzsupport::SampleWeaponSpecs("Beam"));
  const Bytes torpedoes = kit::EncodeTorpedoSpecs(fuzzsupport::SampleWeaponSpecs("Torpedo"));
  struct Case {
    const char* name;
    Bytes params;
  };
  // beam type, torpedo type, side, beam, charge, shield, damage, crew, mass, isPlanet, owner,
  // leftX, rightX
  const Case cases[] = {
      {"left-at-ship", Words({4, 3, 0, 1, 100, 80, 10, 160, 90, 0, 1, 200, 400})},
      {"right-at-ship", Words({6, 1, 1, 2, 60, 20, 0, 240, 120, 0, 5, 100, 300})},
      {"at-planet", Words({10, 10, 0, 3, 100, 100, 50, 900, 0, 1, 2, 30, 570})},
  };
  // The layout must match the order in which fuzz_weapons.cpp reads: 13 words (26 bytes), the
  // 4-byte seed, the beam table's 2-byte length, then both tables. The beam table thus starts at
  // byte 32, and a word added on one side only would shift everything after it.
  for (const Case& c : cases) {
    Bytes input = c.params;
    kit::Put32(input, 7);
    Append(input, Words({static_cast<int>(beams.size())}));
    Append(input, beams);
    Append(input, torpedoes);
    Seed("weapons", c.name, input);
  }
}

void TomlSeeds() {
  std::string weapons;
  for (const char* kind : {"beam", "torpedo"}) {
    // The values grow with the type so that entries differ: type 10 gets crewKill 30 and damage
    // 50.
    for (int type = 1; type <= 10; ++type) {
      weapons += std::string("[[") + kind + "]]\nname = \"" + kind + " " + std::to_string(type) +
                 "\"\ncrewKill = " + std::to_string(3 * type) +
                 "\ndamage = " + std::to_string(5 * type) + "\n\n";
    }
  }
  Seed("kit_toml", "weapons.toml", Bytes(weapons.begin(), weapons.end()));
  // Four records are declared but only numbers 1 and 3 have a picture, so the seed also covers
  // gaps.
  const std::string manifest =
      "records = 4\n\n[[picture]]\nnumber = 1\nfile = \"a.png\"\n\n"
      "[[picture]]\nnumber = 3\nfile = \"b.png\"\n";
  Seed("kit_toml", "pictures.toml", Bytes(manifest.begin(), manifest.end()));
  std::ifstream art(std::string(ZEM_SOURCE_DIR) + "/demo/art.toml", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. If the file
  // cannot be opened the result is empty, and the seed is left out instead of being written with
  // no content.
  const Bytes artBytes((std::istreambuf_iterator<char>(art)), std::istreambuf_iterator<char>());
  if (!artBytes.empty()) Seed("kit_toml", "art.toml", artBytes);
}

void BdfSeeds() {
  // Letters A and B of a small font, and a font of one wide glyph below the baseline.
  const std::string small =
      "STARTFONT 2.1\nFONT -fuzz-seed\nSIZE 12 75 75\nFONTBOUNDINGBOX 8 12 0 -2\nCHARS 2\n"
      "STARTCHAR A\nENCODING 65\nBBX 6 8 0 0\nBITMAP\n30\n48\n84\n84\nFC\n84\n84\n84\n"
      "ENDCHAR\nSTARTCHAR B\nENCODING 66\nBBX 5 8 1 0\nBITMAP\nF0\n88\n88\nF0\n88\n88\n88\n"
      "F0\nENDCHAR\nENDFONT\n";
  Seed("kit_bdf", "small.bdf", Bytes(small.begin(), small.end()));
  // A width of 16 needs four hex digits a row, where the small font's glyphs need two. Height 6
  // with offset -3 puts three of the rows below the baseline.
  const std::string wide =
      "STARTFONT 2.1\nCHARS 1\nSTARTCHAR g\nENCODING 103\nBBX 16 6 0 -3\nBITMAP\nFFFF\n8001\n"
      "8001\nFFFF\n0001\nFFFE\nENDCHAR\nENDFONT\n";
  Seed("kit_bdf", "wide.bdf", Bytes(wide.begin(), wide.end()));
}

void PngSeeds() {
  // WriteIndexedPng is given a path, so each image goes through this one file and is read back as
  // bytes. It lies in the root, outside the target directories, and is removed at the end.
  const std::string temporary = (fs::path(root) / "seed.png").string();
  const int sizes[][2] = {{1, 1}, {8, 8}, {33, 17}, {104, 92}};
  for (const auto& size : sizes) {
    zemkit::IndexedImage image;
    image.width = size[0];
    image.height = size[1];
    // Indexes run from 0 to 5 and so stay inside the six palette entries added below; a larger
    // modulus needs more colours.
    for (int i = 0; i < image.width * image.height; ++i) {
      image.pixels.push_back(static_cast<uint8_t>(i % 6));
    }
    for (int c = 0; c < 6; ++c) image.palette.push_back({uint8_t(40 * c), uint8_t(9 * c), 200});
    zemkit::WriteIndexedPng(temporary, image);
    std::ifstream in(temporary, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Seed("kit_png", std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png", bytes);
  }
  fs::remove(temporary);
}

}  // namespace

// zemkit check: player, PATH.DAT, archive, font and battle file, each after its length.
void CheckSeeds() {
  // Builds one input: the player as a word, the path after a one-byte length, archive and font
  // after 16-bit lengths, and the battle file as the rest. The one-byte length limits the path to
  // 255 characters.
  const auto seed = [](const char* name, int player, std::string_view path, int pictures, bool font,
                       const Bytes& battles) {
    Bytes input = Words({player});
    input.push_back(static_cast<uint8_t>(path.size()));
    Append(input, path);
    const Bytes archive = kit::EncodePictureArchive(fuzzsupport::SamplePictures(pictures));
    kit::Put16(input, static_cast<int>(archive.size()));
    Append(input, archive);
    // Without a font the length is still written, as 0, so that the battle file is found in its
    // place.
    const Bytes glyphs = font ? kit::EncodeGlyphFont(fuzzsupport::SampleGlyphs()) : Bytes{};
    kit::Put16(input, static_cast<int>(glyphs.size()));
    Append(input, glyphs);
    Append(input, battles);
    Seed("kit_check", name, input);
  };
  const auto battles = fuzzsupport::SampleBattles(1);
  seed("sound", 1, "data/", 8, true, kit::EncodeBattleFile(3, battles));
  // The count claims seven battles while one record follows.
  seed("short-count", 1, "", 2, true, kit::EncodeBattleFile(7, {battles[0]}));
  // The battle file is a single byte, too short even for its 16-bit count.
  seed("no-font", 12, "data/", 1, false, Bytes{5});
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIR\n");
    return 2;
  }
  // Made absolute once, so that the seeds' paths do not depend on the current directory later on.
  root = fs::absolute(argv[1]).string();
  StartupSeeds();
  BattleSeeds();
  GlyphSeeds();
  PictureSeeds();
  WeaponSeeds();
  TomlSeeds();
  PngSeeds();
  BdfSeeds();
  CheckSeeds();
  return 0;
}
