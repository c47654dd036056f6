/*
 * Converts battle files in both directions: TOML into the binary file, or, with --dump, the binary
 * file back into TOML. RunBattles takes all its options first and lets --dump choose the
 * direction. In both directions the whole result is built in memory before the output is opened.
 * The help text is put together from two fixed parts with a field list between them that comes
 * from the record's own field table.
 */
#include <fstream>

#include "tools/zemkit/battles_dump.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/commands.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"
#include "viewer/core/battle_fields.h"

namespace zemkit {
namespace {

constexpr const char* kUsage =
    "zemkit battles IN.toml -o OUT.DAT [--unchecked] | --dump FILE [-o OUT.toml]";

constexpr const char* kHelpStart =
    "usage: zemkit battles IN.toml -o OUT.DAT [--unchecked]\n"
    "       zemkit battles --dump FILE [-o OUT.toml]\n"
    "\n"
    "Writes a battle file (ZEM<n>.DAT) from a TOML list of [[battle]] tables, or prints a\n"
    "battle file back as that TOML (--dump); building a dump again gives the file byte for\n"
    "byte.\n"
    "\n";

constexpr const char* kHelpEnd =
    "A field left out is 0 (a name: blank). A seed left out is derived from the other fields:\n"
    "FNV-1a (32-bit) over record bytes 4..99 as written, modulo 2^31-1. Names hold up to 20\n"
    "characters of U+0000..U+00FF, one byte each, filled up with blanks. `note` (a string) and\n"
    "`expect` (a table) may describe a battle; they are not written.\n"
    "\n"
    "Top level: count (default: the number of battles), trailing (hex bytes after the\n"
    "records), truncated (hex of a file of 0 or 1 bytes).\n"
    "\n"
    "Refused unless --unchecked, naming the battle and the field: isPlanet not 0/1; beam and\n"
    "launcher counts outside 0..10, bays outside 0..20; beam or torpedo type outside 1..10\n"
    "when its count is above 0; shields outside 0..100; owners outside 1..11; pictures below 1;\n"
    "masses below 0; seed outside 0..2^31-2; names over 20 characters (cut); a count that\n"
    "differs from the battles; trailing or truncated bytes.\n";

// The record's fields by name, in record order, wrapped to the width of the rest of the help.
std::string FieldList() {
  constexpr std::size_t kWidth = 90;
  std::string text;
  std::string line = "Each [[battle]] names record fields:";
  for (std::size_t i = 0; i < zem::kBattleFields.size(); ++i) {
    const std::string word =
        std::string(zem::kBattleFields[i].name) + (i + 1 < zem::kBattleFields.size() ? "," : ".");
    // The 1 is the space that would join the word to the line. With 80 characters in the line, a
    // 9-character word makes exactly 90 and stays; a 10-character word makes 91 and starts the
    // next line. The comma or full stop is already part of the word, so it counts too.
    if (line.size() + 1 + word.size() > kWidth) {
      text += line + "\n";
      line = word;
    } else {
      line += " " + word;
    }
  }
  return text + line + "\n";
}

}  // namespace

int RunBattles(Arguments args, std::ostream& out) {
  if (TakeFlag(args, "--help")) {
    out << kHelpStart << FieldList() << kHelpEnd;
    return 0;
  }
  // Taken before the direction is known, so a dump accepts --unchecked as well, though it has no
  // effect there.
  const bool unchecked = TakeFlag(args, "--unchecked");
  const auto dump = TakeValue(args, "--dump");
  const auto output = TakeValue(args, "-o");
  if (dump) {
    ExpectPositional(args, 0, kUsage);
    // Reading and dumping come before the output is opened, since opening it empties the file. An
    // input that cannot be read therefore leaves an earlier OUT.toml as it was.
    const std::string text = DumpBattleFile(ReadFileBytes(*dump), *dump);
    if (!output) {
      out << text;
      return 0;
    }
    std::ofstream file(*output, std::ios::binary);
    file << text;
    if (!file) throw KitError(*output + ": cannot be written");
    return 0;
  }
  ExpectPositional(args, 1, kUsage);
  if (!output) throw KitError("-o OUT.DAT is missing\nusage: " + std::string(kUsage));
  // BuildBattleFile throws when it refuses the document, so WriteBytes is not reached and an
  // existing OUT.DAT is kept.
  const kit::Bytes file = BuildBattleFile(ReadTomlFile(args[0]), args[0], unchecked);
  WriteBytes(*output, file);
  out << *output << ": " << file.size() << " bytes\n";
  return 0;
}

}  // namespace zemkit
