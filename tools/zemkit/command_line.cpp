/*
 * Takes a subcommand's argument list apart by removing each option as it is recognised. The Take
 * functions change the caller's list, so ExpectPositional has to come after all of them: whatever
 * they left is judged as positional or unknown.
 */
#include "tools/zemkit/command_line.h"

#include "tools/zemkit/kit_error.h"

namespace zemkit {

bool TakeFlag(Arguments& args, const std::string& name) {
  bool found = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == name) {
      it = args.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found;
}

std::vector<std::string> TakeValues(Arguments& args, const std::string& name) {
  std::vector<std::string> values;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == name) {
      if (it + 1 == args.end()) throw KitError(name + " needs a value");
      // The next argument is taken whatever it looks like, so --player -5 gives the value -5.
      values.push_back(*(it + 1));
      it = args.erase(it, it + 2);
    } else if (it->rfind(name + "=", 0) == 0) {
      // Cuts after the first equals sign only, so --char=128=U+2022 yields 128=U+2022.
      values.push_back(it->substr(name.size() + 1));
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return values;
}

std::optional<std::string> TakeValue(Arguments& args, const std::string& name) {
  const auto values = TakeValues(args, name);
  if (values.empty()) return std::nullopt;
  return values.back();
}

std::optional<int> TakeInteger(Arguments& args, const std::string& name) {
  const auto value = TakeValue(args, name);
  if (!value) return std::nullopt;
  try {
    std::size_t used = 0;
    const int number = std::stoi(*value, &used);
    // stoi stops at the first character it cannot use: for 12x it returns 12 with used at 2 of 3,
    // which is refused. Text without a number and numbers beyond int throw logic_error types and
    // end at the same message.
    if (used == value->size()) return number;
  } catch (const std::logic_error&) {
  }
  throw KitError(name + " " + *value + ": not a whole number");
}

void ExpectPositional(const Arguments& args, std::size_t count, const std::string& usage) {
  for (const auto& arg : args) {
    if (arg.rfind("--", 0) == 0) throw KitError("unknown option " + arg + "\nusage: " + usage);
  }
  if (args.size() != count) throw KitError("usage: " + usage);
}

}  // namespace zemkit
