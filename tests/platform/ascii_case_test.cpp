// The one case-folding rule by which names match: ASCII only, onto a-z.
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, FoldsAsciiOnlyAndOntoLowerCase) {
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

}  // namespace
