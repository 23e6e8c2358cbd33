// The POSIX half's name matching where a case-sensitive disk holds several
// names that fold to the same one.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "support/scratch_folder.h"

namespace {

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilesPosix, ExactNameWinsElseTheFirstInByteOrder) {
  ScratchFolder scratch;
  const std::string base = scratch.Path();
  // Made in an order unlike the byte order, so a first-found choice shows.
  for (const char* name : {"meshes/b/x.nif", "Meshes/a.nif", "Meshes/A.nif", "Meshes/A.NIF"}) {
    ASSERT_TRUE(WriteTestFile(scratch.At(name), name));
  }
  struct Case {
    const char* given;
    const char* found;
  } cases[] = {
      {"Meshes\\a.nif", "Meshes/a.nif"},
      {"Meshes\\A.nif", "Meshes/A.nif"},
      {"MESHES\\a.NIF", "Meshes/A.NIF"},  // no exact name: 'A.NIF' < 'A.nif' < 'a.nif'
      {"meshes\\b\\x.nif", "meshes/b/x.nif"},
      {"MESHES\\A.NIF", "Meshes/A.NIF"},
      // One choice per component, whatever lies below it.
      {"MESHES\\b\\x.nif", "Meshes/b/x.nif"},
      {"Meshes\\New\\c.nif\\", "Meshes/New/c.nif/"},
  };
  // Uncached, then twice through a folder cache: the same names.
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 1) BeginFolderCache();
    for (const Case& c : cases) {
      // '/' separates as '\' does, and a found path is found as itself.
      std::string slashed = c.given;
      std::replace(slashed.begin(), slashed.end(), '\\', '/');
      for (const std::string& spelling : {std::string(c.given), slashed, std::string(c.found)}) {
        EXPECT_EQ(HostPath((base + spelling).c_str()), base + c.found) << spelling << " pass " << pass;
      }
    }
  }
  EndFolderCache();
  unsigned char* bytes = nullptr;
  size_t length = 0;
  ASSERT_TRUE(ReadWholeFile((base + "MESHES\\a.Nif").c_str(), &bytes, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), "Meshes/A.NIF");
  free(bytes);
}

TEST(FilesPosix, NewFoldersJoinTheExistingSpelling) {
  ScratchFolder scratch;
  ASSERT_TRUE(MakeFolder(scratch.At("meshes").c_str()));
  EXPECT_TRUE(MakeFolder((scratch.Path() + "Meshes\\y").c_str()));
  EXPECT_TRUE(MakeFolder((scratch.Path() + "MESHES\\Y\\z").c_str()));
  EXPECT_EQ(Listing(scratch.Path()), std::vector<std::string>{"meshes"});
  EXPECT_EQ(Listing(scratch.At("meshes")), std::vector<std::string>{"y"});
  EXPECT_EQ(Listing(scratch.At("meshes/y")), std::vector<std::string>{"z"});
  EXPECT_TRUE(RemoveEmptyFolder((scratch.Path() + "Meshes\\Y\\Z").c_str()));
  EXPECT_TRUE(Listing(scratch.At("meshes/y")).empty());
}

// Within a folder cache, what a command removes or moves is looked up
// afresh: the next name in byte order takes its place, and a name written
// anew in another spelling is found.
TEST(FilesPosix, AFolderCacheFollowsTheCommandsOwnChanges) {
  ScratchFolder scratch;
  const std::string base = scratch.Path();
  for (const char* name : {"Meshes/sub/f.nif", "meshes/sub/f.nif", "meshes/sub/g.nif"}) {
    ASSERT_TRUE(WriteTestFile(scratch.At(name), name));
  }
  const std::string given = base + "MESHES\\SUB\\f.nif";
  BeginFolderCache();
  BeginFolderCache();  // nested: the inner End keeps it
  EndFolderCache();
  EXPECT_EQ(HostPath(given.c_str()), base + "Meshes/sub/f.nif");
  EXPECT_TRUE(RemoveFileAt(given.c_str()));
  EXPECT_TRUE(RemoveEmptyFolder((base + "MESHES\\SUB").c_str()));
  EXPECT_TRUE(RemoveEmptyFolder((base + "MESHES").c_str()));
  EXPECT_EQ(HostPath(given.c_str()), base + "meshes/sub/f.nif");

  // Removed, then written again in capitals: the capitals are what is there.
  EXPECT_TRUE(RemoveFileAt(given.c_str()));
  FILE* file = OpenFileStream((base + "Meshes\\Sub\\F.NIF").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fclose(file);
  EXPECT_EQ(HostPath(given.c_str()), base + "meshes/sub/F.NIF");

  // Made new where the folder was listed already: the new name is found in
  // any case, and a second exclusive make of it, in another case, is
  // refused.
  FILE* made = CreateNewFileStream((base + "MESHES\\SUB\\New.nif").c_str());
  ASSERT_NE(made, nullptr);
  fclose(made);
  EXPECT_EQ(HostPath((base + "meshes\\sub\\NEW.NIF").c_str()), base + "meshes/sub/New.nif");
  EXPECT_EQ(CreateNewFileStream((base + "Meshes\\Sub\\new.NIF").c_str()), nullptr);
  EXPECT_TRUE(RemoveFileAt((base + "meshes\\sub\\new.nif").c_str()));
  EXPECT_FALSE(FileExists((base + "MESHES\\SUB\\NEW.NIF").c_str()));

  // Moved away: the move's source is no longer found.
  file = OpenFileStream((base + "meshes\\sub\\h.tmp").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fclose(file);
  EXPECT_EQ(HostPath((base + "MESHES\\SUB\\H.TMP").c_str()), base + "meshes/sub/h.tmp");
  EXPECT_TRUE(ReplaceFileAtomically((base + "MESHES\\SUB\\H.TMP").c_str(), (base + "meshes\\sub\\g.nif").c_str()));
  EXPECT_FALSE(FileExists((base + "MESHES\\SUB\\H.TMP").c_str()));
  EXPECT_EQ(Listing(scratch.At("meshes/sub")), (std::vector<std::string>{"F.NIF", "g.nif"}));

  // A whole folder removed and made again: found again, and new folders
  // join its spelling.
  EXPECT_TRUE(RemoveFileAt((base + "meshes\\sub\\F.NIF").c_str()));
  EXPECT_TRUE(RemoveFileAt((base + "meshes\\sub\\g.nif").c_str()));
  EXPECT_TRUE(RemoveEmptyFolder((base + "MESHES\\SUB").c_str()));
  EXPECT_TRUE(MakeFolder((base + "MESHES\\Sub").c_str()));
  EXPECT_TRUE(MakeFolder((base + "meshes\\SUB\\deeper").c_str()));
  EXPECT_EQ(Listing(scratch.At("meshes")), std::vector<std::string>{"Sub"});
  EXPECT_EQ(Listing(scratch.At("meshes/Sub")), std::vector<std::string>{"deeper"});
  EndFolderCache();
}

// Names are kept in the ANSI code page (1252 here) and are UTF-8 on the
// disk: each way through the seam converts them, and what the code page
// cannot hold is never taken for a kept name.
TEST(FilesPosix, KeptNamesAreUtf8OnTheDisk) {
  ScratchFolder scratch;
  const std::string base = scratch.Path();
  ASSERT_TRUE(WriteTestFile(scratch.At("Textures/caf\xc3\xa9.dds"), "cafe"));
  ASSERT_TRUE(WriteTestFile(scratch.At("Textures/\xd0\x9a\xd0\xbe\xd1\x82.dds"), "cat"));
  EXPECT_EQ(HostPath((base + "TEXTURES\\CAF\xe9.dds").c_str()), base + "Textures/caf\xc3\xa9.dds");
  FILE* made = CreateNewFileStream((base + "textures\\cr\xe8me.dds").c_str());
  ASSERT_NE(made, nullptr);
  fclose(made);
  EXPECT_EQ(Listing(scratch.At("Textures")),
            (std::vector<std::string>{"caf\xc3\xa9.dds", "cr\xc3\xa8me.dds", "\xd0\x9a\xd0\xbe\xd1\x82.dds"}));
  std::vector<FolderItem> items;
  ASSERT_TRUE(ListFolder((base + "Textures").c_str(), &items));
  std::vector<std::string> listed;
  for (const FolderItem& item : items) listed.push_back(item.name);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"???.dds", "caf\xe9.dds", "cr\xe8me.dds"}));

  // The current folder, as every path the core holds.
  char before[kPathCapacity];
  ASSERT_TRUE(ReadCurrentFolder(before, sizeof before));
  std::string host = HostPath(before);
  ASSERT_TRUE(MakeFolder((base + "D\xe9j\xe0").c_str()));
  ASSERT_TRUE(MakeFolder((base + "Texture").c_str()));
  ASSERT_EQ(chdir(scratch.At("D\xc3\xa9j\xc3\xa0").c_str()), 0);
  char folder[kPathCapacity];
  EXPECT_TRUE(ReadCurrentFolder(folder, sizeof folder));
  EXPECT_EQ(std::string(folder), base + "D\xe9j\xe0");
  ASSERT_EQ(chdir(scratch.At("Textures").c_str()), 0);
  ASSERT_EQ(mkdir("\xd0\x9a", 0777), 0);  // a name in UTF-8 that 1252 cannot hold
  ASSERT_EQ(chdir("\xd0\x9a"), 0);
  EXPECT_FALSE(ReadCurrentFolder(folder, sizeof folder)) << folder;
  ASSERT_EQ(chdir(host.c_str()), 0);
}

// A path the Windows programs stored under Wine: Z: is the root, any other
// drive the link in the prefix's dosdevices folder.
TEST(FilesPosix, DriveLettersLeadWhereWineMapsThem) {
  ScratchFolder scratch;
  const std::string base = scratch.Path();
  ASSERT_TRUE(WriteTestFile(scratch.At("prefix/drive_c/Games/Morrowind/Morrowind.exe"), "game"));
  ASSERT_TRUE(MakeFolder((base + "prefix/dosdevices").c_str()));
  ASSERT_EQ(symlink("../drive_c", scratch.At("prefix/dosdevices/c:").c_str()), 0);
  const char* saved = getenv("WINEPREFIX");
  std::string savedPrefix = saved ? saved : "";
  setenv("WINEPREFIX", scratch.At("prefix").c_str(), 1);
  EXPECT_EQ(HostPath("C:\\games\\MORROWIND\\morrowind.exe"),
            base + "prefix/dosdevices/c:/Games/Morrowind/Morrowind.exe");
  EXPECT_TRUE(FileExists("c:/Games/Morrowind/Morrowind.exe"));
  EXPECT_EQ(HostPath("D:\\x"), base + "prefix/dosdevices/d:/x");
  std::string windows = "Z:" + base.substr(0, base.size() - 1);
  std::replace(windows.begin(), windows.end(), '/', '\\');
  EXPECT_EQ(HostPath((windows + "\\PREFIX\\drive_c").c_str()), base + "prefix/drive_c");
  EXPECT_EQ(HostPath("z:\\"), "/");
  // Without $WINEPREFIX: the one in the home folder.
  unsetenv("WINEPREFIX");
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  EXPECT_EQ(HostPath("C:\\Games"), home + "/.wine/dosdevices/c:/Games");
  // Not a drive: a name that begins with a letter and a colon.
  EXPECT_EQ(HostPath("C:x"), "C:x");
  if (saved) setenv("WINEPREFIX", savedPrefix.c_str(), 1);
}

}  // namespace
