/*
 * Opens the stream in an outside program, on a job, so that the caller only holds a receiver. The
 * job resolves the address, tries mpv, then VLC, then xdg-open, sends the one outcome and
 * afterwards stays with the started program until it exits or a stop is requested.
 */
#include "video/external_player.h"

#include <chrono>
#include <thread>
#include <vector>

#include "video/web_address.h"

namespace kavlon::video {
namespace {

// A failed spawn becomes nullopt and its error is dropped, so the caller simply tries the next
// program.
std::optional<ChildProcess> start_player(const std::vector<std::string>& argv) {
  auto child = ChildProcess::spawn(argv);
  if (!child) return std::nullopt;
  return std::move(child).value();
}

// Reaps the program when it exits; ends it when the owner stops first.
void watch_program(ChildProcess& program, const std::stop_token& stop) {
  using namespace std::chrono_literals;
  // Polls about every 100 ms, which bounds how late a stop is noticed. A failing try_wait also
  // ends the watch.
  while (!stop.stop_requested()) {
    auto ended = program.try_wait();
    if (!ended || *ended) return;
    std::this_thread::sleep_for(100ms);
  }
  program.kill_and_wait();
}

}  // namespace

ExternalLaunch launch_native_embed(std::string_view url, config::WebEmbedKind kind, bool muted,
                                   const StreamServices& services, const std::stop_token& stop) {
  // A failed resolution is not reported: it skips both players and falls through to the opener.
  auto stream = resolve_inline_stream_url(url, kind, services, stop);
  if (stream && is_web_address(*stream)) {
    std::vector<std::string> mpv = {"mpv", "--force-window=yes", "--really-quiet", "--title=Kavlon 770 Live"};
    if (muted) mpv.push_back("--mute=yes");
    mpv.push_back("--");
    mpv.push_back(*stream);
    // Success means that the spawn worked; a player that exits later does not bring on the next
    // one.
    if (auto player = start_player(mpv)) return {{true, std::string(kPlayerOpenedText)}, std::move(player)};

    std::vector<std::string> vlc = {"vlc"};
    if (muted) vlc.push_back("--volume=0");
    vlc.push_back(*stream);
    if (auto player = start_player(vlc)) return {{true, std::string(kPlayerOpenedText)}, std::move(player)};
  }

  // Checked separately because the opener gets `url` itself, not the resolved address tested
  // above.
  if (auto web = check_web_address(url); !web) return {{false, web.error()}, std::nullopt};
  // The opener may hand the address to a browser it starts and exit at once: that browser is
  // the owner's now, and must not end with it.
  auto browser = ChildProcess::spawn({"xdg-open", std::string(url)}, ChildOutput::Null, ChildOutput::Null,
                                     ChildGroup::Outlives);
  if (!browser) return {{false, "xdg-open failed: " + browser.error()}, std::nullopt};
  return {{true, std::string(kBrowserOpenedText)}, std::move(browser).value()};
}

Receiver<ExternalLaunchOutcome> start_external_launch(JobOwner& jobs, std::string url, config::WebEmbedKind kind,
                                                      bool muted, StreamServices services) {
  auto [tx, rx] = make_channel<ExternalLaunchOutcome>();
  // A second sender, since the lambda takes tx and a job that never started could not report.
  auto fallback = tx;
  auto started = jobs.start_task("external player launch", [url = std::move(url), kind, muted,
                                                            services = std::move(services),
                                                            tx = std::move(tx)](std::stop_token stop) mutable {
    ExternalLaunch launch = launch_native_embed(url, kind, muted, services, stop);
    // Sent before the watch, which may last as long as the player runs.
    tx.try_send(std::move(launch.outcome));
    if (launch.program) watch_program(*launch.program, stop);
  });
  if (!started) fallback.try_send({false, started.error()});
  return std::move(rx);
}

}  // namespace kavlon::video
