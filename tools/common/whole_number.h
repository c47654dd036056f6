// Whole numbers on the tools' command lines: decimal, an optional minus sign, nothing else.
#pragma once

#include <charconv>
#include <string_view>

namespace tools {

// False when the text is empty, holds anything but the number or does not fit T.
template <typename T>
bool ParseWholeNumber(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end;
}

}  // namespace tools
