// How soon the wait of a background job ends once its worker has: a job
// whose worker ends at once, beside the least such a hand-over can cost
// (start a thread, wait on a condition variable it signals). A wait that
// slept to its next progress sample would show 250 ms here.
//
//   job_bench [ROUNDS]    ROUNDS defaults to 2000
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "jobs/background_job.h"
#include "platform/threads.h"

namespace {

void EndAtOnce(void* progress) { MarkDone(*static_cast<ProgressState*>(progress)); }

struct HandOver {
  std::mutex mutex;
  std::condition_variable signalled;
  bool done = false;
};

void Signal(void* argument) {
  HandOver* handOver = static_cast<HandOver*>(argument);
  std::lock_guard<std::mutex> lock(handOver->mutex);
  handOver->done = true;
  handOver->signalled.notify_all();
}

bool PlainHandOver() {
  HandOver handOver;
  if (!StartWorkerThread(Signal, &handOver)) return false;
  std::unique_lock<std::mutex> lock(handOver.mutex);
  handOver.signalled.wait(lock, [&handOver] { return handOver.done; });
  return true;
}

// Microseconds of each round, sorted.
template <typename Round>
std::vector<double> Times(int rounds, Round round) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!round()) {
      fprintf(stderr, "job_bench: no thread could be started\n");
      exit(1);
    }
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 2000;
  if (rounds < 1) rounds = 1;
  std::vector<double> job = Times(rounds, [] {
    ProgressState progress;
    RunBackgroundJob(progress, EndAtOnce, &progress, "job_bench");
    return IsDone(progress);
  });
  std::vector<double> plain = Times(rounds, PlainHandOver);
  auto at = [rounds](const std::vector<double>& times, double share) {
    return times[static_cast<size_t>(share * (rounds - 1))];
  };
  printf("a job that ends at once, %d rounds (median, 99th percentile, slowest):\n", rounds);
  printf("  RunBackgroundJob   %8.1f us %8.1f us %8.1f us\n", at(job, 0.5), at(job, 0.99), job.back());
  printf("  thread + condition %8.1f us %8.1f us %8.1f us   ratio of medians %5.2f\n", at(plain, 0.5),
         at(plain, 0.99), plain.back(), at(job, 0.5) / at(plain, 0.5));
  return 0;
}
