// Every command that changes Data Files, the store or the record, tried
// the way a database is: made to fail at each of its file operations in
// turn, and killed at random moments. After each, once the next command has
// taken the lock (and with it undone or completed what was left), the
// record loads and is the one from before or from after, no original file
// has lost its bytes, nothing is left on disk that no entry records, and
// verify finds nothing.
//
// KELVANE_KILL_ROUNDS sets how many kills each command gets (10 unless
// set); KELVANE_LONG_TESTS=1 gives the archive 400 files, 8 of them over
// originals; KELVANE_FAIL_FROM=N starts the failures at operation N and
// prints what each failing run said.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/zip_builder.h"
#include "datafiles/verify.h"
#include "platform/ascii_case.h"
#include "settings/settings_file.h"
#include "store/kept_versions.h"
#include "support/kelvactl_game.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;  // relative path with '/' -> bytes

// Every file below `folder` with its bytes.
Files FilesWithBytes(const std::string& folder) {
  Files files;
  for (const std::string& name : FilesBelow(folder)) {
    std::string bytes;
    ReadTestFile(folder + "/" + name, &bytes);
    files[name] = bytes;
  }
  return files;
}

std::string Folded(std::string name) {
  for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return name;
}

// A game with loose originals, a mod "Base" that replaced one of them, a
// second archive that replaces more, a plugin to scan, a master to scan:
// made once, then copied into place afresh before every run.
struct World {
  KelvactlGame game;
  std::string root = game.game.scratch.Path();
  std::string data = game.game.scratch.At("game/Data Files");
  std::string zip, sevenZip, optionsZip, plugin, out;
  std::string pristine;  // the prepared folder, copied back before each run

  World() {
    bool longForm = getenv("KELVANE_LONG_TESTS") != nullptr;
    int originals = longForm ? 8 : 4;
    for (int i = 0; i < originals; ++i) {
      Put("Meshes/orig/o" + std::to_string(i) + ".nif", "original mesh " + std::to_string(i));
    }
    Put("Textures/orig/t0.dds", "original texture 0");
    Put("Textures/orig/t1.dds", "original texture 1");
    // Over 1 MB: streamed through a temporary file rather than held whole.
    Put("Textures/orig/large.dds", std::string(1200000, 'o'));
    Put("Sound/Fx/a.wav", "a sound");
    Put("morrowind.esm", std::string("TES3 header Fx\\a.wav and Cr\\rat\\moan.wav ") + std::string(64, 'm'));
    Put("Loose.esp", "TES3 names o0.nif among others and a.wav");
    std::string base = game.game.WriteOutside(
        "base.zip", BuildZip({{"Meshes/base/b0.nif", "base mesh 0"}, {"Meshes/base/b1.nif", "base mesh 1"},
                              {"Textures/orig/t0.dds", "base's texture 0"}, {"Base.esp", "base plugin"},
                              {"MWSE/mods/base/main.lua", "base script"}}));
    EXPECT_EQ(game.Run({"install", base, "--name", "Base", "--replace"}).exitCode, 0);
    EXPECT_EQ(game.Run({"settings", "--prompt-on-remove", "yes"}).exitCode, 0);
    std::vector<ZipEntryPlan> entries = {{"Meshes/new/n0.nif", "new mesh 0"},
                                         {"Meshes/new/n1.nif", "new mesh 1"},
                                         {"Meshes/new/deep/n2.nif", "new mesh 2"},
                                         {"Meshes/orig/o0.nif", "replacing mesh 0"},
                                         {"Meshes/orig/o1.nif", "replacing mesh 1"},
                                         {"Meshes/orig/o2.nif", "original mesh 2"},  // the same bytes
                                         {"Meshes/orig/o3.nif", "original mesh 3"},
                                         {"Textures/new/x.dds", "new texture"},
                                         {"Textures/new/large.dds", std::string(1500000, 'n')},
                                         {"Textures/orig/large.dds", std::string(1300000, 'r')},
                                         {"New.esp", "new plugin"},
                                         {"readme.txt", "not placed"}};
    for (int i = 4; longForm && i < originals; ++i) {
      entries.push_back({"Meshes/orig/o" + std::to_string(i) + ".nif", "replacing mesh " + std::to_string(i)});
    }
    for (int i = 0; longForm && entries.size() < 401; ++i) {
      entries.push_back({"Meshes/many/m" + std::to_string(i) + ".nif", std::string(200 + i, 'm')});
    }
    zip = game.game.WriteOutside("New.zip", BuildZip(entries));
    // Two options over the same files: the later one's take the places.
    optionsZip = game.game.WriteOutside(
        "Options.zip", BuildZip({{"Opt/00 Core/Meshes/orig/o0.nif", "core mesh 0"},
                                 {"Opt/00 Core/Meshes/opt/c.nif", "core mesh"},
                                 {"Opt/00 Core/MWSE/mods/opt/main.lua", "core script"},
                                 {"Opt/00 Core/Opt.esp", "core plugin"},
                                 {"Opt/01 Extra/Meshes/orig/o0.nif", "extra mesh 0"},
                                 {"Opt/01 Extra/Meshes/orig/o1.nif", "extra mesh 1"},
                                 {"Opt/01 Extra/MWSE/mods/opt/main.lua", "extra script"},
                                 {"Opt/readme.txt", "not placed"}}));
    std::string unpacked = root + "unpacked/";
    for (const ZipEntryPlan& entry : entries) WriteTestFile(unpacked + entry.name, entry.data);
    sevenZip = root + "New7.7z";
    ProgramRun packed;
    RunOptions options;
    options.workingFolder = unpacked;
    if (RunProgram("/usr/bin/7zz", {"a", "-bd", "-bso0", sevenZip, "."}, &packed, options) &&
        packed.exitCode == 0) {
      fs::remove_all(unpacked);
    } else {
      sevenZip.clear();
    }
    plugin = data + "/Loose.esp";
    out = root + "out.zip";
    pristine = root.substr(0, root.size() - 1) + ".pristine";
    fs::remove_all(pristine);
    fs::copy(root, pristine, fs::copy_options::recursive);
  }
  ~World() { fs::remove_all(pristine); }

  void Put(const std::string& relative, const std::string& bytes) const {
    ASSERT_TRUE(WriteTestFile(data + "/" + relative, bytes));
  }
  // Everything as it was after the preparation.
  void Reset() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    fs::copy(pristine, root, fs::copy_options::recursive);
  }
  std::string Record() const {
    std::string bytes;
    ReadTestFile(game.settings + "/Kelva.cfg", &bytes);
    return bytes;
  }
};

// The record as the settings folder has it, loaded into the process state.
bool LoadRecord(const World& world) {
  ResetAppState();
  strcpy(app.settings.settingsFolder, (world.game.settings + "/").c_str());
  if (LoadSettings(&app.settings, nullptr) != kSettingsLoaded) return false;
  return DeriveDataFolder();
}

// What a run must leave, checked once the next command has recovered.
struct Expectation {
  std::string before, after;  // the record's bytes
  Files disk;                 // Data Files before the run
  // The files the run may take away with their mod (a removal's own).
  std::vector<std::string> mayGo;
  // The versions the store kept before the run, as (path, bytes): each is
  // on disk or still kept after it, unless the run drops them all.
  std::vector<std::pair<std::string, std::string>> kept;
  bool dropsKept = false;
};

// The versions the store of the loaded record keeps.
std::vector<std::pair<std::string, std::string>> KeptVersionsNow() {
  std::vector<std::pair<std::string, std::string>> kept;
  for (const KeptPath& path : app.settings.kept.index.paths) {
    for (const KeptCopy& copy : path.kept) {
      std::string bytes;
      ReadTestFile(KeptCopyPath(app.settings.kept, copy.copy), &bytes);
      kept.emplace_back(path.path, bytes);
    }
  }
  return kept;
}

// True when `bytes` is what the store keeps for `path`.
bool KeptInStore(const std::string& path, const std::string& bytes) {
  const KeptPath* kept = FindKeptPath(&app.settings.kept, path.c_str());
  if (!kept) return false;
  for (const KeptCopy& copy : kept->kept) {
    std::string held;
    if (ReadTestFile(KeptCopyPath(app.settings.kept, copy.copy), &held) && held == bytes) return true;
  }
  return false;
}

// The names of the record's entries with their files, folded.
std::map<std::string, std::vector<std::string>> EntriesOf(const std::string& bytes) {
  ResetAppState();
  ParseSettings(&app.settings, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr);
  std::map<std::string, std::vector<std::string>> entries;
  for (int32_t e = 0; e < app.settings.registry.count; ++e) {
    const ModRecord& mod = app.settings.registry.items[e];
    std::vector<std::string>& files = entries[mod.name];
    for (int32_t f = 0; f < mod.fileCount; ++f) files.push_back(Folded(mod.files[f]));
  }
  return entries;
}

std::string Described(const std::map<std::string, std::vector<std::string>>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    text += entry.first + ":";
    for (const std::string& file : entry.second) text += " " + file;
    text += "\n";
  }
  return text;
}

// An install whose entries could not all be placed keeps the mod with the
// rest and says which went missing, each by name, or that the archive's
// rest could not be read: the record is then the one from after with only
// those files missing from the new entry.
// The files the command said stayed (a removal's that would not go).
std::vector<std::string> SaidToStay(const std::string& said) {
  std::vector<std::string> stayed;
  for (size_t at = 0; (at = said.find(" stayed: ", at)) != std::string::npos; ++at) {
    size_t begin = said.rfind("kelvactl: ", at);
    if (begin != std::string::npos) stayed.push_back(Folded(said.substr(begin + 10, at - begin - 10)));
  }
  std::sort(stayed.begin(), stayed.end());
  return stayed;
}

// A removal whose files would not all go keeps the mod with exactly those
// it said stayed: the record from after, with that entry beside it.
bool AfterWithSaidStays(const std::string& record, const Expectation& expected, const std::string& said) {
  std::vector<std::string> stayed = SaidToStay(said);
  if (stayed.empty()) return false;
  std::map<std::string, std::vector<std::string>> now = EntriesOf(record), after = EntriesOf(expected.after);
  for (auto& entry : now) {
    auto found = after.find(entry.first);
    if (found != after.end()) {
      if (found->second != entry.second) return false;
      continue;
    }
    std::vector<std::string> files = entry.second;
    std::sort(files.begin(), files.end());
    if (files != stayed) return false;
  }
  return now.size() == after.size() + 1;
}

bool AfterWithSaidSkips(const std::string& record, const Expectation& expected, const std::string& said) {
  if (AfterWithSaidStays(record, expected, said)) return true;
  if (said.find("was not installed") == std::string::npos && said.find("was not read") == std::string::npos) {
    return false;
  }
  std::map<std::string, std::vector<std::string>> now = EntriesOf(record), after = EntriesOf(expected.after);
  if (now.size() != after.size()) return false;
  for (const auto& entry : after) {
    auto found = now.find(entry.first);
    if (found == now.end()) return false;
    for (const std::string& file : found->second) {
      if (std::find(entry.second.begin(), entry.second.end(), file) == entry.second.end()) return false;
    }
    for (const std::string& file : entry.second) {
      if (std::find(found->second.begin(), found->second.end(), file) != found->second.end()) continue;
      // A missing file must be one the command named, or lie in the rest
      // it said it could not read.
      std::string named = file;
      bool isSaid = said.find("was not read") != std::string::npos;
      for (size_t at = 0; !isSaid && (at = said.find(" was not installed", at)) != std::string::npos; ++at) {
        size_t begin = said.rfind("kelvactl: ", at);
        if (begin == std::string::npos) continue;
        // Said as the archive spells it: below a wrapping folder or an
        // option, the recorded name ends it.
        std::string spelled = Folded(said.substr(begin + 10, at - begin - 10));
        size_t tail = spelled.size() - named.size();
        isSaid = spelled == named ||
                 (spelled.size() > named.size() && spelled.compare(tail - 1, std::string::npos, "/" + named) == 0);
      }
      if (!isSaid) return false;
    }
  }
  return true;
}

void CheckWhatIsLeft(const World& world, const Expectation& expected, const std::string& what,
                     const std::string& said = "") {
  SCOPED_TRACE(what);
  std::string record = world.Record();
  EXPECT_TRUE(record == expected.before || record == expected.after || AfterWithSaidSkips(record, expected, said))
      << "the record is neither before nor after; the command said: " << said << "\n"
      << Described(EntriesOf(record)) << "after:\n" << Described(EntriesOf(expected.after));
  ASSERT_TRUE(LoadRecord(world)) << "the record does not load";
  Files disk = FilesWithBytes(world.data);
  // No original lost: each file there before still has its bytes on disk
  // or in the store, unless it went with its mod.
  for (const auto& file : expected.disk) {
    bool mayGo = false;
    for (const std::string& name : expected.mayGo) mayGo = mayGo || Folded(name) == Folded(file.first);
    if (mayGo) continue;
    auto now = disk.find(file.first);
    std::string relative = file.first;
    for (char& c : relative) c = c == '/' ? '\\' : c;
    EXPECT_TRUE((now != disk.end() && now->second == file.second) || KeptInStore(relative, file.second))
        << file.first << " lost its bytes; on disk: " << (now != disk.end() ? now->second : "nothing");
  }
  for (const auto& version : expected.kept) {
    if (expected.dropsKept) break;
    std::string onDisk;
    std::string relative = version.first;
    for (char& c : relative) c = c == '\\' ? '/' : c;
    bool there = ReadTestFile(world.data + "/" + relative, &onDisk) && onDisk == version.second;
    EXPECT_TRUE(there || KeptInStore(version.first, version.second)) << version.first << ": a kept version is lost";
  }
  // Nothing left that no entry records.
  std::vector<std::string> recorded;
  for (int32_t e = 0; e < app.settings.registry.count; ++e) {
    const ModRecord& mod = app.settings.registry.items[e];
    for (int32_t f = 0; f < mod.fileCount; ++f) recorded.push_back(Folded(mod.files[f]));
  }
  for (const auto& file : disk) {
    if (expected.disk.count(file.first)) continue;
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), Folded(file.first)), recorded.end())
        << file.first << " is on disk and recorded by no entry";
  }
  // Beside the record: nothing half done or half written, and in the store
  // only the index and the copies it names.
  std::vector<std::string> named = {"Kelva.cfg", "Kelva.lock", "placeholder", "Kelva.store/index"};
  auto copyName = [](uint32_t copy) {
    char name[32];
    snprintf(name, sizeof name, "Kelva.store/%08x.kept", copy);
    return std::string(name);
  };
  for (const KeptPath& path : app.settings.kept.index.paths) {
    for (const KeptCopy& copy : path.kept) named.push_back(copyName(copy.copy));
  }
  for (uint32_t copy : app.settings.kept.index.dropped) named.push_back(copyName(copy));
  for (const std::string& name : FilesBelow(world.game.settings)) {
    EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << name << " is left in the settings folder";
  }
  for (const KeptPath& path : app.settings.kept.index.paths) {
    for (const KeptCopy& copy : path.kept) {
      EXPECT_TRUE(TestPathExists(KeptCopyPath(app.settings.kept, copy.copy))) << path.path << ": a copy is missing";
    }
  }
  std::vector<Finding> findings = VerifyRecord(AppWorkspace(), false);
  for (const Finding& finding : findings) ADD_FAILURE() << "verify: " << finding.kind << " " << finding.path;
}

struct ChangingCommand {
  const char* name;
  std::vector<std::string> (*arguments)(const World& world);
  std::vector<std::string> mayGo;
  bool dropsKept = false;
};

const ChangingCommand kCommands[] = {
    {"install --replace", [](const World& w) { return std::vector<std::string>{"install", w.zip, "--replace"}; }, {}},
    {"install --keep", [](const World& w) { return std::vector<std::string>{"install", w.zip, "--keep"}; }, {}},
    {"install .7z --replace",
     [](const World& w) { return std::vector<std::string>{"install", w.sevenZip, "--replace"}; }, {}},
    {"install --option",
     [](const World& w) {
       return std::vector<std::string>{"install", w.optionsZip, "--option", "00 Core", "--option", "01 Extra",
                                       "--replace"};
     },
     {}},
    {"remove", [](const World&) { return std::vector<std::string>{"remove", "Base", "--yes"}; },
     {"Meshes/base/b0.nif", "Meshes/base/b1.nif", "Textures/orig/t0.dds", "Base.esp", "MWSE/mods/base/main.lua"}},
    {"rename", [](const World&) { return std::vector<std::string>{"rename", "Base", "Renamed"}; }, {}},
    {"scan", [](const World& w) { return std::vector<std::string>{"scan", w.plugin}; }, {}},
    {"archive", [](const World& w) { return std::vector<std::string>{"archive", "Base", w.out}; }, {}},
    {"store --clear", [](const World&) { return std::vector<std::string>{"store", "--clear"}; }, {}, true},
    {"masters", [](const World&) { return std::vector<std::string>{"masters", "--yes"}; }, {}},
};

// The next command to take the lock, which first undoes or completes what
// the last one left; it changes nothing of its own.
void Recover(const World& world) {
  ProgramRun run = world.game.Run({"settings", "--prompt-on-remove", "yes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

struct Faulted {
  ProgramRun run;
  bool failed = false;
};

Faulted RunFailingAt(const World& world, const std::vector<std::string>& arguments, long failAt) {
  setenv("KELVANE_TEST_FAIL_FILE_OPERATION", std::to_string(failAt).c_str(), 1);
  Faulted faulted;
  faulted.run = world.game.Run(arguments);
  unsetenv("KELVANE_TEST_FAIL_FILE_OPERATION");
  faulted.failed = faulted.run.err.find("operations, one failed") != std::string::npos;
  return faulted;
}

Expectation Expect(const World& world, const ChangingCommand& command) {
  world.Reset();
  Expectation expected;
  expected.before = world.Record();
  expected.disk = FilesWithBytes(world.data);
  expected.mayGo = command.mayGo;
  expected.dropsKept = command.dropsKept;
  EXPECT_TRUE(LoadRecord(world));
  expected.kept = KeptVersionsNow();
  ProgramRun clean = world.game.Run(command.arguments(world));
  EXPECT_EQ(clean.exitCode, 0) << command.name << ": " << clean.err;
  expected.after = world.Record();
  CheckWhatIsLeft(world, expected, std::string(command.name) + ", undisturbed");
  return expected;
}

TEST(AllOrNothing, EveryFailurePointLeavesTheRecordAndTheDiskAgreeing) {
  World world;
  long runs = 0, singleStays = 0;
  for (const ChangingCommand& command : kCommands) {
    if (command.arguments(world)[1].empty()) continue;  // no 7-Zip to pack with
    Expectation expected = Expect(world, command);
    long failAt = getenv("KELVANE_FAIL_FROM") ? atol(getenv("KELVANE_FAIL_FROM")) : 1;
    for (;; ++failAt) {
      world.Reset();
      Faulted faulted = RunFailingAt(world, command.arguments(world), failAt);
      if (!faulted.failed) break;  // the command got through all of its operations
      ++runs;
      if (getenv("KELVANE_FAIL_FROM")) fprintf(stderr, "%s\n", faulted.run.err.c_str());
      // One file that would not go is counted as one.
      if (SaidToStay(faulted.run.err).size() == 1) {
        ++singleStays;
        EXPECT_NE(faulted.run.err.find("1 file of 'Base' could not be deleted; it stays recorded for it"),
                  std::string::npos)
            << faulted.run.err;
      }
      Recover(world);
      CheckWhatIsLeft(world, expected, std::string(command.name) + ", operation " + std::to_string(failAt) + " failed",
                      faulted.run.err);
      if (HasFailure()) return;
    }
    printf("%-22s %ld file operations, each made to fail once\n", command.name, failAt - 1);
  }
  printf("%ld failed runs in all\n", runs);
  EXPECT_GT(singleStays, 0) << "no removal left exactly one file";
}

TEST(AllOrNothing, AKilledCommandIsUndoneOrCompletedByTheNext) {
  World world;
  const char* rounds = getenv("KELVANE_KILL_ROUNDS");
  int perCommand = rounds ? atoi(rounds) : 10;
  std::mt19937 random(20270102);
  int kills = 0;
  for (const ChangingCommand& command : kCommands) {
    if (command.arguments(world)[1].empty()) continue;
    Expectation expected = Expect(world, command);
    world.Reset();
    auto start = std::chrono::steady_clock::now();
    world.game.Run(command.arguments(world));
    unsigned took = static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    for (int round = 0; round < perCommand; ++round) {
      world.Reset();
      unsigned after = 1 + random() % (took + 1);
      ProgramRun run;
      RunOptions options;
      options.killAfterMilliseconds = after;
      std::vector<std::string> arguments = {"--settings-dir", world.game.settings};
      for (const std::string& argument : command.arguments(world)) arguments.push_back(argument);
      RunProgram(ProgramPath(KELVACTL_PATH), arguments, &run, options);
      kills += run.exitCode == -1;
      Recover(world);
      CheckWhatIsLeft(world, expected, std::string(command.name) + ", killed after " + std::to_string(after) + " ms",
                      run.err);
      if (HasFailure()) return;
    }
  }
  printf("%d of the runs were killed before they ended\n", kills);
}

}  // namespace
