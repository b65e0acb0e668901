/*
 * Tests background work started through a JobOwner, which keeps the threads, while the returned
 * Job receives the single message and can ask its body to stop. Asking and joining are separate
 * steps: a Job that is reset or replaced only asks, whereas destroying the owner also waits. The
 * tests therefore poll shared atomic flags or the owner's counts wherever nothing has joined the
 * thread yet. The last test covers the third way out, handing threads to another owner.
 */
#include "base/jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace kavlon {
namespace {

using namespace std::chrono_literals;

// Waits (in a test only) until the job's message arrives.
template <typename M>
RecvResult<M> wait_for(Job<M>& job) {
  // Gives up after 2000 polls of 5 ms, about 10 seconds. An Empty result keeps the loop going,
  // while Disconnected is final and returned at once.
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
    // Set only after the loop, so a true flag proves that the body saw the stop request. The
    // lambda shares ownership of the flag, which stays valid however long the thread runs.
    ended->store(true);
    return 0;
  };
}

TEST(Jobs, EachJobSendsItsOneMessage) {
  JobOwner owner;
  // The captured unique_ptr makes this body move-only, so start must not need to copy it.
  auto value = owner.start("test job", [n = std::make_unique<int>(41)] { return *n + 1; });
  // A body that already returns a Result has it passed on as it is, without the "unexpected error:
  // " prefix that escaped exceptions get.
  auto passed = owner.start("test job", []() -> Result<std::string> { return make_error("zip lookup failed: not found"); });
  auto error = owner.start("test job", []() -> Result<int> { throw std::runtime_error("boom"); });
  // The unreachable return gives this lambda an int result. Without it the body would return void,
  // which is the separate case that follows.
  auto unknown = owner.start("test job", [] {
    throw 17;
    return 0;
  });
  auto void_job = owner.start("test job", [] { throw std::logic_error("bad"); });
  auto with_token = owner.start("test job", [](std::stop_token stop) { return stop.stop_requested(); });

  auto v = wait_for(value);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->value(), 42);
  EXPECT_EQ(wait_for(value).error(), RecvError::Disconnected);
  auto p = wait_for(passed);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->error(), "zip lookup failed: not found");
  auto e = wait_for(error);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->error(), "unexpected error: boom");
  auto u = wait_for(unknown);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->error(), "unexpected error: unknown exception");
  auto d = wait_for(void_job);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->error(), "unexpected error: bad");
  auto t = wait_for(with_token);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->value());
}

TEST(Jobs, ATaskSurvivesAThrowingBody) {
  JobOwner owner;
  ASSERT_TRUE(owner.start_task("thrower", [] { throw std::runtime_error("escaped"); }));
  // Waits until the throwing body is over, so the job started next also shows that the owner still
  // accepts work after stop_and_join.
  owner.stop_and_join();
  auto job = owner.start("test job", [] { return 5; });
  auto msg = wait_for(job);
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->value(), 5);
}

TEST(Jobs, AMovedFromJobIsInactive) {
  JobOwner owner;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  auto job = owner.start("test job", until_stopped(ended));
  Job<Result<int>> constructed(std::move(job));
  EXPECT_FALSE(job.active());
  EXPECT_EQ(job.try_recv().error(), RecvError::Disconnected);
  EXPECT_TRUE(constructed.active());

  Job<Result<int>> assigned;
  assigned = std::move(constructed);
  EXPECT_FALSE(constructed.active());
  EXPECT_EQ(constructed.try_recv().error(), RecvError::Disconnected);
  // Empty rather than Disconnected: the channel came along through both moves and the body is
  // still running.
  EXPECT_EQ(assigned.try_recv().error(), RecvError::Empty);
  // Only the Job that holds it now can stop it.
  job.reset();
  constructed.reset();
  EXPECT_FALSE(ended->load());
  assigned.reset();
  // reset only asks the body to stop and does not wait for it, hence the polling.
  for (int i = 0; i < 2000 && !ended->load(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(ended->load());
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
  // Read without polling, because the owner's destructor must have joined both threads by the end
  // of the block.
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
  // The replaced body returns 0, so a 7 shows that the message came from the new job and not from
  // the old one.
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
  // A message can arrive shortly before its thread counts as ended, and reap joins only ended
  // threads. Waiting for running() to reach 0 first keeps the check on threads() from racing.
  for (int i = 0; i < 2000 && owner.running() > 0; ++i) std::this_thread::sleep_for(5ms);
  owner.reap();
  EXPECT_EQ(owner.threads(), 0u);
}

// An owner dropped on the frame loop hands its jobs over instead of waiting for them: a job
// may take a while to end after it is asked to stop (a call that looks at its token seldom).
TEST(Jobs, HandedOverJobsAreStoppedAndJoinedByTheHeirWithoutWaiting) {
  // Declared before the inner block so that it outlives the owner whose threads it takes over.
  JobOwner heir;
  std::promise<void> wound_down;
  std::shared_future<void> gate = wound_down.get_future().share();
  auto asked = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    JobOwner owner;
    // Winds down in two steps: it records the stop request, then lingers until the gate opens.
    // Both waits are bounded, at about 10 and 20 seconds, so a failing test cannot hang in a join.
    auto slow = owner.start("test job", [gate, asked, ended](std::stop_token stop) {
      for (int i = 0; i < 10000 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(1ms);
      asked->store(stop.stop_requested());
      gate.wait_for(20s);
      ended->store(true);
      return 0;
    });
    auto quick = owner.start("test job", [] { return 1; });
    ASSERT_TRUE(wait_for(quick));
    // Lets the quick thread end first, so the hand-over meets exactly one ended and one running
    // job.
    for (int i = 0; i < 2000 && owner.running() > 1; ++i) std::this_thread::sleep_for(5ms);
    owner.hand_over_to(heir);
    EXPECT_EQ(owner.threads(), 0u);
    EXPECT_EQ(heir.threads(), 1u);  // the ended one was joined, not handed on
  }
  EXPECT_FALSE(ended->load());  // the owner went without waiting
  for (int i = 0; i < 2000 && !asked->load(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(asked->load());
  heir.reap();
  EXPECT_EQ(heir.threads(), 1u);  // still winding down: reap never waits
  wound_down.set_value();
  for (int i = 0; i < 2000 && heir.running() > 0; ++i) std::this_thread::sleep_for(5ms);
  heir.reap();
  EXPECT_EQ(heir.threads(), 0u);
  EXPECT_TRUE(ended->load());
}

}  // namespace
}  // namespace kavlon
