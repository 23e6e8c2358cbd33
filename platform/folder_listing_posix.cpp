// Folder listings on POSIX, through the same case-blind path resolution as
// every other file operation, with the names in the code page names are
// kept in.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/host_path_posix.h"

bool ListFolder(const char* path, std::vector<FolderItem>* items) {
  items->clear();
  std::string host = HostPath(path);
  DIR* dir = opendir(host.empty() ? "." : host.c_str());
  if (!dir) return false;
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    // The entry's type as the listing gives it; only a file system that
    // does not say costs a look at the entry itself.
    bool folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info;
      folder = lstat(JoinHostPath(host, entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    // In the code page names are kept in; a name it cannot hold keeps '?'
    // there, which no kept name has, so that it still counts as something
    // in the folder.
    std::string name;
    Utf8ToNameBytes(entry->d_name, &name);
    items->push_back(FolderItem{name, folder});
  }
  closedir(dir);
  return true;
}

bool FolderExists(const char* path) {
  struct stat info;
  return stat(HostPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
