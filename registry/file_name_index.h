// Which entries list a file name, compared without regard to ASCII case:
// the look-up behind the registry's "does another entry list this name"
// tests, so that they do not scan every file of every entry. It mirrors the
// entries' file lists and changes nothing about them.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileNameIndex;

FileNameIndex* CreateFileNameIndex();
void DestroyFileNameIndex(FileNameIndex* index);
// Room for about `names` distinct names, ahead of building the index.
void IndexReserve(FileNameIndex* index, size_t names);

// Entry `entry` lists `name` once more / once less.
void IndexAddName(FileNameIndex* index, const char* name, int32_t entry);
void IndexRemoveName(FileNameIndex* index, const char* name, int32_t entry);
// The entry at `from` now sits at `to` (it lists `name`).
void IndexMoveName(FileNameIndex* index, const char* name, int32_t from, int32_t to);

// Calls visit(context, entry) for each entry listing `name`, until visit
// returns true; true when one did.
bool IndexAnyHolder(const FileNameIndex* index, const char* name, bool (*visit)(void* context, int32_t entry),
                    void* context);
