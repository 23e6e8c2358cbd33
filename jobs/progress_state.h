// How far the running background job has got. The worker writes both
// values; the progress window reads them on its timer, and the window-less
// wait sleeps on `doneChanged` so that it ends as soon as the worker does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct ProgressState {
  // 0 to 100. Whole 32-bit stores and loads; no ordering is needed.
  std::atomic<int32_t> percent{0};
  // 1 once the worker has finished. Stored with release so that everything
  // the worker changed is visible to the thread that loads 1 with acquire.
  std::atomic<int32_t> done{0};
  // Held while done becomes 1 and while a waiter tests it, so the wake-up
  // of MarkDone cannot fall between a waiter's test and its sleep.
  std::mutex doneMutex;
  std::condition_variable doneChanged;
};

static_assert(sizeof(std::atomic<int32_t>) == 4 && std::atomic<int32_t>::is_always_lock_free,
              "percent and done are each read and written as one whole 32-bit value");

inline void SetPercent(ProgressState& progress, int32_t value) {
  progress.percent.store(value, std::memory_order_relaxed);
}
inline int32_t LoadPercent(const ProgressState& progress) {
  return progress.percent.load(std::memory_order_relaxed);
}
inline void MarkDone(ProgressState& progress) {
  std::lock_guard<std::mutex> lock(progress.doneMutex);
  progress.done.store(1, std::memory_order_release);
  // Notified under the lock: the waiter cannot return (nor the process end
  // and destroy the condition variable) while this thread still uses it.
  progress.doneChanged.notify_all();
}
inline bool IsDone(const ProgressState& progress) {
  return progress.done.load(std::memory_order_acquire) == 1;
}
// Sleeps until done is 1 or `milliseconds` have passed; true when done.
inline bool WaitForDone(ProgressState& progress, unsigned milliseconds) {
  std::unique_lock<std::mutex> lock(progress.doneMutex);
  return progress.doneChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                       [&progress] { return IsDone(progress); });
}
