// The folders a path lies in, made outermost first.
#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"

void MakeParentFolders(const char* path, size_t from, FolderMadeListener made, void* context) {
  char prefix[kPathCapacity];
  for (size_t i = from; path[i] && i < sizeof prefix; ++i) {
    if (path[i] != '\\') continue;
    memcpy(prefix, path, i);
    prefix[i] = '\0';
    if (MakeFolder(prefix) && made) made(context, prefix);
  }
}
