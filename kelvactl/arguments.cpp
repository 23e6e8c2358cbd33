// Parsing a command's arguments against the options it takes.
#include "kelvactl/arguments.h"

#include <cstring>

#include "kelvactl/commands.h"

namespace {

// Returns null for a name the table lacks, and also for a null table. The whole argument must
// match, so "--name=X" is not found.
const OptionSpec* FindOption(const OptionSpec* options, const char* name) {
  for (const OptionSpec* option = options; option && option->name; ++option) {
    if (strcmp(option->name, name) == 0) return option;
  }
  return nullptr;
}

}  // namespace

int ParseArguments(const Command& self, int argc, char** argv, const OptionSpec* options, int maxPositional,
                   ParsedArguments* out) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // A lone "-" and an empty string both fail this test and count as positional.
    if (argument[0] == '-' && argument[1] != '\0') {
      const OptionSpec* option = FindOption(options, argument);
      if (!option) return UsageError(self, "unexpected argument '%s'", argument);
      if (!option->takesValue) {
        out->given[option->name].push_back(option->name);
        continue;
      }
      if (i + 1 >= argc) return UsageError(self, "%s needs a value", argument);
      // The next argument is taken whatever it looks like: in "--name --json" the value is
      // "--json". Only pointers are kept, so argv must outlive `out`.
      out->given[option->name].push_back(argv[++i]);
      continue;
    }
    if (static_cast<int>(out->positional.size()) >= maxPositional) {
      return UsageError(self, "unexpected argument '%s'", argument);
    }
    out->positional.push_back(argument);
  }
  return kExitOk;
}
