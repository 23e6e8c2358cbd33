// Windows matches names without regard to case itself: a path opens as it
// is, and there is nothing to keep about folders.
#include "platform/files.h"
#include "scan/lookup_cache.h"

struct FolderListings {};

FolderListings* CreateFolderListings() { return nullptr; }
void DestroyFolderListings(FolderListings*) {}

FILE* OpenThroughListings(FolderListings*, const char* path) { return OpenFileStream(path, "rb"); }
