// The rules for a mod's name, one home for the window and kelvactl: its
// capacity, the mark of Scan & Archive's temporary entry, the base game's
// entry names, which names a user may give, and the name a chosen file gives.
#pragma once

#include <cstddef>

// A mod name has at most 127 characters; with its NUL it fills the 128
// bytes of every buffer that holds one.
const size_t kModNameCapacity = 128;

// The first character of the temporary entry Scan & Archive makes and
// forgets again. No lasting entry's name begins with it, so the temporary
// entry never takes a recorded mod's name; no Windows file name holds it.
const char kTemporaryMark = '|';

bool IsTemporaryName(const char* name);
// The name as captions and recorded file names show it: without the mark.
const char* ShownModName(const char* name);

// The three base game masters, one row each: the entry that records the
// shared sounds it names, and its file below the Data Files folder. The
// settings header keeps one "scanned" flag per master in the same order
// (MasterScannedFlag in settings/settings_header.h).
struct BaseMaster {
  const char* entry;
  const char* file;
};
const int kBaseMasterCount = 3;
extern const BaseMaster kBaseMasters[kBaseMasterCount];

// "Morrowind", "Tribunal" and "Bloodmoon" compared without regard to ASCII
// case: the registry's own test for a base game (master) entry.
bool IsMasterName(const char* name);
// The same three names exactly, with case: the names the list of mods
// never shows.
bool IsListedMasterNameExact(const char* name);

// Why a name is or is not one a lasting mod may have.
enum ModNameVerdict {
  kModNameOk,
  kModNameEmpty,     // nothing (for a file: nothing left of its name)
  kModNameTooLong,   // more than 127 characters
  kModNameBlank,     // only blanks: a row the list would show empty
  kModNameMarked,    // begins with the temporary mark
  kModNameReserved,  // a base game entry's name, in any letter case
  kModNameInUse,     // another entry has it, ignoring case (registry/name_verdicts.h)
};

// Whether a user may give `name` to a lasting mod. A base game entry's
// name is refused even before the master scan has made the entry: a mod
// under it would take the entry's place, the master's shared sounds would
// go unrecorded, and a later removal could delete them.
ModNameVerdict CheckModName(const char* name);

// What Rename makes of an edited name, in place: a leading mark becomes
// '!', so that no user name looks like the temporary entry.
void MarkUserName(char* name);

// A mod name from a chosen file: the part of `path` after its last '\' or
// '/', without its extension: three characters for ".7z", else the last
// four whatever they are ("Tree Pack.zip" gives "Tree Pack", "Lamp.7z"
// "Lamp"). `out` holds kModNameCapacity bytes and
// receives the name unless the verdict is kModNameEmpty or kModNameTooLong;
// otherwise the verdict is CheckModName's.
ModNameVerdict ModNameFromFile(const char* path, char* out);
// The temporary entry's name for a chosen plugin: the mark, then the name
// the file gives as above; no other rule applies to it. kModNameOk,
// kModNameEmpty or kModNameTooLong, `out` written only for the first.
ModNameVerdict TemporaryNameFromFile(const char* path, char* out);
