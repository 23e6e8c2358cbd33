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

// The reply to give goes in through answer; the rest records what was asked. Only the last text
// and caption are kept, with asked telling how many there were. answer has no default and must be
// set before use.
struct YesNoAnswer {
  bool answer;
  int asked = 0;
  std::string text, caption;
};

// A plain function, as the handler table takes a function pointer; the context leads back to the
// YesNoAnswer of the running case. The texts are copied into strings, so they can be checked after
// the install is over.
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
    // What the user would reply. It is false in each case where no question is expected, so a
    // question asked by mistake would also turn the install into a declined one.
    bool answer;
    bool asks;
    InstallOutcome outcome;
    // In the order of the entries, with backslashes and with the letters' case as the archive has
    // it. For a/b/c/d/Meshes/x.nif the folders a, b and c are dropped, which leaves
    // d\Meshes\x.nif.
    Names recorded;
  } cases[] = {
      {"one folder over Data Files",
       {"Better Lanterns/Data Files/Meshes/a.nif", "Better Lanterns/Data Files/Lanterns.esp", "Better Lanterns/"},
       false, false, kInstallDone, {"Meshes\\a.nif", "Lanterns.esp"}},
      {"one folder over the game's folders, a readme beside it",
       {"Better Lanterns/Meshes/a.nif", "Better Lanterns\\Textures\\t.dds", "readme.txt"},
       false, false, kInstallDone, {"Meshes\\a.nif", "Textures\\t.dds"}},
      {"two folders, told apart from the case of their letters",
       {"Pack v2/Better Lanterns/Meshes/a.nif", "PACK V2/better lanterns/Lanterns.esp"},
       false, false, kInstallDone, {"Meshes\\a.nif", "Lanterns.esp"}},
      {"a script mod's folder: every file under it, whatever its suffix",
       {"Lua Lanterns/MWSE/mods/lanterns/main.lua", "Lua Lanterns/mwse/mods/lanterns/config.json",
        "Lua Lanterns/readme.md"},
       false, false, kInstallDone,
       {"MWSE\\mods\\lanterns\\main.lua", "mwse\\mods\\lanterns\\config.json"}},
      {"what packing tools leave neither wraps nor is placed",
       {"__MACOSX/Lanterns/Meshes/._a.nif", "Lanterns/Meshes/a.nif", "Lanterns/Meshes/._a.nif",
        "Lanterns/.DS_Store", "Thumbs.db", "Lanterns/Textures/desktop.ini", "Lanterns/Textures/t.dds"},
       false, false, kInstallDone, {"Meshes\\a.nif", "Textures\\t.dds"}},
      {"three folders at most: the fourth stays, and the user is asked",
       {"a/b/c/d/Meshes/x.nif", "a/b/c/d/Textures/x.dds"}, false, true, kInstallDeclined, {}},
      {"the same, answered Yes", {"a/b/c/d/Meshes/x.nif"}, true, true, kInstallDone, {"d\\Meshes\\x.nif"}},
      {"a texture at the top is read by nothing: asked too", {"t.dds", "readme.txt"}, true, true, kInstallDone,
       {"t.dds"}},
      {"the game's own folder is no wrapper", {"Meshes/a.nif", "Meshes/b.nif"}, false, false, kInstallDone,
       {"Meshes\\a.nif", "Meshes\\b.nif"}},
      {"Data Files is no wrapper", {"Data Files/Fonts/f.fnt"}, false, false, kInstallDone, {"Fonts\\f.fnt"}},
      {"a plugin at the top: nothing is wrapped, and a folder the game does not read is left out",
       {"Wrap/Meshes/a.nif", "Mod.esp"}, false, false, kInstallDone, {"Mod.esp"}},
      {"two different folders, none the game reads", {"A/x/a.nif", "B/y/b.nif"}, false, true, kInstallDeclined,
       {}},
      {"the extenders' folders are the game's too",
       {"MWSE/lua/x.esp", "Distantland/statics/y.nif", "Shaders/s.fx", "Scripts/s.lua", "L10n/m/en.yaml"}, false,
       false, kInstallDone,
       {"MWSE\\lua\\x.esp", "Distantland\\statics\\y.nif", "Shaders\\s.fx", "Scripts\\s.lua",
        "L10n\\m\\en.yaml"}},
      {"a parent folder is never dropped", {"../Meshes/a.nif"}, false, false, kInstallNothingInstalled, {}},
      {"only what packing tools leave: nothing to install", {"__MACOSX/", "__MACOSX/._a.nif", ".DS_Store"}, false,
       false, kInstallNoFiles, {}},
  };
  for (const Case& c : cases) {
    // A new fixture for each case: the checks below count the mods and the files of the whole data
    // folder, so nothing may be left from the case before.
    DataFilesFixture game;
    YesNoAnswer answer;
    answer.answer = c.answer;
    PromptHandlers handlers = {};
    handlers.yesNo = Answer;
    handlers.context = &answer;
    InstallPromptHandlers(&handlers);
    std::vector<ZipEntryPlan> entries;
    // The content names its entry, so no two entries of a case are the same file by their bytes.
    // Names that end in a slash get bytes too.
    for (const std::string& name : c.entries) entries.push_back({name, "bytes of " + name});
    std::string zip = game.WriteOutside("wrapped.zip", BuildZip(entries));
    InstallReport report;
    // No mod is added beforehand: the install is given the name and makes the entry itself, which
    // is why a count of 0 can be expected below when it fails.
    InstallOutcome outcome = InstallArchive(AppWorkspace(), zip.c_str(), "Wrapped", &report);
    // Exactly one question for the whole archive, however many files it has.
    EXPECT_EQ(answer.asked, c.asks ? 1 : 0) << c.what;
    EXPECT_EQ(outcome, c.outcome) << c.what;
    if (outcome == kInstallDone) {
      EXPECT_EQ(RecordedFiles(), c.recorded) << c.what;
      // Only the number is compared, as the files on disk come sorted and with slashes; the names
      // were checked against the record above.
      EXPECT_EQ(FilesBelow(game.Data("")).size(), c.recorded.size()) << c.what;
    } else {
      // A declined or empty install leaves no entry behind, not even one without files.
      EXPECT_EQ(app.settings.registry.count, 0) << c.what;
      EXPECT_EQ(FilesBelow(game.Data("")), Names{}) << c.what;
    }
    // What was left out of one found where the game reads, said as such
    // (never what packing tools left).
    if (outcome == kInstallNothingInstalled) {
      // Each entry must be accounted for: the one under the parent folder gives one skipped item.
      EXPECT_EQ(report.skipped.size(), c.entries.size()) << c.what;
    }
    if (c.asks) {
      EXPECT_EQ(answer.caption, "Install");
      // The whole wording is compared, so a change to the question has to be made here as well.
      EXPECT_EQ(answer.text,
                "None of the files of this archive is in a folder the game reads, such as Meshes or Textures. "
                "Install it anyway?");
    }
    // The handler's context points to answer, which ends with this round of the loop, so the
    // handlers must be taken out before that.
    InstallPromptHandlers(nullptr);
  }
}

}  // namespace
