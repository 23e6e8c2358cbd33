// The main window: a modeless dialog (template 101) whose initialisation is
// the tool's start-up and whose commands are its features.
#pragma once

#include <windows.h>

#include <cstddef>

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Refreshes the size display and the selection-bound buttons and menu items
// from the list's selection, and makes the selected mod current.
void UpdateSelectionInfo(HWND window);

// A mod name from a chosen file's name: `prefix` followed by the name less
// its last four characters ("Tree Pack.zip" gives "Tree Pack"). False when
// nothing would be left of the name, the result would not fit in
// `capacity` bytes (the caller passes the size of app.nameBuffer), or it
// is the name of a base game entry in any letter case.
bool DeriveModName(const char* fileNamePart, const char* prefix, char* out, size_t capacity);
