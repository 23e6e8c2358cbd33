// Without a window the question goes to the installed handler; with none,
// the existing file is kept: nothing is replaced unasked.
#include "platform/prompts.h"
#include "registry/keep_replace_prompt.h"

int PutKeepOrReplaceQuestion(const char* targetPath) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  if (handlers.keepOrReplace) return handlers.keepOrReplace(handlers.context, targetPath);
  return kKeepFile;
}
