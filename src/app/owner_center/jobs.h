#pragma once
// The Owner Center's background jobs as the frame loop sees them: what each one delivers,
// one look at a receiver, and how a finished job's outcome reaches the working copy.
//
// A page starts a job on the state's JobOwner (base/jobs.h) and keeps the Job in ConfigUi; the
// frame loop calls poll_owner_jobs once a frame while the Owner Center is open, which looks at
// each job without waiting and applies what arrived with the texts owners read.

#include <optional>
#include <string>

#include "base/channel.h"
#include "base/jobs.h"
#include "base/result.h"
#include "remote/protocol.h"

namespace kavlon::owner {

struct ConfigUi;

// A US ZIP lookup's result, applied to the working copy's location.
struct ZipLookupResult {
  std::string zip_code;     // the five digits looked up
  std::string place_label;  // "{place}, {state} {zip}", "{place} {zip}" or "ZIP {zip}"
  double latitude = 0;      // degrees north
  double longitude = 0;     // degrees east (negative west)
};

// The one message of each job: its result, or the error text owners read after a prefix.
using ZipLookupMessage = Result<ZipLookupResult>;
using PairingMessage = Result<remote::PairingResult>;
// A data URI of the imported picture, or a message text (cancelled, unreadable, not an image).
using QrImportMessage = Result<std::string>;

// What one look at a job's receiver found.
template <class T>
struct JobPoll {
  enum class State {
    idle,         // no job
    waiting,      // running, nothing yet
    finished,     // `message` arrived; the receiver was dropped
    interrupted,  // the worker ended without a message; the receiver was dropped
  };
  State state = State::idle;
  std::optional<T> message{};
};

// Looks at `job` once without waiting; lets it go once it is over.
template <class T>
JobPoll<T> poll_job(Job<T>& job) {
  using State = typename JobPoll<T>::State;
  if (!job) return {};
  auto got = job.try_recv();
  if (got) {
    JobPoll<T> out{State::finished, std::move(got).value()};
    job.reset();
    return out;
  }
  if (got.error() == RecvError::Disconnected) {
    job.reset();
    return {State::interrupted};
  }
  return {State::waiting};
}

// Polls the QR-image import (the picture being chosen, then its worker), the ZIP lookup and the
// pairing request, in that order, and applies each outcome to `state` (its working copy and
// status lines; an outcome counts as an edit of the working copy).
void poll_owner_jobs(ConfigUi& state);

}  // namespace kavlon::owner
