// dump, list, info, rename, settings: the commands over the settings file
// alone.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/text.h"
#include "kelvactl/commands.h"
#include "platform/files.h"
#include "platform/name_list.h"
#include "platform/paths.h"
#include "registry/mod_names.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"

// JSON keeps every byte: 0x80 and above become the code point of the
// same value, so a script can get the exact bytes back.
void PutJsonString(FILE* out, const char* text) {
  fputc('"', out);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      fprintf(out, "\\%c", *p);
    } else if (*p < 0x20 || *p >= 0x7f) {
      fprintf(out, "\\u%04x", *p);
    } else {
      fputc(*p, out);
    }
  }
  fputc('"', out);
}

namespace {

// The version found in the file, kept for dump: loading replaces it.
uint32_t LoadForCommand() {
  // A result of 0 is answered with kSettingsVersion, so dump prints a usable version in that case
  // too.
  uint32_t found = LoadSettings(nullptr);
  return found == 0 ? kSettingsVersion : found;
}

void DumpJson(uint32_t version) {
  const SettingsHeader& h = app.header;
  // PutJsonString reads up to a zero byte and the header's four characters need not end in one, so
  // a terminated copy is passed.
  char magic[5] = {h.magic[0], h.magic[1], h.magic[2], h.magic[3], 0};
  printf("{\"magic\":");
  PutJsonString(stdout, magic);
  printf(",\"version\":%u,\"promptOnRemove\":%u,\"baseScanned\":%u,\"tribunalScanned\":%u,"
         "\"bloodmoonScanned\":%u,\"gameFolder\":",
         version, h.promptOnRemove, h.baseScanned, h.tribunalScanned, h.bloodmoonScanned);
  PutJsonString(stdout, app.gameFolder);
  printf(",\"zipFolder\":");
  PutJsonString(stdout, app.zipFolder);
  printf(",\"mods\":[");
  for (int32_t i = 0; i < app.registry.count; ++i) {
    const ModRecord& record = app.registry.items[i];
    // The comma belongs to the start of every entry but the first, so an empty registry gives
    // "mods":[] and no comma trails.
    printf(i ? ",{\"name\":" : "{\"name\":");
    PutJsonString(stdout, record.name);
    printf(",\"totalSize\":%u,\"files\":[", record.totalSize);
    for (int32_t f = 0; f < record.fileCount; ++f) {
      if (f) putchar(',');
      PutJsonString(stdout, record.files[f]);
    }
    printf("]}");
  }
  printf("]}\n");
}

// Unlike DumpJson, this prints names and folders byte for byte, without escapes.
void DumpText(uint32_t version) {
  const SettingsHeader& h = app.header;
  // The precision stops printf after four characters, so the magic needs no terminator here.
  printf("magic            %.4s\n", h.magic);
  printf("version          0x%x\n", version);
  printf("promptOnRemove   %u\n", h.promptOnRemove);
  printf("baseScanned      %u\n", h.baseScanned);
  printf("tribunalScanned  %u\n", h.tribunalScanned);
  printf("bloodmoonScanned %u\n", h.bloodmoonScanned);
  printf("gameFolder       %s\n", app.gameFolder);
  printf("zipFolder        %s\n", app.zipFolder);
  printf("mods             %d\n", app.registry.count);
  for (int32_t i = 0; i < app.registry.count; ++i) {
    const ModRecord& record = app.registry.items[i];
    printf("\n%s  (%u bytes, %d files)\n", record.name, record.totalSize, record.fileCount);
    for (int32_t f = 0; f < record.fileCount; ++f) printf("  %s\n", record.files[f]);
  }
}

}  // namespace

// All arguments are checked before the settings are loaded, so a bad command line leaves stdout
// empty.
int RunDump(const Command& self, int argc, char** argv) {
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--json") == 0) {
      json = true;
    } else {
      return UsageError(self, "unexpected argument '%s'", argv[i]);
    }
  }
  uint32_t version = LoadForCommand();
  if (json) {
    DumpJson(version);
  } else {
    DumpText(version);
  }
  return kExitOk;
}

int RunList(const Command& self, int argc, char** argv) {
  if (argc != 1) return UsageError(self, "unexpected argument '%s'", argv[1]);
  NameList list;
  // The list passed in receives the names to show; its order, not the registry's, is the order of
  // the output.
  LoadSettings(&list);
  char size[64];
  for (const std::string& name : list.names) {
    // SelectMod makes the entry current and Current() then reads it. The dereference relies on
    // each listed name having an entry in the registry just loaded.
    app.registry.SelectMod(name.c_str());
    FormatSizeText(app.registry.Current()->totalSize, size, sizeof size);
    printf("%s\t%s\n", name.c_str(), size);
  }
  return kExitOk;
}

int RunInfo(const Command& self, int argc, char** argv) {
  if (argc != 2) return UsageError(self, "expected one mod name");
  LoadForCommand();
  // No master name check stands here, unlike in RunRemove and RunVerify, so a master entry that
  // SelectMod finds has its files listed too.
  if (!app.registry.SelectMod(argv[1])) return Refuse("no mod is named '%s'", argv[1]);
  const ModRecord& record = *app.registry.Current();
  std::vector<std::string> files;
  // The names go through InsertSortedName first, so they print in its order and not in the
  // record's.
  for (int32_t f = 0; f < record.fileCount; ++f) InsertSortedName(&files, record.files[f]);
  for (const std::string& file : files) printf("%s\n", file.c_str());
  return kExitOk;
}

int RunRename(const Command& self, int argc, char** argv) {
  if (argc != 3) return UsageError(self, "expected the old and the new name");
  // The change begins before the load, so what is loaded, edited and saved belongs to one locked
  // change. A nonzero result is already the exit code.
  if (int refused = BeginChange()) return refused;
  LoadForCommand();
  // This needs the outcome of the load, and it comes before anything in memory is altered or
  // saved.
  if (int refused = RefuseUnreadRecord()) return refused;
  // Only the names the list shows can be renamed, as in the window. A
  // master entry under another name would no longer protect the game's
  // own files, and removing it would delete them.
  if (IsListedMasterNameExact(argv[1])) {
    return Refuse("'%s' is the base game's own entry and keeps its name", argv[1]);
  }
  // The entry selected here is the one RenameCurrent changes further down.
  if (!app.registry.SelectMod(argv[1])) return Refuse("no mod is named '%s'", argv[1]);
  // The Rename dialog's rules: the name fits, and it is marked as a user's.
  if (!CopyText(app.nameBuffer, sizeof app.nameBuffer, argv[2])) {
    // The capacity includes the terminating zero, hence one less in the message.
    return Refuse("the new name is longer than %d characters", static_cast<int>(kModNameCapacity - 1));
  }
  // The marking works on the buffer, so the check and the rename below both see the marked name
  // and not argv[2] as typed.
  MarkUserName(app.nameBuffer);
  // As in the window: a name must show in the list, and a base game
  // entry's name counts as in use.
  ModNameVerdict verdict = CheckModName(app.nameBuffer);
  if (verdict == kModNameEmpty || verdict == kModNameBlank) return RefuseNoName();
  // RenameCurrent runs only when the name is not reserved; its own refusal gets the same message.
  if (verdict == kModNameReserved || !app.registry.RenameCurrent(app.nameBuffer)) {
    return Refuse("Name already in use.  Please use a unique mod name.");
  }
  // Until this call the new name exists only in memory.
  return SaveOrRefuse();
}

namespace {

// The value is built in a local buffer, so a refused value leaves the field as it was. The field
// must hold kPathCapacity bytes, since strcpy has no bound of its own.
bool SetFolder(char* field, const char* value) {
  char folder[kPathCapacity];
  if (value[0] == '\0' || !CopyText(folder, sizeof folder, value)) return false;
  // C:\Games becomes C:\Games\. The added backslash needs room too, so a value that fitted when
  // copied can still be refused here.
  if (!EnsureTrailingBackslash(folder, sizeof folder)) return false;
  strcpy(field, folder);
  return true;
}

}  // namespace

int RunSettings(const Command& self, int argc, char** argv) {
  const char* gameFolder = nullptr;
  const char* zipFolder = nullptr;
  const char* prompt = nullptr;
  for (int i = 1; i < argc; ++i) {
    // Points at the variable that takes the next word; an option given twice keeps its last value.
    const char** target = nullptr;
    if (strcmp(argv[i], "--game-folder") == 0) target = &gameFolder;
    if (strcmp(argv[i], "--zip-folder") == 0) target = &zipFolder;
    if (strcmp(argv[i], "--prompt-on-remove") == 0) target = &prompt;
    if (!target) return UsageError(self, "unexpected argument '%s'", argv[i]);
    if (i + 1 >= argc) return UsageError(self, "%s needs a value", argv[i]);
    *target = argv[++i];
  }
  // Checked before the change begins, so a wrong word costs no wait and touches no settings. The
  // comparison is case-sensitive.
  if (prompt && strcmp(prompt, "yes") != 0 && strcmp(prompt, "no") != 0) {
    return UsageError(self, "--prompt-on-remove takes yes or no");
  }
  // Without any option the command only shows the settings, and takes no lock.
  if (gameFolder || zipFolder || prompt) {
    if (int refused = BeginChange()) return refused;
  }
  LoadForCommand();
  // Only the changing form has begun a change, so the showing form goes on to print whatever was
  // loaded.
  if (RecordChangeInProgress()) {
    if (int refused = RefuseUnreadRecord()) return refused;
  }
  if (!gameFolder && !zipFolder && !prompt) {
    printf("gameFolder       %s\n", app.gameFolder);
    printf("zipFolder        %s\n", app.zipFolder);
    printf("promptOnRemove   %s\n", app.header.promptOnRemove ? "yes" : "no");
    return kExitOk;
  }
  // Both folders are set in memory before the one save at the end. If the zip folder is refused, a
  // game folder already accepted does not reach the file either.
  if (gameFolder && !SetFolder(app.gameFolder, gameFolder)) {
    return Refuse("the game folder is empty or longer than 254 bytes");
  }
  if (zipFolder && !SetFolder(app.zipFolder, zipFolder)) {
    return Refuse("the zip folder is empty or longer than 254 bytes");
  }
  // The word was checked above, so anything but yes is no here.
  if (prompt) app.header.promptOnRemove = strcmp(prompt, "yes") == 0 ? 1 : 0;
  return SaveOrRefuse();
}
