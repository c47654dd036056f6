/*
 * Prints a battle file as TOML text, in one pass from front to back. DumpBattleFile splits the
 * bytes into count, whole records and leftover, notes a mismatch as comment lines, then writes
 * each record by walking the field table. A file too short for a count ends early with its bytes
 * as hex.
 */
#include "tools/zemkit/battles_dump.h"

#include <sstream>

#include "tools/zemkit/battle_checks.h"
#include "tools/zemkit/toml_support.h"
#include "viewer/core/battle_fields.h"
#include "viewer/core/bytes.h"

namespace zemkit {
namespace {

// Strips spaces only; a zero byte at the end stays in the text handed to QuoteBytes.
std::string NameText(const zem::Name20& name) {
  std::string text(name.begin(), name.end());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return QuoteBytes(text);
}

}  // namespace

std::string DumpBattleFile(const kit::Bytes& file, const std::string& source) {
  std::ostringstream out;
  out << "# Battles of " << source << " (" << file.size() << " bytes).\n";
  if (file.size() < 2) {
    out << "# Too short to hold its count.\n";
    out << "truncated = \""
        << HexFromBytes(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()))
        << "\"\n";
    return out.str();
  }
  const int count = zem::LittleEndian16(file.data());
  // With 100-byte records, a 250-byte file gives 2 whole records and 48 bytes of rest.
  const std::size_t whole = (file.size() - zem::kBattleCountSize) / zem::kBattleRecordSize;
  const std::size_t rest = (file.size() - zem::kBattleCountSize) % zem::kBattleRecordSize;
  if (static_cast<long>(whole) != count || rest != 0) {
    out << "# The count says " << count << "; the file holds " << whole << " whole records";
    if (rest != 0) out << " and " << rest << " more bytes";
    out << ". Build it with --unchecked.\n";
  }
  out << "count = " << count << "\n";
  // Has to come before the first [[battle]], since TOML assigns the keys after that header to its
  // table.
  if (rest != 0) {
    // Records are numbered from 1, so whole + 1 is where the next would start: the first leftover
    // byte.
    const auto* tail = reinterpret_cast<const char*>(
        file.data() + zem::BattleRecordOffset(static_cast<zem::i32>(whole) + 1));
    out << "trailing = \"" << HexFromBytes(std::string_view(tail, rest)) << "\"\n";
  }
  for (std::size_t k = 0; k < whole; ++k) {
    const zem::BattleRecordFields record = zem::DecodeBattleRecord(
        file.data() + zem::BattleRecordOffset(static_cast<zem::i32>(k) + 1));
    out << "\n[[battle]]  # " << (k + 1) << "\n";
    for (const auto& problem : BattleRecordProblems(record)) {
      out << "# out of range: " << problem.message << "\n";
    }
    for (const zem::BattleField& field : zem::kBattleFields) {
      out << field.name << " = ";
      switch (field.kind) {
        case zem::FieldKind::kSeed:
          out << record.seed;
          break;
        case zem::FieldKind::kNumber:
          out << record.*(field.number);
          break;
        case zem::FieldKind::kName:
          out << NameText(record.*(field.text));
          break;
      }
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace zemkit
