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
};

// Installs `bytes`, written as `fileName`, into a fresh Data Files folder
// through the worker, and gathers what came of it.
InstallOutcomeSeen InstallArchiveBytes(const std::string& bytes, const std::string& fileName);
// The same files recorded in the same order with the same sizes, the same
// files placed with the same bytes, and the same entries left out.
void ExpectSameInstall(const InstallOutcomeSeen& seen, const InstallOutcomeSeen& twin, const std::string& what);
