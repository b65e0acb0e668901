/*
 * Turns a configured picture source into bytes and then into pixels. The form of the source
 * decides the path: an embedded data URI is decoded in place, an http or https address is
 * downloaded, and anything else is a file path looked up in several folders. load_image chains the
 * byte step and the decoding, which can also be called separately. Failures end as a logged
 * warning and no picture; an empty source or a stopped download gives none silently.
 */
#include "app/image_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "app/startup.h"
#include "base/base64.h"
#include "base/file_bytes.h"
#include "base/log.h"
#include "base/white_space.h"

namespace fs = std::filesystem;

namespace kavlon::app {
namespace {

constexpr const char* kModule = "kavlon::app";

// A variable holding only white space counts as unset; joined to a path, an empty folder would
// just repeat the bare relative path.
std::optional<fs::path> env_folder(const char* name) {
  const auto v = read_env_text(name);
  if (!v) return std::nullopt;
  const auto t = trim_ascii_white_space(*v);
  if (t.empty()) return std::nullopt;
  return fs::path(std::string(t));
}

// stat follows symbolic links, so a dangling link counts as missing, while a directory counts as
// present and is refused only when read.
bool has_metadata(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// At most kMaxImageBytes of a regular file. Nothing waits here: a FIFO or device is refused
// unopened (a reload every few seconds would otherwise leave a thread behind each time).
Result<std::string> read_image_file(const fs::path& path) {
  FileReadError error;
  auto bytes = load_file_bytes(path, error, kMaxImageBytes);
  if (bytes) return std::move(*bytes);
  if (error.not_regular) return make_error("Image file is not a regular file: " + path.string());
  if (error.too_large) return make_error("image exceeds the 8 MB limit");
  return make_error(error.message);
}

}  // namespace

// What precedes the first comma is skipped unchecked: "data:image/png;base64,AAAA" decodes "AAAA"
// to three zero bytes.
Result<std::string> compute_embedded_image_bytes(std::string_view source) {
  const auto comma = source.find(',');
  if (comma == std::string_view::npos) return make_error("invalid embedded image");
  auto bytes = base64_decode(source.substr(comma + 1));
  if (!bytes) return make_error("invalid base64 image: " + bytes.error());
  return std::move(bytes).value();
}

// The first candidate that exists wins, so the order of the add calls is the precedence. With the
// configuration at /etc/board/config.json, "logo.png" is tried as given, then as
// /etc/board/logo.png, then in the folders from the environment, the working directory and the
// executable's folder.
fs::path resolve_image_path(const fs::path& path, const fs::path& config_path) {
  if (path.is_absolute()) return path;
  std::vector<fs::path> candidates;
  auto add = [&](fs::path p) {
    // Same components means the same candidate; "a/./b" and "a/b" stay distinct, as the
    // file system would treat them the same anyway.
    if (std::find(candidates.begin(), candidates.end(), p) == candidates.end()) candidates.push_back(std::move(p));
  };
  add(path);
  if (config_path.has_parent_path()) add(config_path.parent_path() / path);
  if (auto dir = env_folder("KAVLON_RESOURCE_DIR")) add(*dir / path);
  if (auto dir = env_folder("KAVLON_CONFIG_DIR")) add(*dir / path);
  // The error_code form does not throw when the working directory has been removed; that candidate
  // is then left out.
  std::error_code ec;
  if (auto cwd = fs::current_path(ec); !ec) add(cwd / path);
  if (auto exe = executable_dir()) add(*exe / path);
  for (const auto& c : candidates) {
    if (has_metadata(c)) return c;
  }
  // With no match the path goes back as configured, so the read fails and the warning names what
  // the owner wrote.
  return path;
}

std::optional<std::string> load_image_bytes(std::string_view name, std::string_view source,
                                            const fs::path& config_path, const ImageLoadOptions& options,
                                            std::stop_token stop) {
  // A configured source follows the configuration's white-space rule.
  const std::string_view trimmed = trim_white_space(source);
  // No picture is configured, which is not an error, so nothing is logged.
  if (trimmed.empty()) return std::nullopt;

  // An imported picture is megabytes of text: decoded where it lies, never copied first.
  if (trimmed.size() >= 11 && trimmed.starts_with("data:image/")) {
    auto bytes = compute_embedded_image_bytes(trimmed);
    if (!bytes) {
      // Logs the picture's name, not its source, which here is the whole encoded picture.
      log::warn(kModule, "failed decoding embedded image " + std::string(name) + ": " + bytes.error());
      return std::nullopt;
    }
    return std::move(bytes).value();
  }

  const std::string src(trimmed);
  if (src.starts_with("https://") || src.starts_with("http://")) {
    // A download function in the options takes the place of the built-in one, which runs here with
    // its default timeouts.
    auto bytes = options.download ? options.download(src, stop) : load_image_download(src, {}, stop);
    if (!bytes) {
      // Stopped because the picture is no longer wanted: nothing went wrong.
      if (stop.stop_requested()) return std::nullopt;
      log::warn(kModule, "failed downloading image " + src + ": " + bytes.error());
      return std::nullopt;
    }
    return std::move(bytes).value();
  }

  // The path is resolved anew at each load, so a file that later appears in an earlier folder
  // takes over.
  const fs::path chosen = resolve_image_path(fs::path(src), config_path);
  auto bytes = read_image_file(chosen);
  if (!bytes) {
    log::warn(kModule, "failed reading image " + chosen.string() + ": " + bytes.error());
    return std::nullopt;
  }
  return std::move(bytes).value();
}

std::optional<image::RgbaImage> decode_image(std::string_view name, std::string_view bytes,
                                             const ImageLoadOptions& options) {
  // The span only views the caller's bytes, which must stay alive until decoding returns.
  auto image = image::color_image_from_bytes(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options.limits, options.target);
  if (!image) {
    log::warn(kModule, "failed decoding image " + std::string(name) + ": " + image.error());
    return std::nullopt;
  }
  return std::move(image).value();
}

std::optional<image::RgbaImage> load_image(std::string_view name, const std::optional<std::string>& source,
                                    const fs::path& config_path, const ImageLoadOptions& options) {
  // An absent source becomes an empty view and so takes the same silent way out as a blank one.
  const auto bytes = load_image_bytes(name, source ? std::string_view(*source) : std::string_view(), config_path, options);
  if (!bytes) return std::nullopt;
  return decode_image(name, *bytes, options);
}

}  // namespace kavlon::app
