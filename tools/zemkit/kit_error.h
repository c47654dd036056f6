// The one error the kit's operations throw: a message that already names the file (and line,
// where there is one) and what is wrong, ready to print.
#pragma once

#include <stdexcept>
#include <string>

namespace zemkit {

struct KitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace zemkit
