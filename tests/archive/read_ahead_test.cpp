// The second pass reading ahead on threads installs exactly what the plain
// pass installs, for every kind of entry and of archive: the same files
// recorded in the same order with the same sizes, the same bytes placed,
// the same questions in the same order, the same entries left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/install_outcome.h"
#include "archive/rar_builder.h"
#include "archive/seven_zip_samples.h"
#include "archive/zip_builder.h"

namespace {

std::string Text(int lines, int seed) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i * seed % 977) + "\n";
  return text;
}

// Every kind of zip entry the install meets.
std::string EveryKindOfZipEntry() {
  // The third value is the method; where it is left out the entry is deflated. The order matters:
  // the second and third dup.nif arrive when the first has had its turn, and the third differs
  // only in the case of its letters.
  std::vector<ZipEntryPlan> entries = {
      {"Data Files/Meshes/a.nif", Text(3000, 7)},
      {"Textures\\stored.dds", Text(500, 3), 0},
      {"readme.txt", "not for the game"},
      {"Meshes/", ""},
      {"Sound/empty.wav", "", 0},
      {"../outside.esp", "evil"},
      {"C:abs.esp", "evil"},
      {"Meshes/" + std::string(245, 'n') + ".nif", "too long a name"},
      {"Meshes/dup.nif", "first"},
      {"Meshes/dup.nif", "second"},
      {"MESHES/DUP.NIF", "third"},
      {"Icons/kept.tga", "the mod's icon"},
      {"Icons/replaced.tga", "the mod's other icon"},
      {"Icons/same.tga", "same bytes"},
      {"BookArt/blocked.tga", "a folder stands there"},
  };
  // The bytes are intact and only the recorded CRC is off, by its lowest bit. Stored, the entry
  // gives a reader no other sign of trouble than that CRC.
  ZipEntryPlan crc{"Meshes/crc.nif", Text(800, 5), 0};
  crc.crcChange = 1;
  ZipEntryPlan damaged{"Meshes/damaged.nif", Text(800, 11)};
  // Here the CRC is right for the original text, and the deflated bytes are what was changed.
  damaged.damageData = true;
  ZipEntryPlan encrypted{"Meshes/secret.nif", "secret", 0};
  encrypted.encrypted = true;
  // BuildZip deflates for method 8 alone, so these bytes go in plain under an id that says
  // otherwise.
  ZipEntryPlan method{"Meshes/lzma.nif", "other method", 14};
  ZipEntryPlan descriptor{"Meshes/streamed.nif", Text(900, 13)};
  // The local header then holds zeros for CRC and sizes; the real values follow the data and stand
  // in the central directory.
  descriptor.dataDescriptor = true;
  // Entries streamed rather than held whole, one of them damaged.
  ZipEntryPlan streamed{"Textures/streamed.dds", "", 8}, streamedCrc{"Textures/streamed-crc.dds", "", 0};
  streamed.generatedSize = 2u << 20;
  streamedCrc.generatedSize = 3u << 20;
  streamedCrc.crcChange = 4;
  // The list holds copies, so each plan has to be complete before this loop.
  for (const ZipEntryPlan& entry : {crc, damaged, encrypted, method, descriptor, streamed, streamedCrc}) {
    entries.push_back(entry);
  }
  // More entries than the read-ahead holds at once.
  for (int i = 0; i < 60; ++i) entries.push_back({"Meshes/many/m" + std::to_string(i) + ".nif", Text(50 + i, i + 1)});
  return BuildZip(entries);
}

// Entries that together hold more than the read-ahead may: the readers
// wait on its bound while the placing goes on.
std::string MoreThanTheBound() {
  std::vector<ZipEntryPlan> entries;
  for (int i = 0; i < 4; ++i) {
    ZipEntryPlan large{"Textures/large" + std::to_string(i) + ".dds", "", static_cast<uint16_t>(i == 2 ? 0 : 8)};
    // 24 MiB plus i bytes: 25165824, 25165825 and so on. No two of the large entries are equally
    // long, so one taken for another shows in the sizes.
    large.generatedSize = (24u << 20) + static_cast<uint32_t>(i);
    large.crcChange = i == 1 ? 1 : 0;
    entries.push_back(large);
    // A small entry follows each large one, so the order of placing is put to the test between
    // entries of very different size.
    entries.push_back({"Meshes/small" + std::to_string(i) + ".nif", Text(100 + i, i + 2)});
  }
  return BuildZip(entries);
}

// The setting is taken by value: the caller's stays as it was, and two runs differ in nothing but
// the number of threads.
InstallSetting WithThreads(InstallSetting setting, int threads) {
  setting.readAheadThreads = threads;
  return setting;
}

TEST(ReadAhead, InstallsExactlyAsThePlainPass) {
  InstallSetting setting;
  setting.existing = {{"Icons/kept.tga", "the user's icon"},
                      {"Icons/replaced.tga", "the user's other icon"},
                      {"Icons/same.tga", "same bytes"},
                      {"BookArt/blocked.tga/x", "a file inside a folder of the file's name"}};
  // One answer for each icon that differs from the user's: 0 keeps the file there, 1 replaces it.
  // Answers are matched to questions by order, so a question asked out of turn changes what is
  // placed.
  setting.keepOrReplace = {0, 1};

  RarPlan rar4, rar5;
  rar4.entries = {{"Data Files", "", true}, {"Meshes\\r.nif", Text(400, 3)}, {"Icons\\kept.tga", "rar icon"}};
  RarEntryPlan secret{"Meshes\\secret.nif", "secret"};
  secret.encrypted = true;
  rar4.entries.push_back(secret);
  // Copied after the encrypted entry was added, which is why that entry is popped again below. The
  // damaged header then stands before a last entry, so that there is something behind the break in
  // the list.
  rar5 = rar4;
  rar5.version = kRar5;
  rar5.entries.pop_back();
  RarEntryPlan broken{"Meshes\\broken.nif", "its header is damaged"};
  broken.damageHeader = true;
  rar5.entries.push_back(broken);
  rar5.entries.push_back({"Meshes\\never.nif", "never"});

  struct Archive {
    const char* what;
    std::string bytes;
    const char* fileName;
  } archives[] = {
      {"every kind of zip entry", EveryKindOfZipEntry(), "mod.zip"},
      {"a solid 7z", std::string(reinterpret_cast<const char*>(kSevenZipSamples[1].bytes), kSevenZipSamples[1].size),
       "mod.7z"},
      {"a RAR 4 with an encrypted entry", BuildRar(rar4), "mod.rar"},
      {"a RAR 5 whose list breaks", BuildRar(rar5), "mod.rar"},
      {"more than the read-ahead's bound", MoreThanTheBound(), "mod.zip"},
  };
  for (const Archive& archive : archives) {
    // No threads gives the plain pass, whose outcome is the measure for the threaded runs below.
    InstallOutcomeSeen plain = InstallArchiveBytes(archive.bytes, archive.fileName, WithThreads(setting, 0));
    // Two installs that both did nothing would also be equal, so the plain one must have recorded
    // something.
    EXPECT_FALSE(plain.recorded.empty()) << archive.what;
    // A 7z archive begins with the letters 7z. The others hold entries made to be left out; the 7z
    // sample is not required to have one.
    if (archive.bytes.compare(0, 2, "7z") != 0) {
      EXPECT_FALSE(plain.report.skipped.empty()) << archive.what;
    }
    if (&archive == &archives[0]) {
      EXPECT_EQ(plain.asked.size(), 2u);
    }
    for (int threads : {1, 3, 8}) {
      InstallOutcomeSeen ahead = InstallArchiveBytes(archive.bytes, archive.fileName, WithThreads(setting, threads));
      ExpectSameInstall(ahead, plain, std::string(archive.what) + ", " + std::to_string(threads) + " threads");
      // An ASSERT, because the loop below indexes both lists by the length of the plain one.
      ASSERT_EQ(ahead.report.skipped.size(), plain.report.skipped.size()) << archive.what;
      for (size_t i = 0; i < plain.report.skipped.size(); ++i) {
        EXPECT_EQ(ahead.report.skipped[i].reason, plain.report.skipped[i].reason) << archive.what;
      }
    }
  }
}

}  // namespace
