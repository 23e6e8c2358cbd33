// Morrowind.ini as far as Kelvane reads it: its lines, and the entries of
// its [Game Files] section, "GameFile0=Morrowind.esm" and so on, which say
// which plugins the game loads. Any bytes are an ini file: a line that is
// neither a section nor a GameFile entry is only kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file's name in the game folder, as the game spells it.
extern const char kMorrowindIniName[];

// One "GameFile<N>=<name>" line of the section.
struct IniGameFile {
  uint32_t number = 0;  // N; numbers too large to hold stop at UINT32_MAX
  std::string name;     // the value, without the blanks around it
  size_t begin = 0;     // the line's first byte
  size_t end = 0;       // after its line end (or the end of the file)
};

struct MorrowindIni {
  std::string bytes;  // the file as it was read
  // The first [Game Files] section, as Windows' profile functions read it:
  // a later section of the same name is left alone.
  bool hasSection = false;
  size_t sectionHeaderEnd = 0;  // after the "[Game Files]" line's line end
  size_t sectionEnd = 0;        // where the next section's line begins
  // After the section's last line that is neither blank nor a GameFile
  // entry's: where a list goes that has no line to take the place of.
  size_t sectionContentEnd = 0;
  std::vector<IniGameFile> gameFiles;  // in the order of the file
  // "\r\n" unless the file ends its lines with "\n" alone.
  const char* newline = "\r\n";
};

// Reads the lines of an ini file. Never fails: every byte is kept in `bytes`.
void ReadMorrowindIni(const unsigned char* bytes, size_t length, MorrowindIni* ini);

// What the game makes of one entry, in the order it loads the list.
enum ListedAs {
  kListedActive,      // an active plugin
  kListedTwice,       // names a plugin an earlier entry names (in any case)
  kListedNumberTaken, // its number is an earlier line's: the game reads that one
  kListedEmpty,       // no name after the '='
};
struct ListedPlugin {
  const IniGameFile* entry;
  ListedAs as;
};

// The entries by their numbers (equal numbers in the order of the file),
// each with what it counts as. `gaps` (when given) tells whether the
// numbers of the entries that count run from 0 without a gap.
std::vector<ListedPlugin> ListPlugins(const MorrowindIni& ini, bool* gaps = nullptr);
