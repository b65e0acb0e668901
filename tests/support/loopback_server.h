#pragma once
// A cpp-httplib server on loopback for the tests of our HTTP clients. It listens on a port the
// system chooses, from start() until it is destroyed. With Scheme::https it presents a
// certificate for 127.0.0.1 and localhost from a throw-away authority of its own
// (support/test_certificates.h); clients trust it through ca_file(), never the system's roots.
//
// A handler standing for a stalled server calls hold(): it returns as soon as the server is
// being destroyed, so a test ends with its client instead of sitting out the whole stall.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "support/temp_folder.h"
#include "support/test_certificates.h"

namespace kavlon::test {

class LoopbackServer {
 public:
  enum class Scheme { http, https };

  // `host` is the loopback address to listen on ("127.0.0.2" serves a name the certificate
  // does not cover).
  explicit LoopbackServer(Scheme scheme = Scheme::http, std::string host = "127.0.0.1");
  // Releases every hold(), stops listening and waits for the handlers to return.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Add the routes here before start(); the server must not change while it serves.
  httplib::Server& routes() { return *server_; }
  // Binds and serves on a thread of its own. Throws (failing the test) when it cannot bind.
  void start();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (or https), no trailing slash. Throws before start().
  std::string origin() const;
  // origin() + path; `path` starts with "/".
  std::string url(std::string_view path) const { return origin() + std::string(path); }

  // For handlers: waits until the server is being destroyed or `at_most` has passed, whichever
  // comes first. True when it was released by the destruction.
  bool hold(std::chrono::milliseconds at_most) const;

  // https: the PEM file of the authority behind the certificate (for a client's trusted
  // authorities, or SSL_CERT_FILE for a whole program). Empty for http.
  const std::string& ca_file() const { return ca_file_; }

 private:
  std::string scheme_;
  std::string host_;
  std::unique_ptr<TestCertificates> certificates_;  // outlives server_, which refers to them
  std::unique_ptr<TempFolder> folder_;              // holds ca_file_
  std::string ca_file_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable released_cv_;
  bool released_ = false;
};

}  // namespace kavlon::test
