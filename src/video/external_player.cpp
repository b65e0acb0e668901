#include "video/external_player.h"

#include <memory>
#include <vector>

#include "base/child_process.h"
#include "base/worker.h"
#include "video/web_address.h"

namespace kavlon::video {
namespace {

// Reaps the player when it ends, so no zombie is left; the player is never killed.
void leave_running(ChildProcess child) {
  auto reaper = std::make_shared<ChildProcess>(std::move(child));
  auto started = start_worker("external player", [reaper] { (void)reaper->wait(); });
  // Without a thread to wait on it the player still runs; it stays a zombie after it ends.
  if (!started) reaper->abandon();
}

bool start_player(const std::vector<std::string>& argv) {
  auto child = ChildProcess::spawn(argv);
  if (!child) return false;
  leave_running(std::move(child).value());
  return true;
}

}  // namespace

ExternalLaunchOutcome launch_native_embed(std::string_view url, config::WebEmbedKind kind, bool muted,
                                          const StreamServices& services) {
  auto stream = resolve_inline_stream_url(url, kind, services);
  if (stream && is_web_address(*stream)) {
    std::vector<std::string> mpv = {"mpv", "--force-window=yes", "--really-quiet", "--title=Kavlon 770 Live"};
    if (muted) mpv.push_back("--mute=yes");
    mpv.push_back("--");
    mpv.push_back(*stream);
    if (start_player(mpv)) return {true, std::string(kPlayerOpenedText)};

    std::vector<std::string> vlc = {"vlc"};
    if (muted) vlc.push_back("--volume=0");
    vlc.push_back(*stream);
    if (start_player(vlc)) return {true, std::string(kPlayerOpenedText)};
  }

  if (auto web = check_web_address(url); !web) return {false, web.error()};
  auto browser = ChildProcess::spawn({"xdg-open", std::string(url)});
  if (!browser) return {false, "xdg-open failed: " + browser.error()};
  leave_running(std::move(browser).value());
  return {true, std::string(kBrowserOpenedText)};
}

Receiver<ExternalLaunchOutcome> start_external_launch(std::string url, config::WebEmbedKind kind, bool muted,
                                                      StreamServices services) {
  auto [tx, rx] = make_channel<ExternalLaunchOutcome>();
  auto fallback = tx;
  auto started = start_worker("external player launch",
                              [url = std::move(url), kind, muted, services = std::move(services), tx = std::move(tx)]() mutable {
                                tx.try_send(launch_native_embed(url, kind, muted, services));
                              });
  if (!started) fallback.try_send({false, started.error()});
  return std::move(rx);
}

}  // namespace kavlon::video
