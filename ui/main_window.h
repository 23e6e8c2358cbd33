// The main window: a modeless dialog (template 101) whose initialisation is
// the tool's start-up and whose commands are its features.
#pragma once

#include <windows.h>

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
