// Chosen paths in the ANSI code page (1252 under the tests' Wine): as they
// are, through their short form, or said to be out of reach.
#include "ui/ansi_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_folder.h"

namespace {

std::wstring Wide(const std::string& ansi) {
  std::wstring wide(ansi.size() + 1, L'\0');
  int length = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.resize(length > 0 ? length - 1 : 0);
  return wide;
}

bool Opens(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

TEST(AnsiPath, ChosenPathsReachTheAnsiFunctions) {
  if (GetACP() != 1252) GTEST_SKIP() << "the code page is " << GetACP();
  ScratchFolder scratch;
  const std::wstring base = Wide(scratch.Path());
  const std::wstring cyrillic = base + L"\u041f\u0430\u043f\u043a\u0430";
  ASSERT_TRUE(CreateDirectoryW(cyrillic.c_str(), nullptr));
  for (const std::wstring& file : {cyrillic + L"\\Lamp Pack.zip", base + L"\u041a\u043e\u0442.zip"}) {
    HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
  }

  AnsiPath accented = AnsiPathOf(base + L"Caf\u00e9 Tunes.zip");
  EXPECT_EQ(accented.form, kPathAsChosen);
  EXPECT_EQ(accented.path, scratch.Path() + "Caf\xe9 Tunes.zip");
  EXPECT_EQ(accented.name, "Caf\xe9 Tunes.zip");
  EXPECT_TRUE(accented.nameWritable);

  // A folder the code page cannot name: the file by its short path, the
  // mod by the file's own name.
  AnsiPath inFolder = AnsiPathOf(cyrillic + L"\\Lamp Pack.zip");
  EXPECT_EQ(inFolder.form, kPathShortened);
  EXPECT_TRUE(Opens(inFolder.path)) << inFolder.path;
  EXPECT_EQ(inFolder.name, "Lamp Pack.zip");
  EXPECT_TRUE(inFolder.nameWritable);
  // A file still to be made there: the folder's short path and its name.
  AnsiPath toMake = AnsiPathOf(cyrillic + L"\\New.zip");
  EXPECT_EQ(toMake.form, kPathShortened);
  EXPECT_EQ(toMake.path.substr(toMake.path.size() - 8), "\\New.zip");

  // The file's own name beyond the code page: reachable, but nothing to
  // name a mod after.
  AnsiPath named = AnsiPathOf(base + L"\u041a\u043e\u0442.zip");
  EXPECT_EQ(named.form, kPathShortened);
  EXPECT_TRUE(Opens(named.path)) << named.path;
  EXPECT_EQ(named.name, "???.zip");
  EXPECT_FALSE(named.nameWritable);

  // No look-alike for a character the code page lacks (U+0100 would be
  // 'A' in a best fit), and nothing there to shorten.
  AnsiPath lookAlike = AnsiPathOf(base + L"\u0100\\x.zip");
  EXPECT_EQ(lookAlike.form, kPathUnwritable);
  EXPECT_EQ(lookAlike.path, scratch.Path() + "?\\x.zip");

  DeleteFileW((cyrillic + L"\\Lamp Pack.zip").c_str());
  RemoveDirectoryW(cyrillic.c_str());
  DeleteFileW((base + L"\u041a\u043e\u0442.zip").c_str());
}

}  // namespace
