#pragma once
// A channel between threads: any number of Senders, one Receiver.
//
//   auto [tx, rx] = kavlon::make_channel<WeatherMessage>();       // unbounded
//   auto [tx, rx] = kavlon::make_bounded_channel<Frame>(queue_len); // at most queue_len waiting
//
// Dropping every Sender disconnects the Receiver: it still gets the values already queued, then
// Disconnected. Dropping the Receiver closes the channel: sends fail with Closed and values
// still queued are destroyed at once (they may hold large buffers).
// Every member may be called from any thread; one Sender or Receiver object must not be used
// by two threads at once (copy the Sender instead: each copy counts as a sender). A moved-from
// Sender or Receiver may only be destroyed or assigned to.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kavlon {

enum class SendStatus {
  Sent,
  Full,    // bounded channel at capacity (try_send only); the value is dropped
  Closed,  // the receiver is gone; the value is dropped
};

enum class RecvError {
  Empty,         // nothing queued now, senders still alive (try_recv)
  Timeout,       // nothing arrived within the wait (recv_timeout)
  Disconnected,  // nothing queued and every sender is gone: nothing will ever arrive
};

// A received value or the reason there is none.
template <typename T>
class RecvResult {
 public:
  RecvResult(T value) : value_(std::move(value)) {}
  RecvResult(RecvError error) : error_(error) {}

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  // Only with a value.
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Meaningful only without a value.
  RecvError error() const { return error_; }

 private:
  std::optional<T> value_;
  RecvError error_ = RecvError::Empty;
};

namespace detail {

template <typename T>
struct ChannelState {
  explicit ChannelState(std::size_t cap) : capacity(cap) {}
  std::mutex mutex;
  std::condition_variable readable;  // a value arrived or the last sender left
  std::condition_variable writable;  // room was made or the receiver left
  std::deque<T> queue;
  const std::size_t capacity;  // 0: unbounded
  std::size_t senders = 1;
  bool receiver_alive = true;

  bool full() const { return capacity != 0 && queue.size() >= capacity; }
};

}  // namespace detail

template <typename T>
class Sender {
 public:
  // Use make_channel / make_bounded_channel.
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Sender(const Sender& other) : state_(other.state_) { attach(); }
  Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
  Sender& operator=(const Sender& other) {
    if (this != &other) {
      detach();
      state_ = other.state_;
      attach();
    }
    return *this;
  }
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      detach();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Sender() { detach(); }

  // Never blocks.
  SendStatus try_send(T value) {
    std::unique_lock lock(state_->mutex);
    if (!state_->receiver_alive) return SendStatus::Closed;
    if (state_->full()) return SendStatus::Full;
    state_->queue.push_back(std::move(value));
    lock.unlock();
    state_->readable.notify_one();
    return SendStatus::Sent;
  }

  // Blocks while a bounded channel is full. Returns Sent or Closed.
  SendStatus send(T value) {
    std::unique_lock lock(state_->mutex);
    state_->writable.wait(lock, [&] { return !state_->receiver_alive || !state_->full(); });
    if (!state_->receiver_alive) return SendStatus::Closed;
    state_->queue.push_back(std::move(value));
    lock.unlock();
    state_->readable.notify_one();
    return SendStatus::Sent;
  }

  // True once the receiver is gone; a worker may stop early then.
  bool closed() const {
    std::lock_guard lock(state_->mutex);
    return !state_->receiver_alive;
  }

 private:
  void attach() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  void detach() {
    if (!state_) return;  // moved from
    bool last = false;
    {
      std::lock_guard lock(state_->mutex);
      last = --state_->senders == 0;
    }
    if (last) state_->readable.notify_all();
    state_.reset();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
class Receiver {
 public:
  // Use make_channel / make_bounded_channel.
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)) {}
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Receiver() { close(); }

  // Never blocks: a value, Empty, or Disconnected.
  RecvResult<T> try_recv() {
    std::unique_lock lock(state_->mutex);
    return take(lock, RecvError::Empty);
  }

  // Waits at most `timeout` for a value: a value, Timeout, or Disconnected.
  template <typename Rep, typename Period>
  RecvResult<T> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock lock(state_->mutex);
    state_->readable.wait_for(lock, timeout,
                              [&] { return !state_->queue.empty() || state_->senders == 0; });
    return take(lock, RecvError::Timeout);
  }

  // Waits until a value arrives or the channel is disconnected.
  RecvResult<T> recv() {
    std::unique_lock lock(state_->mutex);
    state_->readable.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    return take(lock, RecvError::Disconnected);
  }

 private:
  RecvResult<T> take(std::unique_lock<std::mutex>& lock, RecvError when_empty) {
    if (state_->queue.empty()) {
      return state_->senders == 0 ? RecvError::Disconnected : when_empty;
    }
    T value = std::move(state_->queue.front());
    state_->queue.pop_front();
    lock.unlock();
    state_->writable.notify_one();
    return RecvResult<T>(std::move(value));
  }

  void close() {
    if (!state_) return;  // moved from
    std::deque<T> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      dropped.swap(state_->queue);
    }
    state_->writable.notify_all();
    state_.reset();
    // `dropped` is destroyed here, outside the lock.
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// A channel holding at most `capacity` values (0 is taken as 1).
template <typename T>
std::pair<Sender<T>, Receiver<T>> make_bounded_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity == 0 ? 1 : capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

// A channel without a capacity limit: try_send never reports Full.
template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>(0);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace kavlon
