// The POSIX half's name matching where a case-sensitive disk holds several
// names that fold to the same one.
#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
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

}  // namespace
