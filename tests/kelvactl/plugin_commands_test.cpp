// kelvactl's plugins commands, run as the real program on plugins built
// byte by byte: the listing in load order, enable and disable rewriting
// only [Game Files], move re-dating files, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/zip_builder.h"
#include "platform/file_attributes.h"
#include "plugins/plugin_game.h"
#include "settings/record_lock.h"
#include "support/data_files_fixture.h"
#include "support/kelvactl_game.h"

namespace {

// Each test starts from a fresh Plugins fixture: three small plugins with set dates and this ini.
// It then runs kelvactl on them and compares the exit code, the output and what is left on disk.
// The text is made to need repair, as its numbers jump from 0 to 2 and Gone.esp is a file the
// fixture never writes. The comment, the blank lines, the CRLF ends and the sections on both sides
// of the list are there so that a rewrite reaching beyond [Game Files] shows up in a byte
// comparison.
const char kIni[] =
    "[General]\r\n"
    "; written by the launcher\r\n"
    "SubtitlesOn=0\r\n"
    "\r\n"
    "[Game Files]\r\n"
    "GameFile0=Morrowind.esm\r\n"
    "GameFile2=Gone.esp\r\n"
    "\r\n"
    "[Archives]\r\n"
    "Archive 0=Tribunal.bsa\r\n";

// The dates give the load order Morrowind.esm (1000), Lamps.esp (2000), Roads.esp (3000), while
// the constructor writes Roads.esp before Lamps.esp, so the order of writing cannot pass for the
// order of dates.
struct Plugins : KelvactlGame {
  Plugins() {
    Put("Morrowind.esm", 1000, {});
    // The size recorded for Morrowind.esm is its real one, so this master counts as unchanged.
    // Tamriel_Data.esm is never written, which makes it the missing master.
    Put("Roads.esp", 3000, {{"Morrowind.esm", PluginBytes().size()}, {"Tamriel_Data.esm", 9}});
    // A recorded size of 1 cannot match the real Morrowind.esm, so the listing reports this master
    // as changed.
    Put("Lamps.esp", 2000, {{"Morrowind.esm", 1}});
    WriteIni(kIni);
  }
  std::string Ini() const { return IniAt().empty() ? "" : Read(IniAt()); }
  std::string IniAt() const { return game.scratch.At("game/Morrowind.ini"); }
  void WriteIni(const std::string& text) const { WriteTestFile(IniAt(), text); }
  void Put(const std::string& name, int64_t seconds, const std::vector<MasterSpec>& masters) const {
    WriteTestFile(game.Data(name), PluginBytes(masters));
    // The date is set after the write, because writing the file gives it the current time.
    SetModifiedTime(game.Data(name).c_str(), seconds * kTicksPerSecond);
  }
  static std::string Read(const std::string& path) {
    std::string bytes;
    // A file that cannot be read gives a marker instead of empty text, so a lost ini never
    // compares equal to an empty one.
    return ReadTestFile(path, &bytes) ? bytes : "<absent>";
  }
  // The plugins in load order, "*" before the active ones.
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    ProgramRun run = Run({"plugins"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    size_t at = 0;
    while (at < run.out.size()) {
      size_t end = run.out.find('\n', at);
      std::string line = run.out.substr(at, end - at);
      at = end + 1;
      // Notes about Morrowind.ini follow the plugins in the same output; they do not start with a
      // bracket and are passed over.
      if (line.rfind("[", 0) != 0) continue;
      // The name starts after the four characters of "[x] " and ends at the first tab. In "[ ]
      // Lamps.esp\tmasters: ..." the tab is at 13, so 9 characters are taken. Without a tab, npos
      // - 4 is still far longer than the line and substr stops at its end.
      names.push_back((line[1] == 'x' ? "*" : "") + line.substr(4, line.find('\t') - 4));
    }
    return names;
  }
};

TEST(KelvactlPlugins, ListsEveryPluginInLoadOrderWithWhatItNeeds) {
  Plugins k;
  std::string zip = k.game.WriteOutside("Kel Lamps.zip", BuildZip({{"Lamps.esp", PluginBytes({{"Morrowind.esm", 2}})},
                                                                   {"Meshes/lamp.nif", "mesh"}}));
  // Lamps.esp is already in Data Files, hence --replace. The install makes Kel Lamps the mod that
  // the listing names for this file.
  ProgramRun install = k.Run({"install", zip, "--replace"});
  ASSERT_EQ(install.exitCode, 0) << install.err;
  // Written again after the install, which put the archive's copy in place. Roads.esp (3000) is
  // now a master that loads after Lamps.esp (2000), so it is late, and its recorded size of 0
  // makes it changed as well.
  k.Put("Lamps.esp", 2000, {{"Morrowind.esm", 1}, {"Roads.esp", 0}});
  WriteTestFile(k.game.Data("Broken.esp"), "TES3 cut short");
  // At 500 this is the oldest file, yet it is expected second: an .esm comes before every .esp
  // whatever their dates.
  SetModifiedTime(k.game.Data("Broken.esp").c_str(), 500 * kTicksPerSecond);
  // A plugin in a subfolder of Data Files; neither listing below may show it.
  WriteTestFile(k.game.Data("Meshes/Deep.esp"), PluginBytes());
  ProgramRun run = k.Run({"plugins"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "[x] Morrowind.esm\n"
            "[ ] Broken.esp\theader cannot be read\n"
            "[ ] Lamps.esp\tmod: Kel Lamps\tmasters: Morrowind.esm, Roads.esp\tlate: Roads.esp\tchanged: "
            "Morrowind.esm, Roads.esp\n"
            "[ ] Roads.esp\tmasters: Morrowind.esm, Tamriel_Data.esm\tmissing: Tamriel_Data.esm\n"
            "Morrowind.ini: GameFile2=Gone.esp is not loaded: no such plugin is in Data Files\n"
            "Morrowind.ini: the numbers jump from GameFile0 to GameFile2; enable or disable numbers them from 0 "
            "again\n");
  run = k.Run({"plugins", "--json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The JSON form gives every plugin the same keys, with empty arrays or null where the text form
  // leaves a part out. The two notes about Morrowind.ini are not in it.
  EXPECT_EQ(run.out,
            "[{\"name\":\"Morrowind.esm\",\"active\":true,\"masters\":[],\"missing\":[],\"late\":[],\"changed\":[],"
            "\"mod\":null,\"readable\":true},"
            "{\"name\":\"Broken.esp\",\"active\":false,\"masters\":[],\"missing\":[],\"late\":[],\"changed\":[],"
            "\"mod\":null,\"readable\":false},"
            "{\"name\":\"Lamps.esp\",\"active\":false,\"masters\":[\"Morrowind.esm\",\"Roads.esp\"],\"missing\":[],"
            "\"late\":[\"Roads.esp\"],\"changed\":[\"Morrowind.esm\",\"Roads.esp\"],\"mod\":\"Kel Lamps\","
            "\"readable\":true},"
            "{\"name\":\"Roads.esp\",\"active\":false,\"masters\":[\"Morrowind.esm\",\"Tamriel_Data.esm\"],"
            "\"missing\":[\"Tamriel_Data.esm\"],\"late\":[],\"changed\":[],\"mod\":null,\"readable\":true}]\n");
  EXPECT_EQ(k.Ini(), kIni) << "listing changes nothing";
}

TEST(KelvactlPlugins, EnableAndDisableRewriteOnlyTheList) {
  Plugins k;
  // The names are given against the load order and one in the wrong case. The output and the ini
  // must still follow the load order and use the spelling of the files.
  ProgramRun run = k.Run({"plugins", "enable", "roads.esp", "Lamps.esp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "enabled Lamps.esp\nenabled Roads.esp\ndropped GameFile2=Gone.esp: no such plugin is in Data Files\n");
  const std::string enabled =
      "[General]\r\n; written by the launcher\r\nSubtitlesOn=0\r\n\r\n[Game Files]\r\nGameFile0=Morrowind.esm\r\n"
      "GameFile1=Lamps.esp\r\nGameFile2=Roads.esp\r\n\r\n[Archives]\r\nArchive 0=Tribunal.bsa\r\n";
  EXPECT_EQ(k.Ini(), enabled);
  EXPECT_FALSE(TestPathExists(k.game.scratch.At("game/Morrowind.new")));

  // A refused name refuses the whole command, each with its reason.
  run = k.Run({"plugins", "enable", "Absent.esp", "Readme.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "kelvactl: Absent.esp is not in Data Files\nkelvactl: Readme.txt is not a plugin (.esm or .esp)\n"
            "kelvactl: Morrowind.ini was not changed\n");
  EXPECT_EQ(k.Ini(), enabled);
  run = k.Run({"plugins", "disable"});
  // Exit code 2 marks a command line that is incomplete or contradictory; a well-formed request
  // that is refused gives 1.
  EXPECT_EQ(run.exitCode, 2);

  // A read-only Morrowind.ini is the player's wish.
  namespace fs = std::filesystem;
  fs::permissions(k.IniAt(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  run = k.Run({"plugins", "disable", "Lamps.esp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kelvactl: Morrowind.ini is read-only; it was not changed\n");
  // Write permission has to come back before the next command, which is expected to rewrite the
  // file.
  fs::permissions(k.IniAt(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(k.Ini(), enabled);

  run = k.Run({"plugins", "disable", "LAMPS.ESP", "Morrowind.esm"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "disabled Morrowind.esm\ndisabled Lamps.esp\n");
  // With the entries numbered 0 and 1 gone, Roads.esp moves from GameFile2 to GameFile0.
  EXPECT_EQ(k.Ini(),
            "[General]\r\n; written by the launcher\r\nSubtitlesOn=0\r\n\r\n[Game Files]\r\nGameFile0=Roads.esp\r\n"
            "\r\n[Archives]\r\nArchive 0=Tribunal.bsa\r\n");

  // A Morrowind.ini without the section gets it at its end.
  k.WriteIni("[General]\nSubtitlesOn=0\n");
  run = k.Run({"plugins", "enable", "Morrowind.esm"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The added lines end in a bare \n like the rest of this file, where the CRLF ini above got
  // CRLF.
  EXPECT_EQ(k.Ini(), "[General]\nSubtitlesOn=0\n[Game Files]\nGameFile0=Morrowind.esm\n");
}

TEST(KelvactlPlugins, MoveChangesTheOrderThatPluginsShows) {
  Plugins k;
  ASSERT_EQ(k.Order(), (std::vector<std::string>{"*Morrowind.esm", "Lamps.esp", "Roads.esp"}));
  ProgramRun run = k.Run({"plugins", "move", "roads.esp", "--before", "Lamps.esp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "re-dated Roads.esp\nRoads.esp loads before Lamps.esp\n");
  EXPECT_EQ(k.Order(), (std::vector<std::string>{"*Morrowind.esm", "Roads.esp", "Lamps.esp"}));
  EXPECT_EQ(k.Ini(), kIni) << "a move changes times only";

  struct Refusal {
    std::vector<std::string> arguments;
    int exitCode;
    // Null means that only the exit code is checked, as for the two usage errors at the end of the
    // table.
    const char* err;
  } refusals[] = {
      {{"Lamps.esp", "--before", "Morrowind.esm"}, 1,
       "kelvactl: Lamps.esp and Morrowind.esm cannot change places: every .esm loads before every .esp\n"},
      {{"Lamps.esp", "--after", "Absent.esp"}, 1, "kelvactl: Absent.esp is not in Data Files\n"},
      {{"Lamps.esp", "--after", "lamps.esp"}, 1, "kelvactl: a plugin cannot be moved beside itself\n"},
      {{"Lamps.esp"}, 2, nullptr},
      {{"Lamps.esp", "--before", "Roads.esp", "--after", "Roads.esp"}, 2, nullptr},
  };
  for (const Refusal& refusal : refusals) {
    std::vector<std::string> arguments = {"plugins", "move"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    run = k.Run(arguments);
    EXPECT_EQ(run.exitCode, refusal.exitCode) << refusal.arguments[0];
    if (refusal.err) {
      EXPECT_EQ(run.err, refusal.err);
    }
  }
  // Checked once after the loop: the order is still the one the successful move made, so no
  // refusal re-dated a file in a way that shows.
  EXPECT_EQ(k.Order(), (std::vector<std::string>{"*Morrowind.esm", "Roads.esp", "Lamps.esp"}));
}

TEST(KelvactlPlugins, InstallActivatesThePluginsItPlacedWhenAsked) {
  Plugins k;
  std::string zip = k.game.WriteOutside(
      "Kel Roads.zip", BuildZip({{"Kel Roads.esp", PluginBytes({{"Morrowind.esm", 1}})},
                                 {"Kel Roads Data.ESM", PluginBytes()},
                                 {"Meshes/Kel/extra.esp", PluginBytes()},
                                 {"Meshes/Kel/road.nif", "mesh"}}));
  ProgramRun run = k.Run({"install", zip, "--activate"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The bytes are those of one plugin with a master, two without, and the 4 of "mesh". All four
  // files are installed, but extra.esp lies below Meshes and is not enabled.
  EXPECT_EQ(run.out, "installed Kel Roads: 4 files, " + std::to_string(PluginBytes({{"Morrowind.esm", 1}}).size() + 2 * PluginBytes().size() + 4) +
                         " Bytes\nenabled Kel Roads Data.ESM\nenabled Kel Roads.esp\n"
                         "dropped GameFile2=Gone.esp: no such plugin is in Data Files\n");
  EXPECT_EQ(k.Order().front(), "*Morrowind.esm");
  // The .ESM comes first although its extension is in capitals, and Kel Roads.esp takes the number
  // 2 that the dropped Gone.esp had.
  EXPECT_NE(k.Ini().find("GameFile1=Kel Roads Data.ESM\r\nGameFile2=Kel Roads.esp\r\n"), std::string::npos)
      << k.Ini();

  // Without Morrowind.ini nothing is installed.
  std::filesystem::remove(k.IniAt());
  std::string other = k.game.WriteOutside("Other.zip", BuildZip({{"Other.esp", PluginBytes()}}));
  run = k.Run({"install", other, "--activate"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kelvactl: Morrowind.ini was not found in the game folder.\n");
  EXPECT_FALSE(TestPathExists(k.game.Data("Other.esp")));
  EXPECT_FALSE(TestPathExists(k.IniAt()));
  // Together with the two checks before it, this shows that the refusal left no plugin, no new ini
  // and no entry in the record.
  EXPECT_EQ(k.Run({"list"}).out.find("Other"), std::string::npos);
}

TEST(KelvactlPlugins, ARemovalTakesThePluginsItDeletedOutOfTheList) {
  Plugins k;
  // The removals below are run without --yes, so the question is switched off beforehand.
  ASSERT_EQ(k.Run({"settings", "--prompt-on-remove", "no"}).exitCode, 0);
  std::string shared = PluginBytes({{"Morrowind.esm", 3}});
  std::string first = k.game.WriteOutside("First.zip", BuildZip({{"First.esp", PluginBytes()}, {"Shared.esp", shared}}));
  std::string second = k.game.WriteOutside("Second.zip", BuildZip({{"Shared.esp", shared}}));
  ASSERT_EQ(k.Run({"install", first, "--activate"}).exitCode, 0);
  // This archive holds the same Shared.esp bytes as the first, and the install succeeds without
  // --replace. Both mods now list the file.
  ASSERT_EQ(k.Run({"install", second}).exitCode, 0);
  ASSERT_EQ(k.Run({"plugins", "enable", "Lamps.esp"}).exitCode, 0);
  ProgramRun run = k.Run({"remove", "First"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Before the removal the list is Morrowind.esm 0, Lamps.esp 1, First.esp 2, Shared.esp 3.
  // Dropping First.esp moves Shared.esp from 3 to 2.
  EXPECT_EQ(run.out, "removed First\ndropped GameFile2=First.esp: no such plugin is in Data Files\n");
  EXPECT_EQ(k.Ini(),
            "[General]\r\n; written by the launcher\r\nSubtitlesOn=0\r\n\r\n[Game Files]\r\nGameFile0=Morrowind.esm\r\n"
            "GameFile1=Lamps.esp\r\nGameFile2=Shared.esp\r\n\r\n[Archives]\r\nArchive 0=Tribunal.bsa\r\n")
      << "Shared.esp stays with the other mod that lists it";

  // A removal needs no Morrowind.ini.
  std::filesystem::remove(k.IniAt());
  run = k.Run({"remove", "Second"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "removed Second\n");
  EXPECT_FALSE(TestPathExists(k.IniAt()));
}

TEST(KelvactlPlugins, WithoutMorrowindIniEveryPluginsCommandRefusesAndMakesNothing) {
  Plugins k;
  std::filesystem::remove(k.IniAt());
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"plugins"},
           {"plugins", "--json"},
           {"plugins", "enable", "Lamps.esp"},
           {"plugins", "disable", "Morrowind.esm"},
           {"plugins", "move", "Lamps.esp", "--after", "Roads.esp"}}) {
    ProgramRun run = k.Run(arguments);
    EXPECT_EQ(run.exitCode, 1) << arguments.back();
    EXPECT_EQ(run.err, "kelvactl: Morrowind.ini was not found in the game folder.\n");
    EXPECT_EQ(run.out, "");
  }
  // The full list of files proves that no command made an ini or left any other file behind.
  EXPECT_EQ(FilesBelow(k.game.scratch.At("game")),
            (std::vector<std::string>{"Data Files/Lamps.esp", "Data Files/Morrowind.esm", "Data Files/Roads.esp"}));
}

TEST(KelvactlPlugins, ChangesWaitForTheSettingsFoldersLock) {
  Plugins k;
  std::string folder = k.settings + "/";
  // The test process takes the lock itself and so plays the other program; kelvactl runs as a
  // separate process and finds it held.
  ASSERT_EQ(BeginRecordChange(folder.c_str(), 0), kRecordChangeBegun);
  ProgramRun run = k.Run({"--wait", "0", "plugins", "enable", "Lamps.esp"});
  // Let go as soon as the command has ended, so that the lock does not stay with the test process
  // after this test.
  EndRecordChange();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kelvactl: the settings folder is in use by another Kelvane program\n");
  EXPECT_EQ(k.Ini(), kIni);
}

}  // namespace
