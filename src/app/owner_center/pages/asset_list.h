#pragma once
// A drop-down over the pictures of an assets folder, read afresh each frame it is drawn: the
// donations page's packaged QR images and the Branding section's backgrounds and logos.

#include <optional>
#include <string>
#include <string_view>

namespace kavlon::owner {

struct AssetListPick {
  bool listed = false;                // the folder has at least one picture (the drop-down was drawn)
  std::optional<std::string> chosen;  // the entry clicked this frame, exactly as listed ("assets/logos/a.png")
};

// `id` names the drop-down; its closed text is always `preview`, and its entries are the
// files' names in list_image_paths order. Nothing is drawn for a folder without pictures.
AssetListPick draw_asset_list(std::string_view id, std::string_view preview, std::string_view folder);

}  // namespace kavlon::owner
