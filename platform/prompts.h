// The questions and messages the core raises. Whoever drives the core
// installs the handlers that answer them: Kelva.exe its dialogs and message
// boxes, kelvactl the terminal, a test its scripted answers. Without a
// handler the safe answer is taken: Keep, No, nothing shown.
#pragma once

// The answers to the Keep/Replace question. The two "all" answers also
// answer every later question of the same install, which then asks no more.
enum KeepOrReplaceChoice {
  kKeepFile = 0,
  kReplaceFile = 1,
  kKeepAllFiles = 2,
  kReplaceAllFiles = 3,
};

struct PromptHandlers {
  // Keep/Replace for an existing file that differs: a KeepOrReplaceChoice.
  // Any other value keeps the file: nothing is replaced unasked.
  int (*keepOrReplace)(void* context, const char* path) = nullptr;
  // A Yes/No question: true only for Yes.
  bool (*yesNo)(void* context, const char* text, const char* caption) = nullptr;
  // A message with only an OK button.
  void (*message)(void* context, const char* text, const char* caption) = nullptr;
  // Called at least every 250 ms while a background job runs, and once
  // more with done set as soon as it has finished, unless the front end
  // waits for jobs in a window of its own (jobs/background_job.h).
  void (*progress)(void* context, const char* title, int percent, bool done) = nullptr;
  void* context = nullptr;
  // A Yes/No question whose careless Yes would do harm, so that a window
  // can make No its default; null asks through yesNo.
  bool (*yesNoDefaultNo)(void* context, const char* text, const char* caption) = nullptr;
};

// Installs the handlers (copied); null takes them away again.
void InstallPromptHandlers(const PromptHandlers* handlers);
const PromptHandlers& CurrentPromptHandlers();

// The questions and the message, through the installed handlers.
bool AskYesNo(const char* text, const char* caption);
bool AskYesNoDefaultNo(const char* text, const char* caption);
void ShowMessage(const char* text, const char* caption);
// The Keep/Replace question, asked every time: a KeepOrReplaceChoice, with
// any answer out of range taken as Keep.
int AskKeepOrReplaceOnce(const char* targetPath);
