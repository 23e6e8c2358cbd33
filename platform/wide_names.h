// File names that come as wide characters (from archives that store them
// so) turned into the byte strings the file functions take.
#pragma once

#include <cstddef>
#include <cwchar>

// Writes `wide` as the system's file name bytes into `out`: the ANSI code
// page on Windows, UTF-8 elsewhere. Returns the length of the result
// without its NUL, which was written only when it fits `capacity`; -1 when
// a character has no such form (then `out` holds the name with '?' in
// its place, cut to fit, for saying which entry it was).
long NarrowFileName(const wchar_t* wide, char* out, size_t capacity);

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
