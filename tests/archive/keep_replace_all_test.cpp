// "Keep All" and "Replace All": the answer stands for the rest of one
// install, which asks no more, and the next install asks afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "archive/zip_builder.h"
#include "platform/prompts.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Gives the scripted answers in turn (Keep once they run out) and notes
// the relative name of each file asked about, with '/'.
struct ScriptedAnswers {
  ScriptedAnswers(const std::string& folder, std::vector<int> given) : dataFolder(folder), answers(given) {
    PromptHandlers handlers = {};
    handlers.keepOrReplace = [](void* context, const char* path) {
      ScriptedAnswers* self = static_cast<ScriptedAnswers*>(context);
      std::string relative = std::string(path).substr(self->dataFolder.size());
      for (char& c : relative) c = c == '\\' ? '/' : c;
      self->asked.push_back(relative);
      size_t turn = self->asked.size() - 1;
      return turn < self->answers.size() ? self->answers[turn] : static_cast<int>(kKeepFile);
    };
    handlers.context = this;
    InstallPromptHandlers(&handlers);
  }
  ~ScriptedAnswers() { InstallPromptHandlers(nullptr); }
  std::string dataFolder;
  std::vector<int> answers;
  Names asked;
};

const Names kOverlapping = {"Textures/a.dds", "Textures/b.dds", "Textures/c.dds", "Textures/d.dds"};

// Four existing textures that each differ from the archive's, one that is
// the same, and one new file; runs the install on this thread.
void InstallOverlapping(DataFilesFixture& game, const char* modName) {
  std::vector<ZipEntryPlan> entries;
  for (const std::string& name : kOverlapping) {
    WriteTestFile(game.Data(name), "old " + name);
    entries.push_back({name, "new " + name});
  }
  WriteTestFile(game.Data("Textures/same.dds"), "same");
  entries.push_back({"Textures/same.dds", "same"});
  entries.push_back({"Meshes/added.nif", "added"});
  std::string zip = game.WriteOutside(std::string(modName) + ".zip", BuildZip(entries));
  ASSERT_TRUE(app.settings.registry.AddMod(modName));
  InstallJob job;
  job.workspace = AppWorkspace();
  job.path = zip.c_str();
  InstallArchiveWorker(&job);
}

// "o" for each overlapping file that kept its old content, "n" for one
// that took the new.
std::string Outcome(const DataFilesFixture& game) {
  std::string outcome;
  for (const std::string& name : kOverlapping) {
    std::string bytes;
    EXPECT_TRUE(ReadTestFile(game.Data(name), &bytes)) << name;
    outcome += bytes == "new " + name ? 'n' : bytes == "old " + name ? 'o' : '?';
  }
  return outcome;
}

TEST(KeepOrReplaceAll, AnAllAnswerStandsForTheRestOfTheInstall) {
  const struct {
    std::vector<int> answers;
    size_t asked;
    const char* outcome;
  } cases[] = {
      {{kKeepAllFiles}, 1, "oooo"},
      {{kReplaceAllFiles}, 1, "nnnn"},
      {{kReplaceFile, kKeepAllFiles}, 2, "nooo"},
      {{kKeepFile, kReplaceFile, kReplaceAllFiles}, 3, "onnn"},
      {{kKeepFile, kReplaceFile, kKeepFile, kReplaceFile}, 4, "onon"},
  };
  for (const auto& c : cases) {
    DataFilesFixture game;
    ScriptedAnswers prompt(game.dataFolder, c.answers);
    InstallOverlapping(game, "Pack");
    EXPECT_EQ(prompt.asked, Names(kOverlapping.begin(), kOverlapping.begin() + c.asked)) << c.outcome;
    EXPECT_EQ(Outcome(game), c.outcome);
    std::string added;
    EXPECT_TRUE(ReadTestFile(game.Data("Meshes/added.nif"), &added));
    EXPECT_EQ(added, "added");
  }
}

TEST(KeepOrReplaceAll, TheNextInstallAsksAgain) {
  DataFilesFixture game;
  {
    ScriptedAnswers prompt(game.dataFolder, {kReplaceAllFiles});
    InstallOverlapping(game, "First");
    EXPECT_EQ(Outcome(game), "nnnn");
  }
  // The old textures are written again, so that each differs once more.
  ScriptedAnswers prompt(game.dataFolder, {kKeepFile, kReplaceFile});
  InstallOverlapping(game, "Second");
  EXPECT_EQ(prompt.asked, kOverlapping);
  EXPECT_EQ(Outcome(game), "onoo");
}

}  // namespace
