// The window-less wait: sample percent and done every 250 ms, as the
// progress window's timer does, and hand each sample to the installed
// progress handler.
#include "jobs/progress_sampling.h"

#include "app/app_state.h"
#include "platform/prompts.h"
#include "platform/threads.h"

void SampleUntilDone(const char* title) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  for (;;) {
    SleepMilliseconds(250);
    // Read percent before done, as the window sets its bar before it looks
    // at done: the last sample shows the latest percent.
    int percent = LoadPercent(app.progress);
    bool finished = IsDone(app.progress);
    if (handlers.progress) handlers.progress(handlers.context, title, percent, finished);
    if (finished) return;
  }
}
