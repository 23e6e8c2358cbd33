// Where the record and the disk have drifted apart: recorded files missing
// or with a folder in their place, kept copies missing or damaged, totals
// that no longer add up.
#pragma once

#include <string>
#include <vector>

#include "datafiles/workspace.h"

struct Finding {
  const char* kind;    // "missing", "folder in place of a file", "size", ...
  std::string mod;     // the entry, when the finding is about one
  std::string path;    // the recorded file, when it is about one
  std::string detail;  // more words, or empty
};

// Every listed mod (the entries the window shows), or only the current
// one when `onlyCurrent`; then the kept copies of their files.
std::vector<Finding> VerifyRecord(const Workspace& workspace, bool onlyCurrent);

// "original", or "version of A, B": whose version a kept copy is.
std::string WhoseCopy(const struct KeptCopy& copy);
