// The prompt handlers installed by whoever drives the core, and the safe
// answers where none is installed.
#include "platform/prompts.h"

namespace {
PromptHandlers installed = {};
}

void InstallPromptHandlers(const PromptHandlers* handlers) {
  installed = handlers ? *handlers : PromptHandlers{};
}

const PromptHandlers& CurrentPromptHandlers() { return installed; }

bool AskYesNo(const char* text, const char* caption) {
  return installed.yesNo ? installed.yesNo(installed.context, text, caption) : false;
}

bool AskYesNoDefaultNo(const char* text, const char* caption) {
  if (installed.yesNoDefaultNo) return installed.yesNoDefaultNo(installed.context, text, caption);
  return AskYesNo(text, caption);
}

void ShowMessage(const char* text, const char* caption) {
  if (installed.message) installed.message(installed.context, text, caption);
}

int AskKeepOrReplaceOnce(const char* targetPath) {
  if (!installed.keepOrReplace) return kKeepFile;
  int answer = installed.keepOrReplace(installed.context, targetPath);
  // A dialog that could not be shown gives -1; nobody answered, so the
  // existing file stays rather than being replaced unasked.
  if (answer < kKeepFile || answer > kReplaceAllFiles) return kKeepFile;
  return answer;
}
