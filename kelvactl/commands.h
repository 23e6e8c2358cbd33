// kelvactl: the command-line companion over the same core and the same
// settings file as the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Exit status of every command.
enum ExitStatus { kExitOk = 0, kExitRefused = 1, kExitUsage = 2 };

struct Command {
  const char* name;
  const char* usage;    // one line: "NAME ARGS..."
  const char* summary;  // one line for the overview
  // `self` is the command's own row of kCommands; argv[0] is its name. The
  // command loads the settings file itself: one that changes it calls
  // BeginChange first.
  int (*run)(const Command& self, int argc, char** argv);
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

// Takes the settings folder's lock for a command that changes the record,
// waiting as --wait says; called before the command loads the record, so
// that what it saves holds every change another program made before. The
// lock is held until the command ends. kExitOk, or the refusal.
int BeginChange();
// Loads the settings file; the version found, or the version written when
// there was no usable file (for dump).
uint32_t LoadForCommand();
// After the load of a command that changes the record: refuses when
// "Kelva.cfg" is there but could not be read whole (unreadable or damaged).
int RefuseUnreadRecord();
// The same after the load of a command that only reads the record: what
// it would show of such a file is nothing, or a part, of what it holds.
int RefuseToShowUnreadRecord();
// Saves the settings file, refusing with a message when it cannot be written.
int SaveOrRefuse();
// The refusal of a change whose journal could not be written.
int RefuseJournal();
// Says that a command that was killed left a change half done, which the
// next command that changes the record undoes or completes; a command that
// only reads calls it after loading.
void SayInterruptedChange();

struct ModRecord;
// Loads the settings file and derives the Data Files folder from the game
// folder, as the window's start-up does. False when no game folder is set.
bool LoadWithDataFolder();
int RefuseNoGameFolder();
// Refuses a command that places or removes files when the Data Files
// folder is not there; kExitOk when it is.
int RefuseMissingDataFolder();
// The name of the mod a command records: `given` (its --name) when there
// is one, else the name the window takes from the chosen file `path`; in
// either case one a user may give (registry/mod_names.h). kExitOk with the
// name in `out` of kModNameCapacity bytes, else the refusal (its one line
// already printed).
int ChooseModName(const char* given, const char* path, char* out);
// A JSON string that keeps every byte (0x80 and above as the code point of
// the same value).
void PutJsonString(FILE* out, const char* text);
// The names as a JSON array of strings on stdout.
void PutJsonNames(const std::vector<std::string>& names);
// "a, b, c", for a line that names them.
std::string Joined(const std::vector<std::string>& names);
// remove --dry-run: every file of the current mod with what its removal
// would do, then the folders it would remove. Touches nothing.
int PrintRemovalPlan(const char* name, bool json);
// "VERB NAME: N files, SIZE" on stdout.
void PrintModSummary(const char* verb, const ModRecord& record);

struct GamePlugins;
struct ActivationPlan;
// Reads the plugins of the game folder the record names (after
// LoadWithDataFolder); kExitOk, or the refusal: no Morrowind.ini, one that
// cannot be read, no Data Files folder.
int ReadPluginsOrRefuse(GamePlugins* plugins);
// Writes the plan's Morrowind.ini when it changes the file and prints what
// changed; with names refused, prints each reason and writes nothing.
int CarryOutActivation(const ActivationPlan& plan);
// Refuses when the game folder has no Morrowind.ini (or one that cannot be
// read), before a command that would change it begins.
int RefuseWithoutMorrowindIni();
// install --activate, once the install is saved: the plugins it placed
// (`names`, as the mod records them) become active.
int ActivatePlacedPlugins(const std::vector<std::string>& names);
// After a removal is saved: those of the removed mod's plugins (`names`)
// that are no longer in Data Files leave [Game Files]; one another mod
// still holds, or one that would not go, stays.
int DeactivateRemovedPlugins(const std::vector<std::string>& names);

// The commands.
int RunDump(const Command& self, int argc, char** argv);
int RunList(const Command& self, int argc, char** argv);
int RunInfo(const Command& self, int argc, char** argv);
int RunRename(const Command& self, int argc, char** argv);
int RunSettings(const Command& self, int argc, char** argv);
int RunInstall(const Command& self, int argc, char** argv);
int RunOptions(const Command& self, int argc, char** argv);
int RunRemove(const Command& self, int argc, char** argv);
int RunArchive(const Command& self, int argc, char** argv);
int RunScanArchive(const Command& self, int argc, char** argv);
int RunScan(const Command& self, int argc, char** argv);
int RunMasters(const Command& self, int argc, char** argv);
int RunStore(const Command& self, int argc, char** argv);
int RunConflicts(const Command& self, int argc, char** argv);
int RunVerify(const Command& self, int argc, char** argv);
int RunPlugins(const Command& self, int argc, char** argv);
