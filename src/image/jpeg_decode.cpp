#include <turbojpeg.h>

#include <memory>
#include <string>

#include "image/decoders.h"

namespace kavlon::image::detail {
namespace {

// The decoder's DCT scaling: of its factors up to 1, the one giving the fewest pixels that
// still cover `out` on both sides (the rest is left to the box filter, which is smoother than
// a factor that undershoots and must be scaled up again).
Size compute_jpeg_scaled_size(Size picture, Size out) {
  Size best = picture;
  int n = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&n);
  for (int i = 0; factors && i < n; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.num > f.denom) continue;
    const Size scaled{static_cast<std::uint32_t>(TJSCALED(static_cast<int>(picture.width), f)),
                      static_cast<std::uint32_t>(TJSCALED(static_cast<int>(picture.height), f))};
    if (scaled.width < out.width || scaled.height < out.height) continue;
    if (std::uint64_t(scaled.width) * scaled.height < std::uint64_t(best.width) * best.height) best = scaled;
  }
  return best;
}

}  // namespace

Result<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                              const ScaleTarget& target) {
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
  if (!handle) return make_error("JPEG decoder unavailable");
  int width = 0, height = 0, subsamp = 0, colorspace = 0;
  // TurboJPEG takes a non-const pointer but never writes through it.
  auto* data = const_cast<unsigned char*>(bytes.data());
  if (tjDecompressHeader3(handle.get(), data, bytes.size(), &width, &height, &subsamp, &colorspace) != 0) {
    return make_error(std::string("invalid JPEG: ") + tjGetErrorStr2(handle.get()));
  }
  if (width <= 0 || height <= 0) return make_error("image has no pixels");
  const Size picture{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  auto out = compute_decode_size(picture, limits, target);
  if (!out) return make_error(out.error());
  const Size scaled = *out == picture ? picture : compute_jpeg_scaled_size(picture, *out);

  RgbaImage decoded;
  decoded.width = scaled.width;
  decoded.height = scaled.height;
  decoded.pixels.resize(std::size_t(scaled.width) * scaled.height * 4);
  // A warning (for example a truncated scan) still leaves a usable picture; only a fatal
  // error is a failure.
  if (tjDecompress2(handle.get(), data, bytes.size(), decoded.pixels.data(), static_cast<int>(scaled.width), 0,
                    static_cast<int>(scaled.height), TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0 &&
      tjGetErrorCode(handle.get()) == TJERR_FATAL) {
    return make_error(std::string("invalid JPEG: ") + tjGetErrorStr2(handle.get()));
  }
  if (scaled == *out) return decoded;
  Downscaler scaler(scaled, *out, target.filter, true);
  for (std::uint32_t y = 0; y < scaled.height; ++y) {
    scaler.add(y, 0, 1, &decoded.pixels[std::size_t(y) * scaled.width * 4], scaled.width);
  }
  return scaler.finish();
}

}  // namespace kavlon::image::detail
