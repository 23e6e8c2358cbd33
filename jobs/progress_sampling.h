// The progress wait without a window.
#pragma once

// Waits, sampling every 250 ms, until the job's done is 1.
void SampleUntilDone(const char* title);
