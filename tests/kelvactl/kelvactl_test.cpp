// The real kelvactl, run as a separate program over settings files that
// the tests build byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/kelvactl_run.h"
#include "support/scratch_folder.h"
#include "support/settings_bytes.h"

namespace {

// Runs kelvactl as a separate process on a scratch folder and compares its exit code, its two
// output streams and the bytes of Kelva.cfg with what is expected. A test usually puts a settings
// file together from HeaderBytes, Stored, Le32 and EntryBytes, writes it to Cfg(), runs one or
// more commands through Run, and reads the result back with File(). Successive commands share
// nothing but that folder, so whatever a later one sees came through the saved file. Entries() and
// kEntriesJson describe the same four mods as bytes and as JSON, and have to be changed together.
const char kTaken[] = "Name already in use.  Please use a unique mod name.";
const char kNoName[] = "Please enter a name for the mod.";

// Each instance has its own scratch folder, so the table tests that need an untouched file declare
// a new one inside the loop, while tests that chain commands keep one throughout.
struct Kelvactl {
  ScratchFolder scratch;

  std::string Cfg() const { return scratch.At("Kelva.cfg"); }
  // Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns one. A failed read therefore marks the test failed but lets it go on.
  std::string File() const {
    std::string bytes;
    EXPECT_TRUE(ReadTestFile(Cfg(), &bytes));
    return bytes;
  }
  // kelvactl --settings-dir <scratch> ARGS...
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunKelvactlOn(scratch.Path(), arguments); }
  // Leaves out --settings-dir, unlike Run, so a test can check the default place of the settings
  // or give broken global options of its own.
  ProgramRun RunIn(const std::string& folder, const std::vector<std::string>& arguments) const {
    return RunKelvactl(arguments, folder);
  }
};

// Counts newline characters, so an unterminated last line does not count: "a\nb" gives 1. A count
// of 1 for an error thus also requires its closing newline.
size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Four entries: a master, a mod with files, one without, and one whose
// name and file need escaping in JSON.
const std::string kOddName("q\"\\\x01\x80\xe9\xff", 7);
// The leading Le32 is the number of entries and must match the EntryBytes that follow. The last
// size is the largest 32-bit value, which would come out as -1 if it were printed as signed.
std::string Entries() {
  return Le32(4) + EntryBytes("Morrowind", 1234, {"Sound\\Fx\\a.wav"}) +
         EntryBytes("Tree Pack", 102400, {"Textures\\b.dds", "meshes\\a.nif", "Icons\\c.tga"}) +
         EntryBytes("beta", 5, {}) + EntryBytes(kOddName, 0xFFFFFFFFu, {"x\\\x80.esp"});
}
const char kEntriesJson[] =
    "\"mods\":[{\"name\":\"Morrowind\",\"totalSize\":1234,\"files\":[\"Sound\\\\Fx\\\\a.wav\"]},"
    "{\"name\":\"Tree Pack\",\"totalSize\":102400,"
    "\"files\":[\"Textures\\\\b.dds\",\"meshes\\\\a.nif\",\"Icons\\\\c.tga\"]},"
    "{\"name\":\"beta\",\"totalSize\":5,\"files\":[]},"
    "{\"name\":\"q\\\"\\\\\\u0001\\u0080\\u00e9\\u00ff\",\"totalSize\":4294967295,\"files\":[\"x\\\\\\u0080.esp\"]}]";

// Pastes game, zip and mods in unchanged, so callers pass them already escaped for JSON, and mods
// with its key. The order of the keys matters because tests compare the whole output as one
// string.
std::string Json(uint32_t version, int prompt, int base, int tribunal, int bloodmoon, const std::string& game,
                 const std::string& zip, const std::string& mods) {
  return "{\"magic\":\"KLVA\",\"version\":" + std::to_string(version) +
         ",\"promptOnRemove\":" + std::to_string(prompt) + ",\"baseScanned\":" + std::to_string(base) +
         ",\"tribunalScanned\":" + std::to_string(tribunal) + ",\"bloodmoonScanned\":" + std::to_string(bloodmoon) +
         ",\"gameFolder\":\"" + game + "\",\"zipFolder\":\"" + zip + "\"," + mods + "}\n";
}

TEST(Kelvactl, DumpJsonShowsWhatEachVersionHolds) {
  const std::string game = Stored("C:\\G\xe9\\"), zip = Stored("D:\\Z\\");
  const std::string gameJson = "C:\\\\G\\u00e9\\\\", zipJson = "D:\\\\Z\\\\";
  struct Row {
    uint32_t version;
    // The bytes between the header and the entries, which depend on the version: both folders from
    // 0x12000 on, the game folder alone at 0x11000, neither below that.
    std::string afterHeader;
    // The value dump should show, not the one in the file: every row's header is written with 0,
    // yet version 0x10000 is expected to show 1.
    int prompt;
    std::string gameJson, zipJson;
  } rows[] = {
      {0x15000, game + zip, 0, gameJson, zipJson},
      {0x12000, game + zip, 0, gameJson, zipJson},
      {0x11000, game, 0, gameJson, ""},
      {0x10000, "", 1, "", ""},
      {0x0F000, "", 0, "", ""},
      {0x16000, game + zip, 0, gameJson, zipJson},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "version 0x" << std::hex << row.version);
    Kelvactl k;
    const std::string file = HeaderBytes(row.version, 0, 1, 0, 1, 0x33) + row.afterHeader + Entries();
    ASSERT_TRUE(WriteTestFile(k.Cfg(), file));
    ProgramRun run = k.Run({"dump", "--json"});
    EXPECT_EQ(run.exitCode, 0);
    // The version shown is the file's own, even for old files and for 0x16000, which is above the
    // 0x15000 that kelvactl writes.
    EXPECT_EQ(run.out, Json(row.version, row.prompt, 1, 0, 1, row.gameJson, row.zipJson, kEntriesJson));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(k.File(), file) << "dump writes nothing";

    run = k.Run({"dump"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Tree Pack"), std::string::npos);
    EXPECT_NE(run.out.find("Icons\\c.tga"), std::string::npos);
  }
}

TEST(Kelvactl, DumpWithoutAFileShowsTheDefaultsAndWritesNothing) {
  Kelvactl k;
  ProgramRun run = k.Run({"dump", "--json"});
  EXPECT_EQ(run.exitCode, 0);
  // With no file the defaults are the current version, prompting switched on, nothing scanned, and
  // no folders or mods.
  EXPECT_EQ(run.out, Json(0x15000, 1, 0, 0, 0, "", "", "\"mods\":[]"));
  EXPECT_FALSE(TestPathExists(k.Cfg()));
  EXPECT_EQ(k.Run({"dump"}).exitCode, 0);
  EXPECT_EQ(k.Run({"list"}).out, "");
  EXPECT_FALSE(TestPathExists(k.Cfg()));
}

TEST(Kelvactl, WhatItSavesDumpsAsSaved) {
  Kelvactl k;
  // Starts from version 0x11000, which has no zip folder, so the saves below must also bring the
  // file up to 0x15000. The header's last value, 0x44, does not appear in the JSON, but it has to
  // survive both saves.
  ASSERT_TRUE(WriteTestFile(k.Cfg(), HeaderBytes(0x11000, 1, 1, 1, 0, 0x44) + Stored("C:\\Old\\") + Entries()));
  ASSERT_EQ(k.Run({"rename", "Tree Pack", "|Forest"}).exitCode, 0);
  ASSERT_EQ(k.Run({"settings", "--zip-folder", "D:\\Zips", "--prompt-on-remove", "no"}).exitCode, 0);

  // The file, as this version writes it...
  const std::string saved = HeaderBytes(0x15000, 0, 1, 1, 0, 0x44) + Stored("C:\\Old\\") + Stored("D:\\Zips\\") +
                            Le32(4) + EntryBytes("Morrowind", 1234, {"Sound\\Fx\\a.wav"}) +
                            EntryBytes("!Forest", 102400, {"Textures\\b.dds", "meshes\\a.nif", "Icons\\c.tga"}) +
                            EntryBytes("beta", 5, {}) + EntryBytes(kOddName, 0xFFFFFFFFu, {"x\\\x80.esp"});
  EXPECT_EQ(k.File(), saved);
  // ...and what dump shows of it.
  std::string mods = kEntriesJson;
  // 9 is the length of "Tree Pack". The name occurs once in the JSON, so this changes that entry
  // and nothing else.
  mods.replace(mods.find("Tree Pack"), 9, "!Forest");
  EXPECT_EQ(k.Run({"dump", "--json"}).out, Json(0x15000, 0, 1, 1, 0, "C:\\\\Old\\\\", "D:\\\\Zips\\\\", mods));
}

TEST(Kelvactl, ListShowsTheModsSortedWithTheirSizes) {
  Kelvactl k;
  // "Morrowind" and "Tribunal" are left off the list, but the lower-case "morrowind" stays on it,
  // so hiding them depends on exact case whereas the sorting ignores case.
  ASSERT_TRUE(WriteTestFile(k.Cfg(), HeaderBytes(0x15000, 1) + Stored("") + Stored("") + Le32(8) +
                                         EntryBytes("zeta", 0, {}) + EntryBytes("Morrowind", 9, {}) +
                                         EntryBytes("Alpha", 102400, {}) + EntryBytes("beta", 10485760, {}) +
                                         EntryBytes("Tribunal", 9, {}) + EntryBytes("morrowind", 0xFFFFFFFFu, {}) +
                                         EntryBytes("Mid", 102399, {}) + EntryBytes("Low", 10485759, {})));
  ProgramRun run = k.Run({"list"});
  EXPECT_EQ(run.exitCode, 0);
  // The sizes sit on both sides of each change of unit. 102399 is still in bytes and 102400 is
  // 100.00 KB; 10485759 is just under 10240 KB and rounds up to it, while 10485760 is 10.00 MB.
  EXPECT_EQ(run.out,
            "Alpha\t100.00 KB\n"
            "beta\t10.00 MB\n"
            "Low\t10240.00 KB\n"
            "Mid\t102399 Bytes\n"
            "morrowind\t4096.00 MB\n"
            "zeta\t0 Bytes\n");
}

TEST(Kelvactl, InfoListsTheFilesSorted) {
  Kelvactl k;
  ASSERT_TRUE(WriteTestFile(k.Cfg(), HeaderBytes(0x15000, 1) + Stored("") + Stored("") + Entries()));
  ProgramRun run = k.Run({"info", "Tree Pack"});
  EXPECT_EQ(run.exitCode, 0);
  // Sorted without regard to case: by byte value "meshes" would come after "Textures".
  EXPECT_EQ(run.out, "Icons\\c.tga\nmeshes\\a.nif\nTextures\\b.dds\n");
  EXPECT_EQ(k.Run({"info", "beta"}).out, "");

  run = k.Run({"info", "tree pack"});
  EXPECT_EQ(run.exitCode, 1) << "names are selected exactly";
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(LineCount(run.err), 1u);
}

TEST(Kelvactl, RenameRefusesTakenNamesAndAppliesTheBarRule) {
  // The head already has the current version, so a successful rename must leave these bytes as
  // they are and the whole file can be compared.
  const std::string head = HeaderBytes(0x15000, 1) + Stored("") + Stored("") + Le32(3);
  const std::string others = EntryBytes("Morrowind", 1, {}) + EntryBytes("Beta", 2, {"b.esp"});
  struct Row {
    const char* oldName;
    const char* newName;
    int exitCode;
    const char* stored;  // the first entry's name afterwards
    // The wording that the error must contain. Null in a refused row means that only the exit code
    // and the single error line are checked, as for "alpha", which finds no mod because the old
    // name must match exactly.
    const char* message;
  } rows[] = {
      {"Alpha", "beta", 1, "Alpha", kTaken},
      {"Alpha", "MORROWIND", 1, "Alpha", kTaken},
      {"Alpha", "tribunal", 1, "Alpha", kTaken},
      {"Alpha", "ALPHA", 0, "ALPHA", nullptr},
      {"Alpha", "|Tree Pack", 0, "!Tree Pack", nullptr},
      {"Alpha", "Tree|Pack", 0, "Tree|Pack", nullptr},
      {"Alpha", "||", 0, "!|", nullptr},
      {"Alpha", "", 1, "Alpha", kNoName},
      {"Alpha", "   ", 1, "Alpha", kNoName},
      {"Alpha", " \t ", 1, "Alpha", kNoName},
      {"Alpha", " A ", 0, " A ", nullptr},
      {"alpha", "Gamma", 1, "Alpha", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.oldName) + " -> " + row.newName);
    Kelvactl k;
    const std::string before = head + EntryBytes("Alpha", 7, {"a.esp"}) + others;
    ASSERT_TRUE(WriteTestFile(k.Cfg(), before));
    ProgramRun run = k.Run({"rename", row.oldName, row.newName});
    EXPECT_EQ(run.exitCode, row.exitCode);
    // Covers success and refusal alike: a rename changes the name only and keeps the entry's
    // place, size and files, and a refused one leaves the file as it was. Only a leading bar turns
    // into '!', so "||" is stored as "!|".
    EXPECT_EQ(k.File(), head + EntryBytes(row.stored, 7, {"a.esp"}) + others);
    if (row.exitCode != 0) {
      EXPECT_EQ(LineCount(run.err), 1u);
      if (row.message) {
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
      }
    }
  }

  // The base game's entry is not on the list, so it keeps its name: under
  // another name it would no longer spare the game's files from removal.
  Kelvactl k;
  const std::string before = head + EntryBytes("Alpha", 7, {"a.esp"}) + others;
  ASSERT_TRUE(WriteTestFile(k.Cfg(), before));
  ProgramRun run = k.Run({"rename", "Morrowind", "Mine"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LineCount(run.err), 1u);
  EXPECT_EQ(k.File(), before);
}

TEST(Kelvactl, SettingsShowsAndChangesTheThreeSettings) {
  Kelvactl k;
  // Without --settings-dir the settings live in the current folder.
  ProgramRun run = k.RunIn(k.scratch.Path(), {"settings", "--game-folder", "C:\\Games\\MW",
                                              "--zip-folder", "D:\\Zips\\", "--prompt-on-remove", "no"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The game folder was given without a final backslash and gains one; the zip folder already had
  // one and does not get a second.
  const std::string saved = HeaderBytes(0x15000, 0) + Stored("C:\\Games\\MW\\") + Stored("D:\\Zips\\") + Le32(0);
  EXPECT_EQ(k.File(), saved);
  run = k.Run({"settings"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "gameFolder       C:\\Games\\MW\\\n"
            "zipFolder        D:\\Zips\\\n"
            "promptOnRemove   no\n");

  EXPECT_EQ(k.Run({"settings", "--prompt-on-remove", "yes"}).exitCode, 0);
  // Giving one option leaves the other two settings as they were.
  EXPECT_EQ(k.File(), HeaderBytes(0x15000, 1) + Stored("C:\\Games\\MW\\") + Stored("D:\\Zips\\") + Le32(0));

  // Every row below must be refused and leave these bytes alone: status 2 for arguments that
  // cannot be understood, 1 for a value that is not accepted.
  const std::string kept = k.File();
  struct Row {
    std::vector<std::string> arguments;
    int exitCode;
  } rows[] = {
      {{"settings", "--prompt-on-remove", "maybe"}, 2},
      {{"settings", "--game-folder"}, 2},
      {{"settings", "--colour", "red"}, 2},
      {{"settings", "--game-folder", ""}, 1},
      {{"settings", "--zip-folder", std::string(255, 'z')}, 1},
      // With its '\\' and "Data Files\\", one byte more than a path holds.
      {{"settings", "--game-folder", "C:\\" + std::string(241, 'g')}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments[1]);
    run = k.Run(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_NE(run.err, "");
    EXPECT_EQ(k.File(), kept);
  }
  // run still holds the result of the loop's last pass, so the row with the overlong game folder
  // has to stay last.
  EXPECT_EQ(run.err, "kelvactl: the game folder's Data Files folder would be longer than 255 bytes\n");
  // The longest folder that fits: 3 + 240 bytes, 1 for the added backslash and 11 for "Data
  // Files\\" make exactly 255. The refused row, with 241, came to 256.
  EXPECT_EQ(k.Run({"settings", "--game-folder", "C:\\" + std::string(240, 'g')}).exitCode, 0);
  EXPECT_EQ(k.File(),
            HeaderBytes(0x15000, 1) + Stored("C:\\" + std::string(240, 'g') + "\\") + Stored("D:\\Zips\\") + Le32(0));
}

// Names are kept in the ANSI code page: on Linux the one given, on Windows
// (1252 under the tests' Wine) only the system's own.
TEST(Kelvactl, TheCodePageOfNamesIsGivenOnLinuxAndTheSystemsOnWindows) {
  Kelvactl k;
  // Accepted on both systems: on Windows it names the system's own code page, so it asks for no
  // change.
  EXPECT_EQ(k.Run({"--codepage", "1252", "list"}).exitCode, 0);
  ProgramRun run = k.Run({"--codepage", "1251", "list"});
#ifdef _WIN32
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kelvactl: on Windows names are in the system's code page, 1252\n");
#else
  EXPECT_EQ(run.exitCode, 0) << run.err;
#endif
}

// The command names of the overview's "commands:" section.
std::vector<std::string> CommandsListed(const std::string& overview) {
  std::vector<std::string> commands;
  size_t at = overview.find("commands:\n");
  // Without the section the result is empty, and the caller then reports each command it expects
  // as missing.
  if (at == std::string::npos) return commands;
  // Skips the heading itself, which is 10 characters with its newline.
  at += 10;
  // Goes on while lines are indented by two spaces and takes the word that follows: "  dump  ..."
  // gives "dump". A line indented further would give an empty name. At the very end of the text
  // compare sees an empty rest, which ends the loop.
  while (overview.compare(at, 2, "  ") == 0) {
    size_t end = overview.find_first_of(" \n", at + 2);
    commands.push_back(overview.substr(at + 2, end - at - 2));
    at = overview.find('\n', at) + 1;
  }
  return commands;
}

TEST(Kelvactl, ExitStatusesAndHelp) {
  Kelvactl k;
  ProgramRun run = k.RunIn("", {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> commands = CommandsListed(run.out);
  // These five must be listed, but the list may hold more; the next loop tries the help of every
  // command found there.
  for (const char* command : {"dump", "list", "info", "rename", "settings"}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
  }
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    run = k.Run({command, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the output.
    EXPECT_EQ(run.out.rfind("usage: kelvactl [--settings-dir DIR] " + command, 0), 0u) << run.out;
  }

  // Status 2 is for a command line that is wrong in itself, 1 for a well-formed one that names a
  // mod that is not there. Either way the explanation goes to the error stream and standard output
  // stays empty.
  struct Row {
    std::vector<std::string> arguments;
    int exitCode;
  } rows[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"dump", "--yaml"}, 2},
      {{"list", "extra"}, 2},
      {{"info"}, 2},
      {{"rename", "only-one"}, 2},
      {{"rename", "a", "b", "c"}, 2},
      {{"info", "Nobody"}, 1},
      {{"rename", "Nobody", "Somebody"}, 1},
  };
  for (const Row& row : rows) {
    // The first row has no arguments, so arguments[0] must not be read for it.
    SCOPED_TRACE(row.arguments.empty() ? "(none)" : row.arguments[0]);
    run = k.Run(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(k.RunIn("", {"--settings-dir"}).exitCode, 2);
  EXPECT_EQ(k.RunIn("", {"--bogus", "dump"}).exitCode, 2);
  // No command so far, neither help nor a refused rename, may have created a settings file.
  EXPECT_FALSE(TestPathExists(k.Cfg()));

  // A save that cannot be written is a refusal, with what stood there as
  // it was: a folder in the file's place.
  ASSERT_TRUE(WriteTestFile(k.scratch.At("Kelva.cfg/x"), "x"));
  run = k.Run({"settings", "--prompt-on-remove", "no"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LineCount(run.err), 1u);
  EXPECT_TRUE(TestPathExists(k.scratch.At("Kelva.cfg/x")));
  // The failed save must not leave a Kelva.new behind either.
  EXPECT_FALSE(TestPathExists(k.scratch.At("Kelva.new")));
}

}  // namespace
