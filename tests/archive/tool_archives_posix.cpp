// Installing archives made by real archivers: Info-ZIP's zip (with folder
// entries, stored entries and streamed data descriptors) and Python's
// zipfile (stored and deflated, '\' names, data descriptors). Made at test
// time; skipped where the tools are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

// True only when the shell ran and the command ended with status 0; a shell that could not be
// started gives another value and counts as failure.
bool Shell(const std::string& command) { return system(command.c_str()) == 0; }

// The shell's own lookup ends with a status other than 0 for an unknown name. Its output is thrown
// away, as the status is all that is needed.
bool HaveTool(const char* name) { return Shell(std::string("command -v ") + name + " >/dev/null 2>&1"); }

// Within single quotes the shell takes spaces, as in Data Files, and other special characters as
// they are. The path itself must not hold a single quote, which would end the quoting.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The check is an EXPECT because an ASSERT can stand only in a function that returns nothing. A
// failed read is reported with its path and the test goes on.
std::string Content(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadTestFile(path, &bytes)) << path;
  return bytes;
}

// The mod is added first, so that there is an entry to record the files in. The worker is called
// directly with a job on the stack, and job.path points into the caller's string, which lives
// until the call is over. A failing ASSERT here leaves this helper only, not the test that called
// it.
void InstallArchiveAt(const std::string& zip, const char* mod) {
  ASSERT_TRUE(app.settings.registry.AddMod(mod));
  InstallJob job;
  job.workspace = AppWorkspace();
  job.path = zip.c_str();
  InstallArchiveWorker(&job);
}

TEST(InstallToolArchives, InfoZip) {
  if (!HaveTool("zip")) GTEST_SKIP() << "no zip";
  DataFilesFixture game;
  std::string tree = game.scratch.At("tree");
  std::string mesh(50000, 'm');
  ASSERT_TRUE(WriteTestFile(tree + "/Data Files/Meshes/x/a.nif", mesh));
  ASSERT_TRUE(WriteTestFile(tree + "/Data Files/Textures/t.dds", "texture"));
  ASSERT_TRUE(WriteTestFile(tree + "/Data Files/Sound/empty.wav", ""));
  ASSERT_TRUE(WriteTestFile(tree + "/Data Files/Mod.esp", "plugin"));
  ASSERT_TRUE(WriteTestFile(tree + "/readme.txt", "read me"));
  std::string plain = game.scratch.At("plain.zip");
  std::string stored = game.scratch.At("stored.zip");
  std::string streamed = game.scratch.At("streamed.zip");
  // Each command gets a shell of its own, so its cd does not carry over to the next one or to the
  // test.
  ASSERT_TRUE(Shell("cd " + Quoted(tree) + " && zip -q -r " + Quoted(plain) + " 'Data Files' readme.txt"));
  // Zipped from inside Data Files, so the names start at Meshes and Sound, while the first archive
  // has them under Data Files.
  ASSERT_TRUE(Shell("cd " + Quoted(tree + "/Data Files") + " && zip -q -0 -r " + Quoted(stored) + " ."));
  // Written to a pipe, zip cannot seek back: sizes and CRCs follow the data.
  ASSERT_TRUE(Shell("cd " + Quoted(tree + "/Data Files") + " && zip -q -r - Meshes Textures | cat > " +
                  Quoted(streamed)));

  InstallArchiveAt(plain, "Plain");
  // zip lists the files in the order it met them on disk.
  Names recorded = RecordedFiles();
  std::sort(recorded.begin(), recorded.end());
  EXPECT_EQ(recorded, (Names{"Meshes\\x\\a.nif", "Mod.esp", "Sound\\empty.wav", "Textures\\t.dds"}));
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"Meshes/x/a.nif", "Mod.esp", "Sound/empty.wav", "Textures/t.dds"}));
  EXPECT_EQ(Content(game.Data("Meshes/x/a.nif")), mesh);
  // The mesh, "plugin" and "texture" count with 50000, 6 and 7 bytes and the empty sound with 0.
  // The readme is not placed, so its 7 bytes are not in the sum.
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 50000u + 7u + 0u + 6u);

  // The same files again, stored and without the leading folder: the same
  // places, found identical, so nothing is asked and nothing rewritten.
  KeepOrReplaceAnswer prompt(1);
  InstallArchiveAt(stored, "Stored");
  EXPECT_EQ(prompt.asked, 0);
  // All four names are recorded although nothing was written: a file left as it was still counts
  // for a mod when another entry, here Plain, lists it too.
  EXPECT_EQ(RecordedFiles().size(), 4u);
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"Meshes/x/a.nif", "Mod.esp", "Sound/empty.wav", "Textures/t.dds"}));

  // A second fixture, so that the streamed files are looked for in its data folder and not among
  // those installed above. The archive itself still lies in the first one's scratch folder.
  DataFilesFixture other;
  InstallArchiveAt(streamed, "Streamed");
  recorded = RecordedFiles();
  std::sort(recorded.begin(), recorded.end());
  EXPECT_EQ(recorded, (Names{"Meshes\\x\\a.nif", "Textures\\t.dds"}));
  EXPECT_EQ(Content(other.Data("Meshes/x/a.nif")), mesh);
  EXPECT_EQ(Content(other.Data("Textures/t.dds")), "texture");
}

TEST(InstallToolArchives, PythonZipfile) {
  if (!HaveTool("python3")) GTEST_SKIP() << "no python3";
  DataFilesFixture game;
  // Backslashes are escaped twice, for C++ and for Python: four of them here are two in the script
  // and one in the entry's name, Meshes\win\b.nif. Given "-", the script writes to standard
  // output; when that is a pipe, zipfile cannot seek back and puts the sizes after the data.
  std::string script = game.WriteOutside("make.py",
                                         "import sys, zipfile\n"
                                         "def fill(z):\n"
                                         "    z.writestr('Meshes\\\\win\\\\b.nif', b'backslash' * 1000, zipfile.ZIP_DEFLATED)\n"
                                         "    z.writestr('Meshes/', b'')\n"
                                         "    z.writestr('Textures/s.tga', b'stored bytes', zipfile.ZIP_STORED)\n"
                                         "    z.writestr('Data Files/Icons/i.bmp', bytes(range(256)) * 40, zipfile.ZIP_DEFLATED)\n"
                                         "    z.writestr('Sound/empty.mp3', b'', zipfile.ZIP_DEFLATED)\n"
                                         "if sys.argv[1] == '-':\n"
                                         "    with zipfile.ZipFile(sys.stdout.buffer, 'w') as z: fill(z)\n"
                                         "else:\n"
                                         "    with zipfile.ZipFile(sys.argv[1], 'w') as z: fill(z)\n");
  std::string seekable = game.scratch.At("py.zip");
  std::string streamed = game.scratch.At("py-stream.zip");
  ASSERT_TRUE(Shell("python3 " + Quoted(script) + " " + Quoted(seekable)));
  ASSERT_TRUE(Shell("python3 " + Quoted(script) + " - | cat > " + Quoted(streamed)));

  // Recorded names keep the archive's order and take backslashes; placed ones are sorted and take
  // slashes. The folder entry Meshes/ is in neither list, and Data Files is dropped from the
  // icon's name.
  Names recorded = {"Meshes\\win\\b.nif", "Textures\\s.tga", "Icons\\i.bmp", "Sound\\empty.mp3"};
  Names placed = {"Icons/i.bmp", "Meshes/win/b.nif", "Sound/empty.mp3", "Textures/s.tga"};
  std::string icon;
  // The same 10240 bytes as the script's bytes(range(256)) * 40. They hold every byte value, zero
  // and line ends included, so a text conversion on the way would show.
  for (int i = 0; i < 40; ++i) {
    for (int b = 0; b < 256; ++b) icon.push_back(static_cast<char>(b));
  }
  for (const std::string& zip : {seekable, streamed}) {
    DataFilesFixture target;
    InstallArchiveAt(zip, "Python");
    EXPECT_EQ(RecordedFiles(), recorded) << zip;
    EXPECT_EQ(FilesBelow(target.Data("")), placed) << zip;
    EXPECT_EQ(Content(target.Data("Icons/i.bmp")), icon) << zip;
    EXPECT_EQ(Content(target.Data("Textures/s.tga")), "stored bytes") << zip;
    // "backslash" has 9 letters and is written 1000 times, "stored bytes" has 12, the icon 256 *
    // 40; the empty sound adds nothing.
    EXPECT_EQ(app.settings.registry.Current()->totalSize, 9000u + 12u + 10240u) << zip;
    // Both rounds add a mod of the same name, so the first one's entry must be gone before the
    // second begins.
    ResetAppState();
  }
}

}  // namespace
