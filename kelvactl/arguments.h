// The one parser of kelvactl's command arguments: the options a command
// takes, each alone or with a value, and its positional arguments.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Command;

struct OptionSpec {
  const char* name;  // "--name"
  bool takesValue;
};

struct ParsedArguments {
  std::vector<const char*> positional;
  // Per option given, its values in order (a flag's value is its name).
  std::map<std::string, std::vector<const char*>> given;

  bool Has(const char* option) const { return given.count(option) != 0; }
  // The last value given, or null.
  const char* Value(const char* option) const {
    auto found = given.find(option);
    return found == given.end() ? nullptr : found->second.back();
  }
};

// Parses argv[1, argc) against `options` (ended by a null name), taking at
// most `maxPositional` positional arguments. kExitOk, or kExitUsage with
// the usage error printed: an unknown option, a missing value, one
// positional argument too many.
int ParseArguments(const Command& self, int argc, char** argv, const OptionSpec* options, int maxPositional,
                   ParsedArguments* out);
