// Archives whose files sit under folders of their own: which folders are
// dropped, and the question asked when nothing would land where the game
// reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "support/data_files_fixture.h"
#include "archive/install_archive.h"
#include "archive/zip_builder.h"
#include "platform/prompts.h"

namespace {

using Names = std::vector<std::string>;

struct YesNoAnswer {
  bool answer;
  int asked = 0;
  std::string text, caption;
};

bool Answer(void* context, const char* text, const char* caption) {
  YesNoAnswer* self = static_cast<YesNoAnswer*>(context);
  ++self->asked;
  self->text = text;
  self->caption = caption;
  return self->answer;
}

TEST(WrappedArchive, EachShapeLandsWhereTheGameReads) {
  struct Case {
    const char* what;
    Names entries;
    bool answer;
    bool asks;
    Names recorded;  // empty with `asks` and No: nothing installed
  } cases[] = {
      {"one folder over Data Files",
       {"Better Lanterns/Data Files/Meshes/a.nif", "Better Lanterns/Data Files/Lanterns.esp", "Better Lanterns/"},
       false, false, {"Meshes\\a.nif", "Lanterns.esp"}},
      {"one folder over the game's folders, a readme beside it",
       {"Better Lanterns/Meshes/a.nif", "Better Lanterns\\Textures\\t.dds", "readme.txt"},
       false, false, {"Meshes\\a.nif", "Textures\\t.dds"}},
      {"two folders, told apart from the case of their letters",
       {"Pack v2/Better Lanterns/Meshes/a.nif", "PACK V2/better lanterns/Lanterns.esp"},
       false, false, {"Meshes\\a.nif", "Lanterns.esp"}},
      {"three folders at most: the fourth stays, and the user is asked",
       {"a/b/c/d/Meshes/x.nif", "a/b/c/d/Textures/x.dds"}, false, true, {}},
      {"the same, answered Yes", {"a/b/c/d/Meshes/x.nif"}, true, true, {"d\\Meshes\\x.nif"}},
      {"the game's own folder is no wrapper", {"Meshes/a.nif", "Meshes/b.nif"}, false, false,
       {"Meshes\\a.nif", "Meshes\\b.nif"}},
      {"Data Files is no wrapper", {"Data Files/Fonts/f.tga"}, false, false, {"Fonts\\f.tga"}},
      {"a file at the top: nothing shared", {"Wrap/Meshes/a.nif", "Mod.esp"}, false, false,
       {"Wrap\\Meshes\\a.nif", "Mod.esp"}},
      {"two different folders, none the game reads", {"A/Meshes/a.nif", "B/Meshes/b.nif"}, false, true, {}},
      {"the common additions are the game's too", {"MWSE/lua/x.esp", "Distantland/statics/y.nif"}, false, false,
       {"MWSE\\lua\\x.esp", "Distantland\\statics\\y.nif"}},
      {"a parent folder is never dropped", {"../Meshes/a.nif"}, false, false, {}},
  };
  for (const Case& c : cases) {
    DataFilesFixture game;
    YesNoAnswer answer;
    answer.answer = c.answer;
    PromptHandlers handlers = {};
    handlers.yesNo = Answer;
    handlers.context = &answer;
    InstallPromptHandlers(&handlers);
    std::vector<ZipEntryPlan> entries;
    for (const std::string& name : c.entries) entries.push_back({name, "bytes of " + name});
    std::string zip = game.WriteOutside("wrapped.zip", BuildZip(entries));
    InstallReport report;
    InstallOutcome outcome = InstallArchive(AppWorkspace(), zip.c_str(), "Wrapped", &report);
    EXPECT_EQ(answer.asked, c.asks ? 1 : 0) << c.what;
    if (c.asks && !c.answer) {
      EXPECT_EQ(outcome, kInstallDeclined) << c.what;
      EXPECT_EQ(app.settings.registry.count, 0) << c.what;
      EXPECT_EQ(FilesBelow(game.Data("")), Names{}) << c.what;
    } else if (c.recorded.empty()) {
      // Nothing could be installed, and what was left out is said.
      EXPECT_EQ(outcome, kInstallNothingInstalled) << c.what;
      EXPECT_EQ(report.skipped.size(), c.entries.size()) << c.what;
      EXPECT_EQ(FilesBelow(game.Data("")), Names{}) << c.what;
    } else {
      EXPECT_EQ(outcome, kInstallDone) << c.what;
      EXPECT_EQ(RecordedFiles(), c.recorded) << c.what;
    }
    if (c.asks) {
      EXPECT_EQ(answer.caption, "Install");
      EXPECT_EQ(answer.text,
                "None of the files of this archive is in a folder the game reads, such as Meshes or Textures. "
                "Install it anyway?");
    }
    InstallPromptHandlers(nullptr);
  }
}

}  // namespace
