// Whole-file writes that replace a file in one step, with the in-place
// write as the fallback for a folder that takes no new file.
#include <cstring>
#include <string>

#include "platform/files.h"

namespace {

// `name` in the folder of `path` (which ends at its last separator).
std::string Beside(const std::string& path, const char* name) {
  size_t cut = path.find_last_of("\\/");
  return (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + name;
}

bool WriteAndFlush(FILE* file, const void* bytes, size_t length) {
  bool written = fwrite(bytes, 1, length, file) == length;
  return FlushStreamToDisk(file) && written;
}

bool WriteInPlace(const std::string& target, const void* bytes, size_t length) {
  // "r+b": the file must be there and writable; nothing is cut before the
  // new bytes are in. It first gets the new length on the disk, so that a
  // disk without room fails before any old byte is overwritten.
  FILE* file = OpenFileStream(target.c_str(), "r+b");
  if (!file) return false;
  if (!ExtendStream(file, length) || !FlushStreamToDisk(file) || fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    return false;
  }
  bool written = fwrite(bytes, 1, length, file) == length && fflush(file) == 0;
  written = written && TruncateStream(file, length) && FlushStreamToDisk(file);
  return fclose(file) == 0 && written;
}

}  // namespace

bool WriteFileWhole(const char* path, const char* temporaryName, const void* bytes, size_t length) {
  std::string target = SaveTargetPath(path);
  std::string temporary = Beside(target, temporaryName);
  FILE* file = OpenFileStream(temporary.c_str(), "wb");
  // Only a folder that refuses new files gets the in-place write: any other
  // failure (no room, a folder in the way, a bad name) would tear the
  // file for nothing.
  if (!file) return OpenWasDenied() && WriteInPlace(target, bytes, length);
  CopyFileMode(target.c_str(), file);
  bool written = WriteAndFlush(file, bytes, length);
  written = fclose(file) == 0 && written;
  if (!written || !ReplaceFileAtomically(temporary.c_str(), target.c_str())) {
    RemoveFileAt(temporary.c_str());
    return false;
  }
  return true;
}
