// plugins, plugins enable|disable, plugins move: which plugins the game
// loads and in what order, read from Data Files and Morrowind.ini and
// changed in Morrowind.ini and in the plugins' times.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "kelvactl/arguments.h"
#include "kelvactl/commands.h"
#include "plugins/activation_plan.h"
#include "plugins/game_plugins.h"
#include "plugins/morrowind_ini.h"
#include "plugins/morrowind_ini_file.h"
#include "plugins/plugin_move.h"
#include "plugins/plugin_report.h"

namespace {

const char kNoIni[] = "Morrowind.ini was not found in the game folder.";

// The game folder as the Data Files folder was derived from it, with its
// separator.
std::string GameFolderOfData() { return GameFolderOfDataFolder(app.dataFolder); }

// The words finish a line such as "GameFile3=NAME is not loaded: ". The empty text after the
// switch covers a value that no case names.
const char* DropText(DropReason why) {
  switch (why) {
    case kDroppedNotInDataFiles:
      return "no such plugin is in Data Files";
    case kDroppedTwice:
      return "an earlier entry names the same plugin";
    case kDroppedNumberTaken:
      return "an earlier line has the same number";
    case kDroppedEmpty:
      return "it names nothing";
  }
  return "";
}

// Writes one array on one line. A plugin without a mod gets null, not an empty string, so a reader
// can tell the two apart.
void PrintJson(const std::vector<PluginReport>& reports) {
  putchar('[');
  for (size_t i = 0; i < reports.size(); ++i) {
    const PluginReport& r = reports[i];
    // The comma goes before each object but the first, so none trails the last one.
    printf(i ? ",{\"name\":" : "{\"name\":");
    PutJsonString(stdout, r.name.c_str());
    printf(",\"active\":%s,\"masters\":", r.active ? "true" : "false");
    PutJsonNames(r.masters);
    printf(",\"missing\":");
    PutJsonNames(r.missing);
    printf(",\"late\":");
    PutJsonNames(r.late);
    printf(",\"changed\":");
    PutJsonNames(r.changed);
    printf(",\"mod\":");
    if (r.hasMod) {
      PutJsonString(stdout, r.mod.c_str());
    } else {
      printf("null");
    }
    printf(",\"readable\":%s}", r.readable ? "true" : "false");
  }
  printf("]\n");
}

// One line a plugin, in load order: "[x] NAME" (x: active), then what
// there is to say of it, each part after a tab.
void PrintText(const std::vector<PluginReport>& reports, const GamePlugins& plugins) {
  for (const PluginReport& r : reports) {
    printf("[%c] %s", r.active ? 'x' : ' ', r.name.c_str());
    if (r.hasMod) printf("\tmod: %s", r.mod.c_str());
    if (!r.readable) printf("\theader cannot be read");
    if (!r.masters.empty()) printf("\tmasters: %s", Joined(r.masters).c_str());
    if (!r.missing.empty()) printf("\tmissing: %s", Joined(r.missing).c_str());
    if (!r.late.empty()) printf("\tlate: %s", Joined(r.late).c_str());
    if (!r.changed.empty()) printf("\tchanged: %s", Joined(r.changed).c_str());
    putchar('\n');
  }
  // What the next change of the list will leave out of it, and the first
  // gap in its numbers, which that change closes.
  for (const DroppedEntry& entry : PlanActivation(plugins, {}, true).dropped) {
    // The plan is made only for its list of dropped entries: it is given no names, and it is not
    // carried out here.
    printf("Morrowind.ini: GameFile%u=%s is not loaded: %s\n", entry.number, entry.name.c_str(),
           DropText(entry.why));
  }
  // `expected` is the number the next entry should have. With 0, 1, 3 it reaches 2, meets 3 and
  // reports a jump from GameFile1 to GameFile3.
  unsigned expected = 0;
  for (const ListedPlugin& entry : ListPlugins(plugins.ini)) {
    // An entry that repeats a number has been reported above. Counted here, the second 1 of 0, 1,
    // 1, 2 would be taken for a jump.
    if (entry.as == kListedNumberTaken) continue;
    if (entry.entry->number != expected) {
      // Still 0 only when no entry has been counted yet, so there is no earlier number to name and
      // `expected - 1` below cannot wrap.
      if (expected == 0) {
        printf("Morrowind.ini: the list begins at GameFile%u, not GameFile0", entry.entry->number);
      } else {
        printf("Morrowind.ini: the numbers jump from GameFile%u to GameFile%u", expected - 1, entry.entry->number);
      }
      printf("; enable or disable numbers them from 0 again\n");
      break;
    }
    expected = entry.entry->number + 1;
  }
}

// Takes no positional argument, so a subcommand that RunPlugins does not know, as in "plugins
// sort", ends here as an unexpected argument.
int RunListing(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--json", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 0, &arguments)) return bad;
  // The record names the mod of each plugin: a damaged one would name none.
  bool located = LoadWithDataFolder();
  // Tested before `located`: a record that was not read whole may lack the game folder too, and
  // the refusal should name the cause, not the result.
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  GamePlugins plugins;
  if (int refused = ReadPluginsOrRefuse(&plugins)) return refused;
  std::vector<PluginReport> reports = ReportPlugins(plugins, app.settings.registry);
  if (arguments.Has("--json")) {
    PrintJson(reports);
  } else {
    PrintText(reports, plugins);
  }
  return kExitOk;
}

// The changing subcommands: the settings folder's lock, the record (for
// the game folder) and the plugins as they are now.
int BeginPluginChange(GamePlugins* plugins) {
  // The lock comes before the load, so the record and the plugins are read with other programs'
  // changes shut out. It is still held on return, for the caller to write under; main releases it,
  // after a refusal as well.
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  return ReadPluginsOrRefuse(plugins);
}

// argv[0] is the subcommand; the plugins' names follow it.
int RunActivation(const Command& self, int argc, char** argv, bool enable) {
  static const OptionSpec kNoOptions[] = {{nullptr, false}};
  ParsedArguments arguments;
  // At most argc - 1 arguments follow argv[0], so a limit of argc can never be reached and the
  // number of names is unbounded. The arguments are checked before BeginPluginChange, so a usage
  // error neither waits for the lock nor takes it.
  if (int bad = ParseArguments(self, argc, argv, kNoOptions, argc, &arguments)) return bad;
  if (arguments.positional.empty()) return UsageError(self, "expected the names of the plugins to %s", argv[0]);
  std::vector<std::string> names(arguments.positional.begin(), arguments.positional.end());
  GamePlugins plugins;
  if (int refused = BeginPluginChange(&plugins)) return refused;
  // The plan is worked out in memory from the plugins just read; CarryOutActivation does the
  // writing and gives the exit status.
  return CarryOutActivation(PlanActivation(plugins, names, enable));
}

// argv[0] is the subcommand.
int RunMove(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--before", true}, {"--after", true}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 1, &arguments)) return bad;
  bool after = arguments.Has("--after");
  if (after && arguments.Has("--before")) return UsageError(self, "give one of --before and --after");
  // With neither option given this looks up --before and gets null, which the next test turns into
  // the usage error.
  const char* other = arguments.Value(after ? "--after" : "--before");
  if (arguments.positional.empty() || !other) {
    return UsageError(self, "expected the plugin to move and --before or --after another");
  }
  const char* name = arguments.positional[0];
  GamePlugins plugins;
  if (int refused = BeginPluginChange(&plugins)) return refused;
  MovePlan plan = PlanMove(plugins, name, other, after);
  // The first two verdicts concern the names alone. Both of the others go on to the order plan,
  // whose own verdict says why a move is refused.
  switch (plan.verdict) {
    case kMoveNoSuchPlugin:
      return Refuse("%s is not in Data Files", plan.unknown.c_str());
    case kMoveSelf:
      return Refuse("a plugin cannot be moved beside itself");
    case kMoveRefused:
    case kMovePlanned:
      break;
  }
  const std::vector<PluginFile>& files = plugins.files;
  switch (plan.order.verdict) {
    // `early` and `late` are indexes into `files`, not names.
    case kOrderMixed:
      return Refuse("%s and %s cannot change places: every .esm loads before every .esp",
                    files[plan.order.early].name.c_str(), files[plan.order.late].name.c_str());
    case kOrderMasterLate:
      // `early` is the plugin that would load too soon. Moving Patch.esp before Base.esp, which it
      // names as a master, gives Patch.esp as `early` and Base.esp as `late`.
      return Refuse("%s names %s as a master, so it loads after it", files[plan.order.early].name.c_str(),
                    files[plan.order.late].name.c_str());
    case kOrderNoRoom:
      return Refuse("no time puts %s there without changing the times of Morrowind.esm, Tribunal.esm and "
                    "Bloodmoon.esm",
                    name);
    case kOrderPlanned:
      break;
  }
  std::string failed;
  // Nothing is printed about new times until they have all been set; on failure `failed` holds the
  // name of the file that stopped it.
  if (!ApplyOrderPlan(plugins.dataFolder, files, plan.order, &failed)) {
    return Refuse("the time of %s could not be set; no time was changed", failed.c_str());
  }
  for (const TimeChange& change : plan.order.changes) printf("re-dated %s\n", files[change.file].name.c_str());
  // The names are printed as the plugin list holds them. Both lookups rely on the
  // kMoveNoSuchPlugin refusal above, because the result is cast to an unsigned index without
  // another test. The list was read before the times changed, but its indexes still serve.
  const char* moved = files[static_cast<size_t>(FindPlugin(plugins, name))].name.c_str();
  const char* beside = files[static_cast<size_t>(FindPlugin(plugins, other))].name.c_str();
  printf("%s loads %s %s\n", moved, after ? "after" : "before", beside);
  return kExitOk;
}

}  // namespace

// Needs app.dataFolder, from which the game folder is worked out too, so the settings must be
// loaded and the folder derived first.
int ReadPluginsOrRefuse(GamePlugins* plugins) {
  std::string game = GameFolderOfData();
  switch (ReadGamePlugins(game.c_str(), app.dataFolder, plugins)) {
    case kGamePluginsNoIni:
      return Refuse("%s", kNoIni);
    case kGamePluginsIniUnreadable:
      return Refuse("Morrowind.ini cannot be read");
    case kGamePluginsNoDataFiles:
      return Refuse("the Data Files folder cannot be read");
    case kGamePluginsRead:
      break;
  }
  return kExitOk;
}

// All or nothing: a single refused name stops the whole plan. Each reason gets its own line, with
// the status of those calls ignored, and the last Refuse supplies the one returned.
int CarryOutActivation(const ActivationPlan& plan) {
  if (!plan.refused.empty()) {
    for (const RefusedName& refused : plan.refused) {
      switch (refused.why) {
        case kRefusedNotInDataFiles:
          Refuse("%s is not in Data Files", refused.name.c_str());
          break;
        case kRefusedNotAPlugin:
          Refuse("%s is not a plugin (.esm or .esp)", refused.name.c_str());
          break;
        case kRefusedTooMany:
          Refuse("%s would be the 256th active plugin; the game loads at most 255", refused.name.c_str());
          break;
      }
    }
    return Refuse("Morrowind.ini was not changed");
  }
  // A plan that leaves the file as it is skips the write, so a read-only Morrowind.ini is no
  // obstacle to it. The results are printed only after this step, so "enabled NAME" never appears
  // for a write that failed.
  if (plan.changes) {
    switch (WriteMorrowindIniFile(GameFolderOfData().c_str(), plan.bytes)) {
      case kIniFileReadOnly:
        return Refuse("Morrowind.ini is read-only; it was not changed");
      case kIniFileNotWritten:
        return Refuse("Morrowind.ini could not be written; it is unchanged");
      case kIniFileWritten:
        break;
    }
  }
  for (const std::string& name : plan.enabled) printf("enabled %s\n", name.c_str());
  for (const std::string& name : plan.disabled) printf("disabled %s\n", name.c_str());
  for (const DroppedEntry& entry : plan.dropped) {
    printf("dropped GameFile%u=%s: %s\n", entry.number, entry.name.c_str(), DropText(entry.why));
  }
  return kExitOk;
}

// What is read is thrown away; only the verdict counts. A caller can thus stop before its own
// change starts, when nothing has to be undone.
int RefuseWithoutMorrowindIni() {
  MorrowindIni ini;
  switch (ReadMorrowindIniFile(GameFolderOfData().c_str(), &ini)) {
    case kIniFileMissing:
      return Refuse("%s", kNoIni);
    case kIniFileUnreadable:
      return Refuse("Morrowind.ini cannot be read");
    case kIniFileRead:
      break;
  }
  return kExitOk;
}

// A mod without plugins returns first, so installing it does not depend on Morrowind.ini.
int ActivatePlacedPlugins(const std::vector<std::string>& names) {
  if (names.empty()) return kExitOk;
  GamePlugins plugins;
  if (int refused = ReadPluginsOrRefuse(&plugins)) return refused;
  return CarryOutActivation(PlanActivation(plugins, names, true));
}

int DeactivateRemovedPlugins(const std::vector<std::string>& names) {
  if (names.empty()) return kExitOk;
  MorrowindIni ini;
  // A game without Morrowind.ini has no list to take them out of.
  if (ReadMorrowindIniFile(GameFolderOfData().c_str(), &ini) == kIniFileMissing) return kExitOk;
  GamePlugins plugins;
  if (int refused = ReadPluginsOrRefuse(&plugins)) return refused;
  // Narrows the names to the plugins that are still listed but no longer there. If none is left,
  // no plan is made and Morrowind.ini is not written.
  std::vector<std::string> gone = ListedButGone(plugins, names);
  if (gone.empty()) return kExitOk;
  return CarryOutActivation(PlanActivation(plugins, gone, false));
}

// Moving argv on by one makes the subcommand argv[0], which ParseArguments skips: "plugins enable
// A.esp B.esp" arrives with argc 3 and two names. `self` remains the row of plugins, so a usage
// error in a subcommand shows the usage of all its forms.
int RunPlugins(const Command& self, int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "enable") == 0) return RunActivation(self, argc - 1, argv + 1, true);
  if (argc >= 2 && strcmp(argv[1], "disable") == 0) return RunActivation(self, argc - 1, argv + 1, false);
  if (argc >= 2 && strcmp(argv[1], "move") == 0) return RunMove(self, argc - 1, argv + 1);
  return RunListing(self, argc, argv);
}
