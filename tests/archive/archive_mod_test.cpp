// Archiving a mod: the entries as written, a failed archive that leaves
// the chosen path alone, and the round trip back through an install.
#include "archive/archive_mod.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/deflate_pieces.h"
#include "archive/install_archive.h"
#include "archive/parallel_deflate.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "support/data_files_fixture.h"
#include "support/job_watch.h"

namespace {

using Names = std::vector<std::string>;

struct ArchivedEntry {
  std::string name;
  std::string bytes;
};

// Reads an archive back with the library, checking on the way that every
// entry is deflated and carries no date, attributes, extra field or
// comment, and that the archive has no comment.
std::vector<ArchivedEntry> ReadArchive(const std::string& path) {
  std::vector<ArchivedEntry> entries;
  unzFile zip = unzOpen(HostPath(path.c_str()).c_str());
  EXPECT_NE(zip, nullptr) << path;
  if (!zip) return entries;
  unz_global_info global;
  EXPECT_EQ(unzGetGlobalInfo(zip, &global), UNZ_OK);
  EXPECT_EQ(global.size_comment, 0u);
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    unz_file_info info;
    char name[256];
    EXPECT_EQ(unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.compression_method, 8u) << name;
    EXPECT_EQ(info.dosDate, 0u) << name;
    // The library itself marks an entry that zlib took for text (bit 0);
    // nothing else is set.
    EXPECT_EQ(info.internal_fa & ~1u, 0u) << name;
    EXPECT_EQ(info.external_fa, 0u) << name;
    EXPECT_EQ(info.size_file_extra, 0u) << name;
    EXPECT_EQ(info.size_file_comment, 0u) << name;
    std::string bytes(info.uncompressed_size, '\0');
    EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
    EXPECT_EQ(unzGetLocalExtrafield(zip, nullptr, 0), 0);
    if (!bytes.empty()) {
      EXPECT_EQ(unzReadCurrentFile(zip, &bytes[0], static_cast<unsigned>(bytes.size())),
                static_cast<int>(bytes.size()));
    }
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);
    entries.push_back({name, bytes});
  }
  unzClose(zip);
  return entries;
}

void AddModWithFiles(const DataFilesFixture& game, const char* mod,
                     const std::vector<std::pair<std::string, std::string>>& files) {
  ASSERT_TRUE(app.settings.registry.AddMod(mod));
  for (const auto& file : files) {
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent(file.first.c_str()));
    if (!file.second.empty()) {
      ASSERT_TRUE(WriteTestFile(game.Data(file.first), file.second));
    }
  }
}

std::string Bytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(seed >> 16);
  }
  return bytes;
}

TEST(ArchiveMod, WritesOneDeflatedEntryPerReadableFile) {
  DataFilesFixture game;
  std::string title;
  PromptHandlers handlers = {};
  handlers.progress = [](void* context, const char* shown, int, bool) { *static_cast<std::string*>(context) = shown; };
  handlers.context = &title;
  InstallPromptHandlers(&handlers);
  AddModWithFiles(game, "|Temp", {{"Meshes\\x\\a.nif", "mesh bytes"}, {"Gone.esp", ""}, {"top.esp", "plugin"}});
  std::string target = game.WriteOutside("out.zip", "an older archive");
  ASSERT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "|Temp"), kArchiveWritten);
  EXPECT_EQ(title, "Archiving Temp");
  // Set before each file, so the last file shows the share of the two before it.
  EXPECT_EQ(WatchedJobs().lastPercent, 66);
  std::vector<ArchivedEntry> entries = ReadArchive(target);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Meshes\\x\\a.nif");
  EXPECT_EQ(entries[0].bytes, "mesh bytes");
  EXPECT_EQ(entries[1].name, "top.esp");
  EXPECT_EQ(FilesBelow(game.scratch.At("")), (Names{"game/Data Files/Meshes/x/a.nif", "game/Data Files/top.esp",
                                                    "out.zip"}));
  EXPECT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "|temp"), kArchiveNoSuchMod);
}

TEST(ArchiveMod, AnEmptyModGivesAnArchiveWithoutEntries) {
  DataFilesFixture game;
  ASSERT_TRUE(app.settings.registry.AddMod("Empty"));
  std::string target = game.scratch.At("empty.zip");
  ASSERT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "Empty"), kArchiveWritten);
  EXPECT_EQ(WatchedJobs().lastPercent, 0);
  // Only the end record, with no entries and no comment. (The library's
  // reader refuses an archive whose end record is at offset 0, so it is
  // compared as bytes.)
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(target, &bytes));
  EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(ArchiveMod, AFailedArchiveLeavesThePathAsItWas) {
  DataFilesFixture game;
  AddModWithFiles(game, "Mod", {{"a.esp", "plugin"}});
  // The temporary file is no longer than the chosen name: beside a name of
  // one byte, every other one-byte name is taken, so none can be made, and
  // none of those files is touched.
  Names taken;
  for (char c : std::string("0123456789abcdefghijklmnopqrstuvwxy")) {
    std::string name(1, c);
    game.WriteOutside(name, "kept " + name);
    taken.push_back(name);
  }
  std::string target = game.scratch.At("z");
  ASSERT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "Mod"), kArchiveNotWritten);
  Names expected = taken;
  expected.push_back("game/Data Files/a.esp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesBelow(game.scratch.At("")), expected);
  for (const std::string& name : taken) {
    std::string bytes;
    ASSERT_TRUE(ReadTestFile(game.scratch.At(name), &bytes));
    EXPECT_EQ(bytes, "kept " + name);
  }

  // One name free: the archive is written through it, and it is gone again.
  std::filesystem::remove(game.scratch.At("q"));
  ASSERT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "Mod"), kArchiveWritten);
  EXPECT_EQ(ReadArchive(target).size(), 1u);
  EXPECT_FALSE(TestPathExists(game.scratch.At("q")));

  // A folder that does not exist: nothing appears anywhere.
  std::string nowhere = game.scratch.At("missing/out.zip");
  ASSERT_EQ(ArchiveMod(AppWorkspace(), nowhere.c_str(), "Mod"), kArchiveNotWritten);
  EXPECT_FALSE(TestPathExists(game.scratch.At("missing")));
}

// The longest names a save dialog accepts: a file name of 255 bytes on
// POSIX, a whole path of 255 bytes on Windows. The temporary file beside
// it must fit too.
TEST(ArchiveMod, TheLongestChosenNameIsWritten) {
  DataFilesFixture game;
  AddModWithFiles(game, "Mod", {{"a.esp", "plugin"}});
#ifdef _WIN32
  size_t nameLength = 255 - game.scratch.Path().size();
#else
  size_t nameLength = 255;
#endif
  ASSERT_GT(nameLength, 4u);
  std::string name = std::string(nameLength - 4, 'n') + ".zip";
  std::string target = game.scratch.At(name);
  ASSERT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "Mod"), kArchiveWritten);
  EXPECT_EQ(ReadArchive(target).size(), 1u);
  EXPECT_EQ(FilesBelow(game.scratch.At("")), (Names{"game/Data Files/a.esp", name}));
}

// A recorded file that is there but cannot be read whole fails the archive
// instead of going missing from one reported as written: a file longer
// than a plain zip entry holds (sparse, taking no room), on the one-thread
// path and on the parallel one.
TEST(ArchiveMod, AFileThatCannotBeReadWholeFailsTheArchive) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    DataFilesFixture game;
    SetArchiveThreads(threads);
    AddModWithFiles(game, "Mod", {{"a.esp", "plugin"}, {"Textures\\huge.dds", "x"}, {"b.esp", "plugin"}});
    std::error_code error;
    std::filesystem::resize_file(game.Data("Textures/huge.dds"), uint64_t{5} << 30, error);
    ASSERT_FALSE(error) << error.message();
    std::string target = game.WriteOutside("out.zip", "an older archive");
    ASSERT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "Mod"), kArchiveNotWritten);
    SetArchiveThreads(0);

    std::string bytes;
    ASSERT_TRUE(ReadTestFile(target, &bytes));
    EXPECT_EQ(bytes, "an older archive");
    EXPECT_EQ(FilesBelow(game.scratch.At("")), (Names{"game/Data Files/Textures/huge.dds", "game/Data Files/a.esp",
                                                      "game/Data Files/b.esp", "out.zip"}));
  }
}

// Deflated on several threads, the archive is the one-thread archive byte
// for byte: entries, order, names, method, level flags, text marks, CRCs,
// sizes and deflated data. The files cover empty, one byte, text and
// random data, files longer than a worker's read piece, missing files, and
// more files than the workers take ahead.
TEST(ArchiveMod, ManyThreadsWriteTheSameArchiveAsOne) {
  DataFilesFixture game;
  std::vector<std::pair<std::string, std::string>> files = {
      {"Empty.esp", std::string()},  // recorded, missing: left out
      {"Meshes\\a\\big text.nif", std::string()},
      {"Textures\\random.dds", Bytes(700000, 7)},
      {"one.esp", "x"},
  };
  std::string text;
  while (text.size() < 900000) text += "vertex 0.125 -1.5 normal node bone ";
  files[1].second = text;
  for (int i = 0; i < 40; ++i) {
    files.push_back({"Sound\\s" + std::to_string(i) + ".wav", i % 3 ? Bytes(1000 * i, i) : text.substr(0, 500 * i)});
  }
  AddModWithFiles(game, "Mod", files);
  ASSERT_TRUE(WriteTestFile(game.Data("Meshes/a/big text.nif"), text));
  ASSERT_TRUE(WriteTestFile(game.Data("Empty.esp"), ""));
  std::filesystem::remove(game.Data("Empty.esp"));
  ASSERT_TRUE(WriteTestFile(game.Data("zero.esp"), ""));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("zero.esp"));

  // The last run shares a block smaller than most files' output: they
  // wait for room, and the larger ones pass in blocks of their own. With
  // 64 KB pieces the two large files are deflated in pieces, which go to
  // several workers and read back as one stream.
  for (uint64_t pieceSize : {uint64_t{0}, uint64_t{64} << 10}) {
    SCOPED_TRACE(pieceSize);
    SetDeflatePieceForTests(pieceSize);
    std::string archives[4];
    const int threads[4] = {1, 2, 8, 8};
    for (int i = 0; i < 4; ++i) {
      SetArchiveThreads(threads[i]);
      SetSharedDeflateBlock(i == 3 ? 64 << 10 : 0);
      std::string target = game.scratch.At("out" + std::to_string(i) + ".zip");
      ASSERT_EQ(ArchiveMod(AppWorkspace(), target.c_str(), "Mod"), kArchiveWritten);
      EXPECT_EQ(WatchedJobs().lastPercent, 97);  // 44 of 45 files before the last
      ASSERT_TRUE(ReadTestFile(target, &archives[i]));
    }
    SetArchiveThreads(0);
    SetSharedDeflateBlock(0);
    std::vector<ArchivedEntry> entries = ReadArchive(game.scratch.At("out0.zip"));
    ASSERT_EQ(entries.size(), 43u);  // Empty.esp and s0.wav are missing
    EXPECT_EQ(entries[0].name, "Meshes\\a\\big text.nif");
    EXPECT_EQ(entries[0].bytes, text);
    EXPECT_EQ(entries[1].name, "Textures\\random.dds");
    EXPECT_EQ(entries[1].bytes, files[2].second);
    EXPECT_EQ(entries[42].name, "zero.esp");
    EXPECT_TRUE(archives[0] == archives[1]) << "2 threads";
    EXPECT_TRUE(archives[0] == archives[2]) << "8 threads";
    EXPECT_TRUE(archives[0] == archives[3]) << "8 threads, 64 KB shared";
  }
  SetDeflatePieceForTests(0);
}

TEST(ArchiveMod, RoundTripThroughInstall) {
  DataFilesFixture source;
  AddModWithFiles(source, "Original",
                  {{"Meshes\\Trees\\oak.nif", Bytes(200000, 1)},
                   {"Textures\\oak.dds", std::string(100000, 'o')},
                   {"Sound\\wind.wav", Bytes(3, 2)},
                   {"Oak Trees.esp", "plugin"},
                   {"Icons\\oak.tga", Bytes(1, 3)}});
  std::string zip = source.scratch.At("oak.zip");
  ASSERT_EQ(ArchiveMod(AppWorkspace(), zip.c_str(), "Original"), kArchiveWritten);
  std::string zipCopy;
  ASSERT_TRUE(ReadTestFile(zip, &zipCopy));
  Names originalNames = RecordedFiles();

  DataFilesFixture other;
  std::string otherZip = other.WriteOutside("oak.zip", zipCopy);
  InstallReport report;
  ASSERT_EQ(InstallArchive(AppWorkspace(), otherZip.c_str(), "Copy", &report), kInstallDone);
  EXPECT_EQ(RecordedFiles(), originalNames);
  EXPECT_EQ(FilesBelow(other.Data("")), FilesBelow(source.Data("")));
  for (const std::string& name : FilesBelow(source.Data(""))) {
    std::string before, after;
    ASSERT_TRUE(ReadTestFile(source.Data(name), &before));
    ASSERT_TRUE(ReadTestFile(other.Data(name), &after));
    EXPECT_EQ(before, after) << name;
  }
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 200000u + 100000u + 3u + 6u + 1u);
}

}  // namespace
