// Kept versions: install, replace and remove sequences over three mods and
// a loose file, each removal checked against its own plan; interrupted
// saves; and the index file's reader against damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "datafiles/place_file.h"
#include "datafiles/remove.h"
#include "platform/folder_listing.h"
#include "store/kept_versions.h"
#include "store/rename_mod.h"
#include "datafiles/removal_plan.h"
#include "datafiles/verify.h"
#include "platform/byte_writer.h"
#include "settings/settings_file.h"
#include "store/store_index.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

const char kShared[] = "Textures\\x.dds";
const char kSharedOnDisk[] = "Textures/x.dds";
// What a case expects where a file should be absent.
const char* const kGone = nullptr;

std::string OwnFile(const std::string& mod) { return "Meshes\\" + mod + "\\own.nif"; }

// A game folder with its settings folder, the store opened as at start-up.
struct StoreGame {
  DataFilesFixture game;

  StoreGame() {
    std::string settings = game.scratch.At("settings") + "\\";
    std::filesystem::create_directories(game.scratch.At("settings"));
    strcpy(app.settings.settingsFolder, settings.c_str());
    Restart();
  }

  // What a fresh start sees: the record and the store read back from disk.
  void Restart() {
    std::string dataFolder = app.dataFolder;
    LoadAppSettings(nullptr);
    strcpy(app.dataFolder, dataFolder.c_str());
  }

  bool Exists(const std::string& relative) const { return TestPathExists(game.Data(relative)); }
  std::string Content(const std::string& relative) const {
    std::string bytes;
    return ReadTestFile(game.Data(relative), &bytes) ? bytes : "<absent>";
  }

  // Installs `mod` with its own file and `shared` as the shared file,
  // answering Keep or Replace as told, and saves as the window does.
  // `killed`, when given, tells that the process died at the last step: it
  // then writes nothing more.
  void Install(const std::string& mod, const std::string& shared, bool replace, const bool* killed = nullptr) {
    KeepOrReplaceAnswer answer(replace ? 1 : 0);
    ASSERT_TRUE(app.settings.registry.AddMod(mod.c_str()));
    Place(kShared, shared);
    if (killed && *killed) return;
    Place(OwnFile(mod).c_str(), mod);
    ASSERT_TRUE(SaveAppSettings());
  }

  void Place(const char* name, const std::string& bytes) {
    ASSERT_TRUE(app.settings.registry.AddFileToCurrent(name)) << name;
    PlaceBytes(AppWorkspace(), bytes.data(), static_cast<uint32_t>(bytes.size()));
  }

  // Removes `mod` and checks that what happened is what its plan said.
  void Remove(const std::string& mod) {
    ASSERT_TRUE(app.settings.registry.SelectMod(mod.c_str()));
    RemovalPlan plan;
    ASSERT_TRUE(PlanRemoval(AppWorkspace(), &plan));
    std::vector<std::string> expected;
    for (const RemovalStep& step : plan.steps) expected.push_back(ExpectedAfter(step));
    Names folders = FoldersBelow(game.Data(""));
    ASSERT_TRUE(app.settings.registry.SelectMod(mod.c_str()));
    ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
    ASSERT_TRUE(SaveAppSettings());
    for (size_t i = 0; i < plan.steps.size(); ++i) {
      EXPECT_EQ(Content(plan.steps[i].name), expected[i]) << plan.steps[i].name << ": " << RemovalStepText(plan.steps[i]);
    }
    // The planned folders went; every other folder stayed.
    Names left = FoldersBelow(game.Data(""));
    for (std::string folder : plan.folders) {
      std::replace(folder.begin(), folder.end(), '\\', '/');
      folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
    }
    EXPECT_EQ(left, folders) << "removing " << mod;
  }

  // The content the plan promises for a file.
  std::string ExpectedAfter(const RemovalStep& step) const {
    switch (step.action) {
      case kRemovalDelete:
      case kRemovalSkipNotFound:
        return "<absent>";
      case kRemovalPutBackVersion:
      case kRemovalPutBackOriginal: {
        const KeptCopy& copy =
            app.settings.kept.index.paths[static_cast<size_t>(step.keptPath)].kept[static_cast<size_t>(step.keptCopy)];
        std::string bytes;
        EXPECT_TRUE(ReadTestFile(KeptCopyPath(app.settings.kept, copy.copy), &bytes));
        return bytes;
      }
      default:
        return Content(step.name);
    }
  }

  // Copies in the store folder, by file name.
  Names StoreFiles() const {
    Names names;
    std::vector<FolderItem> items;
    if (ListFolder(app.settings.kept.folder, &items)) {
      for (const FolderItem& item : items) names.push_back(item.name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct Install {
  const char* mod;
  const char* bytes;
  bool replace;
};

struct Sequence {
  const char* what;
  const char* loose;  // the file there before any mod, or null
  std::vector<Install> installs;
  // After installing: the shared file's content.
  const char* installed;
  // Each removal order with the shared file's content after each removal.
  std::vector<std::pair<Names, std::vector<const char*>>> orders;
};

const bool R = true, K = false;

const Sequence kSequences[] = {
    {"three replacing mods, no loose file",
     nullptr,
     {{"A", "a", R}, {"B", "b", R}, {"C", "c", R}},
     "c",
     {{{"A", "B", "C"}, {"c", "c", kGone}},
      {{"A", "C", "B"}, {"c", "b", kGone}},
      {{"B", "A", "C"}, {"c", "c", kGone}},
      {{"B", "C", "A"}, {"c", "a", kGone}},
      {{"C", "A", "B"}, {"b", "b", kGone}},
      {{"C", "B", "A"}, {"b", "a", kGone}}}},
    {"three replacing mods over a loose file",
     "o",
     {{"A", "a", R}, {"B", "b", R}, {"C", "c", R}},
     "c",
     {{{"A", "B", "C"}, {"c", "c", "o"}},
      {{"A", "C", "B"}, {"c", "b", "o"}},
      {{"B", "A", "C"}, {"c", "c", "o"}},
      {{"B", "C", "A"}, {"c", "a", "o"}},
      {{"C", "A", "B"}, {"b", "b", "o"}},
      {{"C", "B", "A"}, {"b", "a", "o"}}}},
    {"identical bytes share a version",
     nullptr,
     {{"A", "a", R}, {"B", "a", R}, {"C", "c", R}},
     "c",
     {{{"C", "A", "B"}, {"a", "a", kGone}},
      {{"A", "C", "B"}, {"c", "a", kGone}},
      {{"A", "B", "C"}, {"c", "c", kGone}},
      {{"B", "C", "A"}, {"c", "a", kGone}}}},
    {"identical bytes over a replaced version",
     nullptr,
     {{"A", "a", R}, {"B", "b", R}, {"C", "b", R}},
     "b",
     {{{"B", "C", "A"}, {"b", "a", kGone}},
      {{"C", "B", "A"}, {"b", "a", kGone}},
      {{"A", "B", "C"}, {"b", "b", kGone}}}},
    // Keep leaves the file there, and the declined version is kept too: it
    // comes when the version it declined loses its last owner.
    {"a declined version takes the place of the one it declined",
     "o",
     {{"A", "a", R}, {"B", "b", K}},
     "a",
     {{{"A", "B"}, {"b", "o"}},
      {{"B", "A"}, {"a", "o"}}}},
    {"keep, then replace",
     nullptr,
     {{"A", "a", R}, {"B", "b", K}, {"C", "c", R}},
     "c",
     {{{"A", "B", "C"}, {"c", "c", kGone}},
      {{"A", "C", "B"}, {"c", "b", kGone}},
      {{"B", "A", "C"}, {"c", "c", kGone}},
      {{"B", "C", "A"}, {"c", "a", kGone}},
      {{"C", "A", "B"}, {"b", "b", kGone}},
      {{"C", "B", "A"}, {"b", "a", kGone}}}},
    {"keep all: two mods decline the first one's file",
     nullptr,
     {{"A", "a", R}, {"B", "b", K}, {"C", "c", K}},
     "a",
     {{{"A", "B", "C"}, {"c", "c", kGone}},
      {{"A", "C", "B"}, {"c", "b", kGone}},
      {{"B", "A", "C"}, {"a", "c", kGone}},
      {{"B", "C", "A"}, {"a", "a", kGone}},
      {{"C", "A", "B"}, {"a", "b", kGone}},
      {{"C", "B", "A"}, {"a", "a", kGone}}}},
    {"keep over a version two mods share",
     "o",
     {{"A", "a", R}, {"B", "a", R}, {"C", "c", K}},
     "a",
     {{{"A", "B", "C"}, {"a", "c", "o"}},
      {{"C", "A", "B"}, {"a", "a", "o"}},
      {{"B", "C", "A"}, {"a", "a", "o"}}}},
    {"keeping a loose file keeps nothing and takes nothing",
     "o",
     {{"A", "a", K}},
     "o",
     {{{"A"}, {"o"}}}},
    {"unshared files",
     nullptr,
     {{"A", "a", R}},
     "a",
     {{{"A"}, {kGone}}}},
};

// Each mod's version of the shared file as written: a length of its own
// ("a" becomes "aa", "b" "bbb"), so that a size taken from the wrong
// version shows; the loose "o" stays one byte.
std::string Sized(const char* bytes) {
  if (!bytes) return "<absent>";
  if (bytes[0] < 'a' || bytes[0] > 'n') return bytes;
  return std::string(static_cast<size_t>(bytes[0] - 'a' + 2), bytes[0]);
}

// What verify finds, one line each, for the failure message.
std::string FindingsText() {
  std::string text;
  for (const Finding& finding : VerifyRecord(AppWorkspace(), false)) {
    text += std::string(finding.kind) + ": " + finding.mod + ": " + finding.path + " " + finding.detail + "\n";
  }
  return text;
}

TEST(KeptVersions, RemovalGivesBackWhatEachInstallTook) {
  for (const Sequence& sequence : kSequences) {
    for (const auto& order : sequence.orders) {
      std::string label = std::string(sequence.what) + ", removing";
      for (const std::string& mod : order.first) label += " " + mod;
      SCOPED_TRACE(label);
      StoreGame store;
      if (sequence.loose) WriteTestFile(store.game.Data(kSharedOnDisk), sequence.loose);
      for (const Install& install : sequence.installs) {
        store.Install(install.mod, Sized(install.bytes), install.replace);
        // What verify compares follows the version the disk should hold:
        // a healthy record gives no finding, whoever's version is there.
        EXPECT_EQ(FindingsText(), "") << "after installing " << install.mod;
      }
      EXPECT_EQ(store.Content(kSharedOnDisk), Sized(sequence.installed));
      for (size_t i = 0; i < order.first.size(); ++i) {
        const std::string& mod = order.first[i];
        // Every other start reads the record and the store back from disk.
        if (i % 2) store.Restart();
        store.Remove(mod);
        EXPECT_EQ(store.Content(kSharedOnDisk), Sized(order.second[i])) << "after removing " << mod;
        EXPECT_EQ(FindingsText(), "") << "after removing " << mod;
        EXPECT_FALSE(store.Exists("Meshes/" + mod)) << mod;
        EXPECT_FALSE(app.settings.registry.SelectMod(mod.c_str()));
        EXPECT_EQ(app.settings.registry.count, static_cast<int32_t>(order.first.size() - i - 1));
      }
      // Nothing left but what was there before any mod, and an empty store.
      EXPECT_EQ(FilesBelow(store.game.Data("")), sequence.loose ? Names{kSharedOnDisk} : Names{});
      EXPECT_TRUE(app.settings.kept.index.paths.empty());
      EXPECT_EQ(store.StoreFiles(), Names{});
      EXPECT_FALSE(TestPathExists(store.game.scratch.At("settings/Kelva.store")));
    }
  }
}

TEST(KeptVersions, RecordsWhoseVersionEachCopyIs) {
  StoreGame store;
  WriteTestFile(store.game.Data(kSharedOnDisk), "o");
  store.Install("A", "a", R);
  store.Install("B", "b", R);
  store.Restart();
  const KeptPath* path = FindKeptPath(&app.settings.kept, "textures\\X.DDS");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->onDisk, Names{"B"});
  ASSERT_EQ(path->kept.size(), 2u);
  EXPECT_TRUE(path->kept[0].original);
  EXPECT_EQ(path->kept[0].owners, Names{});
  EXPECT_EQ(path->kept[1].owners, Names{"A"});
  EXPECT_EQ(path->kept[1].size, 1u);
  EXPECT_EQ(CheckKeptCopy(app.settings.kept, path->kept[1]), kCopyIntact);

  // A rename follows into the index; removing B then gives the renamed
  // A's version back.
  ASSERT_TRUE(app.settings.registry.SelectMod("A"));
  ASSERT_TRUE(RenameCurrentMod(app.settings.registry, &app.settings.kept, "Renamed"));
  ASSERT_TRUE(SaveAppSettings());
  store.Restart();
  EXPECT_EQ(FindKeptPath(&app.settings.kept, kShared)->kept[1].owners, Names{"Renamed"});
  ASSERT_TRUE(app.settings.registry.SelectMod("B"));
  RemovalPlan plan;
  ASSERT_TRUE(PlanRemoval(AppWorkspace(), &plan));
  EXPECT_EQ(RemovalStepText(plan.steps[0]), "put back: version of Renamed");
  store.Remove("B");
  EXPECT_EQ(store.Content(kSharedOnDisk), "a");
}

// A caller that keeps no versions (a workspace without a store) replaces
// for good.
TEST(KeptVersions, WithoutAStoreReplacingIsForGood) {
  DataFilesFixture game;
  WriteTestFile(game.Data(kSharedOnDisk), "o");
  KeepOrReplaceAnswer answer(1);
  ASSERT_TRUE(app.settings.registry.AddMod("A"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent(kShared));
  Workspace workspace = AppWorkspace();
  workspace.kept = nullptr;
  EXPECT_EQ(PlaceBytes(workspace, "a", 1), kPlaceWritten);
  ASSERT_TRUE(RemoveCurrent(workspace));
  EXPECT_EQ(FilesBelow(game.Data("")), Names{});
}

// Counts the store's write steps and refuses the one numbered `killAt` and
// every one after it, as a process killed there would do nothing more.
struct Killer {
  int step = 0;
  int killAt = 0;
  bool killed = false;
  static bool Allow(void* context, int) {
    Killer* self = static_cast<Killer*>(context);
    if (self->killed || ++self->step == self->killAt) self->killed = true;
    return !self->killed;
  }
};

// A copy the index names is there whole; nothing else is in the store.
void ExpectStoreConsistent(const StoreGame& store) {
  Names named = {"index"};
  for (const KeptPath& path : app.settings.kept.index.paths) {
    for (const KeptCopy& copy : path.kept) {
      EXPECT_EQ(CheckKeptCopy(app.settings.kept, copy), kCopyIntact) << path.path;
      std::string file = KeptCopyPath(app.settings.kept, copy.copy);
      named.push_back(file.substr(file.find_last_of("\\/") + 1));
    }
  }
  std::sort(named.begin(), named.end());
  Names files = store.StoreFiles();
  if (files.empty()) named.clear();
  EXPECT_EQ(files, named);
}

// Installs and removals that keep nothing write nothing to the store: no
// index, no folder, no sync paid for them.
TEST(KeptVersions, NothingKeptWritesNoStore) {
  StoreGame store;
  Killer counter;
  app.settings.kept.allowStep = Killer::Allow;
  app.settings.kept.stepContext = &counter;
  store.Install("A", "a", R);
  store.Install("B", "a", K);
  store.Remove("B");
  store.Remove("A");
  app.settings.kept.allowStep = nullptr;
  EXPECT_EQ(counter.step, 0);
  EXPECT_TRUE(store.StoreFiles().empty());
}

TEST(KeptVersions, AnInterruptedSaveLeavesTheStoreConsistent) {
  // The sequence: two mods replace a loose file, the second goes, then the
  // first. Killed at each write step of the store in turn, then started
  // again and finished; the loose file always comes back.
  auto run = [](Killer* killer, StoreGame& store) {
    app.settings.kept.allowStep = Killer::Allow;
    app.settings.kept.stepContext = killer;
    const char* steps[] = {"A", "B", "-B", "-A"};
    for (const char* step : steps) {
      if (step[0] == '-') {
        if (app.settings.registry.SelectMod(step + 1)) store.Remove(step + 1);
      } else {
        store.Install(step, step[0] == 'A' ? "a" : "b", R, &killer->killed);
      }
      if (killer->killed) return;
    }
  };
  Killer counter;
  {
    StoreGame store;
    WriteTestFile(store.game.Data(kSharedOnDisk), "o");
    run(&counter, store);
    EXPECT_EQ(store.Content(kSharedOnDisk), "o");
  }
  ASSERT_GE(counter.step, 10);
  for (int killAt = 1; killAt <= counter.step; ++killAt) {
    SCOPED_TRACE("killed at step " + std::to_string(killAt));
    StoreGame store;
    WriteTestFile(store.game.Data(kSharedOnDisk), "o");
    Killer killer;
    killer.killAt = killAt;
    run(&killer, store);
    ASSERT_TRUE(killer.killed);
    app.settings.kept.allowStep = nullptr;
    store.Restart();
    SweepKeptVersions(&app.settings.kept);
    ExpectStoreConsistent(store);
    // The file on disk is one whose version the store or the disk holds.
    std::string onDisk = store.Content(kSharedOnDisk);
    EXPECT_TRUE(onDisk == "o" || onDisk == "a" || onDisk == "b") << onDisk;
    while (app.settings.registry.count > 0) store.Remove(app.settings.registry.items[0].name);
    EXPECT_EQ(store.Content(kSharedOnDisk), "o");
    ExpectStoreConsistent(store);
  }
}

TEST(StoreIndex, DamagedIndexReadsWhatIsWholeAndLosesNothing) {
  StoreIndex index;
  index.nextCopy = 9;
  index.dropped = {3};
  for (int p = 0; p < 3; ++p) {
    KeptPath path;
    path.path = "Textures\\" + std::to_string(p) + ".dds";
    path.onDisk = {"B"};
    path.placedBy = {"C", "A", "B"};
    KeptCopy copy;
    copy.owners = {"A", "C"};
    copy.copy = static_cast<uint32_t>(p + 1);
    copy.size = 0x100000002ull;
    copy.crc = 0xdeadbeef;
    path.kept = {copy, KeptCopy()};
    path.kept[1].original = true;
    index.paths.push_back(path);
  }
  std::string bytes;
  SerializeStoreIndex(index, &bytes);
  StoreIndex read;
  ASSERT_TRUE(ParseStoreIndex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &read));
  ASSERT_EQ(read.paths.size(), 3u);
  EXPECT_EQ(read.nextCopy, 9u);
  EXPECT_EQ(read.dropped, std::vector<uint32_t>{3});
  EXPECT_EQ(read.paths[2].kept[0].owners, (Names{"A", "C"}));
  EXPECT_EQ(read.paths[2].placedBy, (Names{"C", "A", "B"}));
  EXPECT_EQ(read.paths[2].kept[0].size, 0x100000002ull);
  EXPECT_TRUE(read.paths[2].kept[1].original);

  // Every cut of the file, and every byte set to 0xff: never a read beyond
  // the bytes, and the paths before the damage come through whole.
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(ParseStoreIndex(cut.data(), cut.size(), &read)) << length;
    for (const KeptPath& path : read.paths) EXPECT_EQ(path.kept.size(), 2u);
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<unsigned char> bad(bytes.begin(), bytes.end());
    bad[at] = 0xff;
    ParseStoreIndex(bad.data(), bad.size(), &read);
  }
}

// An index written before the install order was kept: the order is the
// copies', oldest first, then the version on disk.
TEST(StoreIndex, TheFirstFormatReadsWithTheOrderOfItsCopies) {
  std::string bytes("KLVS", 4);
  auto text = [&](const std::string& value) {
    PutInt32(&bytes, static_cast<uint32_t>(value.size()));
    bytes += value;
  };
  for (uint32_t value : {1u, 7u, 0u, 1u}) PutInt32(&bytes, value);  // format, next copy, no dropped, one path
  text("Textures\\x.dds");
  PutInt32(&bytes, 1);
  text("C");
  PutInt32(&bytes, 2);
  for (const char* owner : {"A", "B"}) {
    bytes += '\0';
    PutInt32(&bytes, 1);
    text(owner);
    for (uint32_t value : {static_cast<uint32_t>(owner[0]), 1u, 0u, 0u}) PutInt32(&bytes, value);
  }
  StoreIndex read;
  ASSERT_TRUE(ParseStoreIndex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &read));
  ASSERT_EQ(read.paths.size(), 1u);
  EXPECT_EQ(read.paths[0].placedBy, (Names{"A", "B", "C"}));
  EXPECT_EQ(read.paths[0].kept[1].owners, Names{"B"});
}

TEST(KeptVersions, ADamagedIndexSweepsNothingAndIsSetAside) {
  StoreGame store;
  WriteTestFile(store.game.Data(kSharedOnDisk), "o");
  store.Install("A", "a", R);
  Names before = store.StoreFiles();
  ASSERT_EQ(before.size(), 2u);
  std::string index = store.game.scratch.At("settings/Kelva.store/index");
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(index, &bytes));
  WriteTestFile(index, bytes.substr(0, bytes.size() - 3));
  store.Restart();
  EXPECT_TRUE(app.settings.kept.damaged);
  EXPECT_EQ(store.StoreFiles(), before);
  // The next kept version takes a number no copy has, and the damaged
  // index is set aside, not overwritten.
  store.Install("B", "b", R);
  Names after = store.StoreFiles();
  EXPECT_EQ(after.size(), 4u);
  EXPECT_TRUE(std::find(after.begin(), after.end(), "index.bad") != after.end());
  for (const std::string& name : before) EXPECT_TRUE(std::find(after.begin(), after.end(), name) != after.end());
  ASSERT_TRUE(ClearKeptVersions(&app.settings.kept));
  EXPECT_EQ(store.StoreFiles(), Names{});
}

}  // namespace
