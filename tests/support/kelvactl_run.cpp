// kelvactl run as a program: the one place that knows where it was built
// and how its output is read back.
#include "support/kelvactl_run.h"

#include <gtest/gtest.h>

ProgramRun RunKelvactl(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  ProgramRun run;
  RunOptions options;
  options.workingFolder = workingFolder;
  EXPECT_TRUE(RunProgram(ProgramPath(KELVACTL_PATH), arguments, &run, options)) << "kelvactl did not run to its end";
  run.out = WithUnixNewlines(run.out);
  run.err = WithUnixNewlines(run.err);
  return run;
}

ProgramRun RunKelvactlOn(const std::string& settingsFolder, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--settings-dir", settingsFolder};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunKelvactl(all);
}
