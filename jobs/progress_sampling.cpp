// The window-less wait: wait on the worker's done for at most 250 ms at a
// time, hand a sample to the installed progress handler after each wait
// (at least four a second, as the window's timer), and return as soon as
// the worker has finished rather than at the next tick of a clock.
#include "jobs/progress_sampling.h"

#include "platform/prompts.h"

void SampleUntilDone(ProgressState& progress, const char* title) {
  const PromptHandlers& handlers = CurrentPromptHandlers();
  for (;;) {
    // Done is seen (acquired) before percent is read, so the last sample
    // shows the worker's last percent.
    bool finished = WaitForDone(progress, 250);
    int percent = LoadPercent(progress);
    if (handlers.progress) handlers.progress(handlers.context, title, percent, finished);
    if (finished) return;
  }
}
