// The one error the kit's operations throw: a message that already names the file (and line,
// where there is one) and what is wrong, ready to print.
#pragma once

#include <stdexcept>
#include <string>

namespace zemkit {

struct KitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An input that is a directory, a FIFO, a device or a loop of symbolic links: refused before it
// is read, with a status of its own.
struct NotARegularFileError : KitError {
  using KitError::KitError;
};
constexpr int kNotARegularFileStatus = 4;

}  // namespace zemkit
