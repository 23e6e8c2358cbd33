// The progress window (template 113) a background job is waited in.
#pragma once

#include "jobs/progress_state.h"

// The modal progress window, owned by the main window, until the job is
// done. Without its window (no template, no desktop) the job is still
// waited for before its data may be released.
void WaitInProgressWindow(ProgressState& progress, const char* title);
