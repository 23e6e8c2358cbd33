// The file-system seam, run against whichever half this build has: the same
// cases hold for the Win32 calls and for the POSIX emulation of them.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scan/size_probe.h"
#include "support/scratch_folder.h"

namespace {

// Copies the block into a string and frees it, so callers own nothing. A failed read also gives an
// empty string, so only ok tells it from an empty file.
std::string ReadAll(const std::string& path, bool* ok) {
  unsigned char* bytes = nullptr;
  size_t length = 0;
  *ok = ReadWholeFile(path.c_str(), &bytes, &length);
  // Built from the length, not up to a terminator, so zero bytes inside the file survive.
  std::string text = *ok ? std::string(reinterpret_cast<char*>(bytes), length) : std::string();
  free(bytes);
  return text;
}

// A path below the scratch folder spelt with backslashes, as the registry
// records names.
std::string Recorded(const ScratchFolder& scratch, const std::string& name) { return scratch.Path() + name; }

TEST(Files, RecordedNamesFindFilesWhateverTheCaseAndSeparator) {
  ScratchFolder scratch;
  ASSERT_TRUE(WriteTestFile(scratch.At("meshes/X/A.NIF"), "mesh"));
  // Each spelling differs from the one on disk in case, separator or both, and all must reach the
  // same file.
  for (const char* name : {"Meshes\\x\\a.nif", "MESHES/x/A.nif", "meshes\\X/A.NIF"}) {
    SCOPED_TRACE(name);
    std::string path = Recorded(scratch, name);
    EXPECT_TRUE(FileExists(path.c_str()));
    bool ok;
    EXPECT_EQ(ReadAll(path, &ok), "mesh");
    EXPECT_TRUE(ok);
  }
  EXPECT_FALSE(FileExists(Recorded(scratch, "Meshes\\x\\b.nif").c_str()));
  EXPECT_FALSE(FileExists(Recorded(scratch, "Meshes\\x").c_str())) << "a folder is no file";

  // A folder made for a recorded name goes into the existing folder.
  EXPECT_TRUE(MakeFolder(Recorded(scratch, "Meshes\\y").c_str()));
  // Checked under the existing lower-case spelling: on a case-sensitive disk, a second folder
  // named "Meshes" would leave this path absent.
  EXPECT_TRUE(TestPathExists(scratch.At("meshes/y")));
  ASSERT_TRUE(WriteTestFile(scratch.At("meshes/y/b.nif"), "b"));
  EXPECT_TRUE(RemoveFileAt(Recorded(scratch, "MESHES\\Y\\B.NIF").c_str()));
  EXPECT_FALSE(TestPathExists(scratch.At("meshes/y/b.nif")));
}

TEST(Files, FoldersAreMadeAndRemovedOneLevelAtATime) {
  ScratchFolder scratch;
  const std::string a = Recorded(scratch, "a"), ab = Recorded(scratch, "a\\b");
  EXPECT_FALSE(MakeFolder(Recorded(scratch, "x\\y").c_str())) << "no missing parent is made";
  EXPECT_FALSE(TestPathExists(scratch.At("x")));
  EXPECT_TRUE(MakeFolder(a.c_str()));
  EXPECT_FALSE(MakeFolder(a.c_str())) << "it exists";
  EXPECT_TRUE(MakeFolder((ab + "\\").c_str())) << "a trailing separator is taken";
  ASSERT_TRUE(WriteTestFile(scratch.At("a/b/f.esp"), "f"));

  // The folder still holds f.esp, so the call must fail and leave that file where it is.
  EXPECT_FALSE(RemoveEmptyFolder(ab.c_str()));
  EXPECT_TRUE(TestPathExists(scratch.At("a/b/f.esp")));
  EXPECT_FALSE(RemoveFileAt(ab.c_str())) << "a folder is not removed as a file";
  EXPECT_TRUE(TestPathExists(scratch.At("a/b")));
  EXPECT_TRUE(RemoveFileAt((ab + "\\f.esp").c_str()));
  EXPECT_FALSE(RemoveFileAt((ab + "\\f.esp").c_str())) << "it is gone";
  // Still refused, because a holds the now empty b. Folders have to go from the innermost
  // outwards.
  EXPECT_FALSE(RemoveEmptyFolder(a.c_str()));
  EXPECT_TRUE(RemoveEmptyFolder(ab.c_str()));
  EXPECT_TRUE(RemoveEmptyFolder(a.c_str()));
  EXPECT_FALSE(TestPathExists(scratch.At("a")));
  EXPECT_FALSE(RemoveEmptyFolder(a.c_str()));
}

TEST(Files, ReplaceFileAtomically) {
  ScratchFolder scratch;
  const std::string from = Recorded(scratch, "new.tmp"), to = Recorded(scratch, "file.cfg");
  ASSERT_TRUE(WriteTestFile(from, "first"));
  EXPECT_TRUE(ReplaceFileAtomically(from.c_str(), to.c_str())) << "no file to replace yet";
  ASSERT_TRUE(WriteTestFile(from, "second"));
  EXPECT_TRUE(ReplaceFileAtomically(from.c_str(), to.c_str()));
  std::string content;
  ASSERT_TRUE(ReadTestFile(to, &content));
  EXPECT_EQ(content, "second");
  // The source is gone after the call, so this is a move and not a copy. The next call relies on
  // that to have nothing to move.
  EXPECT_FALSE(TestPathExists(from));

  EXPECT_FALSE(ReplaceFileAtomically(from.c_str(), to.c_str())) << "nothing to move";
  ASSERT_TRUE(ReadTestFile(to, &content));
  EXPECT_EQ(content, "second");
}

// The move that places a new file: never over anything there, in any
// case of its name, so that a file that appeared meanwhile is not lost.
TEST(Files, MoveFileNoReplaceNeverReplaces) {
  ScratchFolder scratch;
  const std::string from = Recorded(scratch, "Meshes\\~ab12.tmp");
  ASSERT_TRUE(WriteTestFile(scratch.At("Meshes/~ab12.tmp"), "new"));
  ASSERT_TRUE(WriteTestFile(scratch.At("Meshes/Taken.nif"), "there first"));
  ASSERT_TRUE(std::filesystem::create_directories(scratch.At("Meshes/folder.nif")));
  for (const char* there : {"Meshes\\Taken.nif", "MESHES\\taken.NIF", "Meshes\\folder.nif"}) {
    EXPECT_FALSE(MoveFileNoReplace(from.c_str(), Recorded(scratch, there).c_str())) << there;
  }
  std::string content;
  ASSERT_TRUE(ReadTestFile(scratch.At("Meshes/Taken.nif"), &content));
  EXPECT_EQ(content, "there first");
  EXPECT_TRUE(MoveFileNoReplace(from.c_str(), Recorded(scratch, "meshes\\new.nif").c_str()));
  ASSERT_TRUE(ReadTestFile(scratch.At("Meshes/new.nif"), &content)) << "moved into the folder as it is spelt";
  EXPECT_EQ(content, "new");
  EXPECT_FALSE(TestPathExists(scratch.At("Meshes/~ab12.tmp")));
  EXPECT_FALSE(MoveFileNoReplace(from.c_str(), Recorded(scratch, "Meshes\\other.nif").c_str())) << "nothing to move";

  uint64_t free = 0;
  EXPECT_TRUE(FreeDiskSpace(Recorded(scratch, "Meshes\\").c_str(), &free));
  EXPECT_GT(free, 0u);
}

TEST(Files, ReadWholeFile) {
  ScratchFolder scratch;
  // The explicit length is needed because the literal contains a zero byte. The line ending and
  // 0x1A would be altered or end the read early if Windows opened the file in text mode.
  const std::string bytes("a\0b\r\n\x80\xff\x1a", 8);
  ASSERT_TRUE(WriteTestFile(scratch.At("data.bin"), bytes));
  ASSERT_TRUE(WriteTestFile(scratch.At("empty.bin"), ""));
  bool ok;
  EXPECT_EQ(ReadAll(Recorded(scratch, "DATA.bin"), &ok), bytes);
  EXPECT_TRUE(ok);

  unsigned char* block = nullptr;
  // Starts at a wrong value, so the zero expected below must have been written by the call.
  size_t length = 99;
  EXPECT_TRUE(ReadWholeFile(Recorded(scratch, "empty.bin").c_str(), &block, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_NE(block, nullptr) << "an empty file still gets a block to free";
  free(block);

  // A name that is not there, a path that treats a file as a folder, and the scratch folder
  // itself.
  for (const char* missing : {"none.bin", "data.bin\\x", ""}) {
    // A non-null start shows that a failed call sets the pointer to null itself, so a caller can
    // free it either way.
    block = reinterpret_cast<unsigned char*>(1);
    EXPECT_FALSE(ReadWholeFile(Recorded(scratch, missing).c_str(), &block, &length)) << missing;
    EXPECT_EQ(block, nullptr);
  }
  // On Linux a plain fopen for reading succeeds on a folder and only the later read fails, so the
  // refusal has to come from the opening call.
  EXPECT_EQ(OpenFileStream(scratch.Path().c_str(), "rb"), nullptr) << "a folder is not opened as a file";
}

// A file of 4 GB and more, made sparse so that it takes no room: its
// length is told whole or not at all, never modulo 2^32 as a 32-bit
// position would give it.
TEST(Files, LengthsOfFourGigabytesAndMore) {
  ScratchFolder scratch;
  const std::string path = scratch.At("huge.bsa");
  ASSERT_TRUE(WriteTestFile(path, "0123456789"));
  // Cut to 32 bits this length is 10, exactly the number of bytes written above, so a wrapped
  // result would look like a believable small file.
  const uint64_t size = (uint64_t{1} << 32) + 10;
  std::error_code error;
  // The overload with an error code lets a disk that refuses the size fail the test with a message
  // instead of an exception.
  std::filesystem::resize_file(path, size, error);
  ASSERT_FALSE(error) << error.message();

  FILE* stream = OpenFileStream(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  uint64_t length = 0;
  EXPECT_TRUE(StreamLength(stream, &length));
  EXPECT_EQ(length, size);
  // Measuring the length must leave the stream at its beginning, or the next read would start
  // elsewhere.
  EXPECT_EQ(fgetc(stream), '0') << "back at the start";
  fclose(stream);
  EXPECT_EQ(ProbeFileSize(path.c_str()), 0) << "no signed 32-bit size holds it";
  // A block for it cannot even be asked for here; a 64-bit build could
  // hold it, and is spared reading 4 GB.
  if (sizeof(size_t) == 4) {
    unsigned char* block = nullptr;
    size_t got = 0;
    EXPECT_FALSE(ReadWholeFile(path.c_str(), &block, &got)) << got << " bytes read as the whole file";
    free(block);
  }
}

TEST(Files, ReadCurrentFolder) {
  char folder[256];
  ASSERT_TRUE(ReadCurrentFolder(folder, sizeof folder));
  EXPECT_NE(folder[0], '\0');
  // Two bytes hold one character and the terminator, so this case relies on the tests running in a
  // folder whose path is longer than "/".
  char tiny[2];
  EXPECT_FALSE(ReadCurrentFolder(tiny, sizeof tiny));
}

}  // namespace
