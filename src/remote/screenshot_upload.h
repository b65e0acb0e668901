#pragma once
// The screenshot a "capture_screenshot" command asks for: the captured window encoded as PNG
// on a worker and posted to the companion service.
//
// The frame loop hands the captured picture over through RemoteManager::start_screenshot_upload
// (remote/remote_manager.h), which starts the job below and records its result.
//
// encode_screenshot_png is pure (any thread); run_screenshot_upload blocks (worker threads
// only) until the reply or `stop`; start_screenshot_upload returns at once. None logs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "base/jobs.h"
#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::remote {

// The window as captured: 8-bit RGBA with premultiplied alpha, rows from the top, no padding.
// An opaque window (alpha 255 everywhere) comes out with exactly these colours.
struct ScreenImage {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Each side of an uploaded screenshot is 1 to this many pixels.
inline constexpr std::uint64_t kMaxScreenshotSide = 8192;
// Longest PNG file uploaded (8 MiB).
inline constexpr std::size_t kMaxScreenshotPngBytes = std::size_t{8} << 20;

// The PNG file of the picture, with straight alpha. The errors, checked in this order:
//   "screenshot width is invalid" / "screenshot height is invalid"      (2^32 or more)
//   "screenshot dimensions are outside the supported range"            (0, or above 8192)
//   "screenshot pixel data is invalid"                                 (too few bytes)
//   "failed to encode screenshot: {the encoder's text}"
//   "encoded screenshot exceeds the 8 MB upload limit"                 (above max_png_bytes)
// `max_png_bytes` is the upload limit; tests may lower it.
Result<std::vector<std::uint8_t>> encode_screenshot_png(const ScreenImage& image,
                                                        std::size_t max_png_bytes = kMaxScreenshotPngBytes);

// Encodes and posts the picture to `url` (screenshot_upload_url) with the bearer `token`.
// Success: "Screenshot uploaded: {the service's id of the picture}". The errors: those of
// encode_screenshot_png (nothing is sent then), "screenshot upload failed: {the HTTP client's
// text}", "invalid screenshot upload response: Failed to read JSON: {the reader's text}".
Result<std::string> run_screenshot_upload(const std::string& url, const std::string& token, const ScreenImage& image,
                                          std::stop_token stop = {});

// run_screenshot_upload on a job of `jobs`, for the command `command_id`, with the address and
// token of `remote` (the applied configuration's block; protocol-2 path whatever its protocol).
// The picture is shared read-only with the worker, never copied, and let go when the job ends.
// One message; an error is also the worker's own failure.
Job<Result<std::string>> start_screenshot_upload(JobOwner& jobs, const config::RemoteManagementConfig& remote,
                                                 std::string_view command_id, std::shared_ptr<const ScreenImage> image);

}  // namespace kavlon::remote
