// Tests of finding the game folder from the game's registry value.
#include "ui/game_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_state.h"
#include "support/scratch_folder.h"

namespace {

// Checks the step from a raw registry value to a game folder at two levels: first the conversion
// alone, on a table of byte strings in a 256-byte buffer, then the lookup through the real
// registry key. The second test changes machine-wide data, so a guard object saves the value at
// the start and puts it back when the test ends, even after a failed assertion.
struct RegistryCase {
  std::string bytes;  // what the query gave
  bool taken;
  const char* folder;
};

// The game's key, restored to what it held when the test began.
class GameKey {
 public:
  GameKey() {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bethesda Softworks\\Morrowind", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    // Goes in as the buffer's capacity and comes back as the number of bytes stored, which is the
    // length the destructor writes back.
    DWORD size = sizeof saved;
    hadValue = key && RegQueryValueExA(key, "Installed Path", nullptr, &type, saved, &size) == ERROR_SUCCESS;
    savedSize = size;
  }
  ~GameKey() {
    if (!key) return;
    if (hadValue) {
      RegSetValueExA(key, "Installed Path", 0, type, saved, savedSize);
    } else {
      RegDeleteValueA(key, "Installed Path");
    }
    RegCloseKey(key);
  }
  void Set(const std::string& value) {
    // The size includes the terminator, so an empty string is stored as one zero byte, not as no
    // data.
    RegSetValueExA(key, "Installed Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  }
  void Remove() { RegDeleteValueA(key, "Installed Path"); }
  HKEY key = nullptr;

 private:
  bool hadValue = false;
  DWORD type = REG_SZ;
  BYTE saved[512];
  DWORD savedSize = 0;
};

}  // namespace

TEST(GameFolder, RegistryValueBecomesAFolderPath) {
  // At the limit, 255 characters plus '\' and the terminator need 257 bytes and are refused, while
  // 254 plus '\' and the terminator fill the 256 exactly.
  const std::string longest(255, 'a');
  const RegistryCase cases[] = {
      {std::string("D:\\Games\\Morrowind\0", 19), true, "D:\\Games\\Morrowind\\"},
      {std::string("D:\\Games\\Morrowind\\\0", 20), true, "D:\\Games\\Morrowind\\"},
      {std::string("E:\\\0", 4), true, "E:\\"},
      // Stored without its terminator.
      {std::string("D:\\Games"), true, "D:\\Games\\"},
      {std::string("\0", 1), false, nullptr},
      {std::string(), false, nullptr},
      {std::string(256, 'a'), false, nullptr},
      // 255 characters leave no room for the '\', unless it is there.
      {longest + std::string("\0", 1), false, nullptr},
      {std::string(254, 'a') + std::string("\\\0", 2), true, nullptr},
  };
  for (const RegistryCase& c : cases) {
    char value[256];
    // Non-zero filler makes a missing terminator show: after the 8 bytes of "D:\Games" the buffer
    // holds no zero unless the conversion writes one.
    memset(value, 0x55, sizeof value);
    memcpy(value, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(TakeRegistryPath(value, static_cast<DWORD>(c.bytes.size())), c.taken) << c.bytes.size();
    // A null folder in an accepted case means only the acceptance is checked, not the resulting
    // text.
    if (c.taken && c.folder) {
      EXPECT_STREQ(value, c.folder);
    }
  }
}

TEST(GameFolder, ReadsTheGamesRegistryValue) {
  GameKey key;
  // Stops here if the key could not be opened, before any value is changed.
  ASSERT_NE(key.key, nullptr);
  // A marker text shows that a failed lookup leaves the folder untouched, which an empty start
  // could not tell from a cleared one.
  strcpy(app.settings.gameFolder, "unchanged");
  key.Remove();
  EXPECT_FALSE(LocateGameFromRegistry());
  EXPECT_STREQ(app.settings.gameFolder, "unchanged");

  key.Set("");
  EXPECT_FALSE(LocateGameFromRegistry());
  EXPECT_STREQ(app.settings.gameFolder, "unchanged");

  key.Set("D:\\Games\\Morrowind");
  EXPECT_TRUE(LocateGameFromRegistry());
  EXPECT_STREQ(app.settings.gameFolder, "D:\\Games\\Morrowind\\");

  // Too long for the 256-byte folder: refused, the folder as it was.
  key.Set(std::string(300, 'x'));
  EXPECT_FALSE(LocateGameFromRegistry());
  EXPECT_STREQ(app.settings.gameFolder, "D:\\Games\\Morrowind\\");
  // The folder is global, so it is emptied for the tests that follow.
  app.settings.gameFolder[0] = '\0';
}
