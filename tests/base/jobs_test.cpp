#include "base/jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace kavlon {
namespace {

using namespace std::chrono_literals;

// Waits (in a test only) until the job's message arrives.
template <typename M>
RecvResult<M> wait_for(Job<M>& job) {
  for (int i = 0; i < 2000; ++i) {
    auto msg = job.try_recv();
    if (msg || msg.error() == RecvError::Disconnected) return msg;
    std::this_thread::sleep_for(5ms);
  }
  return RecvError::Timeout;
}

// A body that runs until it is asked to stop, then notes that it ended.
auto until_stopped(std::shared_ptr<std::atomic<bool>> ended) {
  return [ended](std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    ended->store(true);
    return 0;
  };
}

TEST(Jobs, MessagesArriveAsFromStartJob) {
  JobOwner owner;
  auto value = owner.start("test job", [] { return 41 + 1; });
  auto error = owner.start("test job", []() -> Result<int> { throw std::runtime_error("boom"); });
  auto with_token = owner.start("test job", [](std::stop_token stop) { return stop.stop_requested(); });

  auto v = wait_for(value);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->value(), 42);
  auto e = wait_for(error);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->error(), "unexpected error: boom");
  auto t = wait_for(with_token);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->value());
}

TEST(Jobs, DestroyingTheOwnerStopsAndJoinsEveryJob) {
  auto first = std::make_shared<std::atomic<bool>>(false);
  auto second = std::make_shared<std::atomic<bool>>(false);
  {
    JobOwner owner;
    auto a = owner.start("test job", until_stopped(first));
    (void)owner.start_task("test task", [second](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
      second->store(true);
    });
    EXPECT_EQ(owner.running(), 2u);
    // `a` outlives nothing here: the owner's destructor alone must end both bodies.
    a = Job<Result<int>>();
  }
  EXPECT_TRUE(first->load());
  EXPECT_TRUE(second->load());
}

TEST(Jobs, ReplacingOrResettingAJobAsksItToStop) {
  JobOwner owner;
  auto replaced = std::make_shared<std::atomic<bool>>(false);
  auto reset = std::make_shared<std::atomic<bool>>(false);
  auto job = owner.start("test job", until_stopped(replaced));
  auto other = owner.start("test job", until_stopped(reset));
  job = owner.start("test job", [] { return 7; });
  other.reset();
  EXPECT_FALSE(other.active());
  EXPECT_EQ(other.try_recv().error(), RecvError::Disconnected);
  auto msg = wait_for(job);
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->value(), 7);
  for (int i = 0; i < 2000 && owner.running() > 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(replaced->load());
  EXPECT_TRUE(reset->load());
}

TEST(Jobs, FinishedThreadsAreJoinedByReap) {
  JobOwner owner;
  for (int i = 0; i < 5; ++i) {
    auto job = owner.start("test job", [] { return 1; });
    (void)wait_for(job);
  }
  for (int i = 0; i < 2000 && owner.running() > 0; ++i) std::this_thread::sleep_for(5ms);
  owner.reap();
  EXPECT_EQ(owner.threads(), 0u);
}

}  // namespace
}  // namespace kavlon
