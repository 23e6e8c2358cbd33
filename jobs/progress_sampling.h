// The progress wait without a window.
#pragma once

#include "jobs/progress_state.h"

// Waits until the job's done is 1, sampling its progress at least every
// 250 ms and once more at the end.
void SampleUntilDone(ProgressState& progress, const char* title);
