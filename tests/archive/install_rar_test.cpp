// Installing RAR archives built byte by byte, under RAR 4 and RAR 5
// headers: each installs as its zip twin does, and damage is handled as a
// zip's is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/install_outcome.h"
#include "archive/rar_builder.h"
#include "archive/zip_builder.h"

namespace {

using Names = std::vector<std::string>;

// The zip twin of a RAR: its files in the same order, names with '/'.
std::string ZipTwin(const RarPlan& rar) {
  std::vector<ZipEntryPlan> entries;
  for (const RarEntryPlan& entry : rar.entries) {
    std::string name = entry.name;
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    ZipEntryPlan zip{entry.folder ? name + "/" : name, entry.data, 0};
    zip.crcChange = entry.crcChange;
    zip.encrypted = entry.encrypted;
    entries.push_back(zip);
  }
  return BuildZip(entries);
}

std::vector<RarEntryPlan> ModEntries() {
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "texel " + std::to_string(i) + "\n";
  return {
      {"Data Files", "", true},
      {"Data Files\\Meshes", "", true},
      {"Data Files\\Meshes\\a.nif", "mesh"},
      {"Textures\\t.dds", big},
      {"Sound\\empty.wav", ""},
      {"readme.txt", "not for the game"},
      {"Mod.esp", "plugin"},
      {"Meshes\\..\\..\\outside.esp", "evil"},
      {"Meshes\\" + std::string(300, 'n') + ".nif", "a name too long"},
      {"Meshes\\" + std::string(300, 'f'), "", true},
  };
}

TEST(InstallRar, StoredEntriesInstallAsTheirZipTwin) {
  for (RarVersion version : {kRar4, kRar5}) {
    RarPlan rar;
    rar.version = version;
    rar.entries = ModEntries();
    InstallOutcomeSeen seen = InstallArchiveBytes(BuildRar(rar), "mod.rar");
    InstallOutcomeSeen twin = InstallArchiveBytes(ZipTwin(rar), "mod.zip");
    const char* what = version == kRar4 ? "RAR 4" : "RAR 5";
    ExpectSameInstall(seen, twin, what);
    EXPECT_EQ(seen.recorded, (Names{"Meshes\\a.nif", "Textures\\t.dds", "Sound\\empty.wav", "Mod.esp"})) << what;
    ASSERT_EQ(seen.report.skipped.size(), 2u) << what;
    EXPECT_EQ(seen.report.skipped[0].reason, "its name leads outside the Data Files folder") << what;
    EXPECT_EQ(seen.report.skipped[1].reason, "its name is longer than 255 bytes") << what;
  }
}

// libarchive 3.6 neither compares the CRC of a stored RAR entry nor marks
// a RAR 5 entry encrypted (seen: the data comes out with no error), so the
// encrypted entry here is RAR 4's.
TEST(InstallRar, EncryptedEntriesAreLeftOutAsAZipsAre) {
  RarEntryPlan secret{"Meshes\\secret.nif", "not really encrypted"};
  secret.encrypted = true;
  RarPlan rar;
  rar.entries = {{"Meshes\\before.nif", "before"}, secret, {"Meshes\\after.nif", "after"}};
  InstallOutcomeSeen seen = InstallArchiveBytes(BuildRar(rar), "damaged.rar");
  InstallOutcomeSeen twin = InstallArchiveBytes(ZipTwin(rar), "damaged.zip");
  ExpectSameInstall(seen, twin, "RAR 4");
  EXPECT_EQ(seen.recorded, (Names{"Meshes\\before.nif", "Meshes\\after.nif"}));
  ASSERT_EQ(seen.report.skipped.size(), 1u);
  EXPECT_EQ(seen.report.skipped[0].reason, "it is protected by a password");
}

TEST(InstallRar, ABrokenHeaderEndsTheListAndSaysSo) {
  for (RarVersion version : {kRar4, kRar5}) {
    const char* what = version == kRar4 ? "RAR 4" : "RAR 5";
    RarEntryPlan broken{"Meshes\\broken.nif", "its header is damaged"};
    broken.damageHeader = true;
    RarPlan rar;
    rar.version = version;
    rar.entries = {{"Meshes\\first.nif", "first"}, broken, {"Meshes\\never.nif", "never reached"}};
    InstallOutcomeSeen seen = InstallArchiveBytes(BuildRar(rar), "broken.rar");
    EXPECT_EQ(seen.recorded, Names{"Meshes\\first.nif"}) << what;
    ASSERT_EQ(seen.report.skipped.size(), 1u) << what;
    EXPECT_EQ(seen.report.skipped[0].name, "") << what;
    EXPECT_FALSE(seen.report.skipped[0].reason.empty()) << what;

    // Cut short inside the first entry's data: the archive opens, the entry
    // cannot be read whole.
    rar.entries = {{"Meshes\\long.nif", std::string(5000, 'l')}};
    std::string whole = BuildRar(rar);
    InstallOutcomeSeen cut = InstallArchiveBytes(whole.substr(0, whole.size() - 2500), "cut.rar");
    EXPECT_TRUE(cut.recorded.empty()) << what;
    EXPECT_TRUE(cut.placed.empty()) << what;
    EXPECT_FALSE(cut.report.skipped.empty()) << what;
    EXPECT_TRUE(InstallKeepsNoMod(cut.report)) << what;
  }
}

// Cut at every length, a RAR says what it could not install, as a zip
// does: it is refused, or the entries and the rest it could not read are
// said. It never installs fewer files than it holds without a word, nor
// becomes a mod of nothing (libarchive ends a list cut inside a header as
// if it were whole).
TEST(InstallRar, ACutArchiveNeverLosesFilesSilently) {
  for (RarVersion version : {kRar4, kRar5}) {
    RarPlan rar;
    rar.version = version;
    rar.entries = {{"Meshes\\a.nif", "aaaa"}, {"Meshes\\b.nif", "bbbb"}};
    std::string whole = BuildRar(rar);
    for (size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(std::string(version == kRar4 ? "RAR 4" : "RAR 5") + " cut to " + std::to_string(length));
      InstallOutcomeSeen seen = InstallArchiveBytes(whole.substr(0, length), "cut.rar");
      if (!seen.report.opened) continue;
      EXPECT_FALSE(seen.report.holdsNothing);
      if (seen.recorded.size() < 2) {
        EXPECT_FALSE(seen.report.skipped.empty());
      }
    }
  }
}

TEST(InstallRar, AVolumeOfASetAndNonArchivesAreNotRead) {
  for (RarVersion version : {kRar4, kRar5}) {
    RarPlan rar;
    rar.version = version;
    rar.volume = true;
    rar.entries = {{"Meshes\\a.nif", "mesh"}};
    InstallOutcomeSeen seen = InstallArchiveBytes(BuildRar(rar), "part1.rar");
    EXPECT_FALSE(seen.report.opened);
    EXPECT_NE(seen.report.unreadable.find("multi-volume"), std::string::npos) << seen.report.unreadable;
    EXPECT_TRUE(seen.placed.empty());
  }
  InstallOutcomeSeen signatureOnly = InstallArchiveBytes(std::string("Rar!\x1a\x07\x01\x00", 8), "empty.rar");
  EXPECT_TRUE(InstallKeepsNoMod(signatureOnly.report) || signatureOnly.recorded.empty());
  EXPECT_TRUE(signatureOnly.placed.empty());
  InstallOutcomeSeen sevenZipSignature = InstallArchiveBytes(std::string("7z\xbc\xaf\x27\x1c\x00\x04", 8), "x.7z");
  EXPECT_FALSE(sevenZipSignature.report.opened);
}

}  // namespace
