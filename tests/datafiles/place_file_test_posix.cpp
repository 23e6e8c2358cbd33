// Replacing a file when the new bytes cannot all be written: the file that
// was there stays whole.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "datafiles/place_file.h"
#include "store/kept_versions.h"
#include "support/data_files_fixture.h"

namespace {

// A file size limit (RLIMIT_FSIZE, SIGXFSZ ignored so that a write past it
// just fails) for as long as it lives.
struct SizeLimit {
  explicit SizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    before = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {bytes, saved.rlim_max};
    set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~SizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, before);
  }
  struct rlimit saved;
  void (*before)(int);
  bool set;
};

TEST(PlaceFilePosix, FailedReplaceLeavesTheOldFileWhole) {
  DataFilesFixture game;
  WriteTestFile(game.Data("Meshes/a.nif"), "the old mesh");
  ASSERT_TRUE(app.settings.registry.AddMod("Loose"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
  KeepOrReplaceAnswer prompt(1);
  const std::string bigger(64 * 1024, 'n');
  PlaceOutcome outcome;
  {
    SizeLimit limit(4096);
    ASSERT_TRUE(limit.set);
    outcome = PlaceBytes(AppWorkspace(), bigger.data(), static_cast<uint32_t>(bigger.size()));
  }
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_EQ(outcome, kPlaceNotWritten);
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(game.Data("Meshes/a.nif"), &bytes));
  EXPECT_EQ(bytes, "the old mesh");
  EXPECT_EQ(FilesBelow(game.Data("")), std::vector<std::string>{"Meshes/a.nif"}) << "no temporary file is left";

  // Without the limit the same replacement goes through.
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
  EXPECT_EQ(PlaceBytes(AppWorkspace(), bigger.data(), static_cast<uint32_t>(bigger.size())),
            kPlaceWritten);
  ASSERT_TRUE(ReadTestFile(game.Data("Meshes/a.nif"), &bytes));
  EXPECT_EQ(bytes, bigger);
  EXPECT_EQ(FilesBelow(game.Data("")), std::vector<std::string>{"Meshes/a.nif"});
}

// The store's disk is full: its copy cannot be written whole (here the
// copy's name leads to /dev/full, which takes no byte). The old file
// stays, the copy goes, and the disk is named as the reason.
TEST(PlaceFilePosix, AFullStoreDiskLeavesTheOldFile) {
  for (int answer : {1, 0}) {
    DataFilesFixture game;
    WriteTestFile(game.Data("Meshes/a.nif"), "the old mesh");
    std::string store = game.scratch.At("settings/Kelva.store");
    std::filesystem::create_directories(store);
    // Swept first, as a command that wrote to the store already has: the
    // sweep would take the name away.
    SweepKeptVersions(&app.settings.kept);
    std::filesystem::create_symlink("/dev/full", store + "/00000001.kept");
    ASSERT_TRUE(app.settings.registry.AddMod("Other"));
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
    ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
    KeepOrReplaceAnswer prompt(answer);
    std::string why;
    EXPECT_EQ(PlaceBytes(AppWorkspace(), "new", 3, &why), kPlaceNotKept) << answer;
    EXPECT_NE(why.find("the store's disk is full, or the copy could not be written whole"), std::string::npos) << why;
    std::string bytes;
    ASSERT_TRUE(ReadTestFile(game.Data("Meshes/a.nif"), &bytes));
    EXPECT_EQ(bytes, "the old mesh");
    EXPECT_EQ(app.settings.registry.Current()->fileCount, 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(store + "/00000001.kept")));
    EXPECT_TRUE(app.settings.kept.index.paths.empty());
  }
}

}  // namespace
