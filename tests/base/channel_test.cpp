/*
 * Exercises the sender and receiver ends of a channel, first on one thread and then across
 * several. The single-threaded tests fix the order of values, the fullness of a bounded queue and
 * what each end reports once the other is gone. The threaded ones check that a waiting receiver is
 * woken and that blocking sends neither lose nor repeat a value.
 */
#include "base/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kavlon {
namespace {

using namespace std::chrono_literals;

TEST(Channel, UnboundedKeepsOrderAndNeverFills) {
  auto [tx, rx] = make_channel<int>();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(tx.try_send(i), SendStatus::Sent);
  for (int i = 0; i < 1000; ++i) {
    auto v = rx.try_recv();
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, i);
  }
  auto empty = rx.try_recv();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), RecvError::Empty);
}

TEST(Channel, BoundedReportsFullUntilRoomIsMade) {
  auto [tx, rx] = make_bounded_channel<std::string>(2);
  EXPECT_EQ(tx.try_send("a"), SendStatus::Sent);
  EXPECT_EQ(tx.try_send("b"), SendStatus::Sent);
  EXPECT_EQ(tx.try_send("c"), SendStatus::Full);
  EXPECT_EQ(*rx.try_recv(), "a");
  EXPECT_EQ(tx.try_send("d"), SendStatus::Sent);
  EXPECT_EQ(*rx.try_recv(), "b");
  EXPECT_EQ(*rx.try_recv(), "d");  // "c" was dropped
}

TEST(Channel, DroppingEverySenderDisconnectsAfterTheQueueDrains) {
  auto [tx, rx] = make_channel<int>();
  {
    Sender<int> copy = tx;
    copy.try_send(1);
    // After this move the live senders are `copy` and `gone`, and both end with the block. The two
    // queued values must still come out before any receive reports Disconnected.
    auto gone = std::move(tx);
    gone.try_send(2);
  }
  EXPECT_EQ(*rx.try_recv(), 1);
  EXPECT_EQ(*rx.recv_timeout(1s), 2);
  EXPECT_EQ(rx.try_recv().error(), RecvError::Disconnected);
  EXPECT_EQ(rx.recv_timeout(10ms).error(), RecvError::Disconnected);
  EXPECT_EQ(rx.recv().error(), RecvError::Disconnected);
}

TEST(Channel, OneLiveSenderKeepsTheChannelConnected) {
  auto [tx, rx] = make_channel<int>();
  { Sender<int> copy = tx; }
  EXPECT_EQ(rx.try_recv().error(), RecvError::Empty);
}

TEST(Channel, DroppingTheReceiverClosesAndFreesQueuedValues) {
  auto [tx, rx] = make_bounded_channel<std::shared_ptr<int>>(4);
  auto payload = std::make_shared<int>(7);
  ASSERT_EQ(tx.try_send(payload), SendStatus::Sent);
  EXPECT_FALSE(tx.closed());
  { auto gone = std::move(rx); }
  EXPECT_TRUE(tx.closed());
  // The sender is still alive here, so a count of 1 shows that the queued copy was released when
  // the receiver went, not when the whole channel did.
  EXPECT_EQ(payload.use_count(), 1);
  EXPECT_EQ(tx.try_send(payload), SendStatus::Closed);
  EXPECT_EQ(tx.send(payload), SendStatus::Closed);
}

TEST(Channel, RecvTimeoutWaitsAboutTheGivenTime) {
  auto [tx, rx] = make_channel<int>();
  const auto start = std::chrono::steady_clock::now();
  auto r = rx.recv_timeout(50ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), RecvError::Timeout);
  EXPECT_GE(waited, 50ms);
  // The upper bound is loose so that a busy machine does not fail the test.
  EXPECT_LT(waited, 5s);
}

TEST(Channel, RecvTimeoutWakesForAValueFromAnotherThread) {
  auto [tx, rx] = make_channel<int>();
  std::thread t([tx = std::move(tx)]() mutable {
    std::this_thread::sleep_for(20ms);
    tx.try_send(42);
  });
  auto r = rx.recv_timeout(10s);
  t.join();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, 42);
}

TEST(Channel, BlockingSendWaitsForRoomAndEveryValueArrivesOnce) {
  auto [tx, rx] = make_bounded_channel<int>(3);
  constexpr int kPerThread = 2000;
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([tx, p]() mutable {
      // Each producer sends its own range, so the values never overlap: p = 2, i = 5 sends 4005.
      // Together they cover 0 to 7999, the indexes of `seen`.
      for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(tx.send(p * kPerThread + i), SendStatus::Sent);
    });
  }
  // While this sender lived, the receive loop below would never see Disconnected and would hang
  // after the last value.
  tx = make_bounded_channel<int>(1).first;  // drop the original sender
  std::vector<int> seen(4 * kPerThread, 0);
  while (true) {
    auto r = rx.recv();
    if (!r) {
      EXPECT_EQ(r.error(), RecvError::Disconnected);
      break;
    }
    ++seen[*r];
  }
  // Joining has to come after the drain: with room for only 3 values, producers would block in
  // send and the join would never return.
  for (auto& t : producers) t.join();
  for (int count : seen) ASSERT_EQ(count, 1);
}

}  // namespace
}  // namespace kavlon
