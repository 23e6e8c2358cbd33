// The "File Already Exists" dialog (template 108): the Keep/Replace
// question for an existing file that differs from the one being installed.
#pragma once

#include <windows.h>

// Shows the dialog, modal to `owner`, raised from whichever thread asks.
// A KeepOrReplaceChoice; -1 when the dialog could not be shown.
int AskFileExists(HWND owner, const char* targetPath);
