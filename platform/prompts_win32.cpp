// Questions and messages on Windows: the installed handlers, else message boxes.
#include <windows.h>

#include "platform/prompts.h"

// A question or message goes to the matching installed handler if there is one, else to a message
// box on the owner window. The handlers are looked up anew at each call, and the owner is not
// passed on to them.
bool AskYesNo(WindowHandle owner, const char* text, const char* caption) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  if (handlers.yesNo) return handlers.yesNo(handlers.context, text, caption);
  return MessageBoxA(static_cast<HWND>(owner), text, caption, MB_YESNO) == IDYES;
}

bool AskYesNoDefaultNo(WindowHandle owner, const char* text, const char* caption) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  // The handler is the one AskYesNo uses and is not told that No is the default.
  if (handlers.yesNo) return handlers.yesNo(handlers.context, text, caption);
  return MessageBoxA(static_cast<HWND>(owner), text, caption, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void ShowMessage(WindowHandle owner, const char* text, const char* caption) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  if (handlers.message) {
    handlers.message(handlers.context, text, caption);
    return;
  }
  MessageBoxA(static_cast<HWND>(owner), text, caption, MB_OK);
}
