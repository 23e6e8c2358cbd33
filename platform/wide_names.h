// File names that come as wide characters (from archives that store them
// so) turned into the byte strings the file functions take.
#pragma once

#include <cstddef>
#include <cwchar>

// Writes `wide` as the bytes names are kept in (platform/code_page.h) into
// `out`: the ANSI code page, without a look-alike for a character it lacks
// (a look-alike would name another file). Returns the length of the result
// without its NUL, which was written only when it fits `capacity`; -1 when
// a character has no byte there (then `out` holds the name with '?' in
// its place, cut to fit, for saying which entry it was).
long NarrowFileName(const wchar_t* wide, char* out, size_t capacity);
// The same for a name in UTF-8 (a zip entry's with its UTF-8 flag); bytes
// that are not UTF-8 count as characters the code page lacks.
long NarrowUtf8FileName(const char* utf8, char* out, size_t capacity);

// Libraries that turn stored names into the calling thread's multibyte
// encoding (libarchive does) lose every character beyond ASCII in the C
// locale that POSIX programs start in. Between these two calls the thread
// uses UTF-8 for that; on Windows, whose file names are wide already,
// nothing changes.
struct NameEncodingScope {
  void* previous = nullptr;
  void* made = nullptr;
};
void EnterUtf8Names(NameEncodingScope* scope);
void LeaveUtf8Names(NameEncodingScope* scope);
