// Tests of the background job: the wait for its worker and its progress samples.
#include "jobs/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "platform/prompts.h"
#include "platform/threads.h"
#include "support/scratch_folder.h"

namespace {

struct Sample {
  std::string title;
  int percent;
  bool done;
};

// The samples the progress handler was given on the waiting thread, which
// a worker on its own thread may be waiting for.
struct SeenSamples {
  std::mutex mutex;
  std::condition_variable added;
  std::vector<Sample> samples;
};
SeenSamples seen;

void Record(void*, const char* title, int percent, bool done) {
  std::lock_guard<std::mutex> lock(seen.mutex);
  seen.samples.push_back({title, percent, done});
  seen.added.notify_all();
}

std::vector<Sample> Samples() {
  std::lock_guard<std::mutex> lock(seen.mutex);
  return seen.samples;
}

void ClearSamples() {
  std::lock_guard<std::mutex> lock(seen.mutex);
  seen.samples.clear();
}

// Far beyond the 250 ms between two samples: a sample that has not come by
// then is not coming.
const std::chrono::seconds kSampleDeadline(10);

// Waits until the newest sample shows `percent`; false at the deadline.
bool WaitForSampleShowing(int percent) {
  std::unique_lock<std::mutex> lock(seen.mutex);
  return seen.added.wait_for(lock, kSampleDeadline,
                             [percent] { return !seen.samples.empty() && seen.samples.back().percent == percent; });
}

// A worker that raises percent `steps` times, each time waiting until the
// progress handler has shown the new value, and last of all marks its job
// finished in the job's own data and sets done.
// Jobs that share one ProgressState (a job run again) point at the same.
ProgressState sharedProgress;

struct SteppedJob {
  ProgressState* progress = &sharedProgress;
  int steps = 0;
  std::thread::id ranOn;
  bool missedSample = false;  // a step's sample did not come in time
  bool finished = false;      // seen by the caller through done alone
  // Set just before done: after it the worker no longer touches the job.
  std::atomic<bool> ended{false};
};

void SteppedWorker(void* argument) {
  SteppedJob* job = static_cast<SteppedJob*>(argument);
  ProgressState& progress = *job->progress;
  job->ranOn = std::this_thread::get_id();
  for (int i = 1; i <= job->steps && !job->missedSample; ++i) {
    int percent = i * 100 / (job->steps + 1);
    SetPercent(progress, percent);
    job->missedSample = !WaitForSampleShowing(percent);
  }
  SetPercent(progress, 99);
  job->finished = true;
  job->ended.store(true, std::memory_order_release);
  MarkDone(progress);
}

bool NoThread(ThreadEntry, void*) { return false; }

class BackgroundJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ClearSamples();
    PromptHandlers handlers = {nullptr, nullptr, nullptr, Record, nullptr};
    InstallPromptHandlers(&handlers);
  }
  void TearDown() override { ResetAppState(); }

  // Runs the job to its end. A wait that ends before the worker has is a
  // failure; the worker is then waited for here, so that it never
  // outlives its job.
  static void Run(SteppedJob& job, const char* title) {
    RunBackgroundJob(*job.progress, SteppedWorker, &job, title);
    if (job.ended.load(std::memory_order_relaxed)) return;
    ADD_FAILURE() << "the wait for \"" << title << "\" ended before its worker did";
    auto deadline = std::chrono::steady_clock::now() + 2 * kSampleDeadline;
    while (!job.ended.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
      SleepMilliseconds(1);
    }
  }
};

TEST_F(BackgroundJob, WaitsForTheWorkerAndSamplesItsProgress) {
  SteppedJob job;
  job.steps = 3;
  Run(job, "Scanning Slow.esp");
  EXPECT_FALSE(job.missedSample) << "a step's percent was not sampled within " << kSampleDeadline.count() << " s";
  // Everything the worker did is seen once the call returns.
  EXPECT_TRUE(job.finished);
  EXPECT_NE(job.ranOn, std::this_thread::get_id());
  std::vector<Sample> samples = Samples();
  ASSERT_FALSE(samples.empty());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].title, "Scanning Slow.esp");
    EXPECT_EQ(samples[i].done, i + 1 == samples.size());
    if (i) {
      EXPECT_LE(samples[i - 1].percent, samples[i].percent);
    }
  }
  // The last sample shows the worker's last percent.
  EXPECT_EQ(samples.back().percent, 99);
}

TEST_F(BackgroundJob, AWorkerWithoutAThreadRunsInline) {
  SteppedJob job;
  RunBackgroundJobWith(NoThread, *job.progress, SteppedWorker, &job, "Installing Inline.zip");
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.ranOn, std::this_thread::get_id());
  std::vector<Sample> samples = Samples();
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_TRUE(samples[0].done);
  EXPECT_EQ(samples[0].percent, 99);
}

// A job that ends at once is sampled once, done: the wait took no sample
// of it before its worker had finished. (How soon the wait ends is
// bench/job_bench's figure.)
TEST_F(BackgroundJob, AJobThatEndsAtOnceIsSampledOnceDone) {
  for (int i = 0; i < 4; ++i) {
    SteppedJob job;
    Run(job, "quick");
    EXPECT_TRUE(job.finished);
  }
  std::vector<Sample> samples = Samples();
  ASSERT_EQ(samples.size(), 4u);
  for (const Sample& sample : samples) {
    EXPECT_TRUE(sample.done);
    EXPECT_EQ(sample.percent, 99);
  }
}

TEST_F(BackgroundJob, ASecondJobStartsFromZero) {
  SteppedJob first;
  Run(first, "first");
  ASSERT_TRUE(IsDone(sharedProgress));
  // The done the first job left in the progress both share must not end
  // the second one's wait:
  // its worker waits for samples of its steps, which such a wait would
  // never take.
  SteppedJob second;
  second.steps = 2;
  ClearSamples();
  Run(second, "second");
  EXPECT_FALSE(second.missedSample);
  EXPECT_TRUE(second.finished);
  std::vector<Sample> samples = Samples();
  ASSERT_GE(samples.size(), 3u);
  EXPECT_TRUE(samples.back().done);
  for (size_t i = 0; i + 1 < samples.size(); ++i) {
    EXPECT_FALSE(samples[i].done);
    EXPECT_LT(samples[i].percent, 99);
  }
}

}  // namespace
