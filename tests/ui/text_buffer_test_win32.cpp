// Tests of the growable text buffer of the file dialogs.
#include "ui/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextBuffer, GrowsToExactlyWhatEachChangeNeeds) {
  TextBuffer buffer;
  EXPECT_EQ(buffer.blockSize, 16);
  EXPECT_STREQ(buffer.Data(), "");

  buffer.Assign("fifteen bytes..");
  EXPECT_EQ(buffer.blockSize, 16);  // 15 < 16: the block stays
  buffer.AppendChar('!');
  EXPECT_EQ(buffer.blockSize, 17);
  EXPECT_STREQ(buffer.Data(), "fifteen bytes..!");

  TextBuffer other;
  other.Assign("fifteen bytes..");
  other.Append("twenty bytes of text");
  EXPECT_EQ(other.blockSize, 36);
  EXPECT_STREQ(other.Data(), "fifteen bytes..twenty bytes of text");

  // Assign takes a new block of exactly length + 1 only when the text does
  // not fit; a shorter text never shrinks it.
  TextBuffer assigned;
  assigned.Assign("sixteen bytes...");
  EXPECT_EQ(assigned.blockSize, 17);
  assigned.Assign("short");
  EXPECT_EQ(assigned.blockSize, 17);
  EXPECT_STREQ(assigned.Data(), "short");
}

TEST(TextBuffer, ResizeRefusesTinyBlocksAndCutsContent) {
  TextBuffer buffer;
  buffer.Assign("abcdef");
  EXPECT_FALSE(buffer.Resize(1));
  EXPECT_FALSE(buffer.Resize(0));
  EXPECT_EQ(buffer.blockSize, 16);
  EXPECT_STREQ(buffer.Data(), "abcdef");
  EXPECT_TRUE(buffer.Resize(4));
  EXPECT_EQ(buffer.blockSize, 4);
  EXPECT_STREQ(buffer.Data(), "abc");
  EXPECT_EQ(buffer.Length(), 3);
}

TEST(TextBuffer, AppendsItsOwnContent) {
  // The growth frees the old block, which the text being appended lives in.
  TextBuffer buffer;
  buffer.Assign("0123456789abc");
  buffer.Append(buffer.Data());
  EXPECT_STREQ(buffer.Data(), "0123456789abc0123456789abc");
  EXPECT_EQ(buffer.blockSize, 27);
}
