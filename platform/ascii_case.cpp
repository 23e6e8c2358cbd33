// Comparing and folding byte strings without regard to ASCII case.
#include "platform/ascii_case.h"

// Walks NUL-terminated strings byte by byte through FoldAscii, so that equality, ordering and the
// keys from FoldedText follow one folding rule.
bool EqualsNoCase(const char* a, const char* b) { return CompareNoCase(a, b) == 0; }

bool EqualsNoCaseN(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
    unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
    if (ca != cb) return false;
    // Both bytes are NUL here: the strings ended together before n, and going on would read past
    // them.
    if (ca == 0) return true;
  }
  return true;
}

int CompareNoCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    int cx = FoldAscii(*x), cy = FoldAscii(*y);
    // Unsigned bytes put 0x80 and above after ASCII; "a" against "B" gives 97 - 98 = -1.
    if (cx != cy) return cx - cy;
    if (cx == 0) return 0;
  }
}

std::string FoldedText(const std::string& text) {
  std::string key(text);
  for (char& c : key) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return key;
}
