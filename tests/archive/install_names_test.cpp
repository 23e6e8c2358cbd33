// What an install places by name: every file under the folders the game
// and its extenders read, content and archive files at the top, never what
// packing tools leave; and a modern mod installed whole, its documents left
// out and listed.
#include "archive/install_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "archive/rar_builder.h"
#include "archive/zip_builder.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

TEST(InstallNames, TheRulesByName) {
  struct Case {
    const char* name;
    bool placed;     // where it lies, below Data Files
    bool looks;      // like a file for the game, wherever it lies
    bool leftover;   // by a packing tool
  } cases[] = {
      {"Meshes/a.nif", true, true, false},
      {"meshes\\x\\a.NIF", true, true, false},
      {"MWSE/mods/lanterns/main.lua", true, true, false},
      {"mwse/mods/lanterns/config.json", true, true, false},
      {"Scripts/x.lua", true, true, false},
      {"scripts/x.omwscripts", true, true, false},
      {"L10n/Lanterns/en.yaml", true, true, false},
      {"Fonts/magic_cards.fnt", true, true, false},
      {"Video/intro.bik", true, true, false},
      {"Music/Explore/track.mp3", true, true, false},
      {"Splash/splash_a.tga", true, true, false},
      {"BookArt/map.dds", true, true, false},
      {"Shaders/XEshaders/bloom.fx", true, true, false},
      {"distantland/statics/usage.data", true, true, false},
      {"Lanterns.esp", true, true, false},
      {"Lanterns.ESM", true, true, false},
      {"Lanterns.bsa", true, true, false},
      {"Lanterns.omwaddon", true, true, false},
      {"Lanterns.omwgame", true, true, false},
      {"Lanterns.omwscripts", true, true, false},
      // At the top, only content and archive files.
      {"t.dds", false, true, false},
      {"readme.txt", false, false, false},
      {"Docs/readme.txt", false, false, false},
      {"Screenshots/shot.png", false, false, false},
      {"Optional/Meshes/a.nif", false, true, false},
      {"Mod/Scripts/x.lua", false, true, false},
      {"Meshes/", false, false, false},
      {"Meshes", false, false, false},
      {"Meshesx/a.nif", false, true, false},
      {"MeshesX/readme.txt", false, false, false},
      // What packing tools leave, in any folder.
      {"__MACOSX/Meshes/._a.nif", false, true, true},
      {"Mod/__macosx/x", false, false, true},
      {"Meshes/._a.nif", true, true, true},
      {"Textures/.DS_Store", true, true, true},
      {"Textures/thumbs.db", true, true, true},
      {"Desktop.ini", false, false, true},
      {"Meshes/.hidden.nif", true, true, false},
      {"Textures/_a.dds", true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlacedWhereItLies(c.name), c.placed) << c.name;
    EXPECT_EQ(LooksLikeGameFile(c.name), c.looks) << c.name;
    EXPECT_EQ(IsPackingLeftover(c.name), c.leftover) << c.name;
  }
}

std::vector<ZipEntryPlan> ScriptMod() {
  return {
      {"Lua Lanterns/", ""},
      {"Lua Lanterns/MWSE/mods/lanterns/main.lua", "return {}"},
      {"Lua Lanterns/mwse/mods/lanterns/config.json", "{}"},
      {"Lua Lanterns/Meshes/l.nif", "mesh"},
      {"Lua Lanterns/Fonts/lanterns.fnt", "font"},
      {"Lua Lanterns/Video/lanterns.bik", "video"},
      {"Lua Lanterns/Lanterns.bsa", "archive"},
      {"Lua Lanterns/Lanterns.omwaddon", "addon"},
      {"Lua Lanterns/Lanterns.omwscripts", "scripts"},
      {"Lua Lanterns/readme.txt", "read me"},
      {"Lua Lanterns/Docs/screenshot.png", "png"},
      {"Lua Lanterns/Docs/preview.bmp", "bmp"},
      {"Lua Lanterns/.DS_Store", "finder"},
      {"Lua Lanterns/Meshes/._l.nif", "fork"},
      {"__MACOSX/Lua Lanterns/._readme.txt", "fork"},
      {"__MACOSX/Lua Lanterns/Meshes/._l.nif", "fork"},
  };
}

// A script mod as a mod site serves it: wrapped once, with its docs and
// what the packing tool left. Every file for the game lands and is
// recorded; the rest is listed as left out, the leftovers not even that.
TEST(InstallNames, AScriptModInstallsWhole) {
  DataFilesFixture game;
  std::string zip = game.WriteOutside("Lua Lanterns.zip", BuildZip(ScriptMod()));
  InstallReport report;
  ASSERT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "Lua Lanterns", &report), kInstallDone);
  Names recorded = {"MWSE\\mods\\lanterns\\main.lua", "mwse\\mods\\lanterns\\config.json", "Meshes\\l.nif",
                    "Fonts\\lanterns.fnt",          "Video\\lanterns.bik",                "Lanterns.bsa",
                    "Lanterns.omwaddon",            "Lanterns.omwscripts"};
  EXPECT_EQ(RecordedFiles(), recorded);
  EXPECT_EQ(FilesBelow(game.Data("")).size(), recorded.size());
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(game.Data("MWSE/mods/lanterns/main.lua"), &bytes));
  EXPECT_EQ(bytes, "return {}");
  EXPECT_EQ(report.leftOut, (Names{"Lua Lanterns/readme.txt", "Lua Lanterns/Docs/screenshot.png",
                                   "Lua Lanterns/Docs/preview.bmp"}));
  EXPECT_TRUE(report.skipped.empty());

  // The same files as a RAR: the same install.
  DataFilesFixture other;
  RarPlan rar;
  rar.version = kRar5;
  for (const ZipEntryPlan& entry : ScriptMod()) {
    if (entry.name.back() != '/') rar.entries.push_back({entry.name, entry.data});
  }
  std::string path = other.WriteOutside("Lua Lanterns.rar", BuildRar(rar));
  InstallReport rarReport;
  ASSERT_EQ(InstallArchive(AppWorkspace(), path.c_str(), "Lua Lanterns", &rarReport), kInstallDone);
  EXPECT_EQ(RecordedFiles(), recorded);
  EXPECT_EQ(rarReport.leftOut, report.leftOut);
}

// Documents alone, with or without what packing tools leave, make no mod.
TEST(InstallNames, DocumentsAloneAreNothingToInstall) {
  DataFilesFixture game;
  std::string zip = game.WriteOutside(
      "Docs.zip", BuildZip({{"Docs/readme.txt", "r"}, {"Docs/shot.png", "p"}, {"__MACOSX/Docs/._shot.png", "f"},
                            {"Thumbs.db", "t"}}));
  InstallReport report;
  EXPECT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "Docs", &report), kInstallNoFiles);
  EXPECT_EQ(report.leftOut, (Names{"Docs/readme.txt", "Docs/shot.png"}));
  EXPECT_EQ(app.settings.registry.count, 0);
  EXPECT_EQ(FilesBelow(game.Data("")), Names{});
}

}  // namespace
