// The Keep/Replace question: the installed handler when there is one,
// otherwise the "File Already Exists" dialog, raised from the install
// worker's own thread and owned by the main window.
#include <windows.h>

#include "app/app_state.h"
#include "platform/prompts.h"
#include "registry/file_exists_dialog_ids.h"
#include "registry/keep_replace_prompt.h"

INT_PTR CALLBACK FileExistsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

int PutKeepOrReplaceQuestion(const char* targetPath) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  if (handlers.keepOrReplace) return handlers.keepOrReplace(handlers.context, targetPath);
  INT_PTR answer = DialogBoxParamA(static_cast<HINSTANCE>(app.instance), MAKEINTRESOURCEA(IDD_FILE_EXISTS),
                                   static_cast<HWND>(app.mainWindow), FileExistsDialogProc,
                                   reinterpret_cast<LPARAM>(targetPath));
  // -1 means the dialog could not be shown at all: nobody answered, so the
  // existing file is kept rather than replaced unasked.
  if (answer < kKeepFile || answer > kReplaceAllFiles) return kKeepFile;
  return static_cast<int>(answer);
}
