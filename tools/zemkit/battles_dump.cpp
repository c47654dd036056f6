#include "tools/zemkit/battles_dump.h"

#include <sstream>

#include "tools/zemkit/battle_checks.h"
#include "tools/zemkit/battle_fields.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {
namespace {

int16_t Read16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

zem::BattleRecordFields Decode(const uint8_t* p) {
  zem::BattleRecordFields record;
  std::size_t offset = 0;
  for (const auto& field : BattleFields()) {
    switch (field.kind) {
      case FieldKind::kSeed:
        record.seed = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (p[1] << 8) |
                                           (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
        offset += 4;
        break;
      case FieldKind::kNumber:
        record.*(field.number) = Read16(p + offset);
        offset += 2;
        break;
      case FieldKind::kName:
        for (std::size_t i = 0; i < 20; ++i) (record.*(field.text))[i] = p[offset + i];
        offset += 20;
        break;
    }
  }
  return record;
}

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
  const int count = Read16(file.data());
  const std::size_t whole = (file.size() - 2) / 100;
  const std::size_t rest = (file.size() - 2) % 100;
  if (static_cast<long>(whole) != count || rest != 0) {
    out << "# The count says " << count << "; the file holds " << whole << " whole records";
    if (rest != 0) out << " and " << rest << " more bytes";
    out << ". Build it with --unchecked.\n";
  }
  out << "count = " << count << "\n";
  if (rest != 0) {
    const auto* tail = reinterpret_cast<const char*>(file.data() + 2 + whole * 100);
    out << "trailing = \"" << HexFromBytes(std::string_view(tail, rest)) << "\"\n";
  }
  for (std::size_t k = 0; k < whole; ++k) {
    const zem::BattleRecordFields record = Decode(file.data() + 2 + k * 100);
    out << "\n[[battle]]  # " << (k + 1) << "\n";
    for (const auto& problem : BattleRecordProblems(record)) {
      out << "# out of range: " << problem.message << "\n";
    }
    for (const auto& field : BattleFields()) {
      out << field.name << " = ";
      switch (field.kind) {
        case FieldKind::kSeed:
          out << record.seed;
          break;
        case FieldKind::kNumber:
          out << record.*(field.number);
          break;
        case FieldKind::kName:
          out << NameText(record.*(field.text));
          break;
      }
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace zemkit
