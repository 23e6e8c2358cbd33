// Conversions between the bytes of a single-byte code page and UTF-8,
// through the tables in code_page_tables.cpp.
#include "platform/code_page.h"

#include "platform/code_page_tables.h"

namespace {

// Walks the table list up to its entry with code page 0, which is never compared, so asking for 0
// gives null like any other code page without a table.
const uint16_t* UpperHalf(unsigned codePage) {
  for (const CodePageTable* table = kCodePageTables; table->codePage; ++table) {
    if (table->codePage == codePage) return table->upper;
  }
  return nullptr;
}

const uint32_t kReplacement = 0xFFFD;

}  // namespace

const char* SupportedCodePages() { return "874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257 and 1258"; }

bool IsSupportedCodePage(unsigned codePage) { return UpperHalf(codePage) != nullptr; }

uint32_t CharacterOfByte(unsigned codePage, unsigned char byte) {
  // Bytes below 0x80 bypass the table, so they come back unchanged even for an unsupported code
  // page.
  if (byte < 0x80) return byte;
  const uint16_t* upper = UpperHalf(codePage);
  return upper ? upper[byte - 0x80] : kReplacement;
}

bool ByteOfCharacter(unsigned codePage, uint32_t character, unsigned char* byte) {
  if (character < 0x80) {
    *byte = static_cast<unsigned char>(character);
    return true;
  }
  const uint16_t* upper = UpperHalf(codePage);
  if (!upper) return false;
  // The tables only map bytes to characters, so the reverse is a linear search in which the lowest
  // matching byte wins.
  for (unsigned i = 0; i < 128; ++i) {
    if (upper[i] == character) {
      *byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// `*at` must be below the text's size, since the lead byte is read unchecked. Each call moves at
// least one byte on, so a loop over bad text still ends.
uint32_t NextUtf8Character(const std::string& text, size_t* at, bool* valid) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  size_t i = *at;
  unsigned char lead = p[i++];
  *at = i;
  *valid = true;
  if (lead < 0x80) return lead;
  size_t more;
  uint32_t c;
  uint32_t least;
  // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the invalid case
  // with stray continuation bytes and F5 upwards.
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    *valid = false;
    return kReplacement;
  }
  for (size_t k = 0; k < more; ++k) {
    if (i >= size || (p[i] & 0xC0) != 0x80) {
      // The bytes that did not continue it begin the next character.
      *at = i;
      *valid = false;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = c << 6 | (p[i++] & 0x3F);
  }
  *at = i;
  // Too long a form, a surrogate or beyond Unicode names no character.
  if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    *valid = false;
    // `*at` is already past the whole sequence here, so E0 80 80 yields one replacement, not
    // three.
    return kReplacement;
  }
  return c;
}

void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string NameBytesToUtf8(const std::string& bytes) {
  // Read once, so that a code page chosen meanwhile cannot split one name between two tables.
  unsigned codePage = NameCodePage();
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) AppendUtf8(CharacterOfByte(codePage, static_cast<unsigned char>(b)), &out);
  return out;
}

bool Utf8ToNameBytes(const std::string& utf8, std::string* out) {
  unsigned codePage = NameCodePage();
  out->clear();
  bool whole = true;
  size_t at = 0;
  while (at < utf8.size()) {
    bool valid;
    uint32_t c = NextUtf8Character(utf8, &at, &valid);
    unsigned char byte;
    if (!valid || !ByteOfCharacter(codePage, c, &byte)) {
      // A '?' may also come from the input itself, so only the return value tells whether anything
      // was lost.
      byte = '?';
      whole = false;
    }
    out->push_back(static_cast<char>(byte));
  }
  return whole;
}
