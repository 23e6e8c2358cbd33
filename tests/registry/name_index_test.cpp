// The registry's case-folded index must give exactly the answers of the
// plain scans it replaces, through every operation that changes entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ascii_case.h"
#include "registry/file_name_index.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"

namespace {

bool ScanListedElsewhere(const ModRegistry& registry, const char* name) {
  for (int32_t e = 0; e < registry.count; ++e) {
    if (e == registry.current) continue;
    for (int32_t f = 0; f < registry.items[e].fileCount; ++f) {
      if (EqualsNoCase(registry.items[e].files[f], name)) return true;
    }
  }
  return false;
}

TEST(FileNameIndex, AgreesWithPlainScansThroughEveryChange) {
  static const char* const kNames[] = {"Meshes\\a.nif", "meshes\\A.NIF", "Meshes/a.nif", "Sound\\Fx\\s.wav",
                                       "SOUND\\FX\\S.WAV", "t.esp", "T.ESP", "Textures\\x.dds"};
  static const char* const kMods[] = {"Morrowind", "Tribunal", "A", "B", "C", "D"};
  const int kNameCount = sizeof kNames / sizeof kNames[0];
  srand(7);
  ModRegistry registry;
  for (int step = 0; step < 4000; ++step) {
    int action = rand() % 10;
    const char* mod = kMods[rand() % 6];
    const char* name = kNames[rand() % kNameCount];
    if (action < 2) {
      registry.AddMod(mod);
    } else if (action < 6) {
      registry.SelectMod(mod);
      bool expected = registry.Current() && ModRegistry::IsAssetName(name);
      // Names meet in the form they are stored in, with '\\'.
      std::string stored = name;
      for (char& c : stored) {
        if (c == '/') c = '\\';
      }
      if (expected) {
        for (int32_t f = 0; f < registry.Current()->fileCount; ++f) {
          if (EqualsNoCase(registry.Current()->files[f], stored.c_str())) expected = false;
        }
        for (int32_t e = 0; e < registry.count; ++e) {
          if (e == registry.current || !IsMasterName(registry.items[e].name)) continue;
          for (int32_t f = 0; f < registry.items[e].fileCount; ++f) {
            if (EqualsNoCase(registry.items[e].files[f], stored.c_str())) expected = false;
          }
        }
      }
      ASSERT_EQ(registry.AddFileToCurrent(name), expected) << step;
    } else if (action == 6) {
      registry.SelectMod(mod);
      registry.ForgetCurrent();
    } else if (action == 7) {
      registry.SelectMod(mod);
      registry.TakeBackLastFile();
    } else if (action == 8) {
      registry.SelectMod(mod);
      registry.RenameCurrent(kMods[rand() % 6]);
    } else if (rand() % 20 == 0) {
      registry.Clear();
      char** files = static_cast<char**>(malloc(sizeof(char*) * 2));
      files[0] = strdup("Meshes\\a.nif");
      files[1] = strdup("Meshes\\a.nif");
      registry.AdoptEntry(strdup("Loaded"), files, 2, 0);
      char** masterFiles = static_cast<char**>(malloc(sizeof(char*)));
      masterFiles[0] = strdup("Sound\\Fx\\s.wav");
      registry.AdoptEntry(strdup("Tribunal"), masterFiles, 1, 0);
    }
    registry.current = registry.count ? rand() % registry.count : -1;
    // Asked now and then only, so that the index often holds just the
    // entries a recorded file is tested against.
    if (rand() % 8 != 0) continue;
    for (const char* probe : kNames) {
      ASSERT_EQ(registry.ListedByAnotherEntry(probe), ScanListedElsewhere(registry, probe)) << step << " " << probe;
    }
  }
}

// A loaded entry that was left out of a partial index, renamed to a
// master's name, must from then on refuse its names to other entries.
TEST(FileNameIndex, LoadedEntryRenamedToMasterJoinsTheIndex) {
  ModRegistry registry;
  char** files = static_cast<char**>(malloc(sizeof(char*)));
  files[0] = strdup("Meshes\\a.nif");
  ASSERT_TRUE(registry.AdoptEntry(strdup("Loaded"), files, 1, 0));
  ASSERT_TRUE(registry.AddMod("New"));
  ASSERT_TRUE(registry.AddFileToCurrent("Meshes\\b.nif"));
  ASSERT_TRUE(registry.SelectMod("Loaded"));
  ASSERT_TRUE(registry.RenameCurrent("Tribunal"));
  ASSERT_TRUE(registry.SelectMod("New"));
  EXPECT_FALSE(registry.AddFileToCurrent("MESHES\\A.NIF"));
  EXPECT_TRUE(registry.ListedByAnotherEntry("meshes\\a.nif"));
}

bool Collect(void* context, int32_t entry) {
  static_cast<std::map<int32_t, int>*>(context)->operator[](entry) += 1;
  return false;
}

// The index's holders of `probe` are the entries the plain map of counts
// has for it.
::testing::AssertionResult HoldersAgree(const FileNameIndex* index,
                                        const std::map<std::string, std::map<int32_t, int>>& expected,
                                        const std::string& probe) {
  std::map<int32_t, int> holders;
  IndexAnyHolder(index, probe.c_str(), Collect, &holders);
  std::map<int32_t, int> want;
  auto found = expected.find(FoldedText(probe));
  if (found != expected.end()) {
    for (const auto& held : found->second) want[held.first] = 1;
  }
  if (holders == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << probe << " is held by " << ::testing::PrintToString(holders)
                                       << ", expected " << ::testing::PrintToString(want);
}

// Enough names, removed again in a random order, that the table grows
// and its removals shift probed runs back; each answer is checked against
// a plain map of counts. The names changed since the last check are
// checked often; every name, the untouched ones and those a shifted run
// may have carried along included, now and then and at the end.
TEST(FileNameIndex, ManyNamesThroughGrowthAndRemoval) {
  FileNameIndex* index = CreateFileNameIndex();
  std::map<std::string, std::map<int32_t, int>> expected;
  srand(11);
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("Meshes\\Set" + std::to_string(i % 97) + "\\p" + std::to_string(i) + ".nif");
  std::set<size_t> touched;
  const int kSteps = 40000;
  for (int step = 0; step < kSteps; ++step) {
    size_t picked = static_cast<size_t>(rand()) % names.size();
    touched.insert(picked);
    std::string name = names[picked];
    if (rand() % 2) name = FoldedText(name);
    int32_t entry = rand() % 4;
    if (rand() % 3 == 0 && !expected[FoldedText(name)].empty()) entry = expected[FoldedText(name)].begin()->first;
    std::map<int32_t, int>& counts = expected[FoldedText(name)];
    if (rand() % 5 < 3) {
      IndexAddName(index, name.c_str(), entry);
      ++counts[entry];
    } else if (rand() % 4) {
      IndexRemoveName(index, name.c_str(), entry);
      if (counts.count(entry) && --counts[entry] == 0) counts.erase(entry);
    } else {
      // The registry moves an entry only to a slot no entry holds.
      int32_t to = 100 + step;
      IndexMoveName(index, name.c_str(), entry, to);
      if (counts.count(entry)) {
        counts[to] = counts[entry];
        counts.erase(entry);
      }
    }
    if (step % 4000 == 3999) {
      for (const std::string& probe : names) ASSERT_TRUE(HoldersAgree(index, expected, probe)) << "step " << step;
      touched.clear();
    } else if (step % 97 == 0) {
      for (size_t probe : touched) ASSERT_TRUE(HoldersAgree(index, expected, names[probe])) << "step " << step;
      touched.clear();
    }
  }
  DestroyFileNameIndex(index);
}

}  // namespace
