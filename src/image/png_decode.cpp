#include <png.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "image/decoders.h"

namespace kavlon::image::detail {
namespace {

struct PngInput {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

// libpng's error text, kept where the error handler can write it without allocating.
struct PngMessage {
  char text[200] = {};
};

void read_bytes(png_structp png, png_bytep out, std::size_t n) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (n > in->bytes.size() - in->offset) png_error(png, "file ends too early");
  std::memcpy(out, in->bytes.data() + in->offset, n);
  in->offset += n;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* m = static_cast<PngMessage*>(png_get_error_ptr(png));
  std::snprintf(m->text, sizeof m->text, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

// libpng would print warnings on standard error; a picture that still decodes is fine.
void on_warning(png_structp, png_const_charp) {}

// Everything with a destructor lives here, outside the frame libpng's errors jump back to.
struct PngJob {
  PngInput input;
  PngMessage message;
  const DecodeLimits& limits;
  const ScaleTarget& target;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::optional<Downscaler> scaler;
  std::vector<std::uint8_t> row;
  std::string refusal;  // the size check's error

  PngJob(std::span<const std::uint8_t> bytes, const DecodeLimits& l, const ScaleTarget& t)
      : input{bytes}, limits(l), target(t) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, on_error, on_warning);
    if (png) info = png_create_info_struct(png);
  }
  ~PngJob() { png_destroy_read_struct(&png, &info, nullptr); }

  bool plan(Size picture, bool interlaced) {
    auto out = compute_decode_size(picture, limits, target);
    if (!out) {
      refusal = out.error();
      return false;
    }
    // Rows of an interlaced picture fill in over seven passes, so its sums cover the whole
    // output; any other picture arrives top to bottom.
    scaler.emplace(picture, *out, target.filter, !interlaced);
    row.resize(std::size_t(picture.width) * 4);
    return true;
  }
};

// libpng reports errors by longjmp to the setjmp below: this frame holds no object with a
// destructor, and no libpng call is made from a frame that does.
bool read_png(PngJob& j) {
  if (setjmp(png_jmpbuf(j.png))) return false;
  png_set_read_fn(j.png, &j.input, read_bytes);
  png_read_info(j.png, j.info);
  const png_uint_32 width = png_get_image_width(j.png, j.info);
  const png_uint_32 height = png_get_image_height(j.png, j.info);
  const int depth = png_get_bit_depth(j.png, j.info);
  const int colour = png_get_color_type(j.png, j.info);
  const bool interlaced = png_get_interlace_type(j.png, j.info) != PNG_INTERLACE_NONE;
  if (!j.plan({width, height}, interlaced)) return false;

  // 8-bit RGBA with straight alpha in sRGB, as libpng's simplified reader gives it: palettes,
  // small grey depths and transparency chunks expanded, grey made RGB, opaque alpha added
  // where there is none, 16 bits scaled to 8, and gamma converted to sRGB. Like that reader, a
  // 16-bit picture without gamma information is taken as linear.
  png_set_expand(j.png);
  png_set_gray_to_rgb(j.png);
  if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(j.png, j.info, PNG_INFO_tRNS)) {
    png_set_add_alpha(j.png, 0xffff, PNG_FILLER_AFTER);
  }
  png_set_alpha_mode(j.png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
  png_set_alpha_mode(j.png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  if (depth == 16) png_set_scale_16(j.png);
  png_read_update_info(j.png, j.info);
  if (png_get_rowbytes(j.png, j.info) != std::size_t(width) * 4) png_error(j.png, "unexpected pixel layout");

  if (!interlaced) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(j.png, j.row.data(), nullptr);
      j.scaler->add(y, 0, 1, j.row.data(), width);
    }
    return true;
  }
  // Without libpng's interlace handling each pass arrives as its own smaller picture; every
  // pixel is placed where it belongs.
  for (int pass = 0; pass < 7; ++pass) {
    const png_uint_32 cols = PNG_PASS_COLS(width, pass);
    const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
    if (cols == 0 || rows == 0) continue;
    for (png_uint_32 r = 0; r < rows; ++r) {
      png_read_row(j.png, j.row.data(), nullptr);
      j.scaler->add(PNG_ROW_FROM_PASS_ROW(r, pass), PNG_PASS_START_COL(pass), 1u << PNG_PASS_COL_SHIFT(pass),
                    j.row.data(), cols);
    }
  }
  return true;
}

std::uint32_t read_be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

Result<DecodePlan> plan_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                            const ScaleTarget& target) {
  // The signature, then the header chunk: length, "IHDR", width, height, bit depth, colour
  // type, compression, filter, interlace.
  constexpr std::size_t kHeaderEnd = 8 + 8 + 13;
  if (bytes.size() < kHeaderEnd || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    return make_error("invalid PNG: no image header");
  }
  const Size picture{read_be32(&bytes[16]), read_be32(&bytes[20])};
  auto out = compute_decode_size(picture, limits, target);
  if (!out) return make_error(out.error());
  const std::uint64_t depth = bytes[24];
  const std::uint8_t colour = bytes[25];
  const bool interlaced = bytes[28] != 0;
  const std::uint64_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  const std::uint64_t raw_row = (picture.width * channels * depth + 7) / 8 + 1;
  // Our RGBA row, libpng's current and previous raw rows, and the scaling.
  return DecodePlan{picture, *out,
                    std::uint64_t(picture.width) * 4 + 2 * raw_row +
                        compute_scaling_work_bytes(picture, *out, !interlaced)};
}

Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                             const ScaleTarget& target) {
  auto plan = plan_png(bytes, limits, target);
  if (!plan) return make_error(plan.error());
  if (auto checked = check_decode_work(*plan, limits); !checked) return make_error(checked.error());
  PngJob job(bytes, limits, target);
  if (!job.png || !job.info) return make_error("PNG decoder unavailable");
  if (!read_png(job)) {
    if (!job.refusal.empty()) return make_error(job.refusal);
    return make_error(std::string("invalid PNG: ") + job.message.text);
  }
  return job.scaler->finish();
}

}  // namespace kavlon::image::detail
