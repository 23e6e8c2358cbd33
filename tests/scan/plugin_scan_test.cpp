// Tests of the plugin scan: what it records, its temporary names, and its refusals.
#include "scan/plugin_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/prompts.h"
#include "scan/game_files.h"
#include "scan/scan_job.h"
#include "scan/scan_pass.h"
#include "support/job_watch.h"

namespace {

struct ProgressLog {
  std::vector<std::string> titles;
  std::vector<int> percents;
};

void LogProgress(void* context, const char* title, int percent, bool done) {
  ProgressLog* log = static_cast<ProgressLog*>(context);
  log->titles.push_back(title);
  log->percents.push_back(percent);
}

class PluginScan : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    game = new GameFolder;
    PromptHandlers handlers = {nullptr, nullptr, nullptr, LogProgress, &log};
    InstallPromptHandlers(&handlers);
  }
  void TearDown() override {
    delete game;
    ResetAppState();
  }
  GameFolder* game = nullptr;
  ProgressLog log;
};

TEST_F(PluginScan, RecordsThePluginAndWhatItNamesInOrder) {
  const std::string mesh = GameMesh({"chair.tga", "wood.bmp", "Shared.dds"});
  // On disk the names differ in case from the references.
  game->Put("sound/FX/Bell.WAV", "ring");
  game->Put("BookArt/m/tx_gold.tga", "book");
  game->Put("icons/M/TX_GOLD.tga", "icon");
  game->Put("icons/only.dds", "");
  game->Put("MESHES/f/Chair.NIF", mesh);
  game->Put("TEXTURES/CHAIR.dds", "dds!");
  game->Put("TEXTURES/wood.bmp", "w");
  game->Put("TEXTURES/shared.dds", "shared");
  game->Put("TEXTURES/direct.dds", "never found from a plugin");
  game->Put("sound/Cr/roar.wav", "in a master");
  ASSERT_TRUE(app.settings.registry.AddMod("Morrowind"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Sound\\cr\\ROAR.wav"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Textures\\Shared.dds"));

  const std::string plugin = GamePlugin({
      "Fx\\bell.wav",
      "m\\tx_gold.tga",   // in BookArt and Icons: BookArt wins
      "f\\chair.nif",     // its textures first, then itself
      "missing.nif",
      "direct.dds",       // a texture named in a plugin is not looked for in Textures
      "only.DDS",
      "FX\\BELL.WAV",     // found again: counted once
      "meshes/x/f\\CHAIR.NIF",  // the '/' ends the name: "f\CHAIR.NIF" again
      "Cr\\roar.wav",     // listed by a master entry
      "walk.kf",
  });
  game->Put("MyPlugin.esp", plugin);
  ASSERT_TRUE(ScanPlugin(AppWorkspace(), game->At("MyPlugin.esp").c_str(), "My Plugin"));

  ASSERT_STREQ(app.settings.registry.Current()->name, "My Plugin");
  EXPECT_EQ(CurrentFiles(), (std::vector<std::string>{
                                "My Plugin.esp",
                                "Sound\\Fx\\bell.wav",
                                "BookArt\\m\\tx_gold.tga",
                                "Textures\\chair.dds",
                                "Textures\\wood.bmp",
                                "Meshes\\f\\chair.nif",
                                "Icons\\only.DDS",
                            }));
  uint32_t expected = static_cast<uint32_t>(plugin.size() + 1) + 5 + 5 + 5 + 2 +
                      static_cast<uint32_t>(mesh.size() + 1) + 1;
  EXPECT_EQ(app.settings.registry.Current()->totalSize, expected);
  EXPECT_EQ(log.titles.back(), "Scanning My Plugin.esp");
  EXPECT_TRUE(WatchedJobs().lastDone);
}

TEST_F(PluginScan, TemporaryNamesAndShortPlugins) {
  // Three bytes: no position to test; only the plugin is recorded.
  game->Put("Tiny.esp", ".ni");
  ASSERT_TRUE(ScanPlugin(AppWorkspace(), game->At("Tiny.esp").c_str(), "|Tiny"));
  EXPECT_STREQ(app.settings.registry.Current()->name, "|Tiny");
  EXPECT_EQ(CurrentFiles(), std::vector<std::string>{"Tiny.esp"});
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 4u);
  EXPECT_EQ(log.titles.back(), "Scanning Tiny.esp");
  EXPECT_EQ(log.percents.back(), 0);

  // A plugin read from outside the Data Files folder is recorded under
  // the mod's name all the same; an empty one counts 1.
  ScratchFolder elsewhere;
  WriteTestFile(elsewhere.At("Other.esp"), "");
  ASSERT_TRUE(ScanPlugin(AppWorkspace(), elsewhere.At("Other.esp").c_str(), "Renamed"));
  EXPECT_EQ(CurrentFiles(), std::vector<std::string>{"Renamed.esp"});
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 1u);
}

TEST_F(PluginScan, RefusalsChangeNothing) {
  game->Put("Mod.esp", GamePlugin({"a.wav"}));
  game->Put("Sound/a.wav", "a");
  ASSERT_TRUE(app.settings.registry.AddMod("Taken"));
  const std::string longest(114, 'n');  // "Scanning " + 114 + ".esp" is 127 bytes
  struct Case {
    std::string path;
    std::string name;
  } cases[] = {
      {game->At("Mod.esp"), "TAKEN"},
      {game->At("Missing.esp"), "Fresh"},
      {game->At(""), "Fresh"},  // a folder
      {game->At("Mod.esp"), longest + "x"},
      {game->At("Mod.esp"), "|" + longest + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int jobsBefore = WatchedJobs().jobs;
    EXPECT_FALSE(ScanPlugin(AppWorkspace(), c.path.c_str(), c.name.c_str()));
    EXPECT_EQ(app.settings.registry.count, 1);
    EXPECT_EQ(app.settings.registry.current, 0);
    EXPECT_TRUE(CurrentFiles().empty());
    EXPECT_EQ(WatchedJobs().jobs, jobsBefore);  // no job was started
  }
  EXPECT_TRUE(log.titles.empty());
  // What the window asks before it scans; the mark does not count.
  EXPECT_FALSE(ScanFitsName((longest + "x").c_str()));
  EXPECT_FALSE(ScanFitsName(("|" + longest + "x").c_str()));
  EXPECT_TRUE(ScanFitsName(longest.c_str()));
  EXPECT_TRUE(ScanFitsName(("|" + longest).c_str()));
  ASSERT_TRUE(ScanPlugin(AppWorkspace(), game->At("Mod.esp").c_str(), ("|" + longest).c_str()));
  EXPECT_EQ(CurrentFiles(), (std::vector<std::string>{longest + ".esp", "Sound\\a.wav"}));
  EXPECT_EQ(log.titles.back(), "Scanning " + longest + ".esp");
}

// A read error in the middle of the plugin fails the scan as an unreadable
// plugin does: no entry is kept, though the part read named files.
TEST_F(PluginScan, ReadErrorMidwayKeepsNoEntry) {
  game->Put("Sound/a.wav", "a");
  std::string plugin = GamePlugin({"a.wav"}) + std::string(400 * 1024, 'z') + GamePlugin({"a.wav"});
  game->Put("Cut.esp", plugin);
  ASSERT_TRUE(app.settings.registry.AddMod("Other"));
  {
    FailingScanReads failing(200 * 1024);
    EXPECT_FALSE(ScanPlugin(AppWorkspace(), game->At("Cut.esp").c_str(), "Cut"));
  }
  EXPECT_EQ(app.settings.registry.count, 1);
  EXPECT_EQ(FilesOf("Cut"), std::vector<std::string>{});
  EXPECT_EQ(log.titles.back(), "Scanning Cut.esp");
  // The whole file read is the plain scan.
  ASSERT_TRUE(ScanPlugin(AppWorkspace(), game->At("Cut.esp").c_str(), "Cut"));
  EXPECT_EQ(FilesOf("Cut"), (std::vector<std::string>{"Cut.esp", "Sound\\a.wav"}));
}

// A plugin larger than the pass's buffer, with references at every offset
// around the places where the buffer slides and names that run across
// them: the pass over the file gives what a pass over the bytes in memory
// gives, and percent ends at the value of the last position.
TEST_F(PluginScan, FileReadInPiecesScansLikeTheWholeBlock) {
  const std::string longName(180, 'L');
  for (int i = 0; i < 400; ++i) game->Put("Sound/s" + std::to_string(i) + ".wav", std::string(i % 7, 'x'));
  for (int i = 0; i < 10; ++i) game->Put("Sound/" + longName + std::to_string(i) + ".wav", std::string(i, 'y'));
  std::string plugin;
  unsigned state = 7;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  while (plugin.size() < 600 * 1024) {
    int kind = next() % 5;
    if (kind == 0) {
      plugin += std::string(1 + next() % 300, static_cast<char>(0x80 + next() % 0x40));
    } else if (kind == 1) {
      plugin += std::string(1, '\0') + "s" + std::to_string(next() % 400) + ".wav";
    } else if (kind == 2) {
      // Long names, some of them files on disk, others too long to be
      // names at all: cut at the same bytes wherever the buffer slides.
      std::string stem = std::string(1, '\0') + std::string(240 + next() % 30, 'q');
      if (next() & 1) stem += '/';
      plugin += stem + "s" + std::to_string(next() % 400) + ".WAV";
      plugin += std::string(1, '\0') + longName + std::to_string(next() % 10) + ".wav";
    } else if (kind == 3) {
      plugin += std::string(next() % 40, '.');
    } else {
      plugin += std::string(next() % 270, 'z') + ".wav";
    }
  }
  game->Put("Big.esp", plugin);
  ASSERT_TRUE(ScanPlugin(AppWorkspace(), game->At("Big.esp").c_str(), "Big"));
  std::vector<std::string> fromFile = CurrentFiles();
  uint32_t sizeFromFile = app.settings.registry.Current()->totalSize;
  EXPECT_GT(fromFile.size(), 350u);
  int32_t size = static_cast<int32_t>(plugin.size() + 1);
  EXPECT_EQ(WatchedJobs().lastPercent, ScanPercent(size - 5, size));
  for (size_t i = 1; i < log.percents.size(); ++i) EXPECT_LE(log.percents[i - 1], log.percents[i]);
  EXPECT_LT(log.percents.back(), 100);

  ASSERT_TRUE(app.settings.registry.AddMod("Big in memory"));
  ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Big in memory.esp"));
  app.settings.registry.Current()->totalSize = static_cast<uint32_t>(size);
  ScanJob job;
  job.workspace = AppWorkspace();
  job.bytes = reinterpret_cast<const unsigned char*>(plugin.data());
  job.size = size;
  ScanPluginWorker(&job);
  std::vector<std::string> fromMemory = CurrentFiles();
  fromMemory[0] = "Big.esp";
  EXPECT_EQ(fromFile, fromMemory);
  EXPECT_EQ(app.settings.registry.Current()->totalSize, sizeFromFile);
}

}  // namespace
