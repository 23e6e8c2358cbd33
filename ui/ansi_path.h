// A path the user chose in Unicode (a file dialog, a drop), in the ANSI
// code page that every path of the program is held in: as it is, or
// through its short form where the code page cannot hold a name on it.
#pragma once

#include <string>

enum AnsiPathForm {
  kPathAsChosen,    // the code page holds every character
  kPathShortened,   // a folder or the file goes by its short (8.3) name
  kPathUnwritable,  // the code page cannot hold it, and no short name helps
};

struct AnsiPath {
  AnsiPathForm form = kPathUnwritable;
  // What the ANSI file functions open; '?' where a character is missing
  // when the form is kPathUnwritable.
  std::string path;
  // The file's own name (after the last '\'), as the user sees it: what a
  // mod is named after, which a shortened path no longer shows; '?' where
  // a character is missing (then `nameWritable` is false).
  std::string name;
  bool nameWritable = false;
};

// A path of at most 255 bytes, or kPathUnwritable.
AnsiPath AnsiPathOf(const std::wstring& wide);
