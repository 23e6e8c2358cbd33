// kelvactl's install, remove and archive, run as the real program with no
// terminal attached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "archive/zip_builder.h"
#include "scan/game_files.h"
#include "support/data_files_fixture.h"
#include "support/kelvactl_game.h"
#include "support/kelvactl_run.h"

namespace {

using Names = std::vector<std::string>;

// Runs kelvactl's install, info, options, remove, archive and scan-archive on a scratch game and
// checks exit codes, output and the files left behind. A test writes an archive outside the Data
// Files folder, passes its path to Run, then looks at the result through a further info or list
// run, or through Content, which reads a file from the game folder. The runs of one test share a
// settings folder, so their order matters: a mod recorded by one run is there for the next. Exit
// code 1 stands for a refused or incomplete job, 2 for arguments that cannot be used together or
// are too few.
struct Kelvactl : KelvactlGame {
  std::string Content(const std::string& relative) const {
    std::string bytes;
    // ASSERT_TRUE would not compile here, as it returns without a value; a failed read is noted
    // and the test goes on.
    EXPECT_TRUE(ReadTestFile(game.Data(relative), &bytes)) << relative;
    return bytes;
  }
};

TEST(KelvactlTransfer, InstallKeepsOrReplacesAsTold) {
  Kelvactl k;
  // With no --name the mod is called after the zip file. The "Data Files" folder inside the
  // archive is dropped, so its mesh is recorded as Meshes\t.nif beside Trees.esp. The 10 bytes are
  // "tree" (4) and "plugin" (6).
  std::string zip = k.game.WriteOutside("Tree Pack.zip", BuildZip({{"Data Files/Meshes/t.nif", "tree"},
                                                                   {"Trees.esp", "plugin"}}));
  ProgramRun run = k.Run({"install", zip});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "installed Tree Pack: 2 files, 10 Bytes\n");
  EXPECT_EQ(k.Run({"info", "Tree Pack"}).out, "Meshes\\t.nif\nTrees.esp\n");
  // The default name is Tree Pack again, which is already taken, so the second install fails. The
  // installs below pass --name to get past this.
  EXPECT_EQ(k.Run({"install", zip}).exitCode, 1);

  std::string changed = k.game.WriteOutside("changed.zip", BuildZip({{"Meshes/t.nif", "new tree"}}));
  // The file on disk differs and there is no terminal to ask on, so it is kept. Keeping a file is
  // not a failure: the exit code is still 0.
  EXPECT_EQ(k.Run({"install", changed, "--name", "Unasked"}).exitCode, 0);
  EXPECT_EQ(k.Content("Meshes/t.nif"), "tree");
  EXPECT_EQ(k.Run({"install", changed, "--name", "Kept", "--keep"}).exitCode, 0);
  EXPECT_EQ(k.Content("Meshes/t.nif"), "tree");
  EXPECT_EQ(k.Run({"install", changed, "--name", "Replaced", "--replace"}).exitCode, 0);
  EXPECT_EQ(k.Content("Meshes/t.nif"), "new tree");
  // The two flags contradict each other, which is an error in the arguments and so gives 2 rather
  // than 1.
  EXPECT_EQ(k.Run({"install", changed, "--keep", "--replace"}).exitCode, 2);
  // A lasting entry never carries the mark of Scan & Archive's short-lived one.
  EXPECT_EQ(k.Run({"install", changed, "--name", "|Temp"}).exitCode, 1);
  // Refused although this test has installed no mod of that name.
  EXPECT_EQ(k.Run({"install", changed, "--name", "bloodmoon"}).exitCode, 1);
  // Nor is a lasting entry a row that shows nothing.
  ProgramRun blank = k.Run({"install", changed, "--name", "  "});
  EXPECT_EQ(blank.exitCode, 1);
  EXPECT_NE(blank.err.find("kelvactl: Please enter a name for the mod."), std::string::npos) << blank.err;
  EXPECT_EQ(k.Run({"info", "|Temp"}).exitCode, 1);
  // The size belongs to the replacing file: "new tree" is 8 bytes.
  EXPECT_EQ(k.Run({"list"}).out.find("Replaced\t8 Bytes\n") != std::string::npos, true);
}

TEST(KelvactlTransfer, InstallSaysWhatCouldNotBeInstalled) {
  Kelvactl k;
  ProgramRun unreadable = k.Run({"install", k.game.WriteOutside("Bad.zip", "not a zip")});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.err,
            "kelvactl: The archive could not be read.\n"
            "kelvactl: it is not a zip archive, or it is damaged or cut short\n");
  // The unreadable archive must leave no entry under the name its file would have given.
  EXPECT_EQ(k.Run({"info", "Bad"}).exitCode, 1);

  // This entry is used twice: beside a good file, where the good one is installed, and alone,
  // where nothing is.
  ZipEntryPlan damaged{"Meshes/damaged.nif", std::string(3000, 'd')};
  damaged.damageData = true;
  std::string zip = k.game.WriteOutside("Part.zip", BuildZip({{"Meshes/good.nif", "good"}, damaged}));
  ProgramRun part = k.Run({"install", zip});
  // One file out of two was installed: the mod stays with that file and stdout reports it, while
  // the exit code and stderr tell of the other.
  EXPECT_EQ(part.exitCode, 1);
  EXPECT_EQ(part.out, "installed Part: 1 file, 4 Bytes\n");
  EXPECT_EQ(part.err,
            "kelvactl: Meshes/damaged.nif was not installed: its data is damaged\n"
            "kelvactl: 1 file of the archive could not be installed.\n");
  EXPECT_EQ(k.Run({"info", "Part"}).out, "Meshes\\good.nif\n");

  std::string none = k.game.WriteOutside("None.zip", BuildZip({damaged}));
  ProgramRun nothing = k.Run({"install", none});
  // Here no file could be installed at all, so stdout stays empty and no mod is left in the list.
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_EQ(nothing.out, "");
  EXPECT_EQ(k.Run({"info", "None"}).exitCode, 1);

  // An archive with no file for the game adds no mod, whatever its format.
  const std::pair<const char*, std::string> archives[] = {
      {"Empty.zip", BuildZip({})},
      {"Empty.7z", std::string("7z\xbc\xaf\x27\x1c\x00\x04\x8d\x9b\xd5\x0f", 12) + std::string(20, '\0')},
  };
  // Both files give the mod name Empty, so the second run gets the expected message only if the
  // first left no entry behind.
  for (const auto& [file, bytes] : archives) {
    ProgramRun empty = k.Run({"install", k.game.WriteOutside(file, bytes)});
    EXPECT_EQ(empty.exitCode, 1) << file;
    EXPECT_EQ(empty.out, "") << file;
    EXPECT_EQ(empty.err, "kelvactl: The archive holds no files to install.\n") << file;
    EXPECT_EQ(k.Run({"info", "Empty"}).exitCode, 1) << file;
  }
}

// A file in the store folder's place: no old version can be kept, so the
// replace leaves the file, says so and fails.
TEST(KelvactlTransfer, AReplaceWhoseOldVersionCannotBeKeptIsSaid) {
  Kelvactl k;
  WriteTestFile(k.game.Data("Meshes/t.nif"), "the player's tree");
  WriteTestFile(k.settings + "/Kelva.store", "not a folder");
  std::string zip = k.game.WriteOutside("Trees.zip", BuildZip({{"Meshes/t.nif", "new tree"}, {"Trees.esp", "plugin"}}));
  ProgramRun run = k.Run({"install", zip, "--replace"});
  EXPECT_EQ(run.exitCode, 1);
  // Trees.esp replaces nothing, so it needs no old version kept and is installed: "plugin" is 6
  // bytes.
  EXPECT_EQ(run.out, "installed Trees: 1 file, 6 Bytes\n");
  EXPECT_EQ(run.err,
            "kelvactl: Meshes/t.nif was not installed: its old version could not be kept, so the file there stays as "
            "it was: the store folder could not be made or written in\n"
            "kelvactl: 1 file of the archive could not be installed.\n");
  EXPECT_EQ(k.Content("Meshes/t.nif"), "the player's tree");
  // The mod's record must not list the mesh, which is still the player's own file.
  EXPECT_EQ(k.Run({"info", "Trees"}).out, "Trees.esp\n");
}

TEST(KelvactlTransfer, InstallRefusesFilesTheGameWouldNotReadUnlessAsIs) {
  Kelvactl k;
  // The wrapping folder goes; what stays lies where the game reads.
  std::string wrapped = k.game.WriteOutside("Lanterns.zip", BuildZip({{"Better Lanterns/Meshes/l.nif", "lantern"}}));
  EXPECT_EQ(k.Run({"install", wrapped}).exitCode, 0);
  EXPECT_EQ(k.Run({"info", "Lanterns"}).out, "Meshes\\l.nif\n");

  // Two folders at the top mean there is no single wrapping folder to drop, and neither A, B, x
  // nor y is a folder the game reads.
  std::string stray = k.game.WriteOutside("Stray.zip", BuildZip({{"A/x/a.nif", "a"}, {"B/y/b.nif", "b"}}));
  ProgramRun refused = k.Run({"install", stray});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err,
            "kelvactl: None of the files of this archive is in a folder the game reads, such as Meshes or Textures. "
            "Give --as-is to install it anyway.\n");
  // A refusal leaves neither an entry nor a file, so the same default name is still free for the
  // --as-is run below.
  EXPECT_EQ(k.Run({"info", "Stray"}).exitCode, 1);
  EXPECT_FALSE(TestPathExists(k.game.Data("A/x/a.nif")));
  EXPECT_EQ(k.Run({"install", stray, "--as-is"}).exitCode, 0);
  // With --as-is the paths are recorded just as they stand in the archive.
  EXPECT_EQ(k.Run({"info", "Stray"}).out, "A\\x\\a.nif\nB\\y\\b.nif\n");
}

// The first two options both hold Meshes/l.nif, so the order of installing shows in the result.
// The readme lies beside the option folders and belongs to none of them.
std::string OptionsZip() {
  return BuildZip({{"Lanterns/00 Core/Meshes/l.nif", "core lantern"},
                   {"Lanterns/00 Core/Lanterns.esp", "core plugin"},
                   {"Lanterns/01 Hi-Res/Meshes/l.nif", "hi-res lantern"},
                   {"Lanterns/02 Patch/Patch.esp", "patch"},
                   {"Lanterns/readme.txt", "read me"}});
}

TEST(KelvactlTransfer, OptionsAreListedAndChosenBeforeAnythingIsWritten) {
  Kelvactl k;
  std::string zip = k.game.WriteOutside("Lanterns.zip", OptionsZip());
  ProgramRun listed = k.Run({"options", zip});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "00 Core\n01 Hi-Res\n02 Patch\n");
  EXPECT_EQ(k.Run({"options", zip, "--json"}).out, "[\"00 Core\",\"01 Hi-Res\",\"02 Patch\"]\n");
  std::string plain = k.game.WriteOutside("Plain.zip", BuildZip({{"Meshes/p.nif", "p"}}));
  // An archive without options is no error: plain output is empty, while --json still prints a
  // valid empty array.
  EXPECT_EQ(k.Run({"options", plain}).out, "");
  EXPECT_EQ(k.Run({"options", plain, "--json"}).out, "[]\n");
  ProgramRun unreadable = k.Run({"options", k.game.WriteOutside("Bad.zip", "not a zip")});
  EXPECT_EQ(unreadable.exitCode, 1);
  // Position 0 means that stderr starts with this message; further lines may follow it.
  EXPECT_EQ(unreadable.err.find("kelvactl: The archive could not be read.\n"), 0u) << unreadable.err;
  EXPECT_EQ(k.Run({"options"}).exitCode, 2);

  // Without an option, or with one that is not there: refused before the
  // change begins.
  std::string record;
  // The settings file as it was before the refusals. Each refused run must leave it the same byte
  // for byte.
  ASSERT_TRUE(ReadTestFile(k.settings + "/Kelva.cfg", &record));
  const struct {
    std::vector<std::string> arguments;
    const char* said;
  } refusals[] = {
      {{"install", zip},
       "kelvactl: the archive holds options: give --option NAME for each to install, in the order to install "
       "them, of:\n  00 Core\n  01 Hi-Res\n  02 Patch\n"},
      {{"install", zip, "--option", "00 Core", "--option", "03 Missing"},
       "kelvactl: the archive has no option named '03 Missing'; it has:\n  00 Core\n  01 Hi-Res\n  02 Patch\n"},
      {{"install", plain, "--option", "00 Core"}, "kelvactl: the archive has no options, so '00 Core' is not there\n"},
  };
  for (const auto& c : refusals) {
    ProgramRun refused = k.Run(c.arguments);
    EXPECT_EQ(refused.exitCode, 1) << c.said;
    EXPECT_EQ(refused.err, c.said);
    // This holds because nothing has been installed so far in this test; the one successful
    // install comes after the loop.
    EXPECT_EQ(FilesBelow(k.game.Data("")), Names{});
    std::string now;
    ASSERT_TRUE(ReadTestFile(k.settings + "/Kelva.cfg", &now));
    EXPECT_EQ(now, record);
    EXPECT_FALSE(TestPathExists(k.settings + "/Kelva.jnl"));
  }

  // In the order given; the later option's file takes the place of the
  // earlier one's, without a question, and is recorded once.
  ProgramRun installed = k.Run({"install", zip, "--option", "00 Core", "--option", "01 hi-res", "--verbose"});
  EXPECT_EQ(installed.exitCode, 0) << installed.err;
  // Two files, not three, since the mesh counts once with its final content: "hi-res lantern" (14)
  // and "core plugin" (11) make 25 bytes. The option was given as "01 hi-res", so case does not
  // matter in option names.
  EXPECT_EQ(installed.out,
            "installed Lanterns: 2 files, 25 Bytes\n"
            "left out, not a file the game reads: Lanterns/readme.txt\n");
  // Patch.esp is absent because its option was not asked for.
  EXPECT_EQ(k.Run({"info", "Lanterns"}).out, "Lanterns.esp\nMeshes\\l.nif\n");
  EXPECT_EQ(k.Content("Meshes/l.nif"), "hi-res lantern");
}

TEST(KelvactlTransfer, APasswordIsSaid) {
  Kelvactl k;
  ZipEntryPlan secret{"Meshes/secret.nif", "bytes", 0};
  secret.encrypted = true;
  std::string zip = k.game.WriteOutside("Secret.zip", BuildZip({secret}));
  ProgramRun run = k.Run({"install", zip});
  EXPECT_EQ(run.exitCode, 1);
  // The password is named as the reason, instead of the message for an archive that could not be
  // read.
  EXPECT_EQ(run.err, "kelvactl: The archive is protected by a password.\n");
  EXPECT_EQ(k.Run({"info", "Secret"}).exitCode, 1);
}

TEST(KelvactlTransfer, RemoveAsksFirstAndRefusesWithoutATerminal) {
  Kelvactl k;
  std::string zip = k.game.WriteOutside("Mod.zip", BuildZip({{"Meshes/x/m.nif", "mesh"}}));
  ASSERT_EQ(k.Run({"install", zip}).exitCode, 0);
  // A fresh settings file confirms removals.
  ProgramRun refused = k.Run({"remove", "Mod"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
  // Without a terminal the question cannot be asked, so the removal is refused and the file stays.
  EXPECT_TRUE(TestPathExists(k.game.Data("Meshes/x/m.nif")));
  // Even --yes does not remove this entry.
  EXPECT_EQ(k.Run({"remove", "Morrowind", "--yes"}).exitCode, 1);
  EXPECT_EQ(k.Run({"remove", "Mod", "--yes"}).exitCode, 0);
  EXPECT_EQ(FilesBelow(k.game.Data("")), Names{});
  // The folders Meshes and Meshes/x, left empty by the removal, must go along with the file.
  EXPECT_EQ(FoldersBelow(k.game.Data("")), Names{});
  EXPECT_EQ(k.Run({"info", "Mod"}).exitCode, 1);

  ASSERT_EQ(k.Run({"install", zip}).exitCode, 0);
  // With the prompt turned off there is nothing to ask, so the next removal works without --yes
  // and without a terminal.
  ASSERT_EQ(k.Run({"settings", "--prompt-on-remove", "no"}).exitCode, 0);
  EXPECT_EQ(k.Run({"remove", "Mod"}).exitCode, 0);
  EXPECT_EQ(FilesBelow(k.game.Data("")), Names{});
}

TEST(KelvactlTransfer, ArchiveReportsAFailedArchive) {
  Kelvactl k;
  std::string zip = k.game.WriteOutside("Mod.zip", BuildZip({{"Meshes/m.nif", "mesh"}}));
  ASSERT_EQ(k.Run({"install", zip}).exitCode, 0);
  std::string out = k.game.scratch.At("copy.zip");
  ProgramRun run = k.Run({"archive", "Mod", out});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(TestPathExists(out));
  // The folder for the output does not exist, so the archive cannot be created there.
  ProgramRun failed = k.Run({"archive", "Mod", k.game.scratch.At("no folder/copy.zip")});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("The archive could not be written."), std::string::npos) << failed.err;
  EXPECT_EQ(k.Run({"archive", "mod", out}).exitCode, 1);
}

TEST(KelvactlTransfer, ScanArchiveRecordsNothing) {
  Kelvactl k;
  ASSERT_TRUE(WriteTestFile(k.game.Data("Sound/Fx/bell.wav"), "ring"));
  // The plugin refers to a sound that exists, by a path below Sound, and to a mesh that does not.
  // The missing one must not make the scan fail.
  ASSERT_TRUE(WriteTestFile(k.game.Data("Bells.esp"), GamePlugin({"Fx\\bell.wav", "missing.nif"})));
  std::string settingsBefore;
  ASSERT_TRUE(ReadTestFile(k.settings + "/Kelva.cfg", &settingsBefore));
  std::string out = k.game.scratch.At("Bells.zip");
  ProgramRun run = k.Run({"scan-archive", k.game.Data("Bells.esp"), out});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string settingsAfter;
  ASSERT_TRUE(ReadTestFile(k.settings + "/Kelva.cfg", &settingsAfter));
  // An unchanged settings file shows that no entry for the scanned files stayed behind.
  EXPECT_EQ(settingsAfter, settingsBefore);

  // Installed elsewhere, the archive brings back the plugin and its sound.
  DataFilesFixture other;
  // Writing an empty file first yields its full path; the bytes of the new archive are then put in
  // its place.
  std::string copy = other.WriteOutside("Bells.zip", "");
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(out, &bytes));
  ASSERT_TRUE(WriteTestFile(copy, bytes));
  // The job below carries no mod name, so the entry must be added before the worker runs. This
  // install runs inside the test process on the shared app state, not through kelvactl.
  ASSERT_TRUE(app.settings.registry.AddMod("Bells"));
  InstallJob job;
  job.workspace = AppWorkspace();
  job.path = copy.c_str();
  InstallArchiveWorker(&job);
  // The sound is back under its full path in Sound, though the plugin names it only as
  // Fx\bell.wav.
  EXPECT_EQ(RecordedFiles(), (Names{"Bells.esp", "Sound\\Fx\\bell.wav"}));

  // Two separate failures: an output folder that is not there, then a plugin that is not there.
  EXPECT_EQ(k.Run({"scan-archive", k.game.Data("Bells.esp"), k.game.scratch.At("none/x.zip")}).exitCode, 1);
  EXPECT_EQ(k.Run({"scan-archive", k.game.Data("Gone.esp"), out}).exitCode, 1);
}

}  // namespace
