// Native kelvactl on a record the Windows programs share under Wine: the
// stored paths read as Wine maps them, the names kept in the ANSI code page
// and shown, given and written on the disk in UTF-8.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/zip_builder.h"
#include "support/kelvactl_game.h"
#include "support/kelvactl_run.h"
#include "support/scratch_folder.h"
#include "support/settings_bytes.h"

namespace {

// "Z:\a\b\" for the folder "/a/b/": where the Windows programs under Wine
// find it.
std::string UnderZ(const std::string& folder) {
  std::string windows = "Z:" + folder;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

// An environment variable set for the programs a test runs, and put back.
struct Environment {
  Environment(const char* variable, const std::string& value) : name(variable) {
    const char* before = getenv(name);
    had = before != nullptr;
    if (had) saved = before;
    setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    if (had) {
      setenv(name, saved.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  const char* name;
  bool had;
  std::string saved;
};

const char kCafe[] = "Rock & Roll Caf\xc3\xa9";  // UTF-8, as typed
const char kCafeKept[] = "Rock & Roll Caf\xe9";   // code page 1252, as kept

// A record as the window under Wine writes it: the game folder behind a
// drive letter, a mod whose name and files have accents.
std::string WindowRecord(const std::string& gameFolder) {
  return HeaderBytes(0x15000, 0) + Stored(gameFolder) + Stored("") + Le32(1) +
         EntryBytes(kCafeKept, 10, {"Textures\\cr\xe8me.dds", "Meshes\\Caf\xe9\\x.nif"});
}

TEST(KelvactlNames, WhatTheWindowRecordedUnderWineIsListedShownAndRemoved) {
  ScratchFolder scratch;
  ASSERT_TRUE(WriteTestFile(scratch.At("game/Data Files/Textures/cr\xc3\xa8me.dds"), "creme"));
  ASSERT_TRUE(WriteTestFile(scratch.At("game/Data Files/Meshes/Caf\xc3\xa9/x.nif"), "mesh"));
  ASSERT_TRUE(WriteTestFile(scratch.At("Kelva.cfg"), WindowRecord(UnderZ(scratch.At("game/")))));
  ProgramRun run = RunKelvactlOn(scratch.Path(), {"list"});
  EXPECT_EQ(run.out, std::string(kCafe) + "\t10 Bytes\n");
  run = RunKelvactlOn(scratch.Path(), {"info", kCafe});
  EXPECT_EQ(run.out, "Meshes\\Caf\xc3\xa9\\x.nif\nTextures\\cr\xc3\xa8me.dds\n");
  run = RunKelvactlOn(scratch.Path(), {"remove", kCafe, "--yes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "removed " + std::string(kCafe) + "\n");
  EXPECT_FALSE(TestPathExists(scratch.At("game/Data Files/Textures/cr\xc3\xa8me.dds")));
  EXPECT_FALSE(TestPathExists(scratch.At("game/Data Files/Meshes/Caf\xc3\xa9")));
  EXPECT_EQ(RunKelvactlOn(scratch.Path(), {"list"}).out, "");
}

TEST(KelvactlNames, OtherDrivesLeadThroughTheWinePrefix) {
  ScratchFolder scratch;
  ASSERT_TRUE(WriteTestFile(scratch.At("prefix/drive_c/Games/MW/Data Files/Textures/cr\xc3\xa8me.dds"), "c"));
  ASSERT_TRUE(WriteTestFile(scratch.At("prefix/drive_c/Games/MW/Data Files/Meshes/Caf\xc3\xa9/x.nif"), "m"));
  ASSERT_TRUE(WriteTestFile(scratch.At("prefix/dosdevices/placeholder"), ""));
  ASSERT_TRUE(WriteTestFile(scratch.At("other/dosdevices/placeholder"), ""));
  ASSERT_EQ(symlink("../drive_c", scratch.At("prefix/dosdevices/c:").c_str()), 0);
  ASSERT_TRUE(WriteTestFile(scratch.At("Kelva.cfg"), WindowRecord("C:\\Games\\MW\\")));
  {
    // A prefix without that drive: nothing could be removed, so nothing is.
    Environment prefix("WINEPREFIX", scratch.At("other"));
    ProgramRun run = RunKelvactlOn(scratch.Path(), {"remove", kCafe, "--yes"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kelvactl: the Data Files folder C:\\Games\\MW\\Data Files\\ is not there (looked for at " +
                           scratch.At("other/dosdevices/c:/Games/MW/Data Files/") + "); nothing was changed\n");
    EXPECT_EQ(RunKelvactlOn(scratch.Path(), {"list"}).out, std::string(kCafe) + "\t10 Bytes\n");
  }
  Environment prefix("WINEPREFIX", scratch.At("prefix"));
  ProgramRun run = RunKelvactlOn(scratch.Path(), {"remove", kCafe, "--yes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(TestPathExists(scratch.At("prefix/drive_c/Games/MW/Data Files/Textures/cr\xc3\xa8me.dds")));
  EXPECT_FALSE(TestPathExists(scratch.At("prefix/drive_c/Games/MW/Data Files/Meshes")));
}

// What native kelvactl records, the Windows programs read back: folders
// behind Z:, names in the code page.
TEST(KelvactlNames, NativeChangesKeepTheRecordInTheWindowsForm) {
  KelvactlGame k;
  std::string cfg;
  ASSERT_TRUE(ReadTestFile(k.settings + "/Kelva.cfg", &cfg));
  EXPECT_NE(cfg.find(Stored(UnderZ(k.game.scratch.At("game/")))), std::string::npos);

  ZipEntryPlan creme{"Textures/cr\xc3\xa8me.dds", "creme"};
  creme.utf8Name = true;
  std::string zip = k.game.WriteOutside("Caf\xc3\xa9 Mod.zip", BuildZip({creme, {"Meshes/Caf\xe9/x.nif", "mesh"}}));
  ProgramRun run = k.Run({"install", zip});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "installed Caf\xc3\xa9 Mod: 2 files, 9 Bytes\n");
  ASSERT_TRUE(ReadTestFile(k.settings + "/Kelva.cfg", &cfg));
  EXPECT_NE(cfg.find(EntryBytes("Caf\xe9 Mod", 9, {"Textures\\cr\xe8me.dds", "Meshes\\Caf\xe9\\x.nif"})),
            std::string::npos);
  EXPECT_TRUE(TestPathExists(k.game.Data("Textures/cr\xc3\xa8me.dds")));
  EXPECT_TRUE(TestPathExists(k.game.Data("Meshes/Caf\xc3\xa9/x.nif")));

  // Relative folders are taken from the current one.
  ASSERT_TRUE(WriteTestFile(k.game.scratch.At("Zips/placeholder"), ""));
  ASSERT_EQ(RunKelvactl({"--settings-dir", k.settings, "settings", "--zip-folder", "Zips/./x/.."},
                        k.game.scratch.Path()).exitCode, 0);
  EXPECT_NE(k.Run({"settings"}).out.find("zipFolder        " + UnderZ(k.game.scratch.At("Zips\\")) + "\n"),
            std::string::npos);
}

TEST(KelvactlNames, TheCodePageIsGivenOrTakenFromTheEnvironment) {
  ScratchFolder scratch;
  ASSERT_TRUE(WriteTestFile(scratch.At("game/Data Files/placeholder"), ""));
  const std::string cyrillicKept = "\xca\xee\xf2";           // in code page 1251
  const std::string cyrillic = "\xd0\x9a\xd0\xbe\xd1\x82";  // the same in UTF-8
  ASSERT_TRUE(WriteTestFile(scratch.At("Kelva.cfg"), HeaderBytes(0x15000, 0) + Stored(UnderZ(scratch.At("game/"))) +
                                                         Stored("") + Le32(1) + EntryBytes(cyrillicKept, 3, {})));
  EXPECT_EQ(RunKelvactlOn(scratch.Path(), {"list"}).out, "\xc3\x8a\xc3\xae\xc3\xb2\t3 Bytes\n");  // as 1252
  EXPECT_EQ(RunKelvactl({"--codepage", "1251", "--settings-dir", scratch.Path(), "list"}).out,
            cyrillic + "\t3 Bytes\n");
  {
    Environment codePage("KELVANE_CODEPAGE", "1251");
    EXPECT_EQ(RunKelvactlOn(scratch.Path(), {"info", cyrillic}).exitCode, 0);
    EXPECT_EQ(RunKelvactl({"--codepage", "1252", "--settings-dir", scratch.Path(), "list"}).out,
              "\xc3\x8a\xc3\xae\xc3\xb2\t3 Bytes\n");
  }
  // A name the code page cannot hold is refused as given.
  ProgramRun run = RunKelvactlOn(scratch.Path(), {"info", cyrillic});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kelvactl: '" + cyrillic + "' has a character that code page 1252 cannot hold\n");
  for (const char* unknown : {"932", "65001", "x", ""}) {
    run = RunKelvactl({"--codepage", unknown, "--settings-dir", scratch.Path(), "list"});
    EXPECT_EQ(run.exitCode, 2) << unknown;
    EXPECT_EQ(run.err, "kelvactl: the code page '" + std::string(unknown) +
                           "' has no table here; the code pages are 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, "
                           "1257 and 1258\n");
  }
}

}  // namespace
