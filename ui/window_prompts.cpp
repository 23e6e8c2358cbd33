// The window's answers to the core's questions, and its wait for a job.
#include "ui/window_prompts.h"

#include <windows.h>

#include "app/app_state.h"
#include "jobs/background_job.h"
#include "platform/prompts.h"
#include "ui/file_exists_dialog.h"
#include "ui/message_box.h"
#include "ui/progress_window.h"

namespace {

// The questions come from the install worker's thread as well as from the
// window's own; either way the main window owns them and stays disabled
// meanwhile. During start-up it is already set (WM_INITDIALOG).
HWND Owner() { return static_cast<HWND>(app.mainWindow); }

int KeepOrReplace(void*, const char* path) { return AskFileExists(Owner(), path); }

bool YesNo(void*, const char* text, const char* caption) { return AskYesNoBox(Owner(), text, caption); }

bool YesNoDefaultNo(void*, const char* text, const char* caption) {
  return AskYesNoBox(Owner(), text, caption, true);
}

void Message(void*, const char* text, const char* caption) { ShowMessageBox(Owner(), text, caption); }

}  // namespace

void InstallWindowPrompts() {
  PromptHandlers handlers;
  handlers.keepOrReplace = KeepOrReplace;
  handlers.yesNo = YesNo;
  handlers.yesNoDefaultNo = YesNoDefaultNo;
  handlers.message = Message;
  InstallPromptHandlers(&handlers);
  InstallJobWait(WaitInProgressWindow);
}
