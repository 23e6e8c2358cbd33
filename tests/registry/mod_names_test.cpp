// The mod-name rules: the name a chosen file gives, the temporary mark,
// and which names a user may give.
#include "registry/mod_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_state.h"

namespace {

TEST(ModNames, NameFromAChosenFile) {
  const struct {
    std::string path;
    bool temporary;
    ModNameVerdict verdict;
    std::string name;  // what `out` holds when the verdict leaves one
  } cases[] = {
      {"Tree Pack.zip", false, kModNameOk, "Tree Pack"},
      {"Tree Pack.esp", false, kModNameOk, "Tree Pack"},
      {"Tree Pack.esp", true, kModNameOk, "|Tree Pack"},
      {"a.esp1", false, kModNameOk, "a."},  // the last four characters, whatever they are
      {"abcde", false, kModNameOk, "a"},
      {"abcd", false, kModNameEmpty, ""},
      {".zip", false, kModNameEmpty, ""},
      {"", false, kModNameEmpty, ""},
      {".esp", true, kModNameEmpty, ""},
      // Only the part after the last separator of either kind counts.
      {"C:\\Mods\\Tree Pack.zip", false, kModNameOk, "Tree Pack"},
      {"/home/u/mods/Tree Pack.zip", false, kModNameOk, "Tree Pack"},
      {"C:\\Mods/x\\Bells.esp", true, kModNameOk, "|Bells"},
      {"C:\\Mods\\.zip", false, kModNameEmpty, ""},
      // ".7z" loses three characters; ".rar" four, as every other name.
      {"C:\\Mods\\Lamp.7z", false, kModNameOk, "Lamp"},
      {"Lamp.7Z", false, kModNameOk, "Lamp"},
      {"Bell.rar", false, kModNameOk, "Bell"},
      {".7z", false, kModNameEmpty, ""},
      {std::string(127, 'n') + ".7z", false, kModNameOk, std::string(127, 'n')},
      {"Mods.d\\", false, kModNameEmpty, ""},
      {"   .zip", false, kModNameBlank, "   "},
      // 127 characters and the NUL fill the name buffer exactly.
      {std::string(127, 'n') + ".zip", false, kModNameOk, std::string(127, 'n')},
      {std::string(128, 'n') + ".zip", false, kModNameTooLong, ""},
      {"C:\\" + std::string(127, 'n') + ".zip", false, kModNameOk, std::string(127, 'n')},
      {std::string(126, 'n') + ".esp", true, kModNameOk, "|" + std::string(126, 'n')},
      {std::string(127, 'n') + ".esp", true, kModNameTooLong, ""},
      // The base game's entry names, in any letter case, are not mod names;
      // a temporary name is never one.
      {"Tribunal.zip", false, kModNameReserved, "Tribunal"},
      {"bloodmoon.esp", false, kModNameReserved, "bloodmoon"},
      {"MORROWIND.zip", false, kModNameReserved, "MORROWIND"},
      {"Tribunal.esp", true, kModNameOk, "|Tribunal"},
      {"Morrowind Patch.zip", false, kModNameOk, "Morrowind Patch"},
      // A file on Linux may carry the mark; its name is no user's.
      {"/mods/|Lamps.zip", false, kModNameMarked, "|Lamps"},
  };
  for (const auto& c : cases) {
    char name[kModNameCapacity + 8];
    strcpy(name, "untouched");
    ModNameVerdict verdict = c.temporary ? TemporaryNameFromFile(c.path.c_str(), name)
                                         : ModNameFromFile(c.path.c_str(), name);
    EXPECT_EQ(verdict, c.verdict) << c.path;
    if (verdict == kModNameEmpty || verdict == kModNameTooLong) {
      EXPECT_STREQ(name, "untouched") << c.path;
    } else {
      EXPECT_EQ(std::string(name), c.name) << c.path;
    }
  }
}

TEST(ModNames, NamesAUserMayGive) {
  const struct {
    std::string name;
    ModNameVerdict verdict;
  } cases[] = {
      {"Tree Pack", kModNameOk},
      {"x", kModNameOk},
      {"", kModNameEmpty},
      // Only blanks would make a row that shows nothing.
      {" ", kModNameBlank},
      {" \t  ", kModNameBlank},
      {std::string(127, ' '), kModNameBlank},
      {std::string(128, ' '), kModNameTooLong},
      {" x ", kModNameOk},
      {"_", kModNameOk},
      {std::string(127, 'n'), kModNameOk},
      {std::string(128, 'n'), kModNameTooLong},
      {"|Lamps", kModNameMarked},
      {"Lamps|", kModNameOk},
      {"!Lamps", kModNameOk},
      {"Morrowind", kModNameReserved},
      {"tribunal", kModNameReserved},
      {"BloodMoon", kModNameReserved},
      {"Bloodmoon ", kModNameOk},
      {"Tribunal2", kModNameOk},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckModName(c.name.c_str()), c.verdict) << c.name;
}

TEST(ModNames, RenamedNamesNeverLookTemporary) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"|Tree Pack", "!Tree Pack"}, {"Tree|Pack", "Tree|Pack"}, {"||", "!|"}, {"", ""}};
  for (const auto& c : cases) {
    char name[kModNameCapacity];
    strcpy(name, c.typed);
    MarkUserName(name);
    EXPECT_STREQ(name, c.kept);
    EXPECT_FALSE(IsTemporaryName(name)) << c.typed;
  }
}

TEST(ModNames, TemporaryMarkAndBaseGameNames) {
  EXPECT_TRUE(IsTemporaryName("|Bells"));
  EXPECT_FALSE(IsTemporaryName("Bells|"));
  EXPECT_FALSE(IsTemporaryName(""));
  EXPECT_STREQ(ShownModName("|Bells"), "Bells");
  EXPECT_STREQ(ShownModName("Bells"), "Bells");
  EXPECT_STREQ(ShownModName("||"), "|");

  // The list hides the three entries by their exact names only; the
  // registry knows them in any letter case.
  const struct {
    const char* name;
    bool exact;
    bool master;
  } names[] = {{"Morrowind", true, true}, {"Tribunal", true, true},   {"Bloodmoon", true, true},
               {"morrowind", false, true}, {"TRIBUNAL", false, true}, {"Blood moon", false, false},
               {"", false, false}};
  for (const auto& n : names) {
    EXPECT_EQ(IsListedMasterNameExact(n.name), n.exact) << n.name;
    EXPECT_EQ(IsMasterName(n.name), n.master) << n.name;
  }
  // The one name buffer of the process holds the longest name.
  EXPECT_EQ(sizeof app.nameBuffer, kModNameCapacity);
}

}  // namespace
