#include "archive/install_outcome.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "archive/data_files_fixture.h"

InstallOutcomeSeen InstallArchiveBytes(const std::string& bytes, const std::string& fileName) {
  InstallOutcomeSeen seen;
  DataFilesFixture game;
  std::string path = game.WriteOutside(fileName, bytes);
  EXPECT_TRUE(app.registry.AddMod("Mod"));
  InstallJob job = {path.c_str(), InstallReport()};
  InstallArchiveWorker(&job);
  seen.report = job.report;
  seen.recorded = RecordedFiles();
  seen.totalSize = app.registry.Current()->totalSize;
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
  EXPECT_EQ(seen.placed.size(), twin.placed.size()) << what;
  for (const auto& file : twin.placed) {
    auto found = seen.placed.find(file.first);
    EXPECT_TRUE(found != seen.placed.end() && found->second == file.second) << what << ": " << file.first;
  }
  EXPECT_EQ(seen.report.accepted, twin.report.accepted) << what;
  EXPECT_EQ(seen.report.installed, twin.report.installed) << what;
  ASSERT_EQ(seen.report.skipped.size(), twin.report.skipped.size()) << what;
  for (size_t i = 0; i < twin.report.skipped.size(); ++i) {
    EXPECT_EQ(seen.report.skipped[i].name, twin.report.skipped[i].name) << what;
  }
}
