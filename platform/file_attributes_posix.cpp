// File stamps on POSIX: stat and utimensat, through the same case-blind
// path resolution as every other file operation.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/file_attributes.h"
#include "platform/files.h"

namespace {

int64_t TicksOf(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * kTicksPerSecond + time.tv_nsec / 100;
}

// Floor division, so that a time before 1970 keeps its nanoseconds in
// [0, 1e9) as timespec wants them.
struct timespec TimespecOf(int64_t ticks) {
  int64_t seconds = ticks / kTicksPerSecond;
  int64_t rest = ticks % kTicksPerSecond;
  if (rest < 0) rest += kTicksPerSecond, --seconds;
  struct timespec time;
  time.tv_sec = static_cast<time_t>(seconds);
  time.tv_nsec = static_cast<long>(rest * 100);
  return time;
}

}  // namespace

bool ReadFileStamp(const char* path, FileStamp* stamp) {
  struct stat info;
  if (stat(HostPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp->size = static_cast<uint64_t>(info.st_size);
  stamp->modified = TicksOf(info.st_mtim);
  stamp->made = TicksOf(info.st_ctim);
  return true;
}

bool SetModifiedTime(const char* path, int64_t modified) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = TimespecOf(modified);
  return utimensat(AT_FDCWD, HostPath(path).c_str(), times, 0) == 0;
}

bool IsReadOnlyFile(const char* path) {
  struct stat info;
  return stat(HostPath(path).c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}
