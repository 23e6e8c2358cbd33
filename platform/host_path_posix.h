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

// '\' and '/' both separate components; each existing component is
// replaced by the name `find` gives, and below the first missing one the
// rest is kept as given.
std::string ResolveHostPath(const char* path, FindComponentFunction find, void* context);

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
