// Installing real 7-Zip archives kept as bytes, on every platform: each
// installs as its zip twin does, and the job's title names the format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "support/data_files_fixture.h"
#include "archive/install_outcome.h"
#include "archive/seven_zip_samples.h"
#include "archive/zip_builder.h"
#include "platform/prompts.h"

namespace {

using Names = std::vector<std::string>;

std::string SampleBytes(const SevenZipSample& sample) {
  return std::string(reinterpret_cast<const char*>(sample.bytes), sample.size);
}

std::string ContentOf(const std::string& name) {
  for (const auto& file : SevenZipSampleTree()) {
    if (file.first == name) return file.second;
  }
  ADD_FAILURE() << name;
  return "";
}

TEST(Install7zSamples, EachInstallsAsItsZipTwin) {
  for (const SevenZipSample* sample = kSevenZipSamples; sample->what; ++sample) {
    std::vector<ZipEntryPlan> twin;
    for (const std::string& name : sample->order) twin.push_back({name, ContentOf(name)});
    InstallOutcomeSeen seen = InstallArchiveBytes(SampleBytes(*sample), "Lamp.7z");
    ExpectSameInstall(seen, InstallArchiveBytes(BuildZip(twin), "Lamp.zip"), sample->what);
    EXPECT_EQ(seen.recorded, (Names{"Meshes\\lamp.nif", "Lamp.esp", "Textures\\lamp.dds"})) << sample->what;
  }
}

TEST(Install7zSamples, TheJobIsNamedAfterTheFormatAndAKeptFileIsNotClaimed) {
  DataFilesFixture game;
  // The format is told by the bytes, whatever the name says.
  std::string path = game.WriteOutside("lamps.zip", SampleBytes(kSevenZipSamples[0]));
  WriteTestFile(game.Data("Lamp.esp"), "the user's own plugin");
  std::string title;
  PromptHandlers handlers = {};
  handlers.keepOrReplace = [](void*, const char*) { return 0; };
  handlers.progress = [](void* context, const char* shown, int, bool) { *static_cast<std::string*>(context) = shown; };
  handlers.context = &title;
  InstallPromptHandlers(&handlers);
  InstallReport report;
  EXPECT_EQ(InstallArchive(AppWorkspace(), path.c_str(), "Lamps", &report), kInstallDone);
  EXPECT_EQ(title, "Installing Lamps.7z");
  EXPECT_EQ(RecordedFiles(), (Names{"Meshes\\lamp.nif", "Textures\\lamp.dds"}));
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(game.Data("Lamp.esp"), &bytes));
  EXPECT_EQ(bytes, "the user's own plugin");
  InstallPromptHandlers(nullptr);
}

}  // namespace
