// "Kelva.cfg": the header, the game and zip folders and the whole registry,
// read once at start-up and written whole after every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/name_list.h"
#include "registry/mod_registry.h"

// Reads the settings file of app.settingsFolder into app.header,
// app.gameFolder, app.zipFolder and app.registry, and adds every entry not
// named exactly "Morrowind", "Tribunal" or "Bloodmoon" to the list. Returns
// the version found, or 0 when there was no usable file. A damaged file
// keeps what was read completely before the damage; the file itself is not
// touched. A file that is there but cannot be read leaves the state as it
// was (see SettingsFileUnreadable). Also opens the store of kept versions in the settings folder
// and hands it to the registry.
uint32_t LoadSettings(NameList* list);
// True when the last LoadSettings found a "Kelva.cfg" it could not read
// (permission, sharing, memory, a read error), as opposed to none at all.
// That load changed nothing but the list, which got the record as it was;
// a command that changes the record must refuse meanwhile.
bool SettingsFileUnreadable();

// Writes the whole file: the new content goes to a temporary file beside
// "Kelva.cfg" (beside its target when it is a symbolic link), is flushed to
// the disk and then replaces it in one step, keeping its permissions. False,
// with the previous file exactly as it was, on any failure. When no
// temporary file can be made there but the file itself can be written, it
// is written in place instead (see WriteFileWhole).
// Then the store's index, when it changed.
bool SaveSettings();

// True when "Kelva.cfg" on disk is not what this process last loaded or
// saved (compared by length and a hash of its bytes; a file that cannot
// be read counts as absent): another program has changed the record. So
// does a change of the store's index.
bool SettingsFileChangedOnDisk();

// The path of "Kelva.cfg" in the settings folder; false when it would not
// fit in 255 bytes.
bool SettingsFilePath(char* out, size_t capacity);

// The serialised registry: the entry count and the entry records.
void SaveRegistry(const ModRegistry& registry, std::string* out);

// Replaces the registry's content with the records in bytes[0, length).
// Reads nothing beyond `length`; stops at the first record that is not
// there whole, keeping the ones before it. Returns true when the data held
// every record it announced.
bool LoadRegistry(ModRegistry& registry, const unsigned char* bytes, size_t length);
// The same over bytes[start, length) of a block from malloc, which the
// registry takes whatever the outcome: the names are made in place in it,
// without a copy or an allocation each.
bool LoadRegistryInPlace(ModRegistry& registry, unsigned char* bytes, size_t length, size_t start);

// Builds the file's bytes from the current state (the save without the
// writing). Exposed for tests and benchmarks.
void SerializeSettings(std::string* out);
// Parses a file's bytes into the state as LoadSettings does.
uint32_t ParseSettings(const unsigned char* bytes, size_t length, NameList* list);
// The same over a block from malloc that is taken whatever the outcome:
// the registry keeps its names in place in it, as LoadSettings does with
// the file's bytes.
uint32_t ParseOwnedSettings(unsigned char* bytes, size_t length, NameList* list);
