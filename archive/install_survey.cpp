// The first pass of an install and what it decides from the names alone:
// the archive's wrapping folders and its options, and for each entry
// whether it is placed (and under which name), left out as a document, or
// passed over. The second pass only carries the decision out.
#include <map>
#include <string>
#include <vector>

#include "archive/archive_options.h"
#include "archive/install_flow.h"
#include "archive/install_names.h"
#include "platform/ascii_case.h"
#include "registry/mod_registry.h"

namespace {

// The entries that decide which folders wrap the files and which hold
// options: files for the game, never what packing tools left.
bool TakesPartInTheRules(const SurveyedEntry& listed) {
  const char* name = listed.name.c_str();
  return listed.nameState == kNameUsable && !IsFolderEntry(name) && !IsPackingLeftover(name) &&
         LooksLikeGameFile(name);
}

// The place the name stands for below Data Files, as the registry records
// it and the file system finds it: no "Data Files" folder, '\' between the
// folders, folded.
std::string PlaceKey(const std::string& target) {
  std::string key = FoldedText(target.substr(ModRegistry::DataFilesPrefixLength(target.c_str())));
  for (char& c : key) c = c == '/' ? '\\' : c;
  return key;
}

}  // namespace

bool SurveyArchive(const EntryReader& reader, const char* path, ArchiveSurvey* survey, std::string* unreadable) {
  void* state;
  const char* reason = nullptr;
  if (!reader.open(path, &state, &reason)) {
    *unreadable = reason ? reason : "";
    return false;
  }
  ArchiveEntry entry;
  EntryStep step;
  while ((step = reader.next(state, &entry, &reason)) == kEntryListed) {
    uint64_t place = reader.place ? reader.place(state) : 0;
    SurveyedEntry listed;
    listed.name = entry.name;
    listed.nameState = entry.nameState;
    listed.size = entry.size;
    listed.place = place;
    listed.passwordProtected = entry.passwordProtected;
    survey->entries.push_back(listed);
  }
  if (step == kEntriesBroken) {
    survey->broken = true;
    survey->brokenReason = reason ? reason : "the archive is damaged";
  }
  reader.close(state);
  if (survey->broken && survey->entries.empty()) {
    *unreadable = survey->brokenReason;
    return false;
  }
  std::vector<std::string> gameFileNames;
  for (const SurveyedEntry& listed : survey->entries) {
    if (TakesPartInTheRules(listed)) gameFileNames.push_back(listed.name);
  }
  survey->wrap = FindWrapFolders(gameFileNames);
  survey->options = FindOptions(gameFileNames, survey->wrap);
  return true;
}

PlacingChoice ChooseWhatIsPlaced(ArchiveSurvey* survey, const std::vector<std::string>& chosen,
                                 InstallReport* report) {
  const std::vector<std::string>& options = survey->options;
  if (!options.empty() && chosen.empty()) {
    report->options = options;
    report->optionNeeded = true;
    return kPlaceNothing;
  }
  if (const std::string* missing = OptionNotThere(chosen, options)) {
    report->options = options;
    report->optionNotThere = *missing;
    return kPlaceNothing;
  }
  // The latest chosen option naming each place, which takes it.
  std::map<std::string, int> latest;
  std::vector<int> positions(survey->entries.size(), -1);
  bool anyPlaced = false, anyStray = false;
  for (size_t i = 0; i < survey->entries.size(); ++i) {
    SurveyedEntry& listed = survey->entries[i];
    const char* whole = listed.name.c_str();
    if (listed.nameState != kNameUsable || IsFolderEntry(whole) || IsPackingLeftover(whole)) continue;
    const char* name = UnwrappedName(whole, survey->wrap);
    const char* within = name;
    int option = options.empty() ? -1 : OptionOf(name, options, &within);
    if (option >= 0) {
      positions[i] = ChosenPosition(options[static_cast<size_t>(option)], chosen);
      if (positions[i] < 0) continue;  // an option not chosen
    }
    const char* below = within + ModRegistry::DataFilesPrefixLength(within);
    if (LooksLikeGameFile(within) && LeadsOutsideDataFiles(below)) {
      listed.role = kEntryRefused;
    } else if (IsPlacedWhereItLies(below)) {
      listed.role = kEntryPlaced;
      listed.target = within;
      anyPlaced = true;
      if (options.empty()) continue;
      auto taken = latest.emplace(PlaceKey(listed.target), positions[i]);
      if (positions[i] > taken.first->second) taken.first->second = positions[i];
    } else if (options.empty() && ModRegistry::IsAssetName(within)) {
      listed.role = kEntryStray;
      listed.target = within;
      anyStray = true;
    } else {
      listed.role = kEntryLeftOut;
    }
  }
  // A later option's file takes the place of an earlier one's, so that the
  // place is asked about and recorded once.
  for (size_t i = 0; !options.empty() && i < survey->entries.size(); ++i) {
    SurveyedEntry& listed = survey->entries[i];
    if (listed.role == kEntryPlaced && positions[i] < latest[PlaceKey(listed.target)]) {
      listed.role = kEntryPassedOver;
      listed.target.clear();
    }
  }
  return !anyPlaced && anyStray ? kPlaceOnlyIfAsked : kPlaceWhatLiesWhereTheGameReads;
}

bool MarkWhatIsRead(ArchiveSurvey* survey, bool placeStrays, InstallReport* report) {
  int32_t toPlace = 0, protectedToPlace = 0;
  for (SurveyedEntry& listed : survey->entries) {
    bool placed = listed.role == kEntryPlaced || (placeStrays && listed.role == kEntryStray);
    if (!placed) {
      if (listed.role == kEntryLeftOut || listed.role == kEntryStray) report->leftOut.push_back(listed.name);
      continue;
    }
    ++toPlace;
    if (listed.passwordProtected) ++protectedToPlace;
  }
  if (toPlace > 0 && protectedToPlace == toPlace) {
    report->passwordProtected = true;
    return false;
  }
  for (SurveyedEntry& listed : survey->entries) {
    bool placed = listed.role == kEntryPlaced || (placeStrays && listed.role == kEntryStray);
    if (!placed) continue;
    if (listed.passwordProtected) {
      SkipEntry(report, listed.name.c_str(), kProtectedByPassword);
      continue;
    }
    listed.wanted = true;
    ++survey->assets;
    survey->bytesTotal += static_cast<float>(static_cast<uint32_t>(listed.size));
  }
  return true;
}

void SkipRefusedNames(const ArchiveSurvey& survey, InstallReport* report) {
  for (const SurveyedEntry& listed : survey.entries) {
    const char* name = listed.name.c_str();
    if (listed.nameState == kNameTooLong && LooksLikeGameFile(name)) {
      SkipEntry(report, name, "its name is longer than 255 bytes");
    } else if (listed.role == kEntryRefused) {
      if (NamesAnotherPlaceOnWindows(UnwrappedName(name, survey.wrap))) {
        SkipEntry(report, name, "its name is one Windows keeps for a device or does not take as written");
      } else {
        SkipEntry(report, name, "its name leads outside the Data Files folder");
      }
    }
  }
}
