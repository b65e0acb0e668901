#pragma once
// A drop-down over the pictures of an assets folder: the donations page's packaged QR images
// and the Branding section's backgrounds and logos.
//
// The lists come from AssetListings, which reads each folder on a worker when it is first shown
// and again at most every kRefresh while it is shown, so that pictures copied into a folder
// appear without a directory read in every frame. The Owner Center's window makes its state's
// listings the ones in use while it draws (AssetListings::Use).

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/jobs.h"
#include "base/result.h"

namespace kavlon::owner {

class AssetListings {
 public:
  static constexpr std::chrono::seconds kRefresh{2};

  // Starts reading `folder` (list_image_paths) and returns the job; tests hand in their own.
  using StartListing = std::function<Job<Result<std::vector<std::string>>>(JobOwner&, std::string folder)>;
  explicit AssetListings(StartListing start = {});

  // The pictures of `folder` as last read: empty until the first read has arrived. Takes a
  // finished read and starts the next one on `jobs` when none was made yet or the last is
  // older than kRefresh. Never waits.
  const std::vector<std::string>& list(JobOwner& jobs, const std::string& folder,
                                       std::chrono::steady_clock::time_point now);

  // Makes `listings` (reading on `jobs`) the ones draw_asset_list uses while it lives.
  class Use {
   public:
    Use(AssetListings& listings, JobOwner& jobs);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    AssetListings* previous_;
    JobOwner* previous_jobs_;
  };

 private:
  struct Folder {
    std::vector<std::string> paths;
    std::optional<std::chrono::steady_clock::time_point> asked_at;
    Job<Result<std::vector<std::string>>> reading;
  };
  StartListing start_;
  std::map<std::string, Folder, std::less<>> folders_;
};

struct AssetListPick {
  bool listed = false;                // the folder has at least one picture (the drop-down was drawn)
  std::optional<std::string> chosen;  // the entry clicked this frame, exactly as listed ("assets/logos/a.png")
};

// `id` names the drop-down; its closed text is always `preview`, and its entries are the
// files' names in list_image_paths order. Nothing is drawn for a folder without pictures, or
// before its first listing has arrived, or outside an AssetListings::Use.
AssetListPick draw_asset_list(std::string_view id, std::string_view preview, std::string_view folder);

}  // namespace kavlon::owner
