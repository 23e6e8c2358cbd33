// An entry larger than the free space of the Data Files folder's disk
// fails alone, is said with that reason, and leaves nothing behind; the
// entries that fit are installed. The small disk is a tmpfs of 8 MB mounted
// over the Data Files folder in a mount namespace of kelvactl's own
// (unshare), so that nothing outside the test sees it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive/zip_builder.h"
#include "support/kelvactl_game.h"
#include "support/run_program.h"

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(LargeEntryPosix, AnEntryLargerThanTheFreeSpaceFailsAloneAndIsSaid) {
  if (system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace for a small disk";
  KelvactlGame game;
  // On 8 MB: 12 MB is refused before it is written; 3 MB and 4.5 MB fit;
  // then 800 KB, held whole and written at once, does not.
  ZipEntryPlan huge{"Textures/huge.dds", "", 8}, fits{"Textures/fits.dds", "", 8}, fills{"Textures/fills.dds", "", 8};
  ZipEntryPlan small{"Meshes/small.nif", "", 8};
  huge.generatedSize = 12u << 20;
  fits.generatedSize = 3u << 20;
  fills.generatedSize = 9u << 19;
  small.generatedSize = 800u << 10;
  std::string zip = game.game.WriteOutside(
      "mod.zip", BuildZip({{"Meshes/a.nif", "first"}, huge, fits, fills, small, {"Meshes/b.nif", "last"}}));
  std::string data = game.game.Data("");
  // kelvactl on the small disk, then what it left there, as seen from the
  // namespace, which alone holds the mount.
  std::string script = "mount -t tmpfs -o size=8m tmpfs " + Quoted(data) + " && " + Quoted(KELVACTL_PATH) +
                       " --settings-dir " + Quoted(game.settings) + " install " + Quoted(zip) +
                       " --name Mod; echo \"exit $?\"; cd " + Quoted(data) + " && find . -type f | sort";
  ProgramRun run;
  ASSERT_TRUE(RunProgram("/usr/bin/unshare", {"-rm", "sh", "-c", script}, &run));
  // The mod is kept with the rest; the exit status says that not all of
  // it could be installed.
  size_t listed = run.out.find("exit 1\n");
  ASSERT_NE(listed, std::string::npos) << run.out << run.err;
  EXPECT_EQ(run.out.substr(listed), "exit 1\n./Meshes/a.nif\n./Meshes/b.nif\n./Textures/fills.dds\n./Textures/fits.dds\n")
      << run.err;
  for (const char* name : {"Textures/huge.dds", "Meshes/small.nif"}) {
    EXPECT_NE(run.err.find(std::string("kelvactl: ") + name +
                           " was not installed: there is not enough free space on the disk for it"),
              std::string::npos)
        << run.err;
  }
  ProgramRun info = game.Run({"info", "Mod"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out.find("huge"), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("small"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("fills.dds"), std::string::npos) << info.out;
}

}  // namespace
