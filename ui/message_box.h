// The window's message boxes: the three kinds the user ever sees, each
// owned by the window that asks.
#pragma once

#include <windows.h>

// MB_OK, no icon.
void ShowMessageBox(HWND owner, const char* text, const char* caption);
// MB_YESNO: true when the answer was Yes. `defaultNo` makes No the default
// button, for a question whose careless Yes would do harm.
bool AskYesNoBox(HWND owner, const char* text, const char* caption, bool defaultNo = false);
