// POSIX file system: real files, with each path component matched without
// regard to ASCII case and '\' taken as a separator, so that names recorded
// on Windows find their files on a case-sensitive disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/host_path_posix.h"
#include "platform/paths.h"

namespace {

bool FindComponent(void*, const std::string& folder, const std::string& component, std::string* found) {
  return FindComponentCached(folder, component, found);
}

bool SomethingIsAt(const std::string& host) {
  struct stat found;
  return lstat(host.c_str(), &found) == 0;
}

bool WritesTo(const char* mode) { return strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'); }

// A write fault: the stream was opened as it would be (the file made,
// emptied, whatever its mode does), but its writes now go to a device that
// fails them as a full disk does.
FILE* WithWritesFailing(FILE* stream) {
  if (!stream) return nullptr;
  int full = open("/dev/full", O_WRONLY);
  if (full >= 0) {
    dup2(full, fileno(stream));
    close(full);
  }
  return stream;
}

}  // namespace

std::string HostPath(const char* path) { return ResolveHostPath(path, FindComponent, nullptr); }

FILE* OpenFileStream(const char* path, const char* mode) {
  if (FileOperationFails(kFileOpen)) return nullptr;
  FILE* stream = OpenResolvedFile(HostPath(path), mode);
  if (stream && WritesTo(mode) && FileOperationFails(kFileWrite)) return WithWritesFailing(stream);
  return stream;
}

FILE* CreateNewFileStream(const char* path) {
  if (FileOperationFails(kFileOpen)) return nullptr;
  std::string host = HostPath(path);
  if (host.empty() || host.back() == '/') return nullptr;
  // The resolved name is an existing file's spelling when one matches
  // without regard to case, so O_EXCL refuses that file too.
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    close(fd);
    unlink(host.c_str());
    return nullptr;
  }
  NoteHostPathMade(host, false);
  if (FileOperationFails(kFileWrite)) return WithWritesFailing(stream);
  return stream;
}

bool MakeFolder(const char* path) {
  if (FileOperationFails(kFileMakeFolder)) return false;
  std::string host = HostPath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  if (mkdir(host.c_str(), 0777) != 0) return false;
  NoteHostPathMade(host, true);
  return true;
}

bool RemoveFileAt(const char* path) {
  if (FileOperationFails(kFileDelete)) return false;
  std::string host = HostPath(path);
  struct stat info;
  if (lstat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || unlink(host.c_str()) != 0) return false;
  ForgetHostPath(host);
  return true;
}

bool RemoveEmptyFolder(const char* path) {
  if (FileOperationFails(kFileDelete)) return false;
  std::string host = HostPath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  if (rmdir(host.c_str()) != 0) return false;
  ForgetHostPath(host);
  return true;
}

bool ReadCurrentFolder(char* out, size_t capacity) {
  char* host = getcwd(nullptr, 0);
  if (!host) return false;
  // In the code page names are kept in, as every path the core holds.
  std::string kept;
  bool held = Utf8ToNameBytes(host, &kept);
  free(host);
  if (!held || kept.size() >= capacity) return false;
  memcpy(out, kept.c_str(), kept.size() + 1);
  return true;
}

bool FlushStreamToDisk(FILE* stream) {
  if (fflush(stream) != 0 || FileOperationFails(kFileSync)) return false;
  return fsync(fileno(stream)) == 0;
}

bool ReplaceFileAtomically(const char* from, const char* to) {
  if (FileOperationFails(kFileRename)) return false;
  std::string source = HostPath(from);
  std::string target = HostPath(to);
  if (rename(source.c_str(), target.c_str()) != 0) return false;
  ForgetHostPath(source);
  NoteHostPathMade(target, false);
  // Make the new directory entry itself durable.
  std::string folder = target.substr(0, target.find_last_of('/') + 1);
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return true;
}

std::string WindowsFormOfPath(const char* path) {
  if (BeginsWithDrive(path)) return path;
  std::string whole = path;
  if (!IsSeparator(path[0])) {
    char current[kPathCapacity];
    if (!ReadCurrentFolder(current, sizeof current)) return "";
    whole = std::string(current) + "/" + path;
  }
  std::vector<std::string> components;
  size_t at = 0;
  while (at < whole.size()) {
    size_t end = at;
    while (end < whole.size() && !IsSeparator(whole[end])) ++end;
    std::string component = whole.substr(at, end - at);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    at = end + 1;
  }
  std::string windows = "Z:";
  for (const std::string& component : components) windows += "\\" + component;
  return components.empty() ? "Z:\\" : windows;
}

bool MoveFileNoReplace(const char* from, const char* to) {
  if (FileOperationFails(kFileRename)) return false;
  std::string source = HostPath(from);
  // The resolved name is an existing file's spelling when one matches
  // without regard to case, so that one counts as being there too.
  std::string target = HostPath(to);
  if (target.empty() || target.back() == '/') return false;
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link, which is
    // never made over a name that is there, then the old name goes.
    if (link(source.c_str(), target.c_str()) != 0) {
      if (errno != EPERM && errno != EOPNOTSUPP) return false;
      // Not even links (FAT): the best left is to look just before.
      if (SomethingIsAt(target) || rename(source.c_str(), target.c_str()) != 0) return false;
    } else {
      unlink(source.c_str());
    }
  }
  ForgetHostPath(source);
  return true;
}

bool FreeDiskSpace(const char* folder, uint64_t* bytes) {
  struct statvfs disk;
  if (statvfs(HostPath(folder).c_str(), &disk) != 0) return false;
  *bytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  return true;
}

bool StreamLength(FILE* stream, uint64_t* length) {
  if (fseeko(stream, 0, SEEK_END) != 0) return false;
  off_t end = ftello(stream);
  if (end < 0 || fseeko(stream, 0, SEEK_SET) != 0) return false;
  *length = static_cast<uint64_t>(end);
  return true;
}

bool SeekStreamTo(FILE* stream, uint64_t offset) {
  return offset <= static_cast<uint64_t>(INT64_MAX) && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool FileExists(const char* path) {
  std::string host = HostPath(path);
  struct stat info;
  return stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileLengthAt(const char* path, uint64_t* length) {
  struct stat info;
  if (stat(HostPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *length = static_cast<uint64_t>(info.st_size);
  return true;
}

std::string SaveTargetPath(const char* path) {
  std::string host = HostPath(path);
  struct stat info;
  if (lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  // A dangling link has no target to keep: the save then replaces the link;
  // so does one whose target's name the code page cannot hold.
  char* resolved = realpath(host.c_str(), nullptr);
  if (!resolved) return path;
  std::string target;
  bool held = Utf8ToNameBytes(resolved, &target);
  free(resolved);
  return held ? target : path;
}

void CopyFileMode(const char* path, FILE* stream) {
  struct stat from, to;
  int fd = fileno(stream);
  // Only a regular file just made gets the mode; a temporary name that
  // leads to a device or someone else's file is left as it is.
  if (stat(HostPath(path).c_str(), &from) != 0 || fstat(fd, &to) != 0 || !S_ISREG(to.st_mode)) return;
  fchmod(fd, from.st_mode & 07777);
}

bool ExtendStream(FILE* stream, uint64_t length) {
  if (fflush(stream) != 0) return false;
  int fd = fileno(stream);
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  if (static_cast<uint64_t>(info.st_size) >= length) return true;
  int failed = posix_fallocate(fd, 0, static_cast<off_t>(length));
  if (failed == 0) return true;
  // A file system without allocation still gets the length.
  if (failed != EOPNOTSUPP && failed != EINVAL) return false;
  return ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool OpenWasDenied() { return errno == EACCES || errno == EPERM || errno == EROFS; }

bool OpenFoundNoFolder() { return errno == ENOENT; }

bool TruncateStream(FILE* stream, uint64_t length) {
  return fflush(stream) == 0 && ftruncate(fileno(stream), static_cast<off_t>(length)) == 0;
}
