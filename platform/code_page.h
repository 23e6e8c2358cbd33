// The Windows ANSI code page that names are kept in. The record, the
// journal and the store's index hold names as bytes of that code page, as
// the Windows programs write them; on POSIX, where file names and the
// terminal are UTF-8, the names are converted at the seam to the system.
#pragma once

#include <cstdint>
#include <string>

// The single-byte code pages with a table (874 and 1250 to 1258), as a
// text for saying so; the double-byte ones (932, 936, 949, 950) have none.
const char* SupportedCodePages();
bool IsSupportedCodePage(unsigned codePage);

// The code page names are in: on Windows the system's ANSI code page; on
// POSIX the one chosen below, 1252 until then.
unsigned NameCodePage();
// Chooses the code page of names (POSIX): false, changing nothing, for one
// without a table. On Windows the system's own is the only one, so only it
// is taken.
bool ChooseNameCodePage(unsigned codePage);

// The character that byte `byte` stands for in `codePage` (a supported one).
uint32_t CharacterOfByte(unsigned codePage, unsigned char byte);
// The byte of `character` in `codePage`; false when it has none.
bool ByteOfCharacter(unsigned codePage, uint32_t character, unsigned char* byte);

// Bytes of the name code page as UTF-8. Every byte stands for a character,
// so nothing is lost.
std::string NameBytesToUtf8(const std::string& bytes);
// UTF-8 as bytes of the name code page. False when the text is not UTF-8
// or holds a character the code page lacks; `out` then has '?' in its
// place, for saying which text it was.
bool Utf8ToNameBytes(const std::string& utf8, std::string* out);

// The next character of UTF-8 text at `*at` (which moves past it):
// U+FFFD for a byte that begins no character (then `*valid` is false).
uint32_t NextUtf8Character(const std::string& text, size_t* at, bool* valid);
// `character` appended to `out` as UTF-8.
void AppendUtf8(uint32_t character, std::string* out);
