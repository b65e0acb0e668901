/*
 * Turns the donation method on show into at most one report for each appearance and sends it in
 * the background. The frame loop asks for a due key, compares it with the last one it reported,
 * and only on a change builds the address and body and starts the post. The builders work from
 * their arguments alone and keep no state, so remembering the last key is the caller's part.
 */
#include "app/impressions.h"

#include <nlohmann/json.hpp>

#include "base/version.h"
#include "base/white_space.h"
#include "net/http.h"

namespace kavlon::app {

// A new slot gives a new key even for the same method: going from slot 7 to 8 makes it count
// again.
std::string compute_impression_key(const config::PaymentsConfig& payments, config::PaymentMethod method,
                                   std::uint64_t slot) {
  return payments.board_id + ":" + payments.campaign_id + ":" + std::string(config::payment_method_slug(method)) +
         ":" + std::to_string(slot);
}

std::string compute_impression_url(const config::PaymentsConfig& payments) {
  // Blanks go first, since one after the slashes would hide them from the loop: "host/pay// " ends
  // as "host/pay".
  std::string base(trim_white_space(payments.gateway_base_url));
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/api/payments/impression";
}

std::string compute_impression_body(const config::PaymentsConfig& payments, config::PaymentMethod method) {
  // The ordered type keeps insertion order; plain nlohmann::json would sort the keys.
  nlohmann::ordered_json event;
  event["board_id"] = std::string(trim_white_space(payments.board_id));
  event["campaign_id"] = std::string(trim_white_space(payments.campaign_id));
  event["provider"] = std::string(config::payment_method_slug(method));
  event["source"] = "board_panel";
  event["app_version"] = std::string(program_version);
  // Replacement keeps a stray invalid byte in an identifier from throwing.
  return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::string> compute_impression_due(const config::PaymentsConfig& payments,
                                                  const config::ActivePayment& active) {
  // Testing active.method here is what permits dereferencing it below.
  if (!payments.enabled || !payments.gateway_enabled || !payments.track_impressions || !active.method) {
    return std::nullopt;
  }
  return compute_impression_key(payments, *active.method, active.slot);
}

void start_impression_post(JobOwner& jobs, std::string url, std::string body) {
  // A refused thread drops this impression; the board carries on.
  (void)jobs.start_task("payment impression", [url = std::move(url), body = std::move(body)](std::stop_token stop) {
    auto request = net::json_post(url, body);
    // Lets shutdown, which joins this task, cut the request short.
    request.stop = std::move(stop);
    request.connect_timeout = std::chrono::seconds(5);
    request.total_timeout = std::chrono::seconds(5);
    request.status_is_error = false;
    (void)net::http_send(request);
  });
}

}  // namespace kavlon::app
