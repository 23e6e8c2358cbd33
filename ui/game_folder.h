// Finding the game folder (the folder of Morrowind.exe) when the settings
// file does not hold it: first the game's own registry value, then the
// user. Both write app.settings.gameFolder, ending in '\', and nothing else.
#pragma once

#include <windows.h>

// True when gameFolder now holds the registry's "Installed Path" with a
// trailing '\'. An empty value, one that fills all kPathCapacity bytes
// without a terminator, or one with no room left for the '\' is a failure;
// on every failure gameFolder is as it was.
bool LocateGameFromRegistry();

// The "Locate Morrowind.exe..." open dialog, modal to `owner`. True when
// gameFolder now holds the chosen file's folder; false, with gameFolder as
// it was, when the user cancelled.
bool AskForGameFolder(HWND owner);

// The bytes a registry query gave (`size` of them in `value`, a buffer of
// kPathCapacity bytes) as a folder path ending in '\', in place. Exposed
// for tests.
bool TakeRegistryPath(char* value, DWORD size);
