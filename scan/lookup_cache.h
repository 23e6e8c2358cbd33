// The answers of the file system within one scan. While a scan runs, only
// its worker touches the Data Files folder, and it only reads, so a lookup
// made once holds for the rest of that scan: a size probed, a folder's
// listing, a mesh already scanned. The worker opens the cache when it
// starts and closes it before it reports done; outside a scan every lookup
// asks the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

void OpenLookupCache();
void CloseLookupCache();

// ProbeFileSize, answered from the cache when one is open.
int32_t ProbeCached(const char* path);
// ReadWholeFile, through the cache's view of the folders when one is open.
bool ReadCached(const char* path, unsigned char** bytes, size_t* length);
// True unless the mesh at `path` was already scanned in this scan. A second
// scan of the same mesh would record nothing: every name it offers was
// accepted or refused the first time, and the registry answers the same.
bool FirstScanOfMesh(const char* path);

// The platform half: how a path is opened while a cache is open. On POSIX
// each folder is read once and the case-blind match taken from that
// listing, as HostPath would find it; on Windows the path goes to the
// system as it is.
struct FolderListings;
FolderListings* CreateFolderListings();
void DestroyFolderListings(FolderListings* listings);
FILE* OpenThroughListings(FolderListings* listings, const char* path);
