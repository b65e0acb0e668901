#include "app/owner_center/guided_setup.h"

namespace kavlon::owner {

// FIXME: the steps (welcome, location, appearance, tefillos, review) are not built yet; the
// window stays empty and F1 or Escape closes it.
std::optional<config::AppConfig> show_guided_setup(ConfigUi&, float) { return std::nullopt; }

}  // namespace kavlon::owner
