/*
 * Decides whether the stored token may go to the address being paired with, then posts the
 * configuration and reads back the pairing result. start_pairing settles the token question on the
 * calling thread and leaves the JSON and the network to the worker. run_pairing sends whatever
 * token it is given, so a direct caller must apply compute_pairing_config first.
 */
#include "remote/pairing.h"

#include "config/json_write.h"
#include "net/url.h"
#include "remote/endpoints.h"

namespace kavlon::remote {

bool same_service_address(std::string_view a, std::string_view b) {
  const std::string base_a = service_base(a);
  const std::string base_b = service_base(b);
  // Text is compared first so that an address that does not parse still equals itself; two empty
  // ones match here too. Past this point both must parse to count as the same.
  if (base_a == base_b) return true;
  // Read as addresses, "https://COMPANION.example:443" is "https://companion.example".
  const auto url_a = net::parse_url(base_a);
  const auto url_b = net::parse_url(base_b);
  return url_a && url_b && *url_a == *url_b;
}

config::AppConfig compute_pairing_config(config::AppConfig working, std::string_view applied_service_url) {
  // Clearing the token in this one place covers both uses, since run_pairing takes the bearer and
  // the request's configuration from the same record.
  if (!same_service_address(working.remote_management.service_url, applied_service_url)) {
    working.remote_management.board_token.clear();
  }
  return working;
}

Result<PairingResult> run_pairing(const config::AppConfig& config, std::stop_token stop) {
  const auto& block = config.remote_management;
  // Must split versions as pairing_url does, or the limits would come from one endpoint and the
  // path from another.
  const Endpoint endpoint = block.protocol_version > 1 ? Endpoint::pairing_v2 : Endpoint::pairing_v1;
  PairingRequest request;
  request.board_id = block.board_id;
  request.display_name = block.display_name;
  request.config = config::to_json_value(config);
  std::string body = config::to_json_text(to_json_value(std::move(request)));
  net::HttpRequest http = companion_request(endpoint, pairing_url(block.service_url, block.protocol_version),
                                            block.board_token, std::move(body), "application/json");
  http.stop = std::move(stop);
  auto response = send_companion_request(endpoint, http);
  if (!response) return make_error(response.error());
  auto reply = read_pairing_result(response->body);
  if (!reply) return make_error(reply_failure_text(endpoint, reply.error()));
  return reply;
}

Job<Result<PairingResult>> start_pairing(JobOwner& jobs, config::AppConfig working,
                                         std::string_view applied_service_url) {
  // The JSON form is built on the worker: a configuration with imported pictures is large.
  return jobs.start("pairing request",
                    [config = compute_pairing_config(std::move(working), applied_service_url)](std::stop_token stop) {
                      return run_pairing(config, stop);
                    });
}

}  // namespace kavlon::remote
