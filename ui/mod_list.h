// The main window's list of mods and what follows its selection: the size
// display and the selection-bound buttons and menu items. The commands keep
// it in step with the registry through these calls alone.
#pragma once

#include <windows.h>

#include <string>

// The list box of the main window `window`.
HWND ModListBox(HWND window);

// The list's selected index and its string, whole whatever its length (a
// settings file may hold names longer than any fixed buffer). False when
// nothing is selected.
bool ReadSelectedName(HWND window, int* index, std::string* name);

// Refreshes the size display and the selection-bound buttons and menu items
// from the list's selection, and makes the selected mod current.
void UpdateSelectionInfo(HWND window);

// Each changes the list as the registry was just changed, then refreshes
// what follows the selection.
// The new mod's name is added and selected, so that its size is shown.
void AddListedName(HWND window, const char* name);
// The item at `index` gives way to `name`, which is selected.
void ReplaceListedName(HWND window, int index, const char* name);
void DeleteListedName(HWND window, int index);
