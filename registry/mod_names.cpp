// The rules for a mod's name: capacity, temporary mark, base game entry
// names, the names a user may give and the name a chosen file gives.
#include "registry/mod_names.h"

#include <cstring>

#include "platform/text.h"
#include "platform/paths.h"

namespace {

// Spaces, tabs and the other ASCII white space.
bool IsBlank(const char* name) {
  for (const char* p = name; *p; ++p) {
    if (*p != ' ' && (*p < '\t' || *p > '\r')) return false;
  }
  return true;
}

const char* FileNamePart(const char* path) {
  const char* part = path;
  for (const char* p = path; *p; ++p) {
    if (IsSeparator(*p)) part = p + 1;
  }
  return part;
}

// `prefix`, then the file's name without its extension: ".7z" is the one
// of three characters; every other name loses four, whatever they are
// (".zip", ".rar", ".esp").
ModNameVerdict NameFromFile(const char* path, const char* prefix, char* out) {
  const char* part = FileNamePart(path);
  size_t length = strlen(part);
  size_t cut = length >= 3 && EqualsNoCase(part + length - 3, ".7z") ? 3 : 4;
  if (length <= cut) return kModNameEmpty;
  size_t prefixLength = strlen(prefix);
  size_t nameLength = prefixLength + length - cut;
  if (nameLength + 1 > kModNameCapacity) return kModNameTooLong;
  memcpy(out, prefix, prefixLength);
  memcpy(out + prefixLength, part, length - cut);
  out[nameLength] = '\0';
  return kModNameOk;
}

}  // namespace

const BaseMaster kBaseMasters[kBaseMasterCount] = {
    {"Morrowind", "morrowind.esm"},
    {"Tribunal", "tribunal.esm"},
    {"Bloodmoon", "bloodmoon.esm"},
};

bool IsTemporaryName(const char* name) { return name[0] == kTemporaryMark; }

const char* ShownModName(const char* name) { return IsTemporaryName(name) ? name + 1 : name; }

bool IsMasterName(const char* name) {
  for (const BaseMaster& master : kBaseMasters) {
    if (EqualsNoCase(name, master.entry)) return true;
  }
  return false;
}

bool IsListedMasterNameExact(const char* name) {
  for (const BaseMaster& master : kBaseMasters) {
    if (strcmp(name, master.entry) == 0) return true;
  }
  return false;
}

ModNameVerdict CheckModName(const char* name) {
  if (name[0] == '\0') return kModNameEmpty;
  if (strlen(name) + 1 > kModNameCapacity) return kModNameTooLong;
  if (IsBlank(name)) return kModNameBlank;
  if (IsTemporaryName(name)) return kModNameMarked;
  if (IsMasterName(name)) return kModNameReserved;
  return kModNameOk;
}

void MarkUserName(char* name) {
  if (IsTemporaryName(name)) name[0] = '!';
}

ModNameVerdict ModNameFromFile(const char* path, char* out) {
  ModNameVerdict made = NameFromFile(path, "", out);
  return made == kModNameOk ? CheckModName(out) : made;
}

ModNameVerdict TemporaryNameFromFile(const char* path, char* out) {
  const char mark[] = {kTemporaryMark, '\0'};
  return NameFromFile(path, mark, out);
}
