/*
 * Checks the reports that tell a gateway which payment method a board has shown. Pure functions
 * build the key, URL and JSON body and decide whether a report is due; the last test posts one for
 * real to a loopback server and reads back what arrived.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "app/impressions.h"
#include "support/loopback_server.h"

namespace kavlon::app {
namespace {

using config::PaymentMethod;

TEST(Impressions, KeyUrlAndBody) {
  config::PaymentsConfig p;
  p.board_id = " front ";
  p.campaign_id = "general";
  p.gateway_base_url = "  https://gateway.example.org/// ";
  // The key keeps the board id's spaces, while the body below trims them. The URL loses its outer
  // spaces and every trailing slash.
  EXPECT_EQ(compute_impression_key(p, PaymentMethod::CashApp, 7), " front :general:cash_app:7");
  EXPECT_EQ(compute_impression_url(p), "https://gateway.example.org/api/payments/impression");
  EXPECT_EQ(compute_impression_body(p, PaymentMethod::Venmo),
            R"({"board_id":"front","campaign_id":"general","provider":"venmo","source":"board_panel","app_version":"0.7.2"})");
}

TEST(Impressions, DueOnlyWhenAllThreeSwitchesAreOnAndAMethodShows) {
  config::PaymentsConfig p;
  p.enabled = p.gateway_enabled = p.track_impressions = true;
  const config::ActivePayment shown{PaymentMethod::Zelle, 3};
  EXPECT_EQ(compute_impression_due(p, shown), "main:general:zelle:3");
  EXPECT_FALSE(compute_impression_due(p, config::ActivePayment{}));
  for (bool config::PaymentsConfig::*flag :
       {&config::PaymentsConfig::enabled, &config::PaymentsConfig::gateway_enabled,
        &config::PaymentsConfig::track_impressions}) {
    // A fresh copy each round, so exactly one switch is off at a time.
    auto q = p;
    q.*flag = false;
    EXPECT_FALSE(compute_impression_due(q, shown));
  }
}

TEST(Impressions, PostReachesTheGatewayAsJson) {
  std::mutex m;
  std::string body, type, path;
  test::LoopbackServer server;
  server.routes().Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    // The handler runs on another thread. It stores all three values under one lock, so a
    // non-empty body means type and path are there too.
    std::lock_guard lock(m);
    body = req.body;
    type = req.get_header_value("Content-Type");
    path = req.path;
    res.status = 500;  // ignored by the board
  });
  server.start();
  config::PaymentsConfig p;
  p.gateway_base_url = server.origin() + "/";
  JobOwner jobs;
  start_impression_post(jobs, compute_impression_url(p), compute_impression_body(p, PaymentMethod::PayPal));
  // Waits at most about 2 s (200 times 10 ms), sleeping with the lock released so the handler can
  // get in. If nothing arrives, the checks below fail instead of hanging.
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard lock(m);
      if (!body.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard lock(m);
  EXPECT_EQ(path, "/api/payments/impression");
  EXPECT_EQ(type, "application/json");
  EXPECT_NE(body.find(R"("provider":"paypal")"), std::string::npos) << body;
}

}  // namespace
}  // namespace kavlon::app
