// The file written before it is moved onto the path it is for (a new archive, a replaced file).
#pragma once

#include <cstdio>
#include <string>

// Creates a new, empty file in the folder of `path`, under a short name no
// longer than the chosen file's own (at most 12 bytes), so that any path a
// save dialog accepts also has room for it. The file is made exclusively:
// nothing that exists is overwritten, and the chosen name itself is never
// taken. Returns the stream open for binary writing and the file's path in
// `temporary`; null when no such file could be made.
// `announce` (when given) hears each name just before it is tried, and
// again with `made` false when that name could not be made: a journal that
// must know of every file a change may leave behind notes them so.
typedef void (*TemporaryAnnouncer)(void* context, const char* temporary, bool made);
FILE* CreateTemporaryBeside(const char* path, std::string* temporary, TemporaryAnnouncer announce = nullptr,
                            void* context = nullptr);
