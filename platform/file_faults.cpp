// The counter behind the file operations' test seam. One command at a time
// is counted; the counter is atomic because an install places from one
// thread while others read ahead.
#include "platform/file_faults.h"

#include <atomic>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> counted{0};
std::atomic<bool> failed{false};
long failAtNumber = 0;
bool failEveryLater = false;

}  // namespace

void StartCountingFileOperations(long failAt, bool failAll) {
  failAtNumber = failAt;
  failEveryLater = failAll;
  counted = 0;
  failed = false;
  counting = true;
}

void StopCountingFileOperations() { counting = false; }

long FileOperationsCounted() { return counted; }

bool FileOperationFailed() { return failed; }

bool FileOperationFails(FileOperation) {
  if (!counting.load(std::memory_order_relaxed)) return false;
  long number = ++counted;
  if (failAtNumber <= 0) return false;
  bool fails = number == failAtNumber || (failEveryLater && number > failAtNumber);
  if (fails) failed = true;
  return fails;
}
