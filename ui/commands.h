// The commands of the main window, each run to its end on the
// user-interface thread.
#pragma once

#include <windows.h>

#include <string>

void RunInfo(HWND window);
void RunRename(HWND window);
void RunInstall(HWND window);
void RunScanPlugin(HWND window);
void RunArchive(HWND window);
void RunRemove(HWND window);
void RunScanAndArchive(HWND window);
void RunSettings(HWND window);
void RunAbout(HWND window);

// The list's selected index and its string, whole whatever its length (a
// settings file may hold names longer than any fixed buffer). False when
// nothing is selected.
bool ReadSelectedName(HWND window, int* index, std::string* name);
