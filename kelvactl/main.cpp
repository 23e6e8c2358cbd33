// kelvactl [--settings-dir DIR] [--wait SECONDS] COMMAND ...
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "kelvactl/commands.h"
#include "kelvactl/terminal_io.h"
#include "platform/code_page.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/change_journal.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"

namespace {

// How long a changing command waits for another program's change (--wait).
uint32_t waitMilliseconds = kRecordChangeWaitMilliseconds;

// A whole number of seconds, at most a day.
bool ParseWait(const char* text, uint32_t* milliseconds) {
  char* end = nullptr;
  unsigned long seconds = strtoul(text, &end, 10);
  // strtoul skips leading blanks and takes a sign, so the first character must be a digit; that
  // also turns away an empty text. "10s" fails on what follows the digits. The bound keeps the
  // product in range: 86400 * 1000 is 86,400,000, which fits 32 bits.
  if (text[0] < '0' || text[0] > '9' || *end != '\0' || seconds > 86400) return false;
  *milliseconds = static_cast<uint32_t>(seconds * 1000);
  return true;
}

// The code page names are in: --codepage, else $KELVANE_CODEPAGE (on
// POSIX only: under Wine the Windows programs see the same environment and
// take the system's), else 1252. kExitOk, or the usage error.
int ChooseCodePage(const char* given) {
#ifndef _WIN32
  if (!given) given = getenv("KELVANE_CODEPAGE");
#endif
  // With nothing chosen the code page in force is left alone.
  if (!given) return kExitOk;
  char* end = nullptr;
  unsigned long codePage = strtoul(given, &end, 10);
  // The same digit test as in ParseWait. A KELVANE_CODEPAGE that is set but empty counts as given
  // and ends in the usage error. The range is tested first, so the cast to unsigned loses nothing.
  if (given[0] >= '0' && given[0] <= '9' && *end == '\0' && codePage <= 65535 &&
      ChooseNameCodePage(static_cast<unsigned>(codePage))) {
    return kExitOk;
  }
#ifdef _WIN32
  fprintf(stderr, "kelvactl: on Windows names are in the system's code page, %u\n", NameCodePage());
#else
  fprintf(stderr, "kelvactl: the code page '%s' has no table here; the code pages are %s\n", given,
          SupportedCodePages());
#endif
  return kExitUsage;
}

// An argument the code page of names cannot hold, said as it was given.
int RefuseArgument(const char* argument) {
  fprintf(stderr, "kelvactl: '%s' has a character that code page %u cannot hold\n", argument, NameCodePage());
  return kExitRefused;
}

}  // namespace

// Returns the status so that a caller can print and leave in one statement; a caller with several
// reasons to print may ignore it until the last.
int Refuse(const char* format, ...) {
  fputs("kelvactl: ", stderr);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  return kExitRefused;
}

int UsageError(const Command& command, const char* format, ...) {
  fputs("kelvactl: ", stderr);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fprintf(stderr, "\nusage: kelvactl [--settings-dir DIR] %s\n", command.usage);
  return kExitUsage;
}

const Command* FindCommand(const char* name) {
  for (const Command* command = kCommands; command->name; ++command) {
    if (strcmp(command->name, name) == 0) return command;
  }
  return nullptr;
}

// Tests each argument after the command's name, even one that would be an option's value, so a
// request for help wins over whatever else is on the line.
bool WantsHelp(const Command& command, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      printf("usage: kelvactl [--settings-dir DIR] %s\n  %s\n", command.usage, command.summary);
      return true;
    }
  }
  return false;
}

// Needs the settings folder that main fills in and the wait that --wait may have changed. A busy
// lock leaves the switch for the last refusal; only kRecordChangeBegun gives kExitOk.
int BeginChange() {
  switch (BeginRecordChange(app.settings.settingsFolder, waitMilliseconds)) {
    case kRecordChangeBegun:
      return kExitOk;
    case kRecordChangeLockUnusable:
      return Refuse("the settings folder's Kelva.lock cannot be opened; nothing was changed");
    case kRecordChangeBusy:
      break;
  }
  return Refuse("the settings folder is in use by another Kelvane program");
}

uint32_t LoadForCommand() {
  uint32_t found = 0;
  // Only a command that holds no change of its own gives this notice: one that changes the record
  // settles the interrupted change itself.
  if (!RecordChangeInProgress()) SayInterruptedChange();
  LoadSettings(&app.settings, nullptr, &found);
  // `found` starts at 0 and still being 0 after the load means that no version was found.
  return found == 0 ? kSettingsVersion : found;
}

// `unreadable` alone decides whether to refuse; the other two flags only choose the words. The
// store's index is tested first, so it is the one named when the settings file is damaged as well.
int RefuseUnreadRecord() {
  if (!app.settings.unreadable) return kExitOk;
  if (app.settings.kept.unreadable) return Refuse("the store's index (Kelva.store\\index) cannot be read; nothing was changed");
  if (app.settings.damaged) return Refuse("the settings file is damaged; nothing was changed");
  return Refuse("the settings file cannot be read; nothing was changed");
}

// Makes the same tests in the same order, but does not say that nothing was changed, since its
// callers only read.
int RefuseToShowUnreadRecord() {
  if (!app.settings.unreadable) return kExitOk;
  if (app.settings.kept.unreadable) return Refuse("the store's index (Kelva.store\\index) cannot be read");
  return Refuse(app.settings.damaged ? "the settings file is damaged" : "the settings file cannot be read");
}

int RefuseJournal() {
  return Refuse("the settings folder's journal (Kelva.jnl) cannot be written; nothing was changed");
}

// Goes to stderr, so the JSON that a command writes to stdout stays whole.
void SayInterruptedChange() {
  if (!InterruptedChangeFound(app.settings.settingsFolder)) return;
  fprintf(stderr, "kelvactl: a change was interrupted here; the next command that changes the record completes "
                  "or undoes it\n");
}

int SaveOrRefuse() {
  if (SaveSettings(&app.settings)) return kExitOk;
  return Refuse("the settings file could not be written; it is unchanged");
}

static void PrintOverview(FILE* out) {
  fputs("usage: kelvactl [--settings-dir DIR] [--wait SECONDS] [--codepage N] COMMAND [ARGS...]\n"
        "  The settings folder holds Kelva.cfg; it defaults to the current folder.\n"
        "  A command that changes it waits up to SECONDS (10) for another program's change.\n"
        "  On Linux names are kept in the Windows code page N (or $KELVANE_CODEPAGE, else 1252),\n"
        "  as the Windows programs keep them, and the terminal shows them in UTF-8.\n"
        "commands:\n",
        out);
  for (const Command* command = kCommands; command->name; ++command) {
    fprintf(out, "  %-14s%s\n", command->name, command->summary);
  }
  fputs("Each command takes --help.\n", out);
}

int main(int argc, char** argv) {
  int i = 1;
  const char* settingsDir = nullptr;
  const char* codePageText = nullptr;
  // The program's own options end at the first argument without a leading '-', which is the
  // command; options after it are the command's. An option given twice keeps its last value.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      PrintOverview(stdout);
      return kExitOk;
    }
    if (strcmp(argv[i], "--settings-dir") == 0 && i + 1 < argc) {
      settingsDir = argv[++i];
      continue;
    }
    if (strcmp(argv[i], "--codepage") == 0 && i + 1 < argc) {
      codePageText = argv[++i];
      continue;
    }
    if (strcmp(argv[i], "--wait") == 0 && i + 1 < argc) {
      if (!ParseWait(argv[++i], &waitMilliseconds)) {
        fprintf(stderr, "kelvactl: --wait takes a whole number of seconds, at most 86400\n");
        return kExitUsage;
      }
      continue;
    }
    fprintf(stderr, "kelvactl: unknown option '%s'\n", argv[i]);
    PrintOverview(stderr);
    return kExitUsage;
  }
  if (i >= argc) {
    PrintOverview(stderr);
    return kExitUsage;
  }
  // Waits for the end of the option loop, so --codepage counts wherever it stands among the
  // options, and comes before the first name is converted.
  if (int refused = ChooseCodePage(codePageText)) return refused;
  // Every name the command takes is held in the code page of names from
  // here on, and shown in the terminal's form.
  std::vector<std::string> names;
  // All names are converted before a pointer to one is taken below: a growing vector moves its
  // strings, and a short string's characters move with it.
  for (int k = i; k < argc; ++k) {
    names.emplace_back();
    if (!ArgumentAsName(argv[k], &names.back())) return RefuseArgument(argv[k]);
  }
  std::string settingsDirName;
  if (settingsDir && !ArgumentAsName(settingsDir, &settingsDirName)) return RefuseArgument(settingsDir);
  // settingsDirName lives until main returns, so the pointer stays good.
  if (settingsDir) settingsDir = settingsDirName.c_str();
  // The first i entries are kept, so i and argc still fit the new array. For "kelvactl --wait 5
  // list", i is 3 and argc is 4: three old pointers, the converted "list", then the null that ends
  // an argv.
  std::vector<char*> arguments(argv, argv + i);
  for (std::string& name : names) arguments.push_back(&name[0]);
  arguments.push_back(nullptr);
  argv = arguments.data();
  ShowNamesInUtf8();

  const Command* command = FindCommand(argv[i]);
  if (!command) {
    fprintf(stderr, "kelvactl: unknown command '%s'\n", argv[i]);
    PrintOverview(stderr);
    return kExitUsage;
  }
  // Help is answered before the settings folder is looked at, so it works without a usable one.
  if (WantsHelp(*command, argc - i, argv + i)) return kExitOk;

  char* folder = app.settings.settingsFolder;
  if (settingsDir) {
    // One byte less than the buffer holds, here and for the current folder, leaves room for the
    // separator added below.
    if (!CopyText(folder, kPathCapacity - 1, settingsDir) || settingsDir[0] == '\0') {
      fprintf(stderr, "kelvactl: the settings folder name is empty or too long\n");
      return kExitUsage;
    }
  } else if (!ReadCurrentFolder(folder, kPathCapacity - 1)) {
    return Refuse("the current folder cannot be read, or has a character that code page %u cannot hold",
                  NameCodePage());
  }
  EnsureTrailingBackslash(folder, kPathCapacity);
  char path[kPathCapacity];
  // The path is built only to learn that it fits; a folder name that is too long is refused before
  // the command runs.
  if (!SettingsFilePath(folder, path, sizeof path)) return Refuse("the settings folder's path is too long");

  // The tests' seam: every point at which a command can fail is tried in
  // turn by making its Nth file operation fail (platform/file_faults.h).
  const char* failAt = getenv("KELVANE_TEST_FAIL_FILE_OPERATION");
  // The count printed after the run tells a test how many values of N there are to try.
  if (failAt) StartCountingFileOperations(atol(failAt));

  // One command per process: each folder it reaches is looked up once.
  BeginFolderCache();
  // The command sees its own name as argv[0] and its arguments from argv[1]. The status is kept
  // while the cache and the lock are given up, then becomes the exit status.
  int status = command->run(*command, argc - i, argv + i);
  EndFolderCache();
  if (failAt) {
    fprintf(stderr, "kelvactl: test seam: %ld file operations, %s\n", FileOperationsCounted(),
            FileOperationFailed() ? "one failed" : "none failed");
  }
  // The lock would go with the process anyway; released here, it is over
  // before the output is flushed at exit.
  if (RecordChangeInProgress()) EndRecordChange();
  return status;
}
