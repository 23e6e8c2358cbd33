// The progress window: template 113, one bar, a 250 ms timer. It has no
// button and no close box; it ends only when the worker has set done.
#include "ui/progress_window.h"

#include <windows.h>
#include <commctrl.h>

#include "app/app_state.h"
#include "jobs/progress_sampling.h"
#include "ui/progress_dialog_ids.h"

namespace {

struct ProgressWindow {
  ProgressState* progress;
  const char* title;
};

const UINT_PTR kTimer = 1;

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      ProgressWindow* window = reinterpret_cast<ProgressWindow*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetWindowTextA(dialog, window->title);
      SetTimer(dialog, kTimer, 250, nullptr);
      return TRUE;
    }
    case WM_TIMER: {
      ProgressState& progress = *reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(dialog, DWLP_USER))->progress;
      // The bar first, so the last tick still shows the latest percent.
      SendDlgItemMessageA(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, LoadPercent(progress), 0);
      if (IsDone(progress)) {
        KillTimer(dialog, kTimer);
        EndDialog(dialog, 1);
      }
      return TRUE;
    }
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}

}  // namespace

void WaitInProgressWindow(ProgressState& progress, const char* title) {
  ProgressWindow window = {&progress, title};
  INT_PTR result = DialogBoxParamA(static_cast<HINSTANCE>(app.instance), MAKEINTRESOURCEA(IDD_PROGRESS),
                                   static_cast<HWND>(app.mainWindow), ProgressDialogProc,
                                   reinterpret_cast<LPARAM>(&window));
  if (result == -1 || result == 0) SampleUntilDone(progress, title);
}
