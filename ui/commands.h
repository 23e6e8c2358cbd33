// The commands of the main window, each run to its end on the
// user-interface thread. Named Do*, apart from kelvactl's Run* commands.
#pragma once

#include <windows.h>

#include <string>

void DoInfo(HWND window);
void DoRename(HWND window);
void DoInstall(HWND window);
// Install without the file dialog: the archive dropped on the window.
void DoInstallDropped(HWND window, const std::wstring& path);
// The install of the archive at `path` (as the ANSI functions open it),
// named after `fileName`, its own name.
void DoInstallOf(HWND window, const char* path, const char* fileName);
void DoScanPlugin(HWND window);
void DoArchive(HWND window);
void DoRemove(HWND window);
void DoScanAndArchive(HWND window);
void DoSettings(HWND window);
void DoAbout(HWND window);
