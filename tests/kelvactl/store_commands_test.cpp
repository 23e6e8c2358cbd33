// kelvactl's remove --dry-run, conflicts, verify and store, run as the real
// program: the dry run's lines are what the removal then does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/zip_builder.h"
#include "settings/settings_file.h"
#include "support/data_files_fixture.h"
#include "support/kelvactl_game.h"
#include "support/kelvactl_run.h"

namespace {

using Names = std::vector<std::string>;

// Fixture for a game whose kelvactl runs are given --prompt-on-remove no. The mods it installs
// overlap on one path, so removals and checks have a conflict to work on.
struct Kelvactl : KelvactlGame {
  Kelvactl() : KelvactlGame({"--prompt-on-remove", "no"}) {}
  std::string Content(const std::string& relative) const {
    std::string bytes;
    // A file that can't be read gives the marker text, so callers can compare presence and bytes
    // in one string.
    return ReadTestFile(game.Data(relative), &bytes) ? bytes : "<absent>";
  }
  // Builds a mod of two files: Textures/x.dds, which all mods here share, and an own.nif whose
  // bytes are the mod's name. The answer is the flag that settles the conflict over x.dds,
  // --replace or --keep.
  void Install(const std::string& mod, const std::string& shared, const char* answer) {
    std::string zip = game.WriteOutside(mod + ".zip", BuildZip({{"Textures/x.dds", shared},
                                                                 {"Meshes/" + mod + "/own.nif", mod}}));
    ProgramRun run = Run({"install", zip, answer});
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
};

// kelvactl prints paths with backslashes, while the paths given to the test helpers here use
// slashes.
std::string Slashed(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

Names Lines(const std::string& text) {
  Names lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every file and folder below the settings and game folders with its bytes.
std::map<std::string, std::string> Snapshot(const Kelvactl& k) {
  std::map<std::string, std::string> all;
  for (const std::string& file : FilesBelow(k.game.scratch.Path())) {
    std::string bytes;
    ReadTestFile(k.game.scratch.At(file), &bytes);
    all[file] = bytes;
  }
  // The trailing slash keeps folder keys apart from file keys, and lets the comparison notice an
  // empty folder that was made or removed.
  for (const std::string& folder : FoldersBelow(k.game.scratch.Path())) all[folder + "/"] = "";
  return all;
}

// Runs the dry run, checks it touches nothing, removes, and checks each of
// its lines against what the removal did.
Names RemoveAsPlanned(const Kelvactl& k, const std::string& mod, const std::map<std::string, std::string>& versions,
                      const std::string& original) {
  std::map<std::string, std::string> before = Snapshot(k);
  ProgramRun dry = k.Run({"remove", mod, "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Snapshot(k), before) << "the dry run touched something";
  Names lines = Lines(dry.out);
  // Read before the real removal, because a "keep" line can only be checked against the bytes that
  // were there earlier.
  std::map<std::string, std::string> contentBefore;
  for (const std::string& line : lines) {
    std::string path = Slashed(line.substr(0, line.find('\t')));
    contentBefore[path] = k.Content(path);
  }
  EXPECT_EQ(k.Run({"remove", mod, "--yes"}).exitCode, 0);
  for (const std::string& line : lines) {
    // A line is path, tab, decision. Without a tab, npos + 1 wraps to 0, so the whole line becomes
    // the decision and fails below unless it begins with "keep: ".
    size_t tab = line.find('\t');
    std::string path = Slashed(line.substr(0, tab));
    std::string decision = line.substr(tab + 1);
    // Both decisions must end in the same state: no file at the path.
    if (decision == "delete" || decision == "skip: not found") {
      EXPECT_EQ(k.Content(path), "<absent>") << line;
    } else if (decision == "remove folder") {
      EXPECT_FALSE(TestPathExists(k.game.Data(path))) << line;
    } else if (decision == "put back: original") {
      EXPECT_EQ(k.Content(path), original) << line;
    } else if (decision.rfind("put back: version of ", 0) == 0) {
      // The prefix "put back: version of " is 21 characters long, so substr(21) of "put back:
      // version of B" is "B". A mod absent from versions makes at() throw, which fails the test.
      EXPECT_EQ(k.Content(path), versions.at(decision.substr(21))) << line;
    } else {
      // Whatever is left must be a "keep", so a decision this helper doesn't know fails here.
      EXPECT_EQ(decision.rfind("keep: ", 0), 0u) << line;
      EXPECT_EQ(k.Content(path), contentBefore[path]) << line;
    }
  }
  return lines;
}

TEST(KelvactlStore, DryRunSaysWhatTheRemovalDoes) {
  Kelvactl k;
  // Written before the first install, so "o" is the original that must return once the last owner
  // is removed.
  WriteTestFile(k.game.Data("Textures/x.dds"), "o");
  std::map<std::string, std::string> versions = {{"A", "a"}, {"B", "b"}, {"C", "c"}};
  k.Install("A", "a", "--replace");
  k.Install("B", "b", "--keep");
  k.Install("C", "c", "--replace");
  EXPECT_EQ(k.Run({"conflicts"}).out, "Textures\\x.dds\tA, B, C\ton disk: C\n");
  ProgramRun json = k.Run({"remove", "C", "--dry-run", "--json"});
  EXPECT_EQ(json.out,
            "{\"mod\":\"C\",\"files\":[{\"path\":\"Textures\\\\x.dds\",\"decision\":\"put back: version of B\"},"
            "{\"path\":\"Meshes\\\\C\\\\own.nif\",\"decision\":\"delete\"}],\"folders\":[\"Meshes\\\\C\"]}\n");
  // B kept A's file, and its own version with it: the newest remaining
  // owner's version comes back, whatever each answered.
  EXPECT_EQ(RemoveAsPlanned(k, "C", versions, "o"),
            (Names{"Textures\\x.dds\tput back: version of B", "Meshes\\C\\own.nif\tdelete", "Meshes\\C\\\tremove folder"}));
  EXPECT_EQ(RemoveAsPlanned(k, "B", versions, "o"),
            (Names{"Textures\\x.dds\tput back: version of A", "Meshes\\B\\own.nif\tdelete", "Meshes\\B\\\tremove folder"}));
  // Deleted behind the program's back, so that A's removal meets a recorded file that is gone. Its
  // folder must still be removed, and Meshes with it, now that it is empty.
  std::filesystem::remove(k.game.Data("Meshes/A/own.nif"));
  EXPECT_EQ(RemoveAsPlanned(k, "A", versions, "o"),
            (Names{"Textures\\x.dds\tput back: original", "Meshes\\A\\own.nif\tskip: not found", "Meshes\\A\\\tremove folder",
                   "Meshes\\\tremove folder"}));
  EXPECT_EQ(FilesBelow(k.game.Data("")), Names{"Textures/x.dds"});
  EXPECT_EQ(k.Run({"store"}).out, "0 kept versions of 0 files, 0 bytes\n");
  // A is no longer installed, so even a dry run of its removal fails.
  EXPECT_EQ(k.Run({"remove", "A", "--dry-run"}).exitCode, 1);
}

TEST(KelvactlStore, VerifyFindsEachKindOfDrift) {
  Kelvactl k;
  WriteTestFile(k.game.Data("Textures/x.dds"), "o");
  k.Install("A", "aaaaa", "--replace");
  k.Install("B", "bbbbbbbbbbb", "--replace");
  // B's total is its two files' exact lengths, and A's counts its own
  // version, which the store keeps while B's is on disk: both hold until
  // the disk changes under them.
  for (const char* only : {"B", "A", static_cast<const char*>(nullptr)}) {
    ProgramRun clean = only ? k.Run({"verify", only}) : k.Run({"verify"});
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(clean.out, "all holds\n");
  }

  // Grows own.nif from 1 byte to 6. The first verify reports no size for B, whose x.dds is
  // missing; the size line appears once that file is back.
  WriteTestFile(k.game.Data("Meshes/B/own.nif"), "longer");
  std::filesystem::remove(k.game.Data("Meshes/A/own.nif"));
  // A folder now has the file's name, which must be told apart from a missing file.
  std::filesystem::create_directories(k.game.Data("Meshes/A/own.nif"));
  std::filesystem::remove(k.game.Data("Textures/x.dds"));
  // As the findings below show, 00000001 holds the original, kept when A replaced it, and 00000002
  // holds A's version, kept when B replaced that.
  WriteTestFile(k.settings + "/Kelva.store/00000001.kept", "changed");
  std::filesystem::remove(k.settings + "/Kelva.store/00000002.kept");
  ProgramRun drift = k.Run({"verify"});
  EXPECT_EQ(drift.exitCode, 1);
  EXPECT_EQ(drift.out,
            "missing: A: Textures\\x.dds\n"
            "folder in place of a file: A: Meshes\\A\\own.nif\n"
            "missing: B: Textures\\x.dds\n"
            "kept copy damaged: Textures\\x.dds: original\n"
            "kept copy missing: Textures\\x.dds: version of A\n");
  // B is recorded with 11 + 1 = 12 bytes; on disk are now 1 for x.dds and 6 for own.nif, which
  // makes 7.
  WriteTestFile(k.game.Data("Textures/x.dds"), "b");
  EXPECT_EQ(k.Run({"verify", "B"}).out, "size: B: recorded 12 bytes, on disk 7\n"
                                        "kept copy damaged: Textures\\x.dds: original\n"
                                        "kept copy missing: Textures\\x.dds: version of A\n");
  ProgramRun json = k.Run({"verify", "B", "--json"});
  EXPECT_EQ(json.exitCode, 1);
  EXPECT_EQ(json.out.rfind("{\"holds\":false,\"findings\":[{\"kind\":\"size\",\"mod\":\"B\"", 0), 0u) << json.out;
  EXPECT_EQ(k.Run({"verify", "Nobody"}).exitCode, 1);

  // Dropping every version empties the store folder.
  EXPECT_EQ(k.Run({"store", "--clear"}).out, "dropped 2 kept versions\n");
  EXPECT_FALSE(TestPathExists(k.settings + "/Kelva.store"));
  EXPECT_EQ(k.Run({"store", "--json"}).out, "{\"versions\":0,\"bytes\":0,\"damaged\":false,\"files\":[]}\n");
}

// A window that loaded the record sees another program's change of the
// store as a change of the record, and reads both again before its next
// change.
TEST(KelvactlStore, AnotherProgramsChangeOfTheStoreIsSeen) {
  Kelvactl k;
  WriteTestFile(k.game.Data("Textures/x.dds"), "o");
  k.Install("A", "a", "--replace");
  // From here the test process itself plays the window: it loads the settings that the separate
  // kelvactl runs write.
  strcpy(app.settings.settingsFolder, (k.settings + "\\").c_str());
  LoadAppSettings(nullptr);
  EXPECT_EQ(app.settings.kept.index.paths.size(), 1u);
  // Shows that loading alone leaves no difference, so the change seen below comes from the other
  // program's --clear.
  EXPECT_FALSE(SettingsFileChangedOnDisk(app.settings));
  EXPECT_EQ(k.Run({"store", "--clear"}).exitCode, 0);
  EXPECT_TRUE(SettingsFileChangedOnDisk(app.settings));
  LoadAppSettings(nullptr);
  EXPECT_TRUE(app.settings.kept.index.paths.empty());
  // Loading again takes the new state as the one to compare with.
  EXPECT_FALSE(SettingsFileChangedOnDisk(app.settings));
}

}  // namespace
