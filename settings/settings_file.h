// "Kelva.cfg": the header, the game and zip folders and the whole registry,
// read once at start-up and written whole after every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/name_list.h"
#include "platform/paths.h"
#include "registry/mod_registry.h"
#include "settings/settings_header.h"
#include "store/kept_versions.h"

// What the settings file held when this process last read or wrote it: its
// length and a hash of its bytes, to see another program's change. The hash
// is the same on every system and word size, so a journal may carry it from
// one program to another.
struct SettingsStamp {
  bool present = false;
  size_t length = 0;
  uint64_t hash = 0;
};

// Everything "Kelva.cfg" holds, the store of kept versions beside it, and
// what this process knows of the file.
struct Settings {
  // The folder of "Kelva.cfg", ending in '\'.
  char settingsFolder[kPathCapacity] = {};
  SettingsHeader header = {};
  char gameFolder[kPathCapacity] = {};
  char zipFolder[kPathCapacity] = {};
  ModRegistry registry;
  KeptVersions kept;
  SettingsStamp stamp;
  // The last load found a "Kelva.cfg" that it could not read whole
  // (permission, sharing, memory, a read error, or damage), as opposed to
  // none at all: it must not be saved over. That load changed nothing but
  // the list, which got the record as it was; a command that changes the
  // record must refuse meanwhile, and SaveSettings does.
  bool unreadable = false;
  // Of those, a file that was read but does not hold the whole record it
  // declares: cut short, a count or length that runs past its end, or
  // bytes after its last entry.
  bool damaged = false;
};

enum SettingsLoad {
  kSettingsLoaded,      // the file was read
  kSettingsMissing,     // no usable file: none, or one that is not a settings file
  kSettingsUnreadable,  // a file is there that could not be read; nothing changed
  kSettingsDamaged,     // a settings file that does not read whole; nothing changed
};

// Reads the settings file of settings->settingsFolder into the header, the
// two folders and the registry, and adds every entry not named exactly
// "Morrowind", "Tribunal" or "Bloodmoon" to the list. `versionFound` (when
// given) receives the version as found in the file, 0 when nothing was
// loaded. A file that is there but cannot be read, or that does not read
// whole to its last entry, leaves the state as it was (the list gets that
// again) and sets `unreadable`: saved over, the record as far as it could
// be read would lose every mod after the damage. The file itself is never
// touched. Also opens the store of kept versions beside the record
// (RecordFolder).
SettingsLoad LoadSettings(Settings* settings, NameList* list, uint32_t* versionFound = nullptr);

// The folder of the file a save of "Kelva.cfg" replaces, ending in a
// separator: the settings folder, or, when "Kelva.cfg" is a symbolic link,
// its target's folder. The record's lock, its journal and its kept versions
// live there, so that settings folders linked to one record share them.
std::string RecordFolder(const char* settingsFolder);

// Writes the whole file (never while `unreadable`): the new content goes to
// a temporary file beside "Kelva.cfg" (beside its target when it is a
// symbolic link), is flushed to the disk and then replaces it in one step,
// keeping its permissions. False, with the previous file exactly as it
// was, on any failure. When no temporary file can be made there but the
// file itself can be written, it is written in place instead (see
// WriteFileWhole). Then the store's index, when it changed.
bool SaveSettings(Settings* settings);

// Opens the store of kept versions that belongs to the record (LoadSettings
// does it first of all), as it is on disk now.
void OpenRecordStore(Settings* settings);

// Writes `bytes` (SerializeSettings's) as the whole record, as SaveSettings
// does, without touching the store.
bool WriteSettingsBytes(Settings* settings, const std::string& bytes);

// The stamp of "Kelva.cfg" as it is on disk now: absent when there is no
// file; false when one is there but cannot be read.
bool RecordStampOnDisk(const char* settingsFolder, SettingsStamp* stamp);
bool SameSettingsStamp(const SettingsStamp& a, const SettingsStamp& b);

// True when "Kelva.cfg" on disk is not what this process last loaded or
// saved (compared by length and a hash of its bytes; a file that cannot
// be read counts as absent): another program has changed the record. So
// does a change of the store's index.
bool SettingsFileChangedOnDisk(const Settings& settings);

// The path of "Kelva.cfg" in the settings folder; false when it would not
// fit in 255 bytes.
bool SettingsFilePath(const char* settingsFolder, char* out, size_t capacity);

// The serialised registry: the entry count and the entry records.
void SaveRegistry(const ModRegistry& registry, std::string* out);

enum RegistryRead {
  kRegistryWhole,     // every record announced, and nothing after the last
  kRegistryDamaged,   // a record not there whole, or bytes after the last
  kRegistryNoMemory,  // no memory for the records
};
// Replaces the registry's content with the records in bytes[start, length)
// of a block from malloc, which the registry takes whatever the outcome:
// the names are made in place in it, without a copy or an allocation each.
// Reads nothing beyond `length`; stops at the first record that is not
// there whole, keeping the ones before it.
RegistryRead LoadRegistryInPlace(ModRegistry& registry, unsigned char* bytes, size_t length, size_t start);

// Builds the file's bytes from the state (the save without the writing).
void SerializeSettings(const Settings& settings, std::string* out);
// Parses a file's bytes into the state as LoadSettings does (kSettingsMissing
// for bytes that are not a settings file, kSettingsUnreadable when memory
// ran out), with the version found in `versionFound`. The bytes are copied
// first; `unreadable` is not touched.
SettingsLoad ParseSettings(Settings* settings, const unsigned char* bytes, size_t length, NameList* list,
                           uint32_t* versionFound = nullptr);
