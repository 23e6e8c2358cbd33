// Questions and messages without a window: the installed handlers, else No and nothing shown.
#include "platform/prompts.h"

bool AskYesNo(WindowHandle, const char* text, const char* caption) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  return handlers.yesNo ? handlers.yesNo(handlers.context, text, caption) : false;
}

bool AskYesNoDefaultNo(WindowHandle owner, const char* text, const char* caption) {
  return AskYesNo(owner, text, caption);
}

void ShowMessage(WindowHandle, const char* text, const char* caption) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  if (handlers.message) handlers.message(handlers.context, text, caption);
}
