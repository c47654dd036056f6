#include "tools/zemkit/commands.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {

int RunArt(Arguments args, std::ostream& out) {
  if (TakeFlag(args, "--help")) {
    out << "usage: zemkit art SETTINGS.toml -o DIR\n";
    return 0;
  }
  throw KitError("not ready");
}

}  // namespace zemkit
