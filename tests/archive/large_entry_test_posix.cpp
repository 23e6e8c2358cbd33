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
  ZipEntryPlan huge{"Textures/huge.dds", "", 8}, fits{"Textures/fits.dds", "", 8};
  huge.generatedSize = 12u << 20;
  fits.generatedSize = 3u << 20;
  std::string zip = game.game.WriteOutside(
      "mod.zip", BuildZip({{"Meshes/a.nif", "first"}, huge, fits, {"Meshes/b.nif", "last"}}));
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
  EXPECT_EQ(run.out, "installed Mod: 3 files, 3072.01 KB\nexit 1\n./Meshes/a.nif\n./Meshes/b.nif\n./Textures/fits.dds\n")
      << run.err;
  EXPECT_NE(run.err.find("kelvactl: Textures/huge.dds was not installed: there is not enough free space on the disk "
                         "for it"),
            std::string::npos)
      << run.err;
  ProgramRun info = game.Run({"info", "Mod"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out.find("huge"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("fits.dds"), std::string::npos) << info.out;
}

}  // namespace
