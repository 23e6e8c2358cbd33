// Telling an archive of options from a plain or wrapped one, and which
// option an entry belongs to.
#include "archive/archive_options.h"

#include <algorithm>
#include <cstring>

#include "archive/install_names.h"
#include "platform/ascii_case.h"
#include "registry/mod_registry.h"

namespace {

// What the install would place of `name` where it lies, after the "Data
// Files" prefix rule.
bool Placed(const char* name) { return IsPlacedWhereItLies(name + ModRegistry::DataFilesPrefixLength(name)); }

// Names equal under case folding are ordered by their bytes, so two different names never tie and
// the sorted order is fixed.
bool InNameOrder(const std::string& a, const std::string& b) {
  int folded = CompareNoCase(a.c_str(), b.c_str());
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

std::vector<std::string> FindOptions(const std::vector<std::string>& gameFileNames, const WrapFolders& wrap) {
  std::vector<std::string> options;
  for (const std::string& whole : gameFileNames) {
    const char* name = UnwrappedName(whole.c_str(), wrap);
    // A single file that installs from the top settles the matter: the options gathered so far are
    // dropped.
    if (Placed(name)) return {};
    size_t length = TopFolderLength(name);
    if (length == 0) continue;
    std::string folder(name, length);
    // The + 1 steps over the separator: in "00 Core/Meshes/a.nif" the folder takes 7 bytes and the
    // name tested starts at byte 8, "Meshes/a.nif".
    if (!Placed(name + length + 1)) continue;
    bool known = false;
    // A folder met again as "00 core" after "00 Core" adds no second option.
    for (const std::string& option : options) known = known || EqualsNoCase(option.c_str(), folder.c_str());
    if (!known) options.push_back(folder);
  }
  if (options.size() < 2) return {};
  std::sort(options.begin(), options.end(), InNameOrder);
  return options;
}

int OptionOf(const char* name, const std::vector<std::string>& options, const char** below) {
  for (size_t i = 0; i < options.size(); ++i) {
    const char* within = BelowFolder(name, options[i]);
    if (!within) continue;
    *below = within;
    return static_cast<int>(i);
  }
  return -1;
}

int ChosenPosition(const std::string& option, const std::vector<std::string>& chosen) {
  // The index is unsigned, so it is tested before it is decremented: the loop ends after position
  // 0 without wrapping, and an empty list never enters it. With chosen "A", "B", "a", option "A"
  // gives 2.
  for (size_t i = chosen.size(); i-- > 0;) {
    if (EqualsNoCase(chosen[i].c_str(), option.c_str())) return static_cast<int>(i);
  }
  return -1;
}

// The result points into `chosen`, so it holds only while that vector is alive and unchanged.
const std::string* OptionNotThere(const std::vector<std::string>& chosen, const std::vector<std::string>& options) {
  for (const std::string& name : chosen) {
    bool there = false;
    for (const std::string& option : options) there = there || EqualsNoCase(option.c_str(), name.c_str());
    if (!there) return &name;
  }
  return nullptr;
}
