#include "app/image_source.h"

// FIXME: goes through the shared HTTP client once it lands; until then downloads fail.
namespace kavlon::app {
Result<std::string> load_image_download(const std::string&) { return make_error("HTTP client unavailable"); }
}  // namespace kavlon::app
