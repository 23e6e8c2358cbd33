// Reading and replacing Morrowind.ini.
#include "plugins/morrowind_ini_file.h"

#include <cstdlib>

#include "platform/file_attributes.h"
#include "platform/files.h"
#include "plugins/morrowind_ini.h"

namespace {

// Beside Morrowind.ini while it is written; the game reads no such file.
const char kTemporaryName[] = "Morrowind.new";

}  // namespace

std::string MorrowindIniPath(const char* gameFolder) { return std::string(gameFolder) + kMorrowindIniName; }

IniFileRead ReadMorrowindIniFile(const char* gameFolder, MorrowindIni* ini) {
  std::string path = MorrowindIniPath(gameFolder);
  unsigned char* bytes = nullptr;
  size_t length = 0;
  WholeFileRead read = ReadWholeFileOrMissing(path.c_str(), &bytes, &length);
  if (read == kWholeFileMissing) return kIniFileMissing;
  if (read != kWholeFileRead) return kIniFileUnreadable;
  ReadMorrowindIni(bytes, length, ini);
  free(bytes);
  return kIniFileRead;
}

IniFileWrite WriteMorrowindIniFile(const char* gameFolder, const std::string& bytes) {
  std::string path = MorrowindIniPath(gameFolder);
  // Replacing the file by a move would pass over its read-only mark on
  // POSIX; players set it to keep the game's launcher off the file.
  if (IsReadOnlyFile(path.c_str())) return kIniFileReadOnly;
  return WriteFileWhole(path.c_str(), kTemporaryName, bytes.data(), bytes.size()) ? kIniFileWritten
                                                                                   : kIniFileNotWritten;
}
