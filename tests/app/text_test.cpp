// The shared byte-string helpers: trailing '\', ASCII-only case folding,
// whole-or-nothing copies, the size display's text and the base game's names.
#include "app/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Text, TrailingBackslashIsAddedOnlyWhereItFits) {
  const struct {
    const char* path;
    size_t capacity;
    bool done;
    const char* after;
  } cases[] = {
      {"C:\\Games", 10, true, "C:\\Games\\"},  // the '\' and the NUL fill the buffer exactly
      {"C:\\Games", 9, false, "C:\\Games"},
      {"C:\\Games\\", 10, true, "C:\\Games\\"},  // already there: no room needed
      {"", 10, false, ""},
  };
  for (const auto& c : cases) {
    char path[16];
    memset(path, 0x55, sizeof path);
    strcpy(path, c.path);
    EXPECT_EQ(EnsureTrailingBackslash(path, c.capacity), c.done) << c.path;
    EXPECT_STREQ(path, c.after);
    EXPECT_EQ(static_cast<unsigned char>(path[c.capacity]), 0x55) << "written beyond the capacity: " << c.path;
  }
}

TEST(Text, CaseFoldingIsAsciiOnlyAndFoldsToLowerCase) {
  EXPECT_TRUE(EqualsNoCase("Meshes\\Oak.NIF", "meshes\\oak.nif"));
  EXPECT_FALSE(EqualsNoCase("\xc9t\xe9", "\xe9t\xe9"));  // no locale: 0xC9 and 0xE9 stay apart
  EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
  // Folding onto a-z puts '_' (0x5F) before every letter, as _stricmp does;
  // folding onto A-Z would put it after.
  EXPECT_LT(CompareNoCase("_", "A"), 0);
  EXPECT_LT(CompareNoCase("[", "a"), 0);
  EXPECT_GT(CompareNoCase("b", "A"), 0);
  EXPECT_EQ(CompareNoCase("TREE", "tree"), 0);
  EXPECT_LT(CompareNoCase("tre", "TREE"), 0);
  EXPECT_GT(CompareNoCase("\x80", "a"), 0);  // bytes compare unsigned

  EXPECT_TRUE(EqualsNoCaseN("Sound\\x", "SOUND\\y", 6));
  EXPECT_FALSE(EqualsNoCaseN("Sound\\x", "SOUND\\y", 7));
  EXPECT_TRUE(EqualsNoCaseN("ab", "AB", 10));  // stops at the end of both
  EXPECT_FALSE(EqualsNoCaseN("ab", "ABC", 10));
  EXPECT_TRUE(EqualsNoCaseN("x", "y", 0));
}

TEST(Text, CopyTextCopiesWholeOrNothing) {
  char out[8];
  memset(out, 0x55, sizeof out);
  EXPECT_TRUE(CopyText(out, sizeof out, "seven.."));
  EXPECT_STREQ(out, "seven..");
  EXPECT_FALSE(CopyText(out, sizeof out, "eight..."));
  EXPECT_STREQ(out, "seven..");
  EXPECT_TRUE(CopyText(out, 1, ""));
  EXPECT_STREQ(out, "");
}

TEST(Text, SizeTextChoosesItsUnitAtTheBoundaries) {
  const struct {
    uint32_t size;
    const char* text;
  } cases[] = {
      {0, "0 Bytes"},
      {102399, "102399 Bytes"},
      {102400, "100.00 KB"},
      {10485759, "10240.00 KB"},  // 10239.999 rounds up, still in KB
      {10485760, "10.00 MB"},
      {0xFFFFFFFFu, "4096.00 MB"},
  };
  for (const auto& c : cases) {
    char text[32];
    FormatSizeText(c.size, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.size;
  }
}

TEST(Text, BaseGameNames) {
  const struct {
    const char* name;
    bool listedExact;
    bool master;
  } cases[] = {
      {"Morrowind", true, true}, {"Tribunal", true, true}, {"Bloodmoon", true, true},
      {"morrowind", false, true}, {"BLOODMOON", false, true}, {"Morrowind ", false, false},
      {"Tribunal.esm", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsListedMasterNameExact(c.name), c.listedExact) << c.name;
    EXPECT_EQ(IsMasterName(c.name), c.master) << c.name;
  }
}

}  // namespace
