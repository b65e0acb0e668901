#pragma once
// Worker threads: one detached, unnamed thread per job. A job gets owned copies of what it
// needs, does its blocking work (network), sends one message and ends; the starter keeps the
// Receiver and polls it with try_recv, never waiting. Nothing thrown inside a worker may escape:
// an uncaught exception on any thread would end the whole board.

#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/channel.h"
#include "base/result.h"

namespace kavlon {

namespace detail {
// Logs an exception that reached the top of a worker (ERROR, module "kavlon::base"). Never throws.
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
}  // namespace detail

// Runs `body()` on a new detached thread. `job` names the job in the log ("weather fetch"). An
// exception escaping the body is caught and logged. Returns an error only when the thread could
// not be created (the body then never runs). Callable from any thread.
template <typename F>
Result<void> start_worker(std::string job, F body) {
  try {
    std::thread([job, body = std::move(body)]() mutable {
      try {
        body();
      } catch (const std::exception& e) {
        detail::log_worker_failure(job, e.what());
      } catch (...) {
        detail::log_worker_failure(job, "unknown exception");
      }
    }).detach();
  } catch (const std::exception& e) {
    return make_error("could not start " + job + ": " + e.what());
  }
  return ok_result();
}

// Runs `body()` on a new detached thread and returns the receiving end of a fresh unbounded
// channel that gets exactly one message, the body's outcome, as Result<T>:
//   body returns Result<T> -> sent as is;  returns T -> sent as a value;  returns void ->
//   Result<void>. An exception escaping the body is sent as the error "unexpected error: {what}"
// (and logged). When the thread cannot be created that error is already queued on return.
//   auto rx = kavlon::start_job("zip lookup", [zip] { return lookup_zip(zip); });
//   ... each frame: if (auto msg = rx.try_recv()) { ... }
namespace detail {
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

template <typename F, typename R = std::invoke_result_t<F&>,
          typename Message = typename detail::JobResult<R>::type>
Receiver<Message> start_job(std::string job, F body) {
  auto [tx, rx] = make_channel<Message>();
  Sender<Message> fallback = tx;
  auto started = start_worker(job, [job, tx = std::move(tx), body = std::move(body)]() mutable {
    tx.try_send(detail::run_job_body<R, Message>(job, body));
  });
  if (!started) fallback.try_send(make_error(started.error()));
  return std::move(rx);
}

}  // namespace kavlon
