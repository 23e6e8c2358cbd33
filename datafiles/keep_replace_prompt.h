// The Keep/Replace question for an existing file that differs from the one
// being installed, and the "all" answer that stands for the rest of an
// install.
#pragma once

// 0 keeps the existing file, 1 replaces it. After a "Keep All" or "Replace
// All" answer that answer is given again without asking, until the next
// install starts.
int AskKeepOrReplace(const char* targetPath);

// Called as an install starts: an "all" answer given during an earlier
// install no longer stands.
void StartKeepOrReplaceQuestions();
