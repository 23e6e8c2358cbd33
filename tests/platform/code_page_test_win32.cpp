// The code page tables against the system's own conversions: the native
// programs must read the record's bytes as the Windows programs do.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/code_page.h"

TEST(CodePageWin32, TablesAgreeWithTheSystem) {
  const unsigned kSupported[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
  for (unsigned codePage : kSupported) {
    for (unsigned b = 0x80; b < 0x100; ++b) {
      char byte = static_cast<char>(b);
      WCHAR wide[2] = {};
      ASSERT_EQ(MultiByteToWideChar(codePage, 0, &byte, 1, wide, 2), 1) << codePage << " byte " << b;
      EXPECT_EQ(CharacterOfByte(codePage, static_cast<unsigned char>(b)), wide[0]) << codePage << " byte " << b;
      char back[2] = {};
      BOOL defaulted = FALSE;
      EXPECT_EQ(WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, 1, back, 2, nullptr, &defaulted), 1);
      EXPECT_FALSE(defaulted) << codePage << " byte " << b;
      EXPECT_EQ(static_cast<unsigned char>(back[0]), b) << codePage;
    }
  }
}
