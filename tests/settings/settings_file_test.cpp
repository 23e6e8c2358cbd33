// Tests of "Kelva.cfg" read and written whole: its bytes, versions, damage and failures.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/files.h"
#include "platform/name_list.h"
#include "support/scratch_folder.h"
#include "support/settings_bytes.h"

namespace {

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (int32_t i = 0; i < app.settings.registry.count; ++i) names.push_back(app.settings.registry.items[i].name);
  return names;
}

std::vector<std::string> FilesOf(int32_t index) {
  std::vector<std::string> files;
  const ModRecord& record = app.settings.registry.items[index];
  for (int32_t i = 0; i < record.fileCount; ++i) files.push_back(record.files[i]);
  return files;
}

std::string HeaderHeld() { return std::string(reinterpret_cast<const char*>(&app.settings.header), sizeof app.settings.header); }

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    strcpy(app.settings.settingsFolder, scratch.Path().c_str());
  }
  void TearDown() override { ResetAppState(); }

  std::string CfgPath() const { return scratch.At("Kelva.cfg"); }
  std::string Saved() const {
    std::string bytes;
    EXPECT_TRUE(ReadTestFile(CfgPath(), &bytes));
    return bytes;
  }
  // Writes the file and loads it as start-up does, with the folders at a
  // start-up value the file may or may not replace.
  uint32_t Load(const std::string& bytes, NameList* list) {
    EXPECT_TRUE(WriteTestFile(CfgPath(), bytes));
    strcpy(app.settings.gameFolder, "start game\\");
    strcpy(app.settings.zipFolder, "start zip\\");
    return LoadAppSettings(list);
  }
  void AddModWithFiles(const char* name, uint32_t totalSize, const std::vector<const char*>& files) {
    ASSERT_TRUE(app.settings.registry.AddMod(name));
    for (const char* file : files) ASSERT_TRUE(app.settings.registry.AddFileToCurrent(file));
    app.settings.registry.Current()->totalSize = totalSize;
  }

  ScratchFolder scratch;
};

TEST_F(SettingsFile, SavedBytesAreTheFileFormat) {
  app.settings.header.promptOnRemove = 0;
  app.settings.header.baseScanned = 1;
  app.settings.header.bloodmoonScanned = 1;
  strcpy(app.settings.gameFolder, "C:\\MW\\");
  strcpy(app.settings.zipFolder, "D:\\Z\\");
  AddModWithFiles("Morrowind", 7, {"Sound\\Fx\\a.wav"});
  AddModWithFiles("Tree", 0x01020304, {"Meshes\\t.nif", "t.esp"});
  AddModWithFiles("E", 5, {});
  ASSERT_TRUE(SaveAppSettings());

  const std::string header = std::string("KLVA\x00\x50\x01\x00\x00\x01\x00\x01", 12) + std::string(124, '\0');
  const std::string rest(
      "\x06\x00\x00\x00" "C:\\MW\\"
      "\x05\x00\x00\x00" "D:\\Z\\"
      "\x03\x00\x00\x00"
      "\x09\x00\x00\x00" "Morrowind" "\x07\x00\x00\x00" "\x01\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x0e\x00\x00\x00" "Sound\\Fx\\a.wav"
      "\x04\x00\x00\x00" "Tree" "\x04\x03\x02\x01" "\x02\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x0c\x00\x00\x00" "Meshes\\t.nif" "\x05\x00\x00\x00" "t.esp"
      "\x01\x00\x00\x00" "E" "\x05\x00\x00\x00" "\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
      4 + 6 + 4 + 5 + 4 + (4 + 9 + 8 + 32 + 4 + 14) + (4 + 4 + 8 + 32 + 4 + 12 + 4 + 5) + (4 + 1 + 8 + 32));
  EXPECT_EQ(Saved(), header + rest);
  EXPECT_FALSE(TestPathExists(scratch.At("Kelva.new")));

  // The default state: an empty zip folder and an empty registry are each
  // a single zero length.
  ResetAppState();
  strcpy(app.settings.settingsFolder, scratch.Path().c_str());
  strcpy(app.settings.gameFolder, "G\\");
  ASSERT_TRUE(SaveAppSettings());
  EXPECT_EQ(Saved(), std::string("KLVA\x00\x50\x01\x00\x01", 9) + std::string(127, '\0') +
                         std::string("\x02\x00\x00\x00" "G\\" "\x00\x00\x00\x00" "\x00\x00\x00\x00", 14));
}

TEST_F(SettingsFile, NoFileGivesTheDefaultHeaderAndWritesNothing) {
  app.settings.header.promptOnRemove = 0;
  AddModWithFiles("Left over", 1, {});
  NameList list;
  EXPECT_EQ(Load("", &list), 0u) << "an empty file is no usable file";
  ASSERT_EQ(remove(CfgPath().c_str()), 0);

  EXPECT_EQ(LoadAppSettings(&list), 0u);
  EXPECT_EQ(HeaderHeld(), HeaderBytes(0x15000, 1));
  EXPECT_EQ(app.settings.registry.count, 0);
  EXPECT_EQ(app.settings.registry.current, -1);
  EXPECT_TRUE(list.names.empty());
  EXPECT_STREQ(app.settings.gameFolder, "start game\\");
  EXPECT_STREQ(app.settings.zipFolder, "start zip\\");
  EXPECT_FALSE(TestPathExists(CfgPath()));

  ASSERT_TRUE(SaveAppSettings());
  EXPECT_EQ(Saved(), HeaderBytes(0x15000, 1) + Stored("start game\\") + Stored("start zip\\") + Le32(0));
}

// A file that is there but cannot be read (here a folder in its place) is
// not taken for no file: the record and the header stay as they were, the
// list gets them again, and the caller is told.
TEST_F(SettingsFile, UnreadableFileLeavesTheRecordAsItWas) {
  AddModWithFiles("Kept", 1, {"kept.esp"});
  app.settings.header.promptOnRemove = 0;
  ASSERT_TRUE(SaveAppSettings());
  const std::string header = HeaderHeld();
  ASSERT_EQ(remove(CfgPath().c_str()), 0);
  ASSERT_TRUE(WriteTestFile(scratch.At("Kelva.cfg/inside"), "x"));

  NameList list;
  EXPECT_EQ(LoadAppSettings(&list), 0u);
  EXPECT_TRUE(app.settings.unreadable);
  EXPECT_EQ(Names(), std::vector<std::string>({"Kept"}));
  EXPECT_EQ(FilesOf(0), std::vector<std::string>({"kept.esp"}));
  EXPECT_EQ(HeaderHeld(), header);
  EXPECT_EQ(list.names, std::vector<std::string>({"Kept"}));

  ASSERT_EQ(remove(scratch.At("Kelva.cfg/inside").c_str()), 0);
  ASSERT_TRUE(RemoveEmptyFolder(CfgPath().c_str()));
  EXPECT_EQ(LoadAppSettings(nullptr), 0u);
  EXPECT_FALSE(app.settings.unreadable) << "no file at all is the empty record";
  EXPECT_EQ(app.settings.registry.count, 0);
}

TEST_F(SettingsFile, EachVersionHoldsItsOwnParts) {
  const std::string registry = Le32(1) + EntryBytes("Mod", 9, {"Meshes\\m.nif"});
  const std::string game = Stored("C:\\Game\\");
  const std::string zip = Stored("D:\\Zips\\");
  struct Row {
    uint32_t version;
    std::string afterHeader;
    const char* gameFolder;
    const char* zipFolder;
    uint8_t promptOnRemove;
  } rows[] = {
      {0x10000, registry, "start game\\", "start zip\\", 1},
      {0x0FFFF, registry, "start game\\", "start zip\\", 0},
      {0x00001, registry, "start game\\", "start zip\\", 0},
      {0x10001, game + registry, "C:\\Game\\", "start zip\\", 0},
      {0x11FFF, game + registry, "C:\\Game\\", "start zip\\", 0},
      {0x12000, game + zip + registry, "C:\\Game\\", "D:\\Zips\\", 0},
      {0x15000, game + zip + registry, "C:\\Game\\", "D:\\Zips\\", 0},
      {0x15001, game + zip + registry, "C:\\Game\\", "D:\\Zips\\", 0},
      // Versions compare unsigned.
      {0x80000000u, game + zip + registry, "C:\\Game\\", "D:\\Zips\\", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "version 0x" << std::hex << row.version);
    NameList list;
    EXPECT_EQ(Load(HeaderBytes(row.version, 0, 1, 1, 0) + row.afterHeader, &list), row.version);
    EXPECT_EQ(HeaderHeld(), HeaderBytes(0x15000, row.promptOnRemove, 1, 1, 0));
    EXPECT_STREQ(app.settings.gameFolder, row.gameFolder);
    EXPECT_STREQ(app.settings.zipFolder, row.zipFolder);
    ASSERT_EQ(Names(), std::vector<std::string>{"Mod"});
    EXPECT_EQ(FilesOf(0), std::vector<std::string>{"Meshes\\m.nif"});
    EXPECT_EQ(app.settings.registry.items[0].totalSize, 9u);
    EXPECT_EQ(list.names, std::vector<std::string>{"Mod"});

    // The next save converts the file to the current version, with both
    // folder strings.
    ASSERT_TRUE(SaveAppSettings());
    EXPECT_EQ(Saved(), HeaderBytes(0x15000, row.promptOnRemove, 1, 1, 0) + Stored(row.gameFolder) +
                           Stored(row.zipFolder) + registry);
  }
}

// A settings file that does not read whole to its last entry is a record
// that cannot be read: taken as far as it goes, the next save would wipe
// every mod after the damage. The state stays as the last whole load left
// it, the list gets that again, and nothing may be saved over the file.
TEST_F(SettingsFile, DamagedFilesLeaveTheRecordAsItWasAndAreNeverSavedOver) {
  const std::string header = HeaderBytes(0x15000, 0, 1, 0, 1);
  const std::string folders = Stored("C:\\Game\\") + Stored("D:\\Zips\\");
  const std::string one = EntryBytes("One", 1, {"Meshes\\a.nif"});
  const std::string two = EntryBytes("Two", 2, {"a.esp", "b.esp"});
  const std::string twoHead = Stored("Two") + Le32(2);
  const std::string reserved(32, '\0');
  struct Row {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"the magic alone", "KLVA"},
      {"header of 135 bytes", header.substr(0, 135)},
      {"header alone", header},
      {"negative game folder length", header + Le32(0xFFFFFFFF) + folders + Le32(1) + one},
      {"game folder past the end", header + Le32(9) + "C:\\Gam"},
      {"zip folder past the end", header + Stored("C:\\Game\\") + Le32(0x7FFFFFFF) + "D:"},
      {"no entry count", header + folders},
      {"negative entry count", header + folders + Le32(0xFFFFFFFF) + one},
      {"count beyond the entries", header + folders + Le32(3) + one + two},
      {"huge count", header + folders + Le32(0x7FFFFFFF) + one},
      {"huge file count in the first of three", header + folders + Le32(3) + Stored("One") + Le32(1) +
       Le32(0x7FFFFFFF) + reserved + Stored("Meshes\\a.nif") + two + EntryBytes("Three", 3, {"c.esp"})},
      {"negative name length", header + folders + Le32(2) + one + Le32(0xFFFFFFFB) + "Two" + Le32(2)},
      {"name past the end", header + folders + Le32(2) + one + Le32(50) + "Tw"},
      {"cut inside totalSize", header + folders + Le32(2) + one + Stored("Two") + "\x02\x00"},
      {"negative file count", header + folders + Le32(2) + one + twoHead + Le32(0xFFFFFFFF) + reserved},
      {"file count beyond the data", header + folders + Le32(2) + one + twoHead + Le32(1000) + reserved + Stored("a.esp")},
      {"cut inside the reserved bytes", header + folders + Le32(2) + one + twoHead + Le32(2) + reserved.substr(0, 10)},
      {"negative file name length", header + folders + Le32(2) + one + twoHead + Le32(2) + reserved + Stored("a.esp") +
       Le32(0x80000000u) + "b.esp"},
      {"file name past the end", header + folders + Le32(2) + one + two.substr(0, two.size() - 2)},
      // A count lowered by damage leaves the entries after it behind.
      {"bytes after the last entry", header + folders + Le32(1) + one + two},
      {"one byte after the last entry", header + folders + Le32(2) + one + two + "x"},
      {"old version, bytes after the registry", HeaderBytes(0x10000, 0) + Le32(1) + one + std::string(1, '\0')},
  };
  // What the last whole load left: this record, with a header, folders and
  // a list of its own.
  const std::string before =
      HeaderBytes(0x15000, 1, 0, 1, 0, 0x33) + Stored("E:\\Before\\") + Stored("") + Le32(2) +
      EntryBytes("Morrowind", 7, {"Morrowind.esm"}) + EntryBytes("Before", 5, {"before.esp"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto check = [&](SettingsLoad result, const NameList& list) {
      EXPECT_EQ(result, kSettingsDamaged);
      EXPECT_EQ(HeaderHeld(), HeaderBytes(0x15000, 1, 0, 1, 0, 0x33));
      EXPECT_EQ(Names(), (std::vector<std::string>{"Morrowind", "Before"}));
      if (app.settings.registry.count == 2) {
        EXPECT_EQ(FilesOf(1), std::vector<std::string>{"before.esp"});
      }
      EXPECT_EQ(list.names, std::vector<std::string>{"Before"});
      EXPECT_STREQ(app.settings.gameFolder, "E:\\Before\\");
      EXPECT_STREQ(app.settings.zipFolder, "");
    };
    // From a block of exactly the file's size, so that a sanitizer build
    // catches any read past the data...
    {
      ASSERT_EQ(Load(before, nullptr), 0x15000u);
      std::vector<unsigned char> exact(row.bytes.begin(), row.bytes.end());
      NameList list;
      uint32_t version = 1;
      check(ParseSettings(&app.settings, exact.data(), exact.size(), &list, &version), list);
      EXPECT_EQ(version, 0u);
    }
    // ...and from the disk: the file is left as it was, and no save
    // replaces it until a load reads a whole record again.
    ASSERT_EQ(Load(before, nullptr), 0x15000u);
    ASSERT_TRUE(WriteTestFile(CfgPath(), row.bytes));
    NameList list;
    uint32_t version = 1;
    check(LoadSettings(&app.settings, &list, &version), list);
    EXPECT_EQ(version, 0u);
    EXPECT_TRUE(app.settings.unreadable);
    EXPECT_TRUE(app.settings.damaged);
    EXPECT_TRUE(SettingsFileChangedOnDisk(app.settings)) << "the damaged file is looked at again next time";
    EXPECT_FALSE(SaveAppSettings());
    EXPECT_EQ(Saved(), row.bytes);
    ASSERT_TRUE(WriteTestFile(CfgPath(), before));
    EXPECT_EQ(LoadSettings(&app.settings, nullptr), kSettingsLoaded);
    EXPECT_FALSE(app.settings.unreadable);
    EXPECT_FALSE(app.settings.damaged);
    EXPECT_TRUE(SaveAppSettings());
  }
}

// Stored folders too long for the field are left open: the field stays
// empty and the rest of the file is read.
TEST_F(SettingsFile, OverlongFoldersArePassedOver) {
  const std::string header = HeaderBytes(0x15000, 0, 1, 0, 1);
  const std::string entries = Le32(2) + EntryBytes("One", 1, {"Meshes\\a.nif"}) + EntryBytes("Two", 2, {"a.esp"});
  NameList list;
  EXPECT_EQ(Load(header + Stored(std::string(256, 'g')) + Stored("D:\\Zips\\") + entries, &list), 0x15000u);
  EXPECT_STREQ(app.settings.gameFolder, "");
  EXPECT_STREQ(app.settings.zipFolder, "D:\\Zips\\");
  EXPECT_EQ(list.names, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(Load(header + Stored("C:\\Game\\") + Stored(std::string(300, 'z')) + entries, &list), 0x15000u);
  EXPECT_STREQ(app.settings.gameFolder, "C:\\Game\\");
  EXPECT_STREQ(app.settings.zipFolder, "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_FALSE(app.settings.unreadable);
}

TEST_F(SettingsFile, ForeignFileIsTreatedAsMissing) {
  std::string foreign = HeaderBytes(0x15000, 0, 1, 1, 1) + Stored("C:\\x\\") + Stored("") + Le32(1) +
                        EntryBytes("Mod", 1, {});
  foreign[3] = 'B';
  NameList list;
  EXPECT_EQ(Load(foreign, &list), 0u);
  EXPECT_EQ(HeaderHeld(), HeaderBytes(0x15000, 1));
  EXPECT_EQ(app.settings.registry.count, 0);
  EXPECT_TRUE(list.names.empty());
  EXPECT_STREQ(app.settings.gameFolder, "start game\\");
  EXPECT_EQ(Saved(), foreign);
}

TEST_F(SettingsFile, SaveThenLoadGivesEverythingBack) {
  // Reserved header bytes and every option come from a file read earlier.
  NameList ignored;
  ASSERT_EQ(Load(HeaderBytes(0x12000, 0, 1, 0, 1, 0x5A) + Stored("") + Stored("") + Le32(0), &ignored), 0x12000u);
  strcpy(app.settings.gameFolder, "C:\\J\xe9u\\");
  app.settings.zipFolder[0] = '\0';
  AddModWithFiles("Morrowind", 4000, {"Sound\\Fx\\a.wav", "Sound\\Cr\\b.wav"});
  AddModWithFiles("tree pack", 0xFFFFFFFFu, {"Meshes\\x\\\x80\xff.nif"});
  AddModWithFiles("No files", 0, {});
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i) many.push_back("Textures\\t" + std::to_string(i) + ".dds");
  ASSERT_TRUE(app.settings.registry.AddMod("Many"));
  for (const std::string& file : many) ASSERT_TRUE(app.settings.registry.AddFileToCurrent(file.c_str()));
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(app.settings.registry.AddMod(("mod " + std::to_string(i)).c_str()));
  const std::vector<std::string> names = Names();
  const std::string header = HeaderHeld();
  ASSERT_TRUE(SaveAppSettings());
  const std::string first = Saved();

  ResetAppState();
  strcpy(app.settings.settingsFolder, scratch.Path().c_str());
  NameList list;
  EXPECT_EQ(LoadAppSettings(&list), 0x15000u);
  EXPECT_EQ(HeaderHeld(), header);
  EXPECT_EQ(HeaderHeld(), HeaderBytes(0x15000, 0, 1, 0, 1, 0x5A));
  EXPECT_STREQ(app.settings.gameFolder, "C:\\J\xe9u\\");
  EXPECT_STREQ(app.settings.zipFolder, "");
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(app.settings.registry.current, -1);
  EXPECT_EQ(app.settings.registry.capacity, app.settings.registry.count);
  EXPECT_EQ(FilesOf(0), (std::vector<std::string>{"Sound\\Fx\\a.wav", "Sound\\Cr\\b.wav"}));
  EXPECT_EQ(FilesOf(1), std::vector<std::string>{"Meshes\\x\\\x80\xff.nif"});
  EXPECT_EQ(FilesOf(3), many);
  const uint32_t sizes[] = {4000, 0xFFFFFFFFu, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(app.settings.registry.items[i].totalSize, sizes[i]);
  for (int32_t i = 0; i < app.settings.registry.count; ++i) {
    EXPECT_EQ(app.settings.registry.items[i].fileCapacity, app.settings.registry.items[i].fileCount);
  }
  ASSERT_TRUE(SaveAppSettings());
  EXPECT_EQ(Saved(), first);
}

// The names of a load share one block (the file's own bytes for a load
// from disk, a copy for bytes parsed in memory). Every change of the
// registry afterwards mixes them with names of their own; under the
// sanitizers a name freed wrongly, or one left behind, fails this.
TEST_F(SettingsFile, LoadedNamesLiveThroughEveryChange) {
  const std::string bytes = HeaderBytes(0x15000, 1) + Stored("game\\") + Stored("") + Le32(3) +
                            EntryBytes("Alpha", 10, {"a.esp", "Meshes\\a.nif", "Textures\\a.dds"}) +
                            EntryBytes("Beta", 20, {"b.esp"}) + EntryBytes("", 0, {""});
  for (bool fromDisk : {true, false}) {
    SCOPED_TRACE(fromDisk ? "LoadSettings" : "ParseSettings");
    ResetAppState();
    strcpy(app.settings.settingsFolder, scratch.Path().c_str());
    NameList list;
    if (fromDisk) {
      ASSERT_EQ(Load(bytes, &list), 0x15000u);
    } else {
      ASSERT_EQ(ParseSettings(&app.settings, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &list),
                kSettingsLoaded);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", ""}));
    EXPECT_EQ(FilesOf(0), (std::vector<std::string>{"a.esp", "Meshes\\a.nif", "Textures\\a.dds"}));
    EXPECT_EQ(FilesOf(2), std::vector<std::string>{""});
    ASSERT_TRUE(app.settings.registry.SelectMod("Alpha"));
    ASSERT_TRUE(app.settings.registry.RenameCurrent("Alpha renamed"));
    app.settings.registry.TakeBackLastFile();
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Icons\\new.tga"));
    app.settings.registry.TakeBackLastFile();
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Icons\\kept.tga"));
    ASSERT_TRUE(app.settings.registry.SelectMod("Beta"));
    ASSERT_TRUE(app.settings.registry.ForgetCurrent());
    ASSERT_TRUE(app.settings.registry.AddMod("Gamma"));
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent("g.esp"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha renamed", "", "Gamma"}));
    EXPECT_EQ(FilesOf(0), (std::vector<std::string>{"a.esp", "Meshes\\a.nif", "Icons\\kept.tga"}));
    ASSERT_TRUE(SaveAppSettings());
    // A second load replaces the first one's block.
    ASSERT_EQ(LoadAppSettings(&list), 0x15000u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha renamed", "", "Gamma"}));
    EXPECT_EQ(FilesOf(2), std::vector<std::string>{"g.esp"});
  }
}

// Only the exact spellings "Morrowind", "Tribunal" and "Bloodmoon" are kept off the list, so nine
// stored entries give six names. "BLOODMOON" and "tribunal " with its trailing space are shown.
// The list is sorted without regard to case, while the registry keeps the order of the file.
TEST_F(SettingsFile, MasterEntriesStayOffTheListButOtherCasesShow) {
  std::string entries;
  const std::vector<std::string> stored = {"Zeta", "Morrowind", "morrowind", "Tribunal", "alpha",
                                           "BLOODMOON", "Bloodmoon", "Beta", "tribunal "};
  for (const std::string& name : stored) entries += EntryBytes(name, 1, {});
  NameList list;
  Load(HeaderBytes(0x15000, 1) + Stored("") + Stored("") + Le32(static_cast<uint32_t>(stored.size())) + entries,
       &list);
  EXPECT_EQ(Names(), stored);
  EXPECT_EQ(list.names, (std::vector<std::string>{"alpha", "Beta", "BLOODMOON", "morrowind", "tribunal ", "Zeta"}));
}

TEST_F(SettingsFile, FailedSaveLeavesTheOldFileWhole) {
  AddModWithFiles("Old", 1, {"old.esp"});
  ASSERT_TRUE(SaveAppSettings());
  const std::string old = Saved();
  AddModWithFiles("New", 2, {"new.esp"});

  // The file cannot be replaced: a folder stands in its place. The
  // temporary file made for it goes again.
  ScratchFolder blocked;
  strcpy(app.settings.settingsFolder, blocked.Path().c_str());
  ASSERT_TRUE(WriteTestFile(blocked.At("Kelva.cfg/keep"), "x"));
  EXPECT_FALSE(SaveAppSettings());
  EXPECT_TRUE(TestPathExists(blocked.At("Kelva.cfg/keep")));
  EXPECT_FALSE(TestPathExists(blocked.At("Kelva.new")));

  // No temporary file can be made (a folder in its place) and there is no
  // file to write in place: nothing is written.
  ScratchFolder neither;
  strcpy(app.settings.settingsFolder, neither.Path().c_str());
  ASSERT_TRUE(WriteTestFile(neither.At("Kelva.new/keep"), "x"));
  EXPECT_FALSE(SaveAppSettings());
  EXPECT_FALSE(TestPathExists(neither.At("Kelva.cfg")));
  EXPECT_TRUE(TestPathExists(neither.At("Kelva.new/keep")));
  strcpy(app.settings.settingsFolder, scratch.Path().c_str());
  EXPECT_EQ(Saved(), old);
}

TEST_F(SettingsFile, WithoutRoomForATemporaryFileTheFileIsWrittenInPlace) {
  AddModWithFiles("Old", 1, {"a much longer file name than the next content has.esp"});
  ASSERT_TRUE(SaveAppSettings());
  app.settings.registry.Clear();
  AddModWithFiles("New", 2, {"new.esp"});
  std::string expected;
  SerializeSettings(app.settings, &expected);
  std::string old = Saved();
  ASSERT_TRUE(WriteTestFile(scratch.At("Kelva.new/keep"), "x"));
#ifdef _WIN32
  // A folder in the temporary file's place denies access, as a folder
  // that takes no new file does.
  EXPECT_TRUE(SaveAppSettings());
  // Shorter than before: the old tail is cut off.
  EXPECT_EQ(Saved(), expected);
  EXPECT_FALSE(SettingsFileChangedOnDisk(app.settings));
#else
  // Here it is EISDIR, no refusal for permission: the file is not written
  // in place (that case is in the POSIX tests).
  EXPECT_FALSE(SaveAppSettings());
  EXPECT_EQ(Saved(), old);
#endif
}

TEST_F(SettingsFile, PathTooLongIsRefused) {
  std::string folder = scratch.Path() + std::string(255 - scratch.Path().size() - 8, 'x');
  strcpy(app.settings.settingsFolder, folder.c_str());
  char path[256];
  EXPECT_FALSE(SettingsFilePath(app.settings.settingsFolder, path, sizeof path));
  EXPECT_FALSE(SaveAppSettings());
  NameList list;
  EXPECT_EQ(LoadAppSettings(&list), 0u);

  folder.pop_back();
  strcpy(app.settings.settingsFolder, folder.c_str());
  EXPECT_TRUE(SettingsFilePath(app.settings.settingsFolder, path, sizeof path));
  EXPECT_EQ(strlen(path), 255u);
}

}  // namespace
