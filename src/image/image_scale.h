#pragma once
// Shrinking pictures while they are decoded, so that a huge picture never exists at its full
// size in memory. Pure; any thread.

#include <cstdint>
#include <limits>
#include <vector>

#include "image/rgba_image.h"

namespace kavlon::image {

enum class ScaleFilter {
  // Each output pixel is the alpha-weighted average of the input pixels it covers: smooth
  // photographs and logos.
  box,
  // Each output pixel is the one input pixel under its centre: hard edges stay hard (QR codes
  // keep black and white modules, as a GPU's nearest filter would draw them).
  nearest,
};

// The largest size a picture is ever drawn at; decoding it larger would only cost memory. A
// picture is never enlarged.
struct ScaleTarget {
  std::uint32_t max_width = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t max_height = std::numeric_limits<std::uint32_t>::max();
  // True: drawn at its own proportions, so both sides shrink by one factor until it fits.
  // False: stretched over an area when drawn, so each side shrinks on its own.
  bool keep_aspect = true;
  ScaleFilter filter = ScaleFilter::box;
  bool operator==(const ScaleTarget&) const = default;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Size&) const = default;
};

// The size a picture of `picture` pixels is decoded at under `target`: within the target,
// never larger than the picture, never 0 on a side (a target side of 0 counts as 1).
Size compute_scaled_size(Size picture, const ScaleTarget& target);

// `image` shrunk to compute_scaled_size() under `target`; returned as it is when it fits.
RgbaImage compute_scaled_image(RgbaImage image, const ScaleTarget& target);

// Receives a picture's RGBA pixels as its decoder produces them and builds the picture at the
// output size. With rows in order it holds one output row of sums (a few hundred kilobytes at
// most); otherwise (an interlaced picture, whose rows fill in over several passes) it holds
// sums for the whole output, 56 bytes a pixel, until finish().
class Downscaler {
 public:
  // `out` no larger than `in` on either side, neither side 0.
  Downscaler(Size in, Size out, ScaleFilter filter, bool rows_in_order);

  // `count` pixels (4 bytes each) of input row `y`, at columns x0, x0 + step, x0 + 2 step, ...
  // With rows in order: each row whole (x0 0, step 1), rows top to bottom.
  void add(std::uint32_t y, std::uint32_t x0, std::uint32_t step, const std::uint8_t* rgba, std::uint32_t count);

  // The output picture; call once, after the last input row.
  RgbaImage finish();

 private:
  struct Sums {
    std::uint64_t weighted[3] = {0, 0, 0};  // colour × alpha
    std::uint64_t plain[3] = {0, 0, 0};     // colour, for cells that are wholly transparent
    std::uint64_t alpha = 0;
  };
  void flush_row(std::uint32_t out_y);

  Size in_, out_;
  ScaleFilter filter_;
  bool in_order_;
  bool identity_;
  // Output column and row of each input column and row; kSkip for inputs a nearest sample
  // leaves out.
  std::vector<std::uint32_t> col_of_, row_of_;
  std::vector<std::uint32_t> cols_per_out_, rows_per_out_;  // box: inputs under each output
  std::vector<Sums> sums_;  // box: one output row (in order) or the whole output
  std::uint32_t band_row_ = 0;  // in order: the output row `sums_` holds
  RgbaImage image_;
};

}  // namespace kavlon::image
