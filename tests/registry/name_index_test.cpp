// The registry's case-folded index must give exactly the answers of the
// plain scans it replaces, through every operation that changes entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/text.h"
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
      if (expected) {
        for (int32_t f = 0; f < registry.Current()->fileCount; ++f) {
          if (EqualsNoCase(registry.Current()->files[f], name)) expected = false;
        }
        for (int32_t e = 0; e < registry.count; ++e) {
          if (e == registry.current || !IsMasterName(registry.items[e].name)) continue;
          for (int32_t f = 0; f < registry.items[e].fileCount; ++f) {
            if (EqualsNoCase(registry.items[e].files[f], name)) expected = false;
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
    }
    registry.current = registry.count ? rand() % registry.count : -1;
    for (const char* probe : kNames) {
      ASSERT_EQ(registry.ListedByAnotherEntry(probe), ScanListedElsewhere(registry, probe)) << step << " " << probe;
    }
  }
}

}  // namespace
