#pragma once
// Background jobs with an owner that stops them. A JobOwner runs each job on a joinable thread;
// destroying the owner asks every job still running to stop and joins it, so no job outlives
// the object that wanted its result (the board at exit, a replaced image slot, a closed page).
//
//   JobOwner jobs_;                                       // a member of the object
//   Job<Result<Picture>> load_ = jobs_.start("image load", [url](std::stop_token stop) {
//     return download(url, stop);                         // blocking work that looks at `stop`
//   });
//   ... each frame: if (auto msg = load_.try_recv()) { ... }
//   load_ = jobs_.start(...);                             // the old job is asked to stop
//
// A job's body takes a std::stop_token (or nothing) and returns its one message: Result<T> sent
// as is, T as a value, void as Result<void>; an exception escaping the body is logged and sent
// as "unexpected error: {what}" (nothing thrown on a job's thread may escape it: that would end
// the whole board). Stopping is cooperative: the body looks at its token (an HTTP request given
// it ends at once, net/http.h) and the owner waits for it only when it is destroyed.
//
// Every thread the program starts for its own work belongs to a JobOwner: none is detached.
// The owner and its Jobs belong to one thread (the frame loop); the bodies run on their own.
// Finished threads are joined (without waiting) whenever a job starts or reap() is called.
//
// An owner that goes away on the frame loop while a job may still be winding down (a replaced
// weather ticker) does not wait for it there: it hands its threads over to a longer-lived owner
// (the application's), which joins each once it has ended and the rest when it is itself
// stopped, at exit. A stopped job is not always over at once: a body may be inside a call
// that looks at its token only now and then.

#include <atomic>
#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/channel.h"
#include "base/result.h"

namespace kavlon {

namespace detail {
// Logs an exception that reached the top of a job (ERROR, module "kavlon::base"). Never throws.
void log_worker_failure(std::string_view job, std::string_view what) noexcept;
// The error text a job reports for an exception escaping its body.
std::string worker_exception_text(std::string_view what);

template <typename R>
struct JobResult {
  using type = Result<R>;
};
template <typename U>
struct JobResult<Result<U>> {
  using type = Result<U>;
};

// Calls `call` (returning R) and turns its outcome into the job's one message: the value, an
// empty success for void, or the logged "unexpected error" of an exception escaping it.
template <typename R, typename Message, typename Call>
Message run_job_body(const std::string& job, Call&& call) {
  try {
    if constexpr (std::is_void_v<R>) {
      call();
      return ok_result();
    } else {
      return call();
    }
  } catch (const std::exception& e) {
    log_worker_failure(job, e.what());
    return make_error(worker_exception_text(e.what()));
  } catch (...) {
    log_worker_failure(job, "unknown exception");
    return make_error(worker_exception_text("unknown exception"));
  }
}
}  // namespace detail

// What the starter keeps of one job: the receiver of its message and the right to stop it.
// Destroying or replacing a Job asks its job to stop (the message, if any, is let go).
template <typename M>
class Job {
 public:
  Job() = default;
  Job(Receiver<M> rx, std::stop_source stop) : rx_(std::move(rx)), stop_(std::move(stop)) {}
  // A job that cannot be asked to stop (a receiver handed in by a test, say).
  explicit Job(Receiver<M> rx) : rx_(std::move(rx)) {}
  // The job moves over whole: the moved-from Job is inactive, as after reset().
  Job(Job&& other) noexcept : rx_(std::move(other.rx_)), stop_(std::move(other.stop_)) { other.let_go(); }
  Job& operator=(Job&& other) noexcept {
    if (this != &other) {
      stop();
      rx_ = std::move(other.rx_);
      stop_ = std::move(other.stop_);
      other.let_go();
    }
    return *this;
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() { stop(); }

  // True while a job was started and not let go (reset); its message may have arrived already.
  bool active() const { return rx_.has_value(); }
  explicit operator bool() const { return active(); }
  // Never blocks: the message, Empty while the job runs, Disconnected once it ended without
  // one (or none was started).
  RecvResult<M> try_recv() {
    if (!rx_) return RecvError::Disconnected;
    return rx_->try_recv();
  }
  // Blocks until the message arrives, or the job ends without one (Disconnected). Only where
  // the caller cannot go on without it (the window's fonts at start-up), never on the frame loop.
  RecvResult<M> wait() {
    if (!rx_) return RecvError::Disconnected;
    return rx_->recv();
  }
  // Asks the job to stop; its receiver stays, so a message already sent can still be taken.
  void stop() {
    if (stop_.stop_possible()) stop_.request_stop();
  }
  // Asks the job to stop and lets it go: active() is false afterwards.
  void reset() {
    stop();
    let_go();
  }

 private:
  void let_go() {
    rx_.reset();
    stop_ = std::stop_source(std::nostopstate);
  }

  std::optional<Receiver<M>> rx_;
  std::stop_source stop_{std::nostopstate};
};

class JobOwner {
 public:
  JobOwner() = default;
  JobOwner(const JobOwner&) = delete;
  JobOwner& operator=(const JobOwner&) = delete;
  // Asks every job to stop, then waits for each to end.
  ~JobOwner() { stop_and_join(); }

  // Runs `body` on a thread of this owner; `job` names it in the log ("weather fetch"). When
  // the thread cannot be created, the returned Job already holds that error.
  template <typename F>
  auto start(std::string job, F body) {
    using R = typename body_result<F>::type;
    using Message = typename detail::JobResult<R>::type;
    auto [tx, rx] = make_channel<Message>();
    Sender<Message> fallback = tx;
    std::stop_source stop;
    auto started = spawn(job, stop, [job, tx = std::move(tx), body = std::move(body)](std::stop_token token) mutable {
      tx.try_send(detail::run_job_body<R, Message>(job, [&] { return invoke_body(body, token); }));
    });
    if (!started) fallback.try_send(make_error(started.error()));
    return Job<Message>(std::move(rx), std::move(stop));
  }

  // Runs `body` (taking a std::stop_token or nothing) on a thread of this owner with no message
  // back: work nobody waits for, such as a report that posts and ends. Stopped and joined with
  // the owner. An error only when the thread could not be created.
  template <typename F>
  Result<void> start_task(std::string job, F body) {
    std::stop_source stop;
    return spawn(job, stop, [job, body = std::move(body)](std::stop_token token) mutable {
      try {
        invoke_body(body, token);
      } catch (const std::exception& e) {
        detail::log_worker_failure(job, e.what());
      } catch (...) {
        detail::log_worker_failure(job, "unknown exception");
      }
    });
  }

  // Asks every running job to stop without waiting.
  void request_stop_all();
  // Asks every job to stop, joins the threads that have ended and hands the others to `heir`,
  // which owns them from then on (its reap() joins each once it has ended, its stop_and_join()
  // or destructor waits for the rest). Never waits. This owner is empty afterwards and can
  // start jobs again. Both owners must belong to the calling thread.
  void hand_over_to(JobOwner& heir);
  // Asks every job to stop and waits until each has ended. The owner can start jobs again.
  void stop_and_join();
  // Joins the threads whose jobs have ended; never waits.
  void reap();
  // Threads started and not yet joined (finished ones included until the next reap).
  std::size_t threads() const { return threads_.size(); }
  // Jobs whose bodies are still running.
  std::size_t running() const;

 private:
  template <typename F>
  struct body_result {
    using type = std::conditional_t<std::is_invocable_v<F&, std::stop_token>,
                                    std::invoke_result<F&, std::stop_token>, std::invoke_result<F&>>::type;
  };
  template <typename F>
  static decltype(auto) invoke_body(F& body, const std::stop_token& token) {
    if constexpr (std::is_invocable_v<F&, std::stop_token>) {
      return body(token);
    } else {
      return body();
    }
  }

  struct Thread {
    std::stop_source stop;
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
  };

  // Starts `run(token)` on a new thread tied to `stop`. Error: the thread could not be created.
  template <typename Run>
  Result<void> spawn(const std::string& job, const std::stop_source& stop, Run run) {
    reap();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
      threads_.push_back(Thread{stop, done, std::thread()});
    } catch (const std::exception& e) {
      return make_error("could not start " + job + ": " + e.what());
    }
    try {
      threads_.back().thread = std::thread([run = std::move(run), token = stop.get_token(), done]() mutable {
        run(token);
        done->store(true, std::memory_order_release);
      });
    } catch (const std::exception& e) {
      threads_.pop_back();
      return make_error("could not start " + job + ": " + e.what());
    }
    return ok_result();
  }

  std::list<Thread> threads_;
};

}  // namespace kavlon
