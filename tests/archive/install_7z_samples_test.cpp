// Installing real 7-Zip archives kept as bytes, on every platform: each
// installs as its zip twin does, and the job's title names the format.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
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

// 169 bytes that make libarchive ask for 3 TB: a signature header, an LZMA
// stream, and the encoded header describing it. Unpacked, the stream is a
// header of 3,750 folders of one Copy coder each, 3,750 packed streams of
// size 0, and SubStreamsInfo giving each folder 100,000,000 unpacked
// streams (the most libarchive allows one folder): 375 billion sizes of 8
// bytes, 3 TB asked for at once. The fuzz targets met such inputs as a
// crash of the sanitizer's allocator; the product's own allocator says
// no, and the install says why.
const unsigned char kAsksForTerabytes[] = {
    0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c, 0x00, 0x04, 0x72, 0x15, 0x3b, 0x3c, 0x6d, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x45, 0xdc, 0xe2, 0x0e,
    0x00, 0x00, 0x81, 0x33, 0x07, 0xb9, 0x02, 0x98, 0x26, 0xe1, 0xe3, 0x15, 0xeb, 0xf5, 0xd6, 0xa7,
    0xb6, 0x5c, 0x05, 0x13, 0x3c, 0xa5, 0x6b, 0x9c, 0x3f, 0xc1, 0x13, 0x89, 0x1d, 0x36, 0xb0, 0x95,
    0x99, 0x06, 0xdb, 0xa4, 0x27, 0x6c, 0xbf, 0x9b, 0x71, 0x68, 0x50, 0x82, 0x2a, 0x7c, 0x60, 0x1a,
    0x44, 0xc5, 0xe6, 0x1d, 0xc6, 0x23, 0xe3, 0x88, 0x26, 0xdb, 0x79, 0x5e, 0x4b, 0x7a, 0x77, 0x97,
    0xcc, 0x64, 0xeb, 0xe1, 0xef, 0xda, 0xb6, 0x87, 0xc4, 0x18, 0xa5, 0x08, 0x69, 0xeb, 0xa2, 0xa9,
    0xbb, 0x96, 0xd6, 0x76, 0xdd, 0xd1, 0x1f, 0x8d, 0xb4, 0xcb, 0xea, 0xa5, 0xf9, 0xd5, 0x7f, 0xd8,
    0xe8, 0x05, 0xf5, 0x19, 0xf0, 0xde, 0x67, 0xff, 0xff, 0xd0, 0x19, 0x00, 0x00, 0x17, 0x06, 0x00,
    0x01, 0x09, 0x6d, 0x00, 0x07, 0x0b, 0x01, 0x00, 0x01, 0x23, 0x03, 0x01, 0x01, 0x05, 0x5d, 0x00,
    0x00, 0x01, 0x00, 0x0c, 0xc0, 0xea, 0x83, 0x00, 0x00,
};

TEST(Install7zSamples, AHeaderAskingForTerabytesInstallsNothingAndSaysWhy) {
  DataFilesFixture game;
  std::string path = game.WriteOutside(
      "greedy.7z", std::string(reinterpret_cast<const char*>(kAsksForTerabytes), sizeof kAsksForTerabytes));
  InstallReport report;
  EXPECT_EQ(InstallArchive(AppWorkspace(), path.c_str(), "Greedy", &report), kInstallUnreadable);
#if SIZE_MAX > UINT32_MAX
  EXPECT_EQ(report.unreadable, "Couldn't allocate memory");
#else
  // With 32-bit sizes libarchive's own count check refuses the sum first.
  EXPECT_EQ(report.unreadable, "Damaged 7-Zip archive");
#endif
  EXPECT_EQ(app.settings.registry.count, 0);
  EXPECT_EQ(FilesBelow(game.Data("")), Names{});
}

}  // namespace
