// kelvactl's commands: each one's name, usage, one-line summary and function.
#include "kelvactl/commands.h"

// Each row is filled in the order of Command's fields: name, usage, summary, run. FindCommand and
// PrintOverview walk the rows until the null name, so that row must stay last, and a row's
// position is its place in the printed overview. The usage text starts with the command's own name
// because it is printed straight after "usage: kelvactl [--settings-dir DIR] ". Names are padded
// to 14 columns there, so "scan-archive", with 12 letters, leaves two spaces before its summary; a
// name of 14 or more would touch it.
const Command kCommands[] = {
    {"dump", "dump [--json]", "show the whole settings file", RunDump},
    {"list", "list", "list the mods with their sizes", RunList},
    {"info", "info NAME", "list the files of a mod", RunInfo},
    {"rename", "rename OLD NEW", "give a mod a new name", RunRename},
    {"settings", "settings [--game-folder DIR] [--zip-folder DIR] [--prompt-on-remove yes|no]",
     "show or change the settings", RunSettings},
    {"install", "install ARCHIVE [--name NAME] [--keep|--replace] [--as-is] [--option NAME ...] [--verbose] [--activate]",
     "install a mod from a .zip, .7z or .rar archive", RunInstall},
    {"options", "options ARCHIVE [--json]", "list the options an archive of options holds", RunOptions},
    {"remove", "remove NAME [--yes] [--dry-run [--json]]", "remove a mod and the files only it uses", RunRemove},
    {"archive", "archive NAME OUT.zip", "pack a mod's files into a new .zip archive", RunArchive},
    {"scan-archive", "scan-archive PLUGIN OUT.zip", "scan a plugin and pack it with what it uses, recording nothing",
     RunScanArchive},
    {"scan", "scan PLUGIN [--name NAME]", "record a loose plugin and the files it names as a mod", RunScan},
    {"masters", "masters [--yes|--no]", "scan the base-game masters that are due for their sounds", RunMasters},
    {"store", "store [--clear] [--json]", "show the kept versions of replaced files, or drop them all", RunStore},
    {"conflicts", "conflicts [--json]", "list the files more than one entry lists, and whose version is on disk",
     RunConflicts},
    {"verify", "verify [NAME] [--json]", "check the record and the kept versions against the disk", RunVerify},
    {"plugins", "plugins [--json] | plugins enable|disable NAME... | plugins move NAME --before|--after OTHER",
     "list the plugins in load order with what each needs; make them active or not; change their order",
     RunPlugins},
    {nullptr, nullptr, nullptr, nullptr},
};
