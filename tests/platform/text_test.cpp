// The shared byte-string helpers: the trailing '\', whole-or-nothing
// copies and the size display's text.
#include "app/size_text.h"
#include "platform/text.h"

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
    // The filler makes a stray write visible: the byte at index capacity must still be 0x55
    // afterwards. The largest capacity is 10, so that byte lies inside the 16.
    memset(path, 0x55, sizeof path);
    strcpy(path, c.path);
    EXPECT_EQ(EnsureTrailingBackslash(path, c.capacity), c.done) << c.path;
    EXPECT_STREQ(path, c.after);
    EXPECT_EQ(static_cast<unsigned char>(path[c.capacity]), 0x55) << "written beyond the capacity: " << c.path;
  }
}

TEST(Text, CopyTextCopiesWholeOrNothing) {
  char out[8];
  memset(out, 0x55, sizeof out);
  // Seven characters and the NUL fill the 8 bytes exactly. The next text needs 9 and must leave
  // the earlier one in place, not a cut copy.
  EXPECT_TRUE(CopyText(out, sizeof out, "seven.."));
  EXPECT_STREQ(out, "seven..");
  EXPECT_FALSE(CopyText(out, sizeof out, "eight..."));
  EXPECT_STREQ(out, "seven..");
  // A capacity of 1 has room for the NUL alone, which is all an empty text needs.
  EXPECT_TRUE(CopyText(out, 1, ""));
  EXPECT_STREQ(out, "");
}

TEST(Text, SizeTextChoosesItsUnitAtTheBoundaries) {
  // The unit changes at 100 * 1024 = 102400 and at 10 * 1024 * 1024 = 10485760. The largest size
  // is a hair under 4096 MB and rounds up to it.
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

}  // namespace
