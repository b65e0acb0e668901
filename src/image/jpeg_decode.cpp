#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/decoders.h"

namespace kavlon::image::detail {
namespace {

using Decompressor = std::unique_ptr<void, int (*)(tjhandle)>;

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

// What the frame header and the first scan header say about how the picture is stored.
struct JpegLayout {
  struct Component {
    std::uint32_t h = 1, v = 1;  // sampling factors
  };
  std::vector<Component> components;
  // Progressive, or sequential with its components in separate scans: the decoder then holds
  // every coefficient of the picture until the last scan has been read.
  bool multi_scan = false;
};

// Walks the markers from the start up to the first scan. None when the frame header is missing
// or broken (the decoder then refuses the file itself).
std::optional<JpegLayout> read_jpeg_layout(std::span<const std::uint8_t> b) {
  JpegLayout layout;
  bool have_frame = false;
  std::size_t i = 2;  // after the start-of-image marker
  while (i + 1 < b.size()) {
    if (b[i] != 0xFF) {  // stray bytes before a marker, which the decoder skips with a warning
      ++i;
      continue;
    }
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
    if (marker == 0xD9 || i + 2 > b.size()) return std::nullopt;
    const std::size_t length = std::size_t(b[i]) << 8 | b[i + 1];
    if (length < 2 || i + length > b.size()) return std::nullopt;
    const std::span<const std::uint8_t> segment = b.subspan(i + 2, length - 2);
    i += length;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Precision, height, width, component count, then three bytes per component.
      if (segment.size() < 6) return std::nullopt;
      const std::size_t count = segment[5];
      if (count == 0 || segment.size() < 6 + 3 * count) return std::nullopt;
      for (std::size_t c = 0; c < count; ++c) {
        const std::uint8_t factors = segment[6 + 3 * c + 1];
        layout.components.push_back({std::max<std::uint32_t>(1, factors >> 4), std::max<std::uint32_t>(1, factors & 15)});
      }
      layout.multi_scan = (marker & 3) == 2;  // SOF2, SOF6, SOF10, SOF14: progressive
      have_frame = true;
    } else if (marker == 0xDA) {
      if (!have_frame || segment.empty()) return std::nullopt;
      layout.multi_scan = layout.multi_scan || segment[0] < layout.components.size();
      return layout;
    }
  }
  return std::nullopt;
}

// The coefficients a multi-scan picture keeps: 64 two-byte values per 8 x 8 block of each
// component, its blocks counted as the decoder allocates them (rounded up to whole groups of
// its sampling factors).
std::uint64_t compute_coefficient_bytes(Size picture, const JpegLayout& layout) {
  std::uint32_t max_h = 1, max_v = 1;
  for (const auto& c : layout.components) {
    max_h = std::max(max_h, c.h);
    max_v = std::max(max_v, c.v);
  }
  const auto blocks = [](std::uint64_t side, std::uint32_t factor, std::uint32_t max_factor) {
    const std::uint64_t n = (side * factor + 8 * max_factor - 1) / (8 * max_factor);
    return (n + factor - 1) / factor * factor;
  };
  std::uint64_t total = 0;
  for (const auto& c : layout.components) {
    total += blocks(picture.width, c.h, max_h) * blocks(picture.height, c.v, max_v) * 128;
  }
  return total;
}

struct JpegPlan {
  DecodePlan plan;
  Size scaled;  // what the decoder's own scaling gives, before the box filter
};

Result<JpegPlan> plan_jpeg_with(tjhandle handle, std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                const ScaleTarget& target) {
  int width = 0, height = 0, subsamp = 0, colorspace = 0;
  // TurboJPEG takes a non-const pointer but never writes through it.
  auto* data = const_cast<unsigned char*>(bytes.data());
  if (tjDecompressHeader3(handle, data, bytes.size(), &width, &height, &subsamp, &colorspace) != 0) {
    return make_error(std::string("invalid JPEG: ") + tjGetErrorStr2(handle));
  }
  if (width <= 0 || height <= 0) return make_error("image has no pixels");
  const Size picture{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  auto out = compute_decode_size(picture, limits, target);
  if (!out) return make_error(out.error());
  const auto layout = read_jpeg_layout(bytes);
  if (!layout) return make_error("invalid JPEG: unreadable frame header");
  JpegPlan p;
  p.scaled = *out == picture ? picture : compute_jpeg_scaled_size(picture, *out);
  p.plan.picture = picture;
  p.plan.out = *out;
  p.plan.work_bytes = std::uint64_t(p.scaled.width) * p.scaled.height * 4 +
                      (p.scaled == *out ? 0 : compute_scaling_work_bytes(p.scaled, *out, true)) +
                      (layout->multi_scan ? compute_coefficient_bytes(picture, *layout) : 0);
  return p;
}

}  // namespace

Result<DecodePlan> plan_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                             const ScaleTarget& target) {
  Decompressor handle(tjInitDecompress(), tjDestroy);
  if (!handle) return make_error("JPEG decoder unavailable");
  auto p = plan_jpeg_with(handle.get(), bytes, limits, target);
  if (!p) return make_error(p.error());
  return p->plan;
}

Result<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                              const ScaleTarget& target) {
  Decompressor handle(tjInitDecompress(), tjDestroy);
  if (!handle) return make_error("JPEG decoder unavailable");
  auto p = plan_jpeg_with(handle.get(), bytes, limits, target);
  if (!p) return make_error(p.error());
  if (auto checked = check_decode_work(p->plan, limits); !checked) return make_error(checked.error());
  const Size scaled = p->scaled;
  const Size out = p->plan.out;

  RgbaImage decoded;
  decoded.width = scaled.width;
  decoded.height = scaled.height;
  decoded.pixels.resize(std::size_t(scaled.width) * scaled.height * 4);
  // A warning (for example a truncated scan) still leaves a usable picture; only a fatal
  // error is a failure. A progressive picture of hundreds of scans, each a pass over every
  // coefficient, is refused: it could hold a worker (and the board's exit) for minutes.
  auto* data = const_cast<unsigned char*>(bytes.data());
  if (tjDecompress2(handle.get(), data, bytes.size(), decoded.pixels.data(), static_cast<int>(scaled.width), 0,
                    static_cast<int>(scaled.height), TJPF_RGBA, TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(handle.get()) == TJERR_FATAL) {
    return make_error(std::string("invalid JPEG: ") + tjGetErrorStr2(handle.get()));
  }
  if (scaled == out) return decoded;
  Downscaler scaler(scaled, out, target.filter, true);
  for (std::uint32_t y = 0; y < scaled.height; ++y) {
    scaler.add(y, 0, 1, &decoded.pixels[std::size_t(y) * scaled.width * 4], scaled.width);
  }
  return scaler.finish();
}

}  // namespace kavlon::image::detail
