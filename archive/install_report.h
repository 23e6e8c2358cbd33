// What an install found: whether the archive opened, what the mod took,
// and the entries for the game that could not be installed, with why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An entry for the game that could not be installed: its name as the
// archive spells it (empty for the unlisted rest of a damaged archive) and
// why, in words for a person.
struct InstallSkip {
  std::string name;
  std::string reason;
};

struct InstallReport {
  bool opened = false;
  // Why it did not open, in words for a person.
  std::string unreadable;
  // Entries the mod accepted, and of them those that ended at their place
  // (written, or found there and left as they were).
  int32_t accepted = 0;
  int32_t installed = 0;
  // The user said No to installing files that the game would not read.
  bool declined = false;
  // No entry of the archive was one the mod could take (an empty archive,
  // or only documents and folders), and none was left out.
  bool holdsNothing = false;
  // Every file to install is protected by a password, or the archive's
  // list is.
  bool passwordProtected = false;
  // The archive is one of options (its folders, in name order) and none
  // was chosen, or one chosen is not among them.
  std::vector<std::string> options;
  bool optionNeeded = false;
  std::string optionNotThere;
  // Files not placed because the game would not read them where they lie
  // (documents, pictures), as the archive spells them.
  std::vector<std::string> leftOut;
  std::vector<InstallSkip> skipped;
};
