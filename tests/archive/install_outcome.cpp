/*
 * Runs an archive's bytes through the install worker in a fixture's game folder and gathers the
 * result, so that two installs can be compared. While the worker runs, its Keep/Replace questions
 * go to a scripted handler, which notes each path and picks the reply. The registry and the folder
 * are read only after the worker returns.
 */
#include "archive/install_outcome.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "support/data_files_fixture.h"
#include "platform/prompts.h"

namespace {

struct Questions {
  const InstallSetting* setting;
  InstallOutcomeSeen* seen;
  std::string dataFolder;
};

int AnswerInTurn(void* context, const char* path) {
  Questions* questions = static_cast<Questions*>(context);
  // Counted before the path is added, so the first question takes answers[0]. With two answers
  // given, a third question finds turn 2 and gets 0.
  size_t turn = questions->seen->asked.size();
  std::string relative = path;
  // The match is byte for byte; a path that does not begin with the folder is noted whole.
  if (relative.compare(0, questions->dataFolder.size(), questions->dataFolder) == 0) {
    relative = relative.substr(questions->dataFolder.size());
  }
  questions->seen->asked.push_back(relative);
  const std::vector<int>& answers = questions->setting->keepOrReplace;
  return turn < answers.size() ? answers[turn] : 0;
}

}  // namespace

InstallOutcomeSeen InstallArchiveBytes(const std::string& bytes, const std::string& fileName,
                                       const InstallSetting& setting) {
  InstallOutcomeSeen seen;
  DataFilesFixture game;
  for (const auto& file : setting.existing) EXPECT_TRUE(WriteTestFile(game.Data(file.first), file.second));
  std::string path = game.WriteOutside(fileName, bytes);
  EXPECT_TRUE(app.settings.registry.AddMod("Mod"));
  Questions questions = {&setting, &seen, game.dataFolder};
  PromptHandlers handlers = {};
  handlers.keepOrReplace = AnswerInTurn;
  handlers.context = &questions;
  InstallPromptHandlers(&handlers);
  InstallJob job;
  job.workspace = AppWorkspace();
  job.path = path.c_str();
  job.readAheadThreads = setting.readAheadThreads;
  InstallArchiveWorker(&job);
  // The context points at locals of this call, so the handlers must not stay installed past its
  // return.
  InstallPromptHandlers(nullptr);
  seen.report = job.report;
  seen.recorded = RecordedFiles();
  seen.totalSize = app.settings.registry.Current()->totalSize;
  for (const std::string& name : FilesBelow(game.Data(""))) {
    std::string content;
    EXPECT_TRUE(ReadTestFile(game.Data(name), &content)) << name;
    seen.placed[name] = content;
  }
  return seen;
}

void ExpectSameInstall(const InstallOutcomeSeen& seen, const InstallOutcomeSeen& twin, const std::string& what) {
  EXPECT_TRUE(seen.report.opened) << what << ": " << seen.report.unreadable;
  EXPECT_EQ(seen.recorded, twin.recorded) << what;
  EXPECT_EQ(seen.totalSize, twin.totalSize) << what;
  // Equal counts, with each of the twin's files found below, rule out extra files in `seen`.
  EXPECT_EQ(seen.placed.size(), twin.placed.size()) << what;
  for (const auto& file : twin.placed) {
    auto found = seen.placed.find(file.first);
    EXPECT_TRUE(found != seen.placed.end() && found->second == file.second) << what << ": " << file.first;
  }
  EXPECT_EQ(seen.report.accepted, twin.report.accepted) << what;
  EXPECT_EQ(seen.report.installed, twin.report.installed) << what;
  EXPECT_EQ(seen.asked, twin.asked) << what;
  // Must stop here on a mismatch: the loop indexes both lists by the twin's count.
  ASSERT_EQ(seen.report.skipped.size(), twin.report.skipped.size()) << what;
  // The twin spells its names with '/' where the archive may use '\\'.
  for (size_t i = 0; i < twin.report.skipped.size(); ++i) {
    // Only this side is respelled, so the zip twin has to be the second argument. Reasons are not
    // compared.
    std::string name = seen.report.skipped[i].name;
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    EXPECT_EQ(name, twin.report.skipped[i].name) << what;
  }
}
