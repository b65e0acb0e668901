/*
 * Turns a captured window into PNG bytes and posts them, in three layers: a job that holds the
 * picture, a blocking upload, and an encoder. The encoder refuses bad dimensions before it touches
 * a pixel, then undoes premultiplied alpha, since PNG stores straight alpha. Errors travel up as
 * text in the Result, so a failed encode ends the upload before a request is made.
 */
#include "remote/screenshot_upload.h"

#include <span>

#include "image/png_encode.h"
#include "remote/endpoints.h"
#include "remote/protocol.h"

namespace kavlon::remote {
namespace {

constexpr std::uint64_t kSideBound = std::uint64_t{1} << 32;

// Premultiplied to straight alpha, rounded to the nearest value; a colour brighter than its
// alpha allows is taken as full.
std::uint8_t unpremultiply(std::uint8_t channel, std::uint8_t alpha) {
  if (alpha == 255) return channel;
  // Has to come before the division, where alpha is the divisor.
  if (alpha == 0) return 0;
  // Adding alpha / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
  // Channel 200 at alpha 100 gives 510, which the next line caps at 255.
  const unsigned value = (channel * 255u + alpha / 2u) / alpha;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_screenshot_png(const ScreenImage& image, std::size_t max_png_bytes) {
  if (image.width >= kSideBound) return make_error("screenshot width is invalid");
  if (image.height >= kSideBound) return make_error("screenshot height is invalid");
  const auto in_range = [](std::uint64_t side) { return side >= 1 && side <= kMaxScreenshotSide; };
  if (!in_range(image.width) || !in_range(image.height)) {
    return make_error("screenshot dimensions are outside the supported range");
  }
  // The range check above bounds this product by 8192 * 8192 * 4 = 268435456, so neither it nor
  // the cast can overflow.
  const std::size_t bytes = static_cast<std::size_t>(image.width * image.height * 4);
  // A longer buffer passes; the span below covers just its first `bytes` bytes.
  if (image.rgba.size() < bytes) return make_error("screenshot pixel data is invalid");

  const std::span<const std::uint8_t> pixels(image.rgba.data(), bytes);
  // A window as the screen shows it is opaque, and then premultiplied is straight already: no
  // second copy of a picture that may be tens of megabytes.
  bool opaque = true;
  for (std::size_t i = 3; i < bytes && opaque; i += 4) opaque = pixels[i] == 255;
  std::vector<std::uint8_t> straight;
  if (!opaque) {
    // The picture is const, so the conversion works on a copy.
    straight.assign(pixels.begin(), pixels.end());
    for (std::size_t i = 0; i < bytes; i += 4) {
      const std::uint8_t alpha = straight[i + 3];
      for (std::size_t c = 0; c < 3; ++c) straight[i + c] = unpremultiply(straight[i + c], alpha);
    }
  }
  auto png = image::encode_png({static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height),
                                opaque ? pixels : std::span<const std::uint8_t>(straight)},
                               max_png_bytes);
  if (!png) return make_error("failed to encode screenshot: " + png.error());
  if (png->over_limit) return make_error("encoded screenshot exceeds the 8 MB upload limit");
  return std::move(png->bytes);
}

Result<std::string> run_screenshot_upload(const std::string& url, const std::string& token, const ScreenImage& image,
                                          std::stop_token stop) {
  auto png = encode_screenshot_png(image);
  if (!png) return make_error(png.error());
  std::string body(png->begin(), png->end());
  // clear alone keeps the capacity; shrink_to_fit asks for it back, so that the PNG is not held
  // twice while the request blocks.
  png->clear();
  png->shrink_to_fit();
  auto response = send_companion_request(
      Endpoint::screenshot_upload,
      companion_request(Endpoint::screenshot_upload, url, token, std::move(body), "image/png", std::move(stop)));
  if (!response) return make_error(response.error());
  auto reply = read_screenshot_upload_response(response->body);
  if (!reply) return make_error(reply_failure_text(Endpoint::screenshot_upload, reply.error()));
  return "Screenshot uploaded: " + reply->id;
}

Job<Result<std::string>> start_screenshot_upload(JobOwner& jobs, const config::RemoteManagementConfig& remote,
                                                 std::string_view command_id, std::shared_ptr<const ScreenImage> image) {
  // The address is built and the token copied before the job starts, so the worker does not read
  // `remote`; `mutable` lets the body move the picture out of the closure.
  return jobs.start("screenshot upload", [url = screenshot_upload_url(remote.service_url, command_id),
                                          token = remote.board_token,
                                          image = std::move(image)](std::stop_token stop) mutable {
    // Released when the upload ends, not when the thread does.
    const std::shared_ptr<const ScreenImage> picture = std::move(image);
    if (!picture) return Result<std::string>(make_error("screenshot pixel data is invalid"));
    return run_screenshot_upload(url, token, *picture, std::move(stop));
  });
}

}  // namespace kavlon::remote
