// Installing .7z archives made by 7-Zip's 7zz at test time in several
// methods, solid and not: each installs as its zip twin does. Skipped where
// 7zz is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "archive/install_outcome.h"
#include "archive/zip_builder.h"
#include "platform/code_page.h"
#include "support/scratch_folder.h"

namespace {

using Names = std::vector<std::string>;

bool Shell(const std::string& command) { return system(command.c_str()) == 0; }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

struct TreeFile {
  std::string name;
  std::string data;
};

std::vector<TreeFile> ModTree() {
  std::string text, noise;
  for (int i = 0; i < 4000; ++i) text += "vertex " + std::to_string(i * 7 % 1000) + "\n";
  uint32_t state = 12345;
  for (int i = 0; i < 60000; ++i) {
    state = state * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(state >> 24));
  }
  return {
      {"Data Files/Meshes/x/a.nif", text},
      {"Data Files/Textures/noise.dds", noise},
      {"Data Files/Mod.esp", "plugin"},
      {"Sound/empty.wav", ""},
      {"Icons/caf\xc3\xa9.tga", "a name beyond ASCII"},
      {"readme.txt", "not for the game"},
  };
}

// The archive's entries in its own order, as 7zz lists them.
Names ListedOrder(const std::string& archive) {
  Names names;
  FILE* list = popen(("7zz l -ba -slt " + Quoted(archive)).c_str(), "r");
  if (!list) return names;
  char line[1024];
  std::string path;
  while (fgets(line, sizeof line, list)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("Path = ", 0) == 0) path = text.substr(7);
    // Folders' attributes begin with D.
    if (text.rfind("Attributes = ", 0) == 0 && text.compare(13, 1, "D") != 0) names.push_back(path);
  }
  pclose(list);
  return names;
}

std::string Read(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadTestFile(path, &bytes)) << path;
  return bytes;
}

TEST(Install7z, EveryMethodInstallsAsItsZipTwin) {
  if (!Shell("command -v 7zz >/dev/null 2>&1")) GTEST_SKIP() << "no 7zz";
  ScratchFolder scratch;
  std::string tree = scratch.At("tree");
  for (const TreeFile& file : ModTree()) ASSERT_TRUE(WriteTestFile(tree + "/" + file.name, file.data));
  struct Method {
    const char* what;
    const char* switches;
  } methods[] = {
      {"LZMA", "-m0=LZMA -ms=off"},        {"LZMA solid", "-m0=LZMA -ms=on"},
      {"LZMA2", "-m0=LZMA2 -ms=off"},      {"LZMA2 solid", "-m0=LZMA2 -ms=on -mmt=2"},
      {"PPMd", "-m0=PPMd -ms=on"},         {"BCJ and LZMA", "-mf=BCJ -m0=LZMA -ms=off"},
      {"BCJ2 and LZMA2", "-m0=BCJ2 -m1=LZMA2 -m2=LZMA -m3=LZMA -mb0:1 -mb0s1:2 -mb0s2:3"},
      {"Deflate", "-m0=Deflate"},          {"BZip2", "-m0=BZip2"},
      {"stored", "-m0=Copy"},
  };
  for (const Method& method : methods) {
    std::string archive = scratch.At(std::string(method.what) + ".7z");
    ASSERT_TRUE(Shell("cd " + Quoted(tree) + " && 7zz a -bd -bso0 " + method.switches + " " + Quoted(archive) + " ."))
        << method.what;
    std::vector<ZipEntryPlan> twin;
    // 7-Zip keeps its names in Unicode, as a zip does that flags them UTF-8.
    for (const std::string& name : ListedOrder(archive)) {
      ZipEntryPlan entry{name, Read(tree + "/" + name)};
      entry.utf8Name = true;
      twin.push_back(entry);
    }
    ASSERT_EQ(twin.size(), ModTree().size()) << method.what;
    InstallOutcomeSeen seen = InstallArchiveBytes(Read(archive), "mod.7z");
    ExpectSameInstall(seen, InstallArchiveBytes(BuildZip(twin), "mod.zip"), method.what);
    EXPECT_EQ(seen.recorded.size(), 5u) << method.what;
    EXPECT_TRUE(seen.report.skipped.empty()) << method.what;
  }
}

// 7-Zip keeps names in Unicode: each is kept in the code page of names,
// and one it cannot hold is left out with that reason, until a code page
// that holds it is chosen.
TEST(Install7z, UnicodeNamesAreKeptInTheChosenCodePage) {
  if (!Shell("command -v 7zz >/dev/null 2>&1")) GTEST_SKIP() << "no 7zz";
  ScratchFolder scratch;
  std::string tree = scratch.At("tree");
  ASSERT_TRUE(WriteTestFile(tree + "/Textures/caf\xc3\xa9.dds", "cafe"));
  ASSERT_TRUE(WriteTestFile(tree + "/Textures/\xd0\x9a\xd0\xbe\xd1\x82.dds", "cat"));
  std::string archive = scratch.At("names.7z");
  ASSERT_TRUE(Shell("cd " + Quoted(tree) + " && 7zz a -bd -bso0 " + Quoted(archive) + " ."));
  InstallOutcomeSeen seen = InstallArchiveBytes(Read(archive), "names.7z");
  EXPECT_EQ(seen.recorded, Names{"Textures\\caf\xe9.dds"});
  EXPECT_EQ(seen.placed, (std::map<std::string, std::string>{{"Textures/caf\xc3\xa9.dds", "cafe"}}));
  ASSERT_EQ(seen.report.skipped.size(), 1u);
  EXPECT_EQ(seen.report.skipped[0].name, "Textures/???.dds");
  EXPECT_EQ(seen.report.skipped[0].reason, "its name has a character that the ANSI code page (1252) cannot hold");

  ASSERT_TRUE(ChooseNameCodePage(1251));
  seen = InstallArchiveBytes(Read(archive), "names.7z");
  ChooseNameCodePage(1252);
  EXPECT_EQ(seen.recorded, Names{"Textures\\\xca\xee\xf2.dds"});
  EXPECT_EQ(seen.placed, (std::map<std::string, std::string>{{"Textures/\xd0\x9a\xd0\xbe\xd1\x82.dds", "cat"}}));
  ASSERT_EQ(seen.report.skipped.size(), 1u);
  EXPECT_EQ(seen.report.skipped[0].reason, "its name has a character that the ANSI code page (1251) cannot hold");
}

TEST(Install7z, DamageAndPasswords) {
  if (!Shell("command -v 7zz >/dev/null 2>&1")) GTEST_SKIP() << "no 7zz";
  ScratchFolder scratch;
  std::string tree = scratch.At("tree");
  for (const TreeFile& file : ModTree()) ASSERT_TRUE(WriteTestFile(tree + "/" + file.name, file.data));
  std::string plain = scratch.At("plain.7z"), data = scratch.At("data.7z"), headers = scratch.At("headers.7z");
  std::string in = "cd " + Quoted(tree) + " && 7zz a -bd -bso0 ";
  ASSERT_TRUE(Shell(in + "-ms=off " + Quoted(plain) + " ."));
  ASSERT_TRUE(Shell(in + "-ms=off -psecret -mhe=off " + Quoted(data) + " ."));
  ASSERT_TRUE(Shell(in + "-psecret -mhe=on " + Quoted(headers) + " ."));

  // Encrypted data: every entry for the game with data is left out; an
  // empty file has no data to encrypt.
  InstallOutcomeSeen encrypted = InstallArchiveBytes(Read(data), "data.7z");
  EXPECT_TRUE(encrypted.report.opened);
  EXPECT_EQ(encrypted.report.skipped.size(), 4u);
  for (const InstallSkip& skip : encrypted.report.skipped) EXPECT_EQ(skip.reason, "it is protected by a password") << skip.name;
  EXPECT_EQ(encrypted.recorded, Names{"Sound\\empty.wav"});
  // Encrypted headers: nothing can be listed, which is said as a password.
  InstallReport listed = InstallArchiveBytes(Read(headers), "headers.7z").report;
  EXPECT_TRUE(InstallKeepsNoMod(listed));
  EXPECT_TRUE(listed.passwordProtected);

  std::string bytes = Read(plain);
  // Cut short: the headers at the end are gone.
  InstallOutcomeSeen cut = InstallArchiveBytes(bytes.substr(0, bytes.size() - 40), "cut.7z");
  EXPECT_FALSE(cut.report.opened);
  EXPECT_TRUE(cut.placed.empty());
  // A changed byte in the first entry's packed data: that entry (at least)
  // is left out, and nothing damaged is placed.
  std::string damaged = bytes;
  damaged[32 + 100] = static_cast<char>(damaged[32 + 100] ^ 0x40);
  InstallOutcomeSeen seen = InstallArchiveBytes(damaged, "damaged.7z");
  EXPECT_FALSE(seen.report.skipped.empty());
  for (const TreeFile& file : ModTree()) {
    auto placed = seen.placed.find(file.name.rfind("Data Files/", 0) == 0 ? file.name.substr(11) : file.name);
    if (placed != seen.placed.end()) {
      EXPECT_EQ(placed->second, file.data) << file.name;
    }
  }
}

}  // namespace
