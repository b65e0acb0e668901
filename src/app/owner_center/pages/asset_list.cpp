/*
 * Keeps the last paths read for each folder and draws them as a drop-down. Each frame,
 * draw_asset_list asks the listings installed on its thread for a folder; list() takes in a
 * finished read, starts another when one is due and returns the stored paths at once. The two
 * thread-local pointers are set and put back together by Use, so a nested scope hands the outer
 * one back when it ends.
 */
#include "app/owner_center/pages/asset_list.h"

#include <algorithm>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/file_picker.h"

namespace kavlon::owner {

namespace {

// The listings in use on this thread (AssetListings::Use).
thread_local AssetListings* g_listings = nullptr;
thread_local JobOwner* g_jobs = nullptr;

Job<Result<std::vector<std::string>>> start_listing_job(JobOwner& jobs, std::string folder) {
  return jobs.start("assets folder listing", [folder = std::move(folder)] { return list_image_paths(folder); });
}

}  // namespace

AssetListings::AssetListings(StartListing start) : start_(start ? std::move(start) : StartListing(start_listing_job)) {}

const std::vector<std::string>& AssetListings::list(JobOwner& jobs, const std::string& folder,
                                                    std::chrono::steady_clock::time_point now) {
  Folder& f = folders_[folder];
  if (f.reading) {
    auto got = f.reading.try_recv();
    // A disconnected read is dropped like a finished one, so another can start; any other error
    // keeps the job for the next call. A listing that failed leaves the earlier paths in place.
    if (got || got.error() == RecvError::Disconnected) {
      if (got && got.value()) f.paths = std::move(got.value()).value();
      f.reading.reset();
    }
  }
  // asked_at is when the read was started, not when it arrived. A read started at 0 s and
  // collected at 3 s is already past the 2 s of kRefresh, so this same call starts the next one.
  // While a read is pending, no second one is started for the folder.
  if (!f.reading && (!f.asked_at || now - *f.asked_at >= kRefresh)) {
    f.asked_at = now;
    f.reading = start_(jobs, folder);
  }
  return f.paths;
}

AssetListings::Use::Use(AssetListings& listings, JobOwner& jobs) : previous_(g_listings), previous_jobs_(g_jobs) {
  g_listings = &listings;
  g_jobs = &jobs;
}

AssetListings::Use::~Use() {
  g_listings = previous_;
  g_jobs = previous_jobs_;
}

AssetListPick draw_asset_list(std::string_view id, std::string_view preview, std::string_view folder) {
  AssetListPick out;
  if (g_listings == nullptr) return out;
  const std::vector<std::string>& entries =
      g_listings->list(*g_jobs, std::string(folder), std::chrono::steady_clock::now());
  if (entries.empty()) return out;
  out.listed = true;
  InkText ink;
  gui::Style popup;  // the list window takes the colours in force when it opens
  popup.color(ImGuiCol_PopupBg, kOwnerPalette.mute);
  gui::ItemWidth width(std::min(gui::available().x, 380.0f));
  gui::Combo list("##" + std::string(id), preview);
  if (!list) return out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    gui::IdScope row(static_cast<int>(i));
    const std::string& entry = entries[i];
    // "assets/logos/a.png" is shown as "a.png"; a path without a slash, or ending in one, is shown
    // whole.
    const std::size_t slash = entry.rfind('/');
    const std::string_view name = slash == std::string::npos || slash + 1 == entry.size()
                                      ? std::string_view(entry)
                                      : std::string_view(entry).substr(slash + 1);
    if (gui::choice(name, false)) out.chosen = entry;
  }
  return out;
}

}  // namespace kavlon::owner
