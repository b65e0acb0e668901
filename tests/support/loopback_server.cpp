/*
 * Runs an httplib server, plain or TLS, on a background thread for the lifetime of one object. The
 * constructor prepares the server and, for https, its certificates and CA file; routes are added
 * next, and start() then binds, launches the thread and waits until it serves. Handlers blocked in
 * hold() share a flag with the destructor, which ends their wait.
 */
#include "support/loopback_server.h"

#include <cstdlib>
#include <stdexcept>

namespace kavlon::test {

LoopbackServer::LoopbackServer(Scheme scheme, std::string host)
    : scheme_(scheme == Scheme::https ? "https" : "http"), host_(std::move(host)) {
  if (scheme == Scheme::http) {
    server_ = std::make_unique<httplib::Server>();
    return;
  }
  certificates_ = std::make_unique<TestCertificates>();
  folder_ = std::make_unique<TempFolder>();
  ca_file_ = (*folder_ / "ca.pem").string();
  write_file(ca_file_, certificates_->ca_pem());
  auto tls = std::make_unique<httplib::SSLServer>(certificates_->server_certificate(), certificates_->server_key());
  if (!tls->is_valid()) throw std::runtime_error("cannot set up a TLS server");
  server_ = std::move(tls);
}

// The order matters: holds are released before the join, since a handler still stalling would keep
// the thread from finishing.
LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  released_cv_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::start() {
  // Requests to this server must reach it directly, whatever proxy the environment names.
  for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
    ::unsetenv(name);
  }
  // Binding on the caller's thread makes the port known, and a failure throwable, before the
  // serving thread exists.
  port_ = server_->bind_to_any_port(host_);
  if (port_ <= 0) throw std::runtime_error("cannot listen on " + host_);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only ends a server that is already running.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::origin() const {
  if (port_ <= 0) throw std::logic_error("the loopback server is asked for its address before start()");
  return scheme_ + "://" + host_ + ":" + std::to_string(port_);
}

bool LoopbackServer::hold(std::chrono::milliseconds at_most) const {
  std::unique_lock lock(mutex_);
  return released_cv_.wait_for(lock, at_most, [this] { return released_; });
}

}  // namespace kavlon::test
