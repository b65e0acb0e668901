#include "app/owner_center/pages/asset_list.h"

#include <algorithm>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/file_picker.h"

namespace kavlon::owner {

AssetListPick draw_asset_list(std::string_view id, std::string_view preview, std::string_view folder) {
  AssetListPick out;
  const std::vector<std::string> entries = list_image_paths(folder);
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
    const std::size_t slash = entry.rfind('/');
    const std::string_view name = slash == std::string::npos || slash + 1 == entry.size()
                                      ? std::string_view(entry)
                                      : std::string_view(entry).substr(slash + 1);
    if (gui::choice(name, false)) out.chosen = entry;
  }
  return out;
}

}  // namespace kavlon::owner
