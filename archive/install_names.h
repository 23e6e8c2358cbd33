// What an install places, by name: every file under a folder the game or
// its script and graphics extenders read, whatever its suffix, and at the
// top of Data Files the content and archive files of the game and of the
// other engine. What packing tools leave behind is never placed. Scans keep
// the asset rule of the registry (ModRegistry::IsAssetName).
#pragma once

#include <cstddef>

// True when the component [name, name + length) is one of the folders the
// game and its extenders read below Data Files (BookArt, Meshes, MWSE,
// Scripts, L10n and the rest), compared without regard to case.
bool IsGameFolder(const char* name, size_t length);
// True for a name below Data Files (its "Data Files" folder dropped) that
// an install places where it lies: a file under one of the game's folders,
// or a content or archive file (.esm, .esp, .bsa, .omwaddon, .omwgame,
// .omwscripts) at the top.
bool IsPlacedWhereItLies(const char* name);
// True for a name that looks like a file (not a folder) for the game
// wherever it lies: a game folder among its folders, or a content, archive or asset suffix.
// These decide which of an archive's folders wrap its files or hold its
// options, and are said when their names cannot be installed; documents,
// pictures and the rest are passed over.
bool LooksLikeGameFile(const char* name);
// True for what packing tools leave behind: anything in a "__MACOSX"
// folder, a "._" file, ".DS_Store", "Thumbs.db", "desktop.ini".
bool IsPackingLeftover(const char* name);
// True for an entry that stands for a folder: its name ends in a separator.
bool IsFolderEntry(const char* name);
