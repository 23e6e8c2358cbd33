// The prompt handlers installed by whoever drives the core without a window.
#include "platform/prompts.h"

namespace {
PromptHandlers installed = {};
}

void InstallPromptHandlers(const PromptHandlers* handlers) {
  installed = handlers ? *handlers : PromptHandlers{};
}

const PromptHandlers& CurrentPromptHandlers() { return installed; }
