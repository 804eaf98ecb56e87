// The workers that run requests' jobs: a job never waits for another to finish (one that waits
// on a later job still sees it run), and a worker that finished takes the next job itself.
#include "app/src/work/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, AJobWaitingOnALaterOneSeesItRun) {
  // The promises are the jobs' own: a job may still hold one as the test goes on.
  auto later_ran = std::make_shared<std::promise<void>>();
  auto first_saw = std::make_shared<std::promise<bool>>();
  auto seen = first_saw->get_future();
  app::run_on_worker([ran = later_ran->get_future().share(), first_saw] {
    first_saw->set_value(ran.wait_for(10s) == std::future_status::ready);
  });
  app::run_on_worker([later_ran] { later_ran->set_value(); });
  ASSERT_EQ(seen.wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(seen.get());
}

TEST(WorkerPool, AWorkerThatFinishedTakesTheNextJob) {
  // How many jobs the thread running this one ran, this one counted.
  auto jobs_on_its_thread = [] {
    auto count = std::make_shared<std::promise<int>>();
    auto got = count->get_future();
    app::run_on_worker([count] {
      thread_local int jobs = 0;
      count->set_value(++jobs);
    });
    if (got.wait_for(10s) != std::future_status::ready) {
      ADD_FAILURE() << "the job did not run";
      return 0;
    }
    return got.get();
  };
  jobs_on_its_thread();
  // A worker counts itself idle a moment after its job's result is out; each job waits that
  // long. A thread made for each job would have run one alone.
  int most = 0;
  for (int job = 0; job < 10; ++job) {
    std::this_thread::sleep_for(10ms);
    most = std::max(most, jobs_on_its_thread());
  }
  EXPECT_GT(most, 1);
}

}  // namespace
