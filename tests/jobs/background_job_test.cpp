// Tests of the background job: the wait for its worker and its progress samples.
#include "jobs/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

std::vector<Sample> samples;

void Record(void*, const char* title, int percent, bool done) { samples.push_back({title, percent, done}); }

class BackgroundJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    samples.clear();
    PromptHandlers handlers = {nullptr, nullptr, nullptr, Record, nullptr};
    InstallPromptHandlers(&handlers);
  }
  void TearDown() override { ResetAppState(); }
};

// A worker that walks percent up slowly and, last of all, marks its job
// finished in the job's own data and sets done.
struct SlowJob {
  ProgressState progress;
  std::thread::id ranOn;
  bool finished = false;
  int steps = 0;
};

void SlowWorker(void* argument) {
  SlowJob* job = static_cast<SlowJob*>(argument);
  job->ranOn = std::this_thread::get_id();
  for (int i = 0; i < job->steps; ++i) {
    SetPercent(job->progress, i * 100 / job->steps);
    SleepMilliseconds(10);
  }
  SetPercent(job->progress, 99);
  job->finished = true;
  MarkDone(job->progress);
}

bool NoThread(ThreadEntry, void*) { return false; }

TEST_F(BackgroundJob, WaitsForTheWorkerAndSamplesItsProgress) {
  SlowJob job;
  job.steps = 60;
  RunBackgroundJob(job.progress, SlowWorker, &job, "Scanning Slow.esp");
  // Everything the worker did is seen once the call returns.
  EXPECT_TRUE(job.finished);
  EXPECT_NE(job.ranOn, std::this_thread::get_id());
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
  SlowJob job;
  job.steps = 3;
  RunBackgroundJobWith(NoThread, job.progress, SlowWorker, &job, "Installing Inline.zip");
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.ranOn, std::this_thread::get_id());
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_TRUE(samples[0].done);
  EXPECT_EQ(samples[0].percent, 99);
}

// Without a window the wait ends with the worker, not at a clock's tick:
// four jobs that end at once take far less than one 250 ms tick.
TEST_F(BackgroundJob, AJobThatEndsAtOnceIsNotWaitedFor) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i) {
    SlowJob job;
    RunBackgroundJob(job.progress, SlowWorker, &job, "quick");
    EXPECT_TRUE(job.finished);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  ASSERT_EQ(samples.size(), 4u);
  for (const Sample& sample : samples) {
    EXPECT_TRUE(sample.done);
    EXPECT_EQ(sample.percent, 99);
  }
}

TEST_F(BackgroundJob, ASecondJobStartsFromZero) {
  // One job's state run twice: the done left by the first run must not
  // end the second one's wait.
  SlowJob job;
  RunBackgroundJob(job.progress, SlowWorker, &job, "first");
  ASSERT_TRUE(IsDone(job.progress));
  SlowJob& second = job;
  second.finished = false;
  second.steps = 40;
  samples.clear();
  RunBackgroundJob(second.progress, SlowWorker, &second, "second");
  EXPECT_TRUE(second.finished);
  ASSERT_GE(samples.size(), 1u);
  EXPECT_TRUE(samples.back().done);
  for (size_t i = 0; i + 1 < samples.size(); ++i) {
    EXPECT_FALSE(samples[i].done);
    EXPECT_LT(samples[i].percent, 99);
  }
}

}  // namespace
