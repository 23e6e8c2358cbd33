// The code page tables and the conversions of names between them and
// UTF-8, on both platforms (the Windows tests run where the ANSI code page
// is 1252, as Wine's is in the tests' locale).
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/wide_names.h"

namespace {

const unsigned kSupported[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(CodePage, EveryByteStandsForOneCharacterAndBack) {
  for (unsigned codePage : kSupported) {
    ASSERT_TRUE(IsSupportedCodePage(codePage)) << codePage;
    for (unsigned b = 0; b < 256; ++b) {
      uint32_t c = CharacterOfByte(codePage, static_cast<unsigned char>(b));
      unsigned char back = 0;
      EXPECT_TRUE(ByteOfCharacter(codePage, c, &back)) << codePage << " byte " << b;
      EXPECT_EQ(back, b) << codePage << " character " << c;
    }
  }
  EXPECT_EQ(CharacterOfByte(1252, 0x80), 0x20ACu);  // the euro sign
  EXPECT_EQ(CharacterOfByte(1251, 0xC0), 0x0410u);  // Cyrillic A
  EXPECT_EQ(CharacterOfByte(1253, 0xC1), 0x0391u);  // Greek Alpha
  for (unsigned doubleByte : {932u, 936u, 949u, 950u, 65001u, 437u}) EXPECT_FALSE(IsSupportedCodePage(doubleByte));
}

TEST(CodePage, NamesGoToUtf8AndBackInCodePage1252) {
  if (NameCodePage() != 1252) GTEST_SKIP() << "names are in code page " << NameCodePage();
  struct Case {
    std::string kept;  // bytes of code page 1252
    std::string utf8;
  } cases[] = {
      {"Textures\\cr\xe8me br\xfbl\xe9" "e.dds", "Textures\\cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e.dds"},
      {"Rock & Roll Caf\xe9", "Rock & Roll Caf\xc3\xa9"},
      {"\x80\x81\x9f\xff", "\xe2\x82\xac\xc2\x81\xc5\xb8\xc3\xbf"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameBytesToUtf8(c.kept), c.utf8) << c.kept;
    std::string back;
    EXPECT_TRUE(Utf8ToNameBytes(c.utf8, &back)) << c.utf8;
    EXPECT_EQ(back, c.kept);
  }
  // Characters 1252 lacks, and bytes that are not UTF-8: '?' in their place.
  const struct {
    const char* utf8;
    const char* shown;
  } refused[] = {
      {"\xd0\x9a\xd0\xbe\xd1\x82.dds", "???.dds"},  // Cyrillic
      {"\xe6\x9d\xb1", "?"},                         // a CJK character
      {"a\xf0\x9f\x98\x80", "a?"},                   // beyond the basic plane
      {"caf\xe9", "caf?"},                           // 1252 bytes, not UTF-8
      {"\xc0\xaf", "??"},                            // a too-long form of '/'
      {"\xed\xa0\x80", "?"},                         // a surrogate
      {"\xc3", "?"},                                 // cut short
      {"\xf4\x90\x80\x80", "?"},                     // beyond Unicode
  };
  for (const auto& r : refused) {
    std::string out;
    EXPECT_FALSE(Utf8ToNameBytes(r.utf8, &out)) << r.utf8;
    EXPECT_EQ(out, r.shown) << r.utf8;
  }
}

TEST(CodePage, WideAndUtf8NamesNarrowWithoutLookAlikes) {
  if (NameCodePage() != 1252) GTEST_SKIP() << "names are in code page " << NameCodePage();
  char out[16];
  EXPECT_EQ(NarrowFileName(L"caf\u00e9.dds", out, sizeof out), 8);
  EXPECT_STREQ(out, "caf\xe9.dds");
  EXPECT_EQ(NarrowUtf8FileName("caf\xc3\xa9.dds", out, sizeof out), 8);
  EXPECT_STREQ(out, "caf\xe9.dds");
  // U+0100 has the look-alike 'A' in a best fit; U+041A none at all.
  EXPECT_EQ(NarrowFileName(L"\u0100.dds", out, sizeof out), -1);
  EXPECT_STREQ(out, "?.dds");
  EXPECT_EQ(NarrowUtf8FileName("\xd0\x9a.dds", out, sizeof out), -1);
  EXPECT_STREQ(out, "?.dds");
  EXPECT_EQ(NarrowUtf8FileName("x\xff.dds", out, sizeof out), -1);
  // Measured whole even where it does not fit.
  char small[4];
  EXPECT_EQ(NarrowUtf8FileName("caf\xc3\xa9.dds", small, sizeof small), 8);
}

}  // namespace
