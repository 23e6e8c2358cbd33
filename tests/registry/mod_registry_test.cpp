// Tests of the record of mods: adding, renaming, forgetting, and the file names it accepts.
#include "registry/mod_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the names as the registry stores them, in the order they were recorded. The index is not
// checked, so it must be below `registry.count`.
std::vector<std::string> FilesOf(const ModRegistry& registry, int index) {
  std::vector<std::string> files;
  for (int32_t i = 0; i < registry.items[index].fileCount; ++i) files.push_back(registry.items[index].files[i]);
  return files;
}

// Names come back in slot order, which is the order of adding only until ForgetCurrent moves an
// entry.
std::vector<std::string> Names(const ModRegistry& registry) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < registry.count; ++i) names.push_back(registry.items[i].name);
  return names;
}

TEST(ModRegistry, StartsEmptyAndAddsMods) {
  ModRegistry registry;
  EXPECT_EQ(registry.count, 0);
  EXPECT_EQ(registry.capacity, 0);
  EXPECT_EQ(registry.current, -1);
  EXPECT_EQ(registry.items, nullptr);

  // A successful AddMod makes the new entry current, and the first one takes the capacity from 0
  // to 32.
  ASSERT_TRUE(registry.AddMod("Morrowind"));
  EXPECT_EQ(registry.current, 0);
  EXPECT_EQ(registry.capacity, 32);
  EXPECT_EQ(registry.items[0].totalSize, 0u);
  EXPECT_EQ(registry.items[0].fileCount, 0);

  EXPECT_FALSE(registry.AddMod("morrowind"));
  // Adding compares names without regard to case, selecting compares them exactly: "morrowind"
  // clashes with "Morrowind" and still does not find it. Both refusals leave `current` at 0.
  EXPECT_FALSE(registry.SelectMod("morrowind"));
  EXPECT_EQ(registry.current, 0);
  ASSERT_TRUE(registry.AddMod("Other"));
  EXPECT_EQ(registry.current, 1);
  EXPECT_TRUE(registry.SelectMod("Morrowind"));
  EXPECT_EQ(registry.current, 0);
}

TEST(ModRegistry, ArraysGrowBy32Slots) {
  ModRegistry registry;
  // 33 is one more than the first 32 slots hold, so the last add has to grow the array to 64. The
  // number keeps the names distinct, as a repeated one would be refused.
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(registry.AddMod(("mod " + std::to_string(i)).c_str()));
  EXPECT_EQ(registry.capacity, 64);
  // The files all go to "mod 32", the last one added and so the current one. Its file array grows
  // by the same step of 32.
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(registry.AddFileToCurrent(("Meshes\\m" + std::to_string(i) + ".nif").c_str()));
  EXPECT_EQ(registry.Current()->fileCapacity, 64);
  EXPECT_EQ(registry.Current()->fileCount, 33);
}

TEST(ModRegistry, RenameRules) {
  ModRegistry registry;
  ASSERT_TRUE(registry.AddMod("Bar"));
  ASSERT_TRUE(registry.AddMod("Foo"));
  // An entry does not clash with itself, so a change of letter case alone is allowed.
  EXPECT_TRUE(registry.RenameCurrent("FOO"));
  EXPECT_STREQ(registry.items[1].name, "FOO");
  EXPECT_EQ(registry.current, 1);
  // "Bar" in slot 0 holds this name in any letter case. The refusal must also leave the old name
  // in place, which is read back below.
  EXPECT_FALSE(registry.RenameCurrent("bar"));
  EXPECT_FALSE(registry.RenameCurrent("BAR"));
  EXPECT_STREQ(registry.items[1].name, "FOO");
  // With no entry selected there is nothing to rename, and the call must refuse instead of
  // indexing slot -1.
  registry.current = -1;
  EXPECT_FALSE(registry.RenameCurrent("New"));
}

TEST(ModRegistry, ForgetMovesTheLastEntryIntoTheSlot) {
  ModRegistry registry;
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(registry.AddMod(name));
  ASSERT_TRUE(registry.SelectMod("A"));
  // "A" leaves slot 0 and "C" moves there from slot 2, giving C, B. An index kept from before the
  // call may therefore mean another mod, or none.
  ASSERT_TRUE(registry.ForgetCurrent());
  EXPECT_EQ(Names(registry), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(registry.current, -1);
  // Forgetting clears the selection, so a second call without a SelectMod has no entry to work on.
  EXPECT_FALSE(registry.ForgetCurrent());
  ASSERT_TRUE(registry.SelectMod("B"));
  // "B" is itself the last entry now, so nothing moves into its slot. The capacity stays at 32 as
  // entries go.
  ASSERT_TRUE(registry.ForgetCurrent());
  EXPECT_EQ(Names(registry), (std::vector<std::string>{"C"}));
  EXPECT_EQ(registry.capacity, 32);
}

// The ending counts in any letter case, but the length matters too: "a.kf" with four characters is
// refused and "ab.kf" with five passes. No dot is needed before a three-letter ending, as "abnif"
// shows.
TEST(ModRegistry, IsAssetName) {
  struct Case {
    const char* name;
    bool asset;
  } cases[] = {
      {"a.kf", false},   {"ab.kf", true},     {"X.NIF", true},       {"abnif", true},   {"Meshes/", false},
      {"readme.txt", false}, {"s.WAV", true}, {"m.Mp3", true},       {"t.tga", true},   {"b.BMP", true},
      {"d.dds", true},   {"p.esp", true},     {"m.esm", true},       {"nif", false},    {"", false},
      {"x.kfz", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ModRegistry::IsAssetName(c.name), c.asset) << c.name;
}

// The prefix is eleven characters long, "Data Files" and the one after it, whatever that is: "Data
// Filesx.esp" loses the 'x' as well and is stored as ".esp". Slashes in the rest become
// backslashes.
TEST(ModRegistry, StoredFormOfArchiveNames) {
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {"Data Files/Meshes/x/a.nif", "Meshes\\x\\a.nif"},
      {"data files\\Sound\\b.wav", "Sound\\b.wav"},
      {"Data Filesx.esp", ".esp"},
      {"Meshes/y/b.nif", "Meshes\\y\\b.nif"},
      {"plain.esp", "plain.esp"},
  };
  for (const Case& c : cases) {
    ModRegistry registry;
    ASSERT_TRUE(registry.AddMod("Mod"));
    ASSERT_TRUE(registry.AddFileToCurrent(c.given)) << c.given;
    EXPECT_STREQ(registry.items[0].files[0], c.stored);
  }
  // The bare folder name has ten characters and no eleventh, so nothing is cut from it.
  EXPECT_EQ(ModRegistry::DataFilesPrefixLength("Data Files"), 0);
  EXPECT_EQ(ModRegistry::DataFilesPrefixLength("DATA FILES\\"), 11);
}

TEST(ModRegistry, RefusesNamesLeadingOutsideDataFiles) {
  // The rules apply to what is left after the prefix: "Data Files/../x.esp" is judged as
  // "../x.esp". Except for "Meshes\\..", these names have an asset's ending, so it is not the
  // ending that gets them refused.
  for (const char* name : {"Sound\\..\\..\\x.wav", "\\x.wav", "/x.wav", "C:x.wav", "..\\x.wav", "../x.wav",
                           "Data Files/../x.esp", "Data Files\\C:\\x.esp", "Meshes\\..", "a/../../b.nif",
                           // Names Windows puts elsewhere: devices, streams, trailing dots and spaces.
                           "Meshes\\CON.nif", "nul.esp", "Sound\\Aux\\x.wav", "prn.tar.gz\\x.nif", "com0.esp",
                           "Textures\\LPT9.dds", "CONIN$\\x.nif", "conout$.esp", "Meshes\\x.nif:stream.nif",
                           "Meshes.\\x.nif", "Meshes \\x.nif", "Meshes\\...\\x.nif"}) {
    ModRegistry registry;
    ASSERT_TRUE(registry.AddMod("Mod"));
    EXPECT_FALSE(registry.AddFileToCurrent(name)) << name;
  }
  // Near misses that must pass: COM10 has two digits, "console" only begins with a device name,
  // and the dots or spaces in "a..b" and "a .b.nif" do not end a path part. A single "." folder
  // stays inside.
  for (const char* name : {"Sound\\a..b.wav", "..a.wav", ".\\x.nif", "Meshes\\COM10.nif", "Meshes\\console.nif",
                           "Meshes\\CON_x.nif", "Meshes\\COMX.nif", "Meshes\\ CON.nif", "Meshes\\a .b.nif"}) {
    ModRegistry registry;
    ASSERT_TRUE(registry.AddMod("Mod"));
    EXPECT_TRUE(registry.AddFileToCurrent(name)) << name;
  }
}

// A name meets the names already stored in the form it is stored in:
// another case, another separator or a "Data Files" folder in front is the
// same file.
TEST(ModRegistry, DuplicatesWithinTheModCompareAsStored) {
  struct Case {
    const char* first;
    const char* second;
  } cases[] = {
      {"Textures/t.dds", "textures\\T.DDS"},
      {"textures\\T.DDS", "Textures/t.dds"},
      {"Meshes\\a.nif", "Meshes\\a.nif"},
      {"Meshes/a.nif", "Data Files/MESHES/A.NIF"},
      {"Data Files\\Meshes\\a.nif", "meshes/a.nif"},
  };
  for (const Case& c : cases) {
    ModRegistry registry;
    ASSERT_TRUE(registry.AddMod("Mod"));
    EXPECT_EQ(registry.RecordFileInCurrent(c.first), kFileRecorded) << c.first;
    EXPECT_EQ(registry.RecordFileInCurrent(c.second), kFileListedTwice) << c.second;
    // The second name must be turned away without being added, so the list stays at one file.
    EXPECT_EQ(FilesOf(registry, 0).size(), 1u) << c.first << " then " << c.second;
  }
  // The checks from here on share one registry, and their order matters: main.lua has to be
  // recorded before it can be reported as listed twice.
  ModRegistry registry;
  ASSERT_TRUE(registry.AddMod("Mod"));
  EXPECT_EQ(registry.RecordFileInCurrent("readme.txt"), kFileNotAnAsset);
  EXPECT_EQ(registry.RecordFileInCurrent("Meshes/../../x.nif"), kFileLeadsOutside);
  EXPECT_EQ(registry.RecordFileInCurrent("Meshes/b.nif"), kFileRecorded);
  // A scan records assets alone; an install whatever its rules place, by
  // the same rules of the stored form.
  EXPECT_EQ(registry.RecordFileInCurrent("MWSE\\mods\\m\\main.lua"), kFileNotAnAsset);
  EXPECT_EQ(registry.RecordInstalledFileInCurrent("MWSE/mods/m/main.lua"), kFileRecorded);
  EXPECT_EQ(registry.RecordInstalledFileInCurrent("Data Files/mwse/MODS/m/main.lua"), kFileListedTwice);
  EXPECT_EQ(registry.RecordInstalledFileInCurrent("Scripts/../../x.lua"), kFileLeadsOutside);
  // The first spelling stays, with its separators turned into backslashes. The later "mwse/MODS"
  // form neither replaces it nor adds an entry.
  EXPECT_EQ(FilesOf(registry, 0).back(), "MWSE\\mods\\m\\main.lua");
}

TEST(ModRegistry, MasterEntriesProtectTheirFiles) {
  ModRegistry registry;
  // The entry protects its files although its name is in capitals, because master names count in
  // any letter case.
  ASSERT_TRUE(registry.AddMod("MORROWIND"));
  ASSERT_TRUE(registry.AddFileToCurrent("Sound\\Fx\\a.wav"));
  ASSERT_TRUE(registry.AddMod("Mod"));
  EXPECT_FALSE(registry.AddFileToCurrent("Sound\\Fx\\a.wav"));
  EXPECT_FALSE(registry.AddFileToCurrent("sound\\fx\\A.WAV"));
  // AddFileToCurrent only says no, while RecordFileInCurrent also gives the reason.
  EXPECT_EQ(registry.RecordFileInCurrent("Sound/Fx/a.wav"), kFileOfTheBaseGame);
  EXPECT_EQ(registry.RecordFileInCurrent("Data Files/Sound/Fx/a.wav"), kFileOfTheBaseGame);

  // The entry being filled is exempt from its own master test.
  ASSERT_TRUE(registry.AddMod("Tribunal"));
  // Morrowind still holds a.wav, so being a master itself does not let Tribunal take it. The
  // second b.wav below is refused as a repeat within the entry.
  EXPECT_FALSE(registry.AddFileToCurrent("Sound\\Fx\\a.wav"));
  EXPECT_TRUE(registry.AddFileToCurrent("Sound\\Fx\\b.wav"));
  EXPECT_FALSE(registry.AddFileToCurrent("Sound\\Fx\\b.wav"));

  // A registry without mods has no current entry that could take a file.
  ModRegistry none;
  EXPECT_FALSE(none.AddFileToCurrent("Meshes\\a.nif"));
}

}  // namespace
