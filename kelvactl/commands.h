// kelvactl: the command-line companion over the same core and the same
// settings file as the window.
#pragma once

#include <cstddef>
#include <cstdio>

// Exit status of every command.
enum ExitStatus { kExitOk = 0, kExitRefused = 1, kExitUsage = 2 };

struct Command {
  const char* name;
  const char* usage;    // one line: "NAME ARGS..."
  const char* summary;  // one line for the overview
  // argv[0] is the command's name. The settings file is already loaded.
  int (*run)(int argc, char** argv);
};

// Every command, in the order the overview lists them; ends with a null name.
extern const Command kCommands[];

// Prints "kelvactl: MESSAGE" on stderr and returns kExitRefused.
int Refuse(const char* format, ...);
// Prints the usage line of the command and returns kExitUsage.
int UsageError(const Command& command, const char* format, ...);
const Command* FindCommand(const char* name);
// True when argv holds "--help" or "-h"; prints the command's help.
bool WantsHelp(const Command& command, int argc, char** argv);

// Saves the settings file, refusing with a message when it cannot be written.
int SaveOrRefuse();

struct ModRecord;
// Loads the settings file and derives the Data Files folder from the game
// folder, as the window's start-up does. False when no game folder is set.
bool LoadWithDataFolder();
int RefuseNoGameFolder();
// The window's rule for a mod name: the chosen file's name after its last
// separator without its last four characters, `prefix` in front. False when
// nothing would be left or the name would not fit `capacity`.
bool ModNameFromFile(const char* path, const char* prefix, char* out, size_t capacity);
// The name of the mod a command records: `given` (its --name) when there
// is one, else the window's rule applied to `path`. A name of 1 to 127
// characters that does not begin with '|', the mark of Scan & Archive's
// short-lived entry, which a lasting entry must not carry. kExitOk with the
// name in `out`, else the refusal (its one line already printed).
int ChooseModName(const char* given, const char* path, char* out, size_t capacity);
// "VERB NAME: N files, SIZE" on stdout.
void PrintModSummary(const char* verb, const ModRecord& record);

// The commands.
int RunDump(int argc, char** argv);
int RunList(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunRename(int argc, char** argv);
int RunSettings(int argc, char** argv);
int RunInstall(int argc, char** argv);
int RunRemove(int argc, char** argv);
int RunArchive(int argc, char** argv);
int RunScanArchive(int argc, char** argv);
int RunScan(int argc, char** argv);
int RunMasters(int argc, char** argv);
