// The Keep/Replace question for an existing file that differs from the one
// being installed.
#pragma once

// 0 keeps the existing file, any other value replaces it. Answered by the
// installed prompt handler when there is one; otherwise the "File Already
// Exists" dialog (template 108, owned by the main window) on Windows, and
// Keep elsewhere.
int AskKeepOrReplace(const char* targetPath);
