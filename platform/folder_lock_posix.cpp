// The folder lock as an fcntl write lock on byte 0 of the lock file. flock
// would not do: Wine's LockFileEx does not see flock locks.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/host_path_posix.h"

namespace {

const unsigned kRetryMilliseconds = 10;

int64_t NowMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool TryLock(int fd, bool* busy) {
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  if (fcntl(fd, F_SETLK, &range) == 0) return true;
  *busy = errno == EAGAIN || errno == EACCES || errno == EINTR;
  return false;
}

}  // namespace

FolderLockResult AcquireFolderLock(const char* path, uint32_t waitMilliseconds, FolderLock* lock) {
  lock->handle = -1;
  std::string host = HostPath(path);
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) NoteHostPathMade(host, false);
  if (fd < 0) {
    // Only a folder that takes no new file goes without the lock; a lock
    // file that is there and refuses us may be another program's lock.
    struct stat there;
    return lstat(host.c_str(), &there) == 0 ? kFolderUnusable : kFolderUnavailable;
  }
  int64_t deadline = NowMilliseconds() + waitMilliseconds;
  for (;;) {
    bool busy = false;
    if (TryLock(fd, &busy)) break;
    if (!busy) {
      close(fd);
      return kFolderUnusable;
    }
    if (NowMilliseconds() >= deadline) {
      close(fd);
      return kFolderBusy;
    }
    usleep(kRetryMilliseconds * 1000);
  }
  lock->handle = fd;
  return kFolderLocked;
}

void ReleaseFolderLock(FolderLock* lock) {
  if (lock->handle < 0) return;
  int fd = static_cast<int>(lock->handle);
  struct flock range = {};
  range.l_type = F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  fcntl(fd, F_SETLK, &range);
  close(fd);
  lock->handle = -1;
}
