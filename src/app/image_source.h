#pragma once
// The one loader of configured images. A source text is one of: an embedded picture
// ("data:image/...;base64,..."), an http:// or https:// address (downloaded), or a file
// path searched in a fixed list of folders. Every failure is one WARN line and no image.
// Blocks for a download's or a file's whole duration: call it from a worker (BoardImages
// does), never from the frame loop. Only a download waits on anything outside the program,
// and it ends at once when its stop token is triggered.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "image/image_decode.h"
#include "image/rgba_image.h"
#include "base/result.h"

namespace kavlon::app {

// A picture's encoded bytes: a larger download or file is refused ("image exceeds the 8 MB
// limit"); exactly this many bytes is accepted.
inline constexpr std::size_t kMaxImageBytes = 8 * 1024 * 1024;

// Fetches one URL's body (at most kMaxImageBytes) or an error text; ends at once, with an
// error, when `stop` is triggered.
using ImageDownloader = std::function<Result<std::string>(const std::string& url, std::stop_token stop)>;

// The payload bytes of an embedded image: everything after the first comma, strict Base64.
// Errors: "invalid embedded image", "invalid base64 image: {decoder error}".
Result<std::string> compute_embedded_image_bytes(std::string_view source);

// The file to read for a path from the configuration: an absolute path as is; a relative one
// searched in the current folder, the configuration's folder, KAVLON_RESOURCE_DIR,
// KAVLON_CONFIG_DIR, the current folder (absolute) and the executable's folder; the first
// that exists wins, else the path as given.
std::filesystem::path resolve_image_path(const std::filesystem::path& path,
                                         const std::filesystem::path& config_path);

struct ImageLoadOptions {
  image::DecodeLimits limits;
  image::ScaleTarget target;  // the largest size the picture is drawn at; larger ones shrink
  ImageDownloader download;   // empty: the HTTP client (load_image_download); called on the worker
};

// `name` is the texture name used in log lines. No source, or a blank one: none, silently.
std::optional<image::RgbaImage> load_image(std::string_view name, const std::optional<std::string>& source,
                                    const std::filesystem::path& config_path,
                                    const ImageLoadOptions& options = {});

// load_image in its two steps, for callers that schedule decoding apart from fetching. The
// encoded bytes behind a source: the embedded payload, the download, or the file, which must
// be a regular file of at most kMaxImageBytes ("Image file is not a regular file: {path}").
// None after logging why, or silently for a blank source (absent is blank).
std::optional<std::string> load_image_bytes(std::string_view name, std::string_view source,
                                            const std::filesystem::path& config_path,
                                            const ImageLoadOptions& options = {}, std::stop_token stop = {});
// The picture, shrunk to options.target; none after logging "failed decoding image {name}: ...".
std::optional<image::RgbaImage> decode_image(std::string_view name, std::string_view bytes,
                                             const ImageLoadOptions& options = {});

struct DownloadTimeouts {
  std::chrono::milliseconds connect{std::chrono::seconds(10)};
  std::chrono::milliseconds total{std::chrono::seconds(30)};
};

// One GET, bounded by the time-outs and ended by `stop`; status >= 400 is an error; a body
// over kMaxImageBytes gives "image exceeds the 8 MB limit".
Result<std::string> load_image_download(const std::string& url, const DownloadTimeouts& timeouts = {},
                                        std::stop_token stop = {});

}  // namespace kavlon::app
