// The small modal dialogs around the main window and the folder picker.
// Each procedure touches only the app state and the current mod; none
// writes a file.
#pragma once

#include <windows.h>

#include <cstddef>

// Template 103: the current mod's name as caption, its files in a list.
INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Template 114: edits app.nameBuffer; ends with 1 for OK, 0 otherwise.
INT_PTR CALLBACK RenameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Template 107: the game folder, the zip folder and promptOnRemove.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Template 105.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The shell's folder picker, modal to `owner`. True when the chosen
// folder's path is now in `destination`; false, leaving it as it was, when
// the user cancelled or the path leaves no room in `capacity` bytes for the
// trailing '\' that a folder path gets.
bool BrowseForFolder(HWND owner, const char* title, char* destination, size_t capacity);
