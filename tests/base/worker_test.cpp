/*
 * Checks background jobs by what arrives on their channel. start_job delivers a job's value or
 * failure as one Result message, after which the channel disconnects; start_worker runs a body
 * that sends for itself through a Sender it owns. In both, an exception must stay inside the
 * worker.
 */
#include "base/worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace kavlon {
namespace {

using namespace std::chrono_literals;

template <typename T>
RecvResult<T> wait_for_message(Receiver<T>& rx) {
  // The limit turns a hung job into a failed test; a normal message returns at once.
  return rx.recv_timeout(10s);
}

TEST(Worker, JobSendsItsValueOnceThenDisconnects) {
  // The unique_ptr makes the job move-only, so start_job must not need to copy it.
  auto rx = start_job("test job", [n = std::make_unique<int>(20)] { return *n + 1; });
  auto msg = wait_for_message(rx);
  ASSERT_TRUE(msg);
  ASSERT_TRUE(msg->ok());
  EXPECT_EQ(msg->value(), 21);
  // Disconnected, rather than a timeout, shows that the sender is gone after the one message.
  EXPECT_EQ(wait_for_message(rx).error(), RecvError::Disconnected);
}

TEST(Worker, JobResultErrorIsPassedThrough) {
  // A job that returns a Result is not wrapped twice: its own error becomes the message's error,
  // without the "unexpected error" prefix given to exceptions.
  auto rx = start_job("test job", []() -> Result<std::string> {
    return make_error("zip lookup failed: not found");
  });
  auto msg = wait_for_message(rx);
  ASSERT_TRUE(msg);
  ASSERT_FALSE(msg->ok());
  EXPECT_EQ(msg->error(), "zip lookup failed: not found");
}

TEST(Worker, ExceptionsBecomeOneErrorMessage) {
  auto std_ex = start_job("test job", []() -> Result<int> { throw std::runtime_error("boom"); });
  auto any = start_job("test job", [] {
    throw 17;
    // Never reached; it gives the lambda the return type int.
    return 0;
  });
  auto void_job = start_job("test job", [] { throw std::logic_error("bad"); });

  auto a = wait_for_message(std_ex);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->error(), "unexpected error: boom");
  auto b = wait_for_message(any);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->error(), "unexpected error: unknown exception");
  auto c = wait_for_message(void_job);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->error(), "unexpected error: bad");
}

TEST(Worker, StartWorkerSurvivesAThrowingBody) {
  auto [tx, rx] = make_channel<int>();
  // The thrower's channel disconnects when its body is destroyed, after the failure was
  // logged: waiting for that keeps its log line from racing the test's exit.
  auto [thrower_tx, thrower_rx] = make_channel<int>();
  // The body never uses t. It holds the sender only so that the channel closes with the body.
  ASSERT_TRUE(start_worker("thrower", [t = std::move(thrower_tx)] { throw std::runtime_error("escaped"); }));
  ASSERT_TRUE(start_worker("sender", [tx = std::move(tx)]() mutable {
    tx.try_send(5);
    throw std::runtime_error("after sending");
  }));
  auto msg = wait_for_message(rx);
  ASSERT_TRUE(msg);
  // The value sent before the throw still arrives; the failure only ends the channel after it.
  EXPECT_EQ(*msg, 5);
  EXPECT_EQ(wait_for_message(rx).error(), RecvError::Disconnected);
  EXPECT_EQ(wait_for_message(thrower_rx).error(), RecvError::Disconnected);
}

}  // namespace
}  // namespace kavlon
