// The walk behind HostPath on a case-sensitive disk: each component of a
// path replaced by the name the caller's lookup finds for it on disk.
#include "platform/host_path_posix.h"

#include <sys/stat.h>

#include "platform/paths.h"

std::string JoinHostPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ResolveHostPath(const char* path, FindComponentFunction find, void* context) {
  std::string resolved;
  const char* p = path;
  if (IsSeparator(*p)) resolved = "/";
  while (IsSeparator(*p)) ++p;
  // Below a component that does not exist nothing can exist either, so
  // the rest is kept as given.
  bool matching = true;
  bool trailingSeparator = false;
  while (*p) {
    const char* end = p;
    while (*end && !IsSeparator(*end)) ++end;
    std::string component(p, end);
    std::string name = component;
    if (matching && component != "." && component != "..") {
      std::string found;
      if (find(context, resolved, component, &found)) {
        name = found;
      } else {
        matching = false;
      }
    }
    resolved = JoinHostPath(resolved, name);
    p = end;
    trailingSeparator = IsSeparator(*p);
    while (IsSeparator(*p)) ++p;
  }
  if (trailingSeparator) resolved += '/';
  return resolved;
}

FILE* OpenResolvedFile(const std::string& host, const char* mode) {
  if (host.empty() || host.back() == '/') return nullptr;
  struct stat info;
  if (stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return nullptr;
  FILE* file = fopen(host.c_str(), mode);
  // "w" and "a" make the file when it is not there.
  if (file && (mode[0] == 'w' || mode[0] == 'a')) NoteHostPathMade(host, false);
  return file;
}
