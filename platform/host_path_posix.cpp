// The walk behind HostPath on a case-sensitive disk: a Windows drive
// letter turned into the folder Wine gives it, and each component of a
// path, in UTF-8, replaced by the name the caller's lookup finds for it on
// disk.
#include "platform/host_path_posix.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

#include "platform/code_page.h"
#include "platform/paths.h"

bool BeginsWithDrive(const char* path) {
  return isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && (path[2] == '\0' || IsSeparator(path[2]));
}

std::string WinePrefixFolder() {
  const char* prefix = getenv("WINEPREFIX");
  if (prefix && prefix[0]) return prefix;
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.wine";
}

std::string WineDriveFolder(char letter) {
  char drive = static_cast<char>(tolower(static_cast<unsigned char>(letter)));
  if (drive == 'z') return "/";
  return WinePrefixFolder() + "/dosdevices/" + drive + ":";
}

std::string JoinHostPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ResolveHostPath(const char* path, FindComponentFunction find, void* context) {
  std::string resolved;
  const char* p = path;
  if (BeginsWithDrive(p)) {
    resolved = WineDriveFolder(p[0]);
    p += 2;
  } else if (IsSeparator(*p)) {
    resolved = "/";
  }
  while (IsSeparator(*p)) ++p;
  // Below a component that does not exist nothing can exist either, so
  // the rest is kept as given.
  bool matching = true;
  bool trailingSeparator = false;
  while (*p) {
    const char* end = p;
    while (*end && !IsSeparator(*end)) ++end;
    // Names are kept in the ANSI code page; the disk's are UTF-8.
    std::string component = NameBytesToUtf8(std::string(p, end));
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
