#include "app/image_source.h"
#include "net/http.h"

namespace kavlon::app {

Result<std::string> load_image_download(const std::string& url, const DownloadTimeouts& timeouts,
                                        std::stop_token stop) {
  net::HttpRequest request;
  request.url = url;
  // A server that accepts and then stalls must not hold a worker (and its slot's load) for
  // minutes.
  request.connect_timeout = timeouts.connect;
  request.total_timeout = timeouts.total;
  request.max_body_bytes = kMaxImageBytes;
  request.stop = std::move(stop);
  net::HttpFailure failure = net::HttpFailure::None;
  auto response = net::http_send(request, &failure);
  if (!response) {
    if (failure == net::HttpFailure::BodyTooLarge) return make_error("image exceeds the 8 MB limit");
    return make_error(response.error());
  }
  return std::move(response->body);
}

}  // namespace kavlon::app
