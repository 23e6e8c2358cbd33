// Morrowind.ini beside the record's transaction: an install --activate and a
// removal made to fail at each of their file operations in turn. The ini
// is written after the record's commit, so it changes only for a change
// that was saved, and only for a plugin that really came or went.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/messages.h"
#include "archive/zip_builder.h"
#include "plugins/plugin_game.h"
#include "support/data_files_fixture.h"
#include "support/kelvactl_game.h"

namespace fs = std::filesystem;

namespace {

// A game with Morrowind.ini and a mod "First" whose plugin is active,
// copied back into place before every run.
struct IniWorld {
  KelvactlGame k;
  std::string root = k.game.scratch.Path();
  std::string ini = k.game.scratch.At("game/Morrowind.ini");
  std::string second;
  std::string pristine = root.substr(0, root.size() - 1) + ".pristine";

  IniWorld() {
    WriteTestFile(k.game.Data("Morrowind.esm"), PluginBytes());
    WriteTestFile(ini, "[General]\r\nSubtitlesOn=0\r\n\r\n[Game Files]\r\nGameFile0=Morrowind.esm\r\n");
    EXPECT_EQ(k.Run({"settings", "--prompt-on-remove", "no"}).exitCode, 0);
    std::string first = k.game.WriteOutside(
        "First.zip", BuildZip({{"First.esp", PluginBytes({{"Morrowind.esm", 1}})}, {"Meshes/first.nif", "mesh"}}));
    ProgramRun installed = k.Run({"install", first, "--activate"});
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    second = k.game.WriteOutside("Second.zip", BuildZip({{"Second.esp", PluginBytes()}, {"Meshes/second.nif", "m"}}));
    fs::remove_all(pristine);
    fs::copy(root, pristine, fs::copy_options::recursive);
  }
  ~IniWorld() { fs::remove_all(pristine); }

  void Reset() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    fs::copy(pristine, root, fs::copy_options::recursive);
  }
  std::string Ini() const {
    std::string bytes;
    ReadTestFile(ini, &bytes);
    return bytes;
  }
};

struct IniCase {
  const char* name;
  std::vector<std::string> (*arguments)(const IniWorld& world);
  const char* plugin;  // the plugin the command places or deletes
};

const IniCase kCases[] = {
    {"install --activate", [](const IniWorld& w) { return std::vector<std::string>{"install", w.second, "--activate"}; },
     "Second.esp"},
    {"remove", [](const IniWorld&) { return std::vector<std::string>{"remove", "First"}; }, "First.esp"},
};

TEST(KelvactlPluginFaults, MorrowindIniChangesOnlyForAChangeThatWasSaved) {
  IniWorld world;
  for (const IniCase& command : kCases) {
    SCOPED_TRACE(command.name);
    world.Reset();
    std::string before = world.Ini();
    bool wasThere = TestPathExists(world.k.game.Data(command.plugin));
    ProgramRun clean = world.k.Run(command.arguments(world));
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    std::string after = world.Ini();
    ASSERT_NE(after, before);
    long failAt = 1;
    for (;; ++failAt) {
      world.Reset();
      setenv("KELVANE_TEST_FAIL_FILE_OPERATION", std::to_string(failAt).c_str(), 1);
      ProgramRun run = world.k.Run(command.arguments(world));
      unsetenv("KELVANE_TEST_FAIL_FILE_OPERATION");
      if (run.err.find("operations, one failed") == std::string::npos) break;
      // The next command to take the lock undoes or completes what was left.
      ASSERT_EQ(world.k.Run({"settings", "--prompt-on-remove", "no"}).exitCode, 0);
      SCOPED_TRACE("operation " + std::to_string(failAt) + " failed; the command said: " + run.err);
      std::string now = world.Ini();
      bool came = TestPathExists(world.k.game.Data(command.plugin)) != wasThere;
      if (run.err.find(kNotSavedNothingChangedMessage) != std::string::npos) {
        EXPECT_FALSE(came) << "a change that was not saved kept its plugin's change";
      }
      if (!came) {
        EXPECT_EQ(now, before) << "the plugin did not come or go, yet Morrowind.ini changed";
      } else if (now != after) {
        EXPECT_EQ(now, before) << "Morrowind.ini is half written";
        EXPECT_NE(run.err.find("Morrowind.ini"), std::string::npos) << "an ini left as it was is not said";
      }
      EXPECT_FALSE(TestPathExists(world.k.game.scratch.At("game/Morrowind.new")));
      if (HasFailure()) return;
    }
    printf("%-20s %ld file operations, each made to fail once\n", command.name, failAt - 1);
  }
}

}  // namespace
