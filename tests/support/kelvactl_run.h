// kelvactl, the program built beside the tests, run to its end as a user
// would run it, for the tests of its commands.
#pragma once

#include <string>
#include <vector>

#include "support/run_program.h"

// kelvactl ARGUMENTS..., started in `workingFolder` (empty: the caller's).
// stdout and stderr come back with "\n" newlines on every platform; a
// program that could not be started fails the calling test.
ProgramRun RunKelvactl(const std::vector<std::string>& arguments, const std::string& workingFolder = "");

// kelvactl --settings-dir SETTINGSFOLDER ARGUMENTS...
ProgramRun RunKelvactlOn(const std::string& settingsFolder, const std::vector<std::string>& arguments);
