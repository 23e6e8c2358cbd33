// The questions and messages the core raises. On Windows they are real
// message boxes and dialogs; whoever drives the core without a window (a
// test, the command-line tool) installs handlers that answer them instead.
#pragma once

#include "platform/window_handle.h"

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
  // Any value not among them replaces this one file.
  int (*keepOrReplace)(void* context, const char* path);
  // A Yes/No question: true only for Yes.
  bool (*yesNo)(void* context, const char* text, const char* caption);
  // A message with only an OK button.
  void (*message)(void* context, const char* text, const char* caption);
  // Called at least every 250 ms while a background job runs, and once
  // more with done set as soon as it has finished.
  void (*progress)(void* context, const char* title, int percent, bool done);
  void* context;
};

// Installs the handlers (copied); null takes them away again. A member left
// null falls back to the platform's own behaviour: the real window on
// Windows; elsewhere Keep, No, nothing shown and no progress display.
void InstallPromptHandlers(const PromptHandlers* handlers);
const PromptHandlers& CurrentPromptHandlers();

// MessageBoxA with MB_YESNO: true when the answer was IDYES.
bool AskYesNo(WindowHandle owner, const char* text, const char* caption);
// The same with No as the default button, for a question whose careless
// Yes would do harm.
bool AskYesNoDefaultNo(WindowHandle owner, const char* text, const char* caption);
// MessageBoxA with MB_OK.
void ShowMessage(WindowHandle owner, const char* text, const char* caption);
