// The start of a plugin or master scan, on the user-interface thread.
#pragma once

#include "datafiles/workspace.h"
#include "platform/threads.h"

// The file opened for its pass, the entry `entryName` added to the
// workspace's registry and made current, `recordedName` offered to it and
// the file's size counted whether or not that was accepted, then the job
// run under `title`. False, with nothing changed, when the file cannot be
// opened or the entry name is taken, and when a read failed during the
// pass (the worker sets readFailed): the entry is dropped again, as for a
// file that cannot be read.
bool RunScanJob(const Workspace& workspace, const char* path, const char* entryName, const char* recordedName,
                const char* title, ThreadEntry worker);
