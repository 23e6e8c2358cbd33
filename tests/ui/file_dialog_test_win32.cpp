// Tests of the file dialog object: the record it hands the platform, the results it reads.
#include "ui/file_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The length is passed in because a filter holds NULs inside it, and a string built from the
// pointer alone would end at the first one. SetFilter must have run before, since a new dialog has
// no filter.
std::string FilterBytes(const FileDialog& dialog, size_t length) {
  return std::string(dialog.ofn.lpstrFilter, length);
}

// Puts a platform answer into the dialog as GetOpenFileNameA leaves it.
void Answer(FileDialog& dialog, const std::string& bytes, WORD fileOffset) {
  // The 0x7f fill leaves no stray NUL behind the answer, so the parser has to stop at the
  // terminators in `bytes` itself, which may be at most 256 bytes long.
  memset(dialog.fileName, 0x7f, sizeof dialog.fileName);
  memcpy(dialog.fileName, bytes.data(), bytes.size());
  dialog.ofn.nFileOffset = fileOffset;
}

}  // namespace

TEST(FileDialog, NewObjectHandsThePlatformThe76ByteRecord) {
  FileDialog dialog;
  EXPECT_EQ(dialog.ofn.lStructSize, 76u);
  EXPECT_EQ(dialog.ofn.lpstrFile, dialog.fileName);
  EXPECT_EQ(dialog.ofn.nMaxFile, 256u);
  EXPECT_EQ(dialog.ofn.lpstrFilter, nullptr);
  EXPECT_EQ(dialog.ofn.lpstrInitialDir, nullptr);
  EXPECT_EQ(dialog.ofn.nFilterIndex, 0u);
  EXPECT_STREQ(dialog.initialFolder.Data(), ".");
  EXPECT_STREQ(dialog.fileName, "");
}

TEST(FileDialog, FilterTextBecomesPairsOfStrings) {
  FileDialog dialog;
  dialog.SetFilter("Plugin files (*.esp),*.esp");
  // 20 characters and a NUL, 5 characters and a NUL, then the NUL that ends the list: 28 bytes.
  EXPECT_EQ(FilterBytes(dialog, 28), std::string("Plugin files (*.esp)\0*.esp\0\0", 28));
  EXPECT_EQ(dialog.ofn.lpstrFilter, dialog.filterText.Data());

  // A longer filter on the same object can move the text to a new block, so the record's pointer
  // has to be set again; FilterBytes reads through that pointer.
  dialog.SetFilter("Zip files (*.zip),*.zip,All files,*.*");
  EXPECT_EQ(FilterBytes(dialog, 39), std::string("Zip files (*.zip)\0*.zip\0All files\0*.*\0\0", 39));
}

TEST(FileDialog, InitialFolderIsACopyAndExtensionKeepsThreeCharacters) {
  FileDialog dialog;
  char folder[] = "D:\\Zips\\";
  const char* stored = dialog.SetInitialFolder(folder);
  // Changing the caller's buffer afterwards shows that the dialog does not point into it.
  folder[0] = 'E';
  EXPECT_STREQ(stored, "D:\\Zips\\");
  EXPECT_EQ(dialog.ofn.lpstrInitialDir, stored);

  // One leading dot is dropped before the cut to three characters, so ".zip" keeps all of "zip".
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {{"zip", "zip"}, {".zip", "zip"}, {"zipx", "zip"}, {"7z", "7z"}, {"", ""}};
  for (const auto& c : cases) {
    dialog.SetDefaultExtension(c.given);
    EXPECT_STREQ(dialog.defaultExtension, c.kept) << c.given;
    EXPECT_EQ(dialog.ofn.lpstrDefExt, dialog.defaultExtension);
  }
}

TEST(FileDialog, UnknownModeShowsNothing) {
  FileDialog dialog;
  // Run returns before either platform call, so no window opens and the test needs no user.
  EXPECT_FALSE(dialog.Run(nullptr, nullptr, "title", kOpenFlags, 2));
  EXPECT_FALSE(dialog.Run(nullptr, nullptr, "title", kOpenFlags, -1));
}

TEST(FileDialog, SingleResult) {
  FileDialog dialog;
  // The folder part takes 14 bytes, so the byte before offset 14 is a '\', which marks a single
  // path.
  Answer(dialog, std::string("D:\\Games\\Mods\\Example.zip\0", 26), 14);
  ASSERT_TRUE(dialog.FirstResult());
  EXPECT_STREQ(dialog.CurrentPath(), "D:\\Games\\Mods\\Example.zip");
  EXPECT_STREQ(dialog.FileNamePart(), "Example.zip");
  EXPECT_EQ(dialog.resultCount, 1);
  EXPECT_FALSE(dialog.NextResult());

  // With offset 0 there is no byte before the name to look at, so the answer counts as a single
  // path; without a '\' in it, the whole text is the file name.
  Answer(dialog, std::string("Example.zip\0", 12), 0);
  dialog.FirstResult();
  EXPECT_STREQ(dialog.FileNamePart(), "Example.zip");
}

TEST(FileDialog, MultiSelectionBlock) {
  FileDialog dialog;
  // The folder's NUL is at index 7, just before offset 8, which marks a block; the two NULs at its
  // end stop the count at 2.
  Answer(dialog, std::string("D:\\Mods\0a.esp\0b.esp\0\0", 21), 8);
  ASSERT_TRUE(dialog.FirstResult());
  EXPECT_EQ(dialog.resultCount, 2);
  EXPECT_STREQ(dialog.CurrentPath(), "D:\\Mods\\a.esp");
  ASSERT_TRUE(dialog.NextResult());
  // The second result skips one NUL from offset 8, starts at index 14 and is joined to the folder
  // afresh.
  EXPECT_STREQ(dialog.CurrentPath(), "D:\\Mods\\b.esp");
  EXPECT_STREQ(dialog.FileNamePart(), "b.esp");
  EXPECT_FALSE(dialog.NextResult());
}

TEST(FileDialog, AnswerWithoutTerminatorStaysInsideTheBuffer) {
  // A single path filling all 256 bytes, and a block whose names run to the
  // end of the buffer without their NULs: nothing is read beyond it.
  FileDialog dialog;
  memset(dialog.fileName, 'p', sizeof dialog.fileName);
  dialog.fileName[2] = '\\';
  dialog.ofn.nFileOffset = 3;
  ASSERT_TRUE(dialog.FirstResult());
  // One of the 256 bytes goes to the terminator of the copy.
  EXPECT_EQ(dialog.resultPath.Length(), 255);

  // 11 bytes and 245 make 256. The run of 'n' never meets a NUL, so it is not counted as a name.
  std::string block = std::string("D:\\M\0a.esp\0", 11) + std::string(245, 'n');
  memcpy(dialog.fileName, block.data(), sizeof dialog.fileName);
  dialog.ofn.nFileOffset = 5;
  ASSERT_TRUE(dialog.FirstResult());
  EXPECT_EQ(dialog.resultCount, 1);
  EXPECT_STREQ(dialog.CurrentPath(), "D:\\M\\a.esp");
  EXPECT_FALSE(dialog.NextResult());
}
