// Archives of options: which shapes are one, and installing the options
// chosen, in the order given, each from its own top.
#include "archive/archive_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "archive/rar_builder.h"
#include "archive/zip_builder.h"
#include "platform/ascii_case.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Gives each name the same one-byte content, because only the names decide what counts as an
// option. The listing must return true even for an archive without options, so the cases that
// expect an empty list still prove that the archive was read.
std::vector<std::string> OptionsOf(const Names& names) {
  std::vector<ZipEntryPlan> entries;
  for (const std::string& name : names) entries.push_back({name, "x"});
  DataFilesFixture game;
  std::string zip = game.WriteOutside("options.zip", BuildZip(entries));
  std::vector<std::string> options;
  InstallReport report;
  EXPECT_TRUE(ListArchiveOptions(zip.c_str(), &options, &report));
  return options;
}

TEST(ArchiveOptions, WhichShapesHoldOptions) {
  struct Case {
    const char* what;
    Names entries;
    Names options;
  } cases[] = {
      {"numbered folders of game folders and plugins, in name order",
       {"02 Tamriel_Data Patch/Patch.esp", "00 Core/Meshes/a.nif", "00 Core/Core.esp", "01 MWSE Addons/MWSE/x.lua",
        "readme.txt"},
       {"00 Core", "01 MWSE Addons", "02 Tamriel_Data Patch"}},
      {"names without numbers, one folder around them all, a Data Files folder inside",
       {"Pack/Main Files/Data Files/Textures/t.dds", "Pack/Hi-Res/textures/t.dds", "Pack/readme.txt"},
       {"Hi-Res", "Main Files"}},
      {"told apart from the case of their letters", {"Core/Meshes/a.nif", "CORE/Textures/t.dds", "Extra/x.esp"},
       {"Core", "Extra"}},
      {"a folder of documents is no option", {"00 Core/Meshes/a.nif", "01 Extra/x.esp", "Docs/readme.txt"},
       {"00 Core", "01 Extra"}},
      {"packing leftovers are no option", {"00 Core/Meshes/a.nif", "__MACOSX/00 Core/Meshes/._a.nif"}, {}},
      {"one folder alone is a wrapper", {"00 Core/Meshes/a.nif", "00 Core/x.esp"}, {}},
      {"a plugin at the top: no options", {"Mod.esp", "00 Core/Meshes/a.nif", "01 Extra/Meshes/b.nif"}, {}},
      {"a game folder at the top: no options", {"Meshes/m.nif", "00 Core/Meshes/a.nif", "01 Extra/b.esp"}, {}},
      {"folders that hold no game folder of their own", {"A/x/a.nif", "B/y/b.nif"}, {}},
      {"a game folder deeper down is not the option's own", {"A/x/Meshes/a.nif", "B/Meshes/b.nif"}, {}},
  };
  // The first case puts "02 Tamriel_Data Patch" ahead of "00 Core" in the archive, so the expected
  // order can only come from sorting by name. "Core" and "CORE" fold into one option, kept under
  // the spelling of the first entry.
  for (const Case& c : cases) EXPECT_EQ(OptionsOf(c.entries), c.options) << c.what;
}

// All three options sit in one wrapper folder and hold the same glass file, spelled "GLASS.dds" in
// 01 Hi-Res and with its own content in each, so the bytes on disk tell which option won. 02 Patch
// adds a Data Files layer that must be stripped, and the two readmes must never be placed.
std::vector<ZipEntryPlan> OptionsMod() {
  return {
      {"Lanterns/00 Core/Meshes/lantern.nif", "core lantern"},
      {"Lanterns/00 Core/Textures/glass.dds", "core glass"},
      {"Lanterns/00 Core/Lanterns.esp", "core plugin"},
      {"Lanterns/00 Core/readme.txt", "core readme"},
      {"Lanterns/01 Hi-Res/Textures/GLASS.dds", "hi-res glass"},
      {"Lanterns/01 Hi-Res/Textures/frame.dds", "hi-res frame"},
      {"Lanterns/02 Patch/Data Files/Lanterns Patch.esp", "patch plugin"},
      {"Lanterns/02 Patch/Data Files/Textures/glass.dds", "patch glass"},
      {"Lanterns/readme.txt", "read me"},
  };
}

// The bytes of the file below Data Files that the name finds, in any case.
std::string Content(const DataFilesFixture& game, const std::string& relative) {
  // Compares folded names, since the winning option decides whether the disk holds "GLASS.dds" or
  // "glass.dds". The first match is returned, so a leftover under the other spelling shows up only
  // in the caller's count of files.
  for (const std::string& name : FilesBelow(game.Data(""))) {
    std::string bytes;
    if (FoldedText(name) == FoldedText(relative) && ReadTestFile(game.Data(name), &bytes)) return bytes;
  }
  // Equals none of the expected contents, so a missing file fails the comparison with a readable
  // message.
  return "(missing)";
}

// Each option from its own top, in the order given: a later option's file
// takes the place of an earlier one's without a question, recorded once,
// under the spelling of the option that placed it.
TEST(ArchiveOptions, TheChosenInstallInTheOrderGiven) {
  // The order of the chosen names decides only who wins a shared file; the record follows the
  // archive's own order. With "01 hi-res" then "00 CORE", the core glass wins and stays between
  // lantern.nif and Lanterns.esp, while frame.dds comes last although its option was named first.
  // That case also shows that option names match in any letter case.
  struct Case {
    Names chosen;
    Names recorded;
    const char* glass;  // what ends at Textures/glass.dds
  } cases[] = {
      {{"00 Core"}, {"Meshes\\lantern.nif", "Textures\\glass.dds", "Lanterns.esp"}, "core glass"},
      {{"00 Core", "01 Hi-Res"},
       {"Meshes\\lantern.nif", "Lanterns.esp", "Textures\\GLASS.dds", "Textures\\frame.dds"},
       "hi-res glass"},
      {{"01 hi-res", "00 CORE"},
       {"Meshes\\lantern.nif", "Textures\\glass.dds", "Lanterns.esp", "Textures\\frame.dds"},
       "core glass"},
      {{"00 Core", "01 Hi-Res", "02 Patch"},
       {"Meshes\\lantern.nif", "Lanterns.esp", "Textures\\frame.dds", "Lanterns Patch.esp", "Textures\\glass.dds"},
       "patch glass"},
      {{"02 Patch"}, {"Lanterns Patch.esp", "Textures\\glass.dds"}, "patch glass"},
  };
  for (bool rar : {false, true}) {
    for (const Case& c : cases) {
      DataFilesFixture game;
      // Answers "keep" if asked, so a wrongly raised question would also leave the earlier
      // option's glass in place.
      KeepOrReplaceAnswer prompt(0);
      std::string path;
      if (rar) {
        RarPlan plan;
        plan.version = kRar5;
        for (const ZipEntryPlan& entry : OptionsMod()) plan.entries.push_back({entry.name, entry.data});
        path = game.WriteOutside("Lanterns.rar", BuildRar(plan));
      } else {
        path = game.WriteOutside("Lanterns.zip", BuildZip(OptionsMod()));
      }
      std::string what = std::string(rar ? "RAR: " : "zip: ") + c.chosen[0] + " and " +
                         std::to_string(c.chosen.size() - 1) + " more";
      InstallReport report;
      ASSERT_EQ(InstallArchive(AppWorkspace(), path.c_str(), "Lanterns", &report, c.chosen), kInstallDone) << what;
      EXPECT_EQ(RecordedFiles(), c.recorded) << what;
      // A file left on disk under both spellings of glass.dds would make this count one too high.
      EXPECT_EQ(FilesBelow(game.Data("")).size(), c.recorded.size()) << what;
      EXPECT_EQ(Content(game, "Textures/glass.dds"), c.glass) << what;
      EXPECT_EQ(prompt.asked, 0) << what;
      // An earlier option's file that a later one replaces is not a skip, unlike a file named
      // twice in an archive without options.
      EXPECT_TRUE(report.skipped.empty()) << what;
      EXPECT_FALSE(TestPathExists(game.Data("00 Core"))) << what;
      EXPECT_FALSE(TestPathExists(game.Data("readme.txt"))) << what;
    }
  }
}

// Without an option, or with one that is not there, nothing is written and
// no mod is added; the report names the options.
TEST(ArchiveOptions, MissingOrUnknownOptionsInstallNothing) {
  // One unknown name refuses the whole choice, even beside the valid "00 Core". The wrapper folder
  // "Lanterns" is not an option either.
  const struct {
    Names chosen;
    InstallOutcome outcome;
    const char* notThere;
  } cases[] = {
      {{}, kInstallNeedsOption, ""},
      {{"00 Core", "03 Missing"}, kInstallNoSuchOption, "03 Missing"},
      {{"Lanterns"}, kInstallNoSuchOption, "Lanterns"},
  };
  for (const auto& c : cases) {
    DataFilesFixture game;
    std::string zip = game.WriteOutside("Lanterns.zip", BuildZip(OptionsMod()));
    InstallReport report;
    EXPECT_EQ(InstallArchive(AppWorkspace(), zip.c_str(), "Lanterns", &report, c.chosen), c.outcome);
    EXPECT_EQ(report.options, (Names{"00 Core", "01 Hi-Res", "02 Patch"}));
    EXPECT_EQ(report.optionNotThere, c.notThere);
    EXPECT_EQ(app.settings.registry.count, 0);
    EXPECT_EQ(FilesBelow(game.Data("")), Names{});
  }
  // An option asked of an archive that has none.
  DataFilesFixture game;
  // Naming an option here gives "no such option" with an empty list, so a caller can tell it from
  // an archive that does offer options.
  std::string plain = game.WriteOutside("Plain.zip", BuildZip({{"Meshes/a.nif", "a"}}));
  InstallReport report;
  EXPECT_EQ(InstallArchive(AppWorkspace(), plain.c_str(), "Plain", &report, {"00 Core"}), kInstallNoSuchOption);
  EXPECT_TRUE(report.options.empty());
  EXPECT_EQ(FilesBelow(game.Data("")), Names{});
}

}  // namespace
