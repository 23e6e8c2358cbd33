// Morrowind.ini in the game folder: read whole, and written as safely as
// Kelva.cfg (a temporary file beside it, flushed to the disk, then moved
// over it in one step).
#pragma once

#include <string>

struct MorrowindIni;

// gameFolder (ending in a separator) followed by "Morrowind.ini".
std::string MorrowindIniPath(const char* gameFolder);

enum IniFileRead {
  kIniFileRead,
  kIniFileMissing,     // nothing is there: nothing is ever made in its place
  kIniFileUnreadable,  // it is there but cannot be read
};
IniFileRead ReadMorrowindIniFile(const char* gameFolder, MorrowindIni* ini);

enum IniFileWrite {
  kIniFileWritten,
  kIniFileReadOnly,    // marked read-only: the player's wish is kept
  kIniFileNotWritten,  // the write failed; the old file is whole
};
IniFileWrite WriteMorrowindIniFile(const char* gameFolder, const std::string& bytes);
