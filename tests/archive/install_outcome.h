// What one install came to, gathered so that two installs (an archive and
// its zip twin) can be compared whole.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "archive/install_archive.h"

struct InstallOutcomeSeen {
  std::vector<std::string> recorded;          // in order
  std::map<std::string, std::string> placed;  // every file below Data Files, with its bytes
  uint32_t totalSize = 0;
  InstallReport report;
  std::vector<std::string> asked;  // the paths of the Keep/Replace questions, in order
};

// Installs `bytes`, written as `fileName`, into a fresh Data Files folder
// through the worker, and gathers what came of it.
// `readAheadThreads` as InstallJob takes it. Files in `existing` are
// written below Data Files first; the Keep/Replace questions asked are
// gathered in order, answered by `keepOrReplace` in turn.
struct InstallSetting {
  int readAheadThreads = -1;
  std::vector<std::pair<std::string, std::string>> existing;
  std::vector<int> keepOrReplace;
};
InstallOutcomeSeen InstallArchiveBytes(const std::string& bytes, const std::string& fileName,
                                       const InstallSetting& setting = InstallSetting());
// The same files recorded in the same order with the same sizes, the same
// files placed with the same bytes, and the same entries left out.
void ExpectSameInstall(const InstallOutcomeSeen& seen, const InstallOutcomeSeen& twin, const std::string& what);
