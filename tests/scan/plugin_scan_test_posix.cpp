// The plugin scan over files whose names Windows would put elsewhere: they
// can exist here, and are still not recorded, so that both systems record
// one plugin alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "scan/game_files.h"
#include "scan/plugin_scan.h"

namespace {

TEST(PluginScanPosix, NamesWindowsPutsElsewhereAreNotRecorded) {
  ResetAppState();
  {
    GameFolder game;
    for (const char* name : {"Meshes/CON.nif", "Meshes/lpt1.x.nif", "Meshes/a:b.nif", "Meshes/cut /x.nif",
                             "Meshes/ok.nif"}) {
      game.Put(name, "mesh");
    }
    game.Put("Mod.esp", GamePlugin({"CON.nif", "lpt1.x.nif", "a:b.nif", "cut \\x.nif", "ok.nif"}));
    ASSERT_TRUE(ScanPlugin(AppWorkspace(), game.At("Mod.esp").c_str(), "Mod"));
    EXPECT_EQ(CurrentFiles(), (std::vector<std::string>{"Mod.esp", "Meshes\\ok.nif"}));
  }
  ResetAppState();
}

}  // namespace
