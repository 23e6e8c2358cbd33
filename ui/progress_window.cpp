// The progress window: template 113, one bar, a 250 ms timer. It has no
// button and no close box; it ends only when the worker has set done.
#include <windows.h>
#include <commctrl.h>

#include "app/app_state.h"
#include "jobs/background_job.h"
#include "ui/progress_dialog_ids.h"
#include "jobs/progress_sampling.h"
#include "platform/prompts.h"

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowTextA(dialog, reinterpret_cast<const char*>(lParam));
      SetTimer(dialog, 1, 250, nullptr);
      return TRUE;
    case WM_TIMER:
      // The bar first, so the last tick still shows the latest percent.
      SendDlgItemMessageA(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, LoadPercent(app.progress), 0);
      if (IsDone(app.progress)) {
        KillTimer(dialog, 1);
        EndDialog(dialog, 1);
      }
      return TRUE;
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}

void WaitInProgressWindow(const char* title) {
  if (CurrentPromptHandlers().progress) {
    SampleUntilDone(title);
    return;
  }
  INT_PTR result = DialogBoxParamA(static_cast<HINSTANCE>(app.instance), MAKEINTRESOURCEA(IDD_PROGRESS),
                                   static_cast<HWND>(app.mainWindow), ProgressDialogProc,
                                   reinterpret_cast<LPARAM>(title));
  // Without its window (no template in this executable, no desktop) the
  // job still has to be waited for before its data may be released.
  if (result == -1 || result == 0) SampleUntilDone(title);
}
