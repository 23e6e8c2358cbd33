#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_state.h"
#include "ui/dialogs.h"

TEST(MainWindow, ModNameFromAChosenFile) {
  const struct {
    std::string file;
    const char* prefix;
    bool taken;
    std::string name;
  } cases[] = {
      {"Tree Pack.zip", "", true, "Tree Pack"},
      {"Tree Pack.esp", "", true, "Tree Pack"},
      {"Tree Pack.esp", "|", true, "|Tree Pack"},
      {"a.esp1", "", true, "a."},  // the last four characters, whatever they are
      {"abcde", "", true, "a"},
      {"abcd", "", false, ""},
      {".zip", "", false, ""},
      {"", "", false, ""},
      // 127 characters and the NUL fill the name buffer exactly.
      {std::string(127, 'n') + ".zip", "", true, std::string(127, 'n')},
      {std::string(128, 'n') + ".zip", "", false, ""},
      {std::string(126, 'n') + ".esp", "|", true, "|" + std::string(126, 'n')},
      {std::string(127, 'n') + ".esp", "|", false, ""},
      // The base game's entry names, in any letter case, are not mod names;
      // a temporary name is never one.
      {"Tribunal.zip", "", false, ""},
      {"bloodmoon.esp", "", false, ""},
      {"MORROWIND.zip", "", false, ""},
      {"Tribunal.esp", "|", true, "|Tribunal"},
      {"Morrowind Patch.zip", "", true, "Morrowind Patch"},
  };
  for (const auto& c : cases) {
    char name[256] = "untouched";
    EXPECT_EQ(DeriveModName(c.file.c_str(), c.prefix, name, sizeof app.nameBuffer), c.taken) << c.file;
    if (c.taken) {
      EXPECT_EQ(std::string(name), c.name);
    }
  }
}

TEST(MainWindow, RenamedNamesNeverLookTemporary) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"|Tree Pack", "!Tree Pack"}, {"Tree|Pack", "Tree|Pack"}, {"||", "!|"}, {"", ""}};
  for (const auto& c : cases) {
    char name[128];
    strcpy(name, c.typed);
    MarkUserName(name);
    EXPECT_STREQ(name, c.kept);
  }
}
