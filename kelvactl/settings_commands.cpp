// dump, list, info, rename, settings: the commands over the settings file
// alone.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/counted_text.h"
#include "app/messages.h"
#include "app/transaction.h"
#include "app/size_text.h"
#include "kelvactl/arguments.h"
#include "kelvactl/commands.h"
#include "platform/files.h"
#include "platform/name_list.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "registry/mod_names.h"
#include "registry/name_verdicts.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"
#include "store/rename_mod.h"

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

// Writes to stdout, unlike PutJsonString, which takes its stream. An empty list gives [].
void PutJsonNames(const std::vector<std::string>& names) {
  putchar('[');
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) putchar(',');
    PutJsonString(stdout, names[i].c_str());
  }
  putchar(']');
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // The separator depends on the text so far, not on the position: "A" and "B" give "A, B", while
  // an empty first name leaves no leading comma.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

namespace {

// Writes the whole record as one JSON object on a single line. The version is passed in because it
// is the result of the load, not read from the header here.
void DumpJson(uint32_t version) {
  const SettingsHeader& h = app.settings.header;
  // The header's four magic characters carry no terminator of their own, and PutJsonString reads
  // up to one, so they are copied with a 0 behind them.
  char magic[5] = {h.magic[0], h.magic[1], h.magic[2], h.magic[3], 0};
  printf("{\"magic\":");
  PutJsonString(stdout, magic);
  printf(",\"version\":%u,\"promptOnRemove\":%u,\"baseScanned\":%u,\"tribunalScanned\":%u,"
         "\"bloodmoonScanned\":%u,\"gameFolder\":",
         version, h.promptOnRemove, h.baseScanned, h.tribunalScanned, h.bloodmoonScanned);
  PutJsonString(stdout, app.settings.gameFolder);
  printf(",\"zipFolder\":");
  PutJsonString(stdout, app.settings.zipFolder);
  printf(",\"mods\":[");
  for (int32_t i = 0; i < app.settings.registry.count; ++i) {
    const ModRecord& record = app.settings.registry.items[i];
    // The index picks the format, so the comma comes before each item but the first and none
    // trails the last, which JSON would not allow.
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

void DumpText(uint32_t version) {
  const SettingsHeader& h = app.settings.header;
  // The precision stops the read after four characters, since nothing ends the magic inside the
  // header.
  printf("magic            %.4s\n", h.magic);
  printf("version          0x%x\n", version);
  printf("promptOnRemove   %u\n", h.promptOnRemove);
  printf("baseScanned      %u\n", h.baseScanned);
  printf("tribunalScanned  %u\n", h.tribunalScanned);
  printf("bloodmoonScanned %u\n", h.bloodmoonScanned);
  printf("gameFolder       %s\n", app.settings.gameFolder);
  printf("zipFolder        %s\n", app.settings.zipFolder);
  printf("mods             %d\n", app.settings.registry.count);
  for (int32_t i = 0; i < app.settings.registry.count; ++i) {
    const ModRecord& record = app.settings.registry.items[i];
    printf("\n%s  (%s, %s)\n", record.name, CountedText(record.totalSize, "byte", "bytes").c_str(),
           CountedText(record.fileCount, "file", "files").c_str());
    for (int32_t f = 0; f < record.fileCount; ++f) printf("  %s\n", record.files[f]);
  }
}

}  // namespace

int RunDump(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--json", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 0, &arguments)) return bad;
  uint32_t version = LoadForCommand();
  // Commands that only show the record refuse an unread one through this function; those that
  // change it use RefuseUnreadRecord.
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  if (arguments.Has("--json")) {
    DumpJson(version);
  } else {
    DumpText(version);
  }
  return kExitOk;
}

int RunList(const Command& self, int argc, char** argv) {
  // This command has no options, so the count is enough: argv[0] is the command's own name, and
  // whatever follows is unexpected.
  if (argc != 1) return UsageError(self, "unexpected argument '%s'", argv[1]);
  NameList list;
  if (!RecordChangeInProgress()) SayInterruptedChange();
  // Loads directly rather than through LoadForCommand because it needs the list of names that
  // LoadSettings fills. That is also why it calls SayInterruptedChange itself beforehand.
  LoadSettings(&app.settings, &list);
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  char size[64];
  for (const std::string& name : list.names) {
    // The list holds names only; the size comes from the registry entry, which has to be selected
    // before Current() can give it.
    app.settings.registry.SelectMod(name.c_str());
    FormatSizeText(app.settings.registry.Current()->totalSize, size, sizeof size);
    printf("%s\t%s\n", name.c_str(), size);
  }
  return kExitOk;
}

int RunInfo(const Command& self, int argc, char** argv) {
  if (argc != 2) return UsageError(self, "expected one mod name");
  LoadForCommand();
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  // Master entries are not turned away here, unlike in rename, remove and verify, so their files
  // can be shown by name.
  if (!app.settings.registry.SelectMod(argv[1])) return Refuse("no mod is named '%s'", argv[1]);
  const ModRecord& record = *app.settings.registry.Current();
  std::vector<std::string> files;
  // Sorts a separate list for printing; the record keeps its files in their own order.
  for (int32_t f = 0; f < record.fileCount; ++f) InsertSortedName(&files, record.files[f]);
  for (const std::string& file : files) printf("%s\n", file.c_str());
  return kExitOk;
}

int RunRename(const Command& self, int argc, char** argv) {
  if (argc != 3) return UsageError(self, "expected the old and the new name");
  // Begun before the load, so that the names checked below belong to the record that is then
  // changed.
  if (int refused = BeginChange()) return refused;
  LoadForCommand();
  if (int refused = RefuseUnreadRecord()) return refused;
  // Only the names the list shows can be renamed, as in the window. A
  // master entry under another name would no longer protect the game's
  // own files, and removing it would delete them.
  if (IsListedMasterNameExact(argv[1])) {
    return Refuse("'%s' is the base game's own entry and keeps its name", argv[1]);
  }
  // Makes the old name's entry current. CheckNewNameOfCurrent and RenameCurrentMod both work on
  // that selection and are not given the old name.
  if (!app.settings.registry.SelectMod(argv[1])) return Refuse("no mod is named '%s'", argv[1]);
  // The Rename dialog's rules: the name fits, it is marked as a user's, it
  // shows in the list, and a base game entry's name counts as in use.
  if (!CopyText(app.nameBuffer, sizeof app.nameBuffer, argv[2])) {
    return Refuse("the new name is longer than %d characters", static_cast<int>(kModNameCapacity - 1));
  }
  // Empty and blank names share one message; whatever other verdict is not kModNameOk is answered
  // as a name already taken.
  ModNameVerdict verdict = CheckNewNameOfCurrent(app.settings.registry, app.nameBuffer);
  if (verdict == kModNameEmpty || verdict == kModNameBlank) return Refuse("%s", kNoNameMessage);
  if (verdict != kModNameOk) return Refuse("%s", kNameTakenMessage);
  // The store's index names the mod too: the two change as one.
  Transaction transaction;
  // Comes after the checks, so the refusals above have no journal to undo. From here each way out
  // has to pass through AbandonTransaction or CommitTransaction.
  if (!BeginTransaction(&transaction, kChangeStoreOnly, argv[1])) return RefuseJournal();
  if (!RenameCurrentMod(app.settings.registry, &app.settings.kept, app.nameBuffer)) {
    AbandonTransaction(&transaction);
    return Refuse("%s", kNameTakenMessage);
  }
  // Only kUndone counts as failure, and then the old name still stands in the saved record.
  if (CommitTransaction(&transaction) == kUndone) return Refuse("%s", kNotSavedNothingChangedMessage);
  return kExitOk;
}

namespace {

// Kept as the Windows programs read it, so that the window under Wine and
// kelvactl on Linux share one record (platform/files.h).
bool SetFolder(char* field, const char* value) {
  char folder[kPathCapacity];
  // Refused before the conversion, so an empty value cannot turn into a folder of a lone
  // backslash.
  if (value[0] == '\0') return false;
  std::string kept = WindowsFormOfPath(value);
  // The path is built in a local buffer and copied only once it is complete, so a refusal leaves
  // the field as it was. The field has to hold kPathCapacity bytes, as the final strcpy does not
  // check.
  if (kept.empty() || !CopyText(folder, sizeof folder, kept.c_str())) return false;
  if (!EnsureTrailingBackslash(folder, sizeof folder)) return false;
  strcpy(field, folder);
  return true;
}

}  // namespace

// Without options this prints the three settings; with at least one it changes those given and
// saves them together. Options left out are null pointers and keep their stored values.
int RunSettings(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {
      {"--game-folder", true}, {"--zip-folder", true}, {"--prompt-on-remove", true}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 0, &arguments)) return bad;
  const char* gameFolder = arguments.Value("--game-folder");
  const char* zipFolder = arguments.Value("--zip-folder");
  const char* prompt = arguments.Value("--prompt-on-remove");
  // Judged before BeginChange, so a wrong word is a plain usage error that begins no change.
  if (prompt && strcmp(prompt, "yes") != 0 && strcmp(prompt, "no") != 0) {
    return UsageError(self, "--prompt-on-remove takes yes or no");
  }
  if (gameFolder || zipFolder || prompt) {
    if (int refused = BeginChange()) return refused;
  }
  LoadForCommand();
  // BeginChange has run only if there is something to set, so the same command refuses as a writer
  // or as a reader depending on its options.
  if (int refused = RecordChangeInProgress() ? RefuseUnreadRecord() : RefuseToShowUnreadRecord()) return refused;
  if (!gameFolder && !zipFolder && !prompt) {
    printf("gameFolder       %s\n", app.settings.gameFolder);
    printf("zipFolder        %s\n", app.settings.zipFolder);
    printf("promptOnRemove   %s\n", app.settings.header.promptOnRemove ? "yes" : "no");
    return kExitOk;
  }
  // Works on the loaded settings in memory. Should a later option be refused, the return skips
  // SaveOrRefuse, and a game folder already set here is not written.
  if (gameFolder && !SetFolder(app.settings.gameFolder, gameFolder)) {
    return Refuse("the game folder is empty or longer than 254 bytes");
  }
  // Every command works below the Data Files folder: a game folder without
  // room for it would leave the record with no usable game folder.
  if (gameFolder && !DeriveDataFolder()) {
    return Refuse("the game folder's Data Files folder would be longer than 255 bytes");
  }
  if (zipFolder && !SetFolder(app.settings.zipFolder, zipFolder)) {
    return Refuse("the zip folder is empty or longer than 254 bytes");
  }
  if (prompt) app.settings.header.promptOnRemove = strcmp(prompt, "yes") == 0 ? 1 : 0;
  return SaveOrRefuse();
}
