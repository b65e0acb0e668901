#pragma once
// Payment impressions: each new appearance of a donation method on the card is posted to the
// payments gateway. Nobody waits for the post and failures are dropped; the post belongs to
// the application's JobOwner, so it ends with the board.

#include <optional>
#include <string>

#include "base/jobs.h"
#include "config/app_config.h"
#include "config/payment_links.h"

namespace kavlon::app {

// "{board_id}:{campaign_id}:{slug}:{slot}" with the identifiers exactly as configured.
std::string compute_impression_key(const config::PaymentsConfig& payments, config::PaymentMethod method,
                                   std::uint64_t slot);

// "{base}/api/payments/impression", base trimmed of blanks and of every trailing "/".
std::string compute_impression_url(const config::PaymentsConfig& payments);

// The event as compact JSON: board_id, campaign_id, provider, source, app_version in this order.
std::string compute_impression_body(const config::PaymentsConfig& payments, config::PaymentMethod method);

// The key to report now, or none when tracking is off or nothing is shown.
std::optional<std::string> compute_impression_due(const config::PaymentsConfig& payments,
                                                  const config::ActivePayment& active);

// Posts on a task of `jobs` with a 5 s overall time-out (cut short when the jobs are stopped);
// the reply is ignored.
void start_impression_post(JobOwner& jobs, std::string url, std::string body);

}  // namespace kavlon::app
