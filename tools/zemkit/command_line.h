// The command line of a zemkit subcommand: options are taken out one by one, what is left is
// the positional arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zemkit {

using Arguments = std::vector<std::string>;

// Removes a flag ("--unchecked") wherever it stands; true when it was there.
bool TakeFlag(Arguments& args, const std::string& name);
// Removes "--name VALUE" (or "--name=VALUE") and returns VALUE; the last one counts. A KitError
// when the value is missing.
std::optional<std::string> TakeValue(Arguments& args, const std::string& name);
// Every "--name VALUE", in order.
std::vector<std::string> TakeValues(Arguments& args, const std::string& name);
// An integer value, or a KitError naming the option.
std::optional<int> TakeInteger(Arguments& args, const std::string& name);
// A KitError for any option left over (anything starting with "--"), or when the positional
// arguments are not exactly `count`.
void ExpectPositional(const Arguments& args, std::size_t count, const std::string& usage);

}  // namespace zemkit
