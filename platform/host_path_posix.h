// The walk behind HostPath on a case-sensitive disk, with the lookup of one
// component left to the caller, so that a scan can answer it from folder
// listings it keeps instead of reading a folder per lookup.
#pragma once

#include <cstdio>
#include <string>

// Finds the name in `folder` ("" for the current folder) that stands for
// `component`; false when there is none.
typedef bool (*FindComponentFunction)(void* context, const std::string& folder, const std::string& component,
                                      std::string* found);

// '\' and '/' both separate components; each component is turned from the
// code page names are kept in into UTF-8, each existing one is replaced by
// the name `find` gives, and below the first missing one the rest is kept
// as given. A path that begins with a drive letter ("C:\...", as the
// Windows programs store it) begins in the folder WineDriveFolder gives.
std::string ResolveHostPath(const char* path, FindComponentFunction find, void* context);

// "X:" followed by a separator or nothing: a path the Windows programs
// stored.
bool BeginsWithDrive(const char* path);
// The Wine prefix whose drives the Windows programs see: $WINEPREFIX, else
// ~/.wine.
std::string WinePrefixFolder();
// The folder Wine maps a drive letter to: Z: is the root, any other letter
// the link of its name in the prefix's dosdevices folder ("c:" leads to
// drive_c).
std::string WineDriveFolder(char letter);

// "folder/name", without doubling a separator.
std::string JoinHostPath(const std::string& folder, const std::string& name);

// fopen of a resolved path, refusing folders and paths ending in '/'.
FILE* OpenResolvedFile(const std::string& host, const char* mode);

// The name in `folder` that stands for `component`: the exact name when it
// exists, else the smallest case-blind match in byte order. While a folder
// cache is open, answered from what the command already learnt of the
// folder where it can be, and what the disk said kept.
bool FindComponentCached(const std::string& folder, const std::string& component, std::string* found);
// After a file (or, with `folder`, an empty folder) was made at `host`.
void NoteHostPathMade(const std::string& host, bool folder);
// After `host` was removed or moved away: forget it, and below it.
void ForgetHostPath(const std::string& host);
