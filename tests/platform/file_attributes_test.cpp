// File stamps through whichever platform half this build has: the same
// cases hold for the Win32 calls and for the POSIX ones.
#include "platform/file_attributes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_folder.h"

namespace {

TEST(FileAttributes, TheModifiedTimeIsSetAndReadBackAlone) {
  ScratchFolder scratch;
  std::string path = scratch.At("Data Files/Lamps.esp");
  ASSERT_TRUE(WriteTestFile(path, "twelve bytes"));
  // 2002-05-01, a time with a fraction of a second, and one in 2038 and beyond.
  for (int64_t ticks : {int64_t{1020211200} * kTicksPerSecond, int64_t{1600000000} * kTicksPerSecond + 1234567,
                        int64_t{2200000000} * kTicksPerSecond}) {
    SCOPED_TRACE(ticks);
    ASSERT_TRUE(SetModifiedTime(path.c_str(), ticks));
    FileStamp stamp;
    ASSERT_TRUE(ReadFileStamp(path.c_str(), &stamp));
    EXPECT_EQ(stamp.modified, ticks);
    EXPECT_EQ(stamp.size, 12u);
  }
  std::string content;
  ASSERT_TRUE(ReadTestFile(path, &content));
  EXPECT_EQ(content, "twelve bytes");
  // Names are found as every other file operation finds them.
  FileStamp stamp;
  EXPECT_TRUE(ReadFileStamp(scratch.At("DATA FILES/lamps.ESP").c_str(), &stamp));
}

TEST(FileAttributes, ReadOnlyFilesAreToldAndStillReDated) {
  ScratchFolder scratch;
  std::string path = scratch.At("Morrowind.ini");
  ASSERT_TRUE(WriteTestFile(path, "[Game Files]\r\n"));
  EXPECT_FALSE(IsReadOnlyFile(path.c_str()));
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(IsReadOnlyFile(path.c_str()));
  EXPECT_TRUE(SetModifiedTime(path.c_str(), int64_t{1100000000} * kTicksPerSecond));
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(IsReadOnlyFile(path.c_str()));
}

TEST(FileAttributes, NoStampForWhatIsNoFile) {
  ScratchFolder scratch;
  ASSERT_TRUE(WriteTestFile(scratch.At("folder/file"), ""));
  FileStamp stamp;
  EXPECT_FALSE(ReadFileStamp(scratch.At("absent").c_str(), &stamp));
  EXPECT_FALSE(ReadFileStamp(scratch.At("folder").c_str(), &stamp));
  EXPECT_FALSE(SetModifiedTime(scratch.At("absent").c_str(), kTicksPerSecond));
  EXPECT_FALSE(IsReadOnlyFile(scratch.At("absent").c_str()));
}

}  // namespace
