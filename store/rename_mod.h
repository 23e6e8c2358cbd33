// A mod's new name, in the record and in the store's index alike.
#pragma once

struct KeptVersions;
struct ModRegistry;

// ModRegistry::RenameCurrent, then the old name replaced by the new one in
// every owner list of the index (nothing more without a store). False,
// with nothing changed, when the registry refuses the name.
bool RenameCurrentMod(ModRegistry& registry, KeptVersions* kept, const char* newName);
