// The worker thread and sleeping, on the Windows runtime's threads.
#include <windows.h>
#include <process.h>

#include "platform/threads.h"

// Starts threads through the C runtime, sleeps, and counts processors as the set bits of the
// process affinity mask.
bool StartWorkerThread(ThreadEntry entry, void* argument) {
  // _beginthread's thread ends with _endthread when entry returns.
  return _beginthread(entry, 0, argument) != static_cast<uintptr_t>(-1);
}

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

unsigned UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  unsigned count = 0;
  for (; process; process &= process - 1) ++count;
  return count > 0 ? count : 1;
}
