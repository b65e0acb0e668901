/*
 * Shrinks RGBA pictures, either in one call or fed piecemeal through Downscaler. The constructor
 * maps every input column and row to an output one, add() sends each incoming pixel through those
 * maps, and finish() hands over the picture. Nearest copies the chosen pixels straight to the
 * output, while box gathers sums that flush_row turns into averages. With rows in order a single
 * row of sums is reused for each output row; otherwise sums for the whole output are kept until
 * finish().
 */
#include "image/image_scale.h"

#include <algorithm>
#include <cstring>

namespace kavlon::image {
namespace {

// Marks an input that no output takes. It cannot clash with a real index, which is always below a
// 32-bit size.
constexpr std::uint32_t kSkip = std::numeric_limits<std::uint32_t>::max();

// Box: input i belongs to output floor(i × out / in), so every input lands in exactly one
// output and every output gets at least one input.
std::vector<std::uint32_t> box_map(std::uint32_t in, std::uint32_t out) {
  std::vector<std::uint32_t> map(in);
  // For 5 inputs and 2 outputs the map is 0, 0, 0, 1, 1. It never decreases, which add() relies on
  // both for whole rows and for rows in order.
  for (std::uint32_t i = 0; i < in; ++i) map[i] = static_cast<std::uint32_t>(std::uint64_t(i) * out / in);
  return map;
}

// Nearest: output o takes the input under its centre, floor((o + 0.5) × in / out); the others
// are skipped. Outputs are at least one input apart, so no input serves two.
std::vector<std::uint32_t> nearest_map(std::uint32_t in, std::uint32_t out) {
  std::vector<std::uint32_t> map(in, kSkip);
  // The half is doubled away to stay in integers: with 5 inputs and 2 outputs, output 0 takes
  // input 5 / 4 = 1 and output 1 takes 15 / 4 = 3.
  for (std::uint32_t o = 0; o < out; ++o) map[static_cast<std::size_t>((2 * std::uint64_t(o) + 1) * in / (2 * std::uint64_t(out)))] = o;
  return map;
}

// Only for box maps: a kSkip entry would index far outside the counts.
std::vector<std::uint32_t> counts(const std::vector<std::uint32_t>& map, std::uint32_t out) {
  std::vector<std::uint32_t> n(out, 0);
  for (std::uint32_t o : map) ++n[o];
  return n;
}

// Rounds halves up, so 5 over 2 gives 3; n must not be 0.
std::uint8_t rounded_quotient(std::uint64_t sum, std::uint64_t n) {
  return static_cast<std::uint8_t>(std::min<std::uint64_t>((sum + n / 2) / n, 255));
}

}  // namespace

Size compute_scaled_size(Size picture, const ScaleTarget& target) {
  if (picture.width == 0 || picture.height == 0) return picture;
  const std::uint64_t mw = std::max<std::uint32_t>(target.max_width, 1);
  const std::uint64_t mh = std::max<std::uint32_t>(target.max_height, 1);
  const std::uint64_t w = picture.width, h = picture.height;
  if (!target.keep_aspect) {
    return {static_cast<std::uint32_t>(std::min(w, mw)), static_cast<std::uint32_t>(std::min(h, mh))};
  }
  if (w <= mw && h <= mh) return picture;
  // Rounded to the nearest pixel; the side that binds is exactly at its limit, so the other,
  // at most its limit before rounding, stays within it after.
  if (w * mh <= h * mw) {
    return {static_cast<std::uint32_t>(std::max<std::uint64_t>((w * mh + h / 2) / h, 1)), static_cast<std::uint32_t>(mh)};
  }
  // Here the width binds: 4000 x 3000 into 1000 x 1000 gives 1000 x 750. The floor of 1 keeps a
  // very thin picture from vanishing, as 10000 x 1 into 100 x 100 would round to height 0.
  return {static_cast<std::uint32_t>(mw), static_cast<std::uint32_t>(std::max<std::uint64_t>((h * mw + w / 2) / w, 1))};
}

RgbaImage compute_scaled_image(RgbaImage image, const ScaleTarget& target) {
  const Size in{image.width, image.height};
  const Size out = compute_scaled_size(in, target);
  // A buffer whose length does not fit its stated size is handed back unchanged, since the loop
  // below would read past its end.
  if (out == in || image.pixels.size() != std::size_t(in.width) * in.height * 4) return image;
  Downscaler scaler(in, out, target.filter, true);
  for (std::uint32_t y = 0; y < in.height; ++y) scaler.add(y, 0, 1, &image.pixels[std::size_t(y) * in.width * 4], in.width);
  return scaler.finish();
}

// Neither side of out may exceed that of in: box would then leave outputs without inputs, and
// their averages would divide by 0.
Downscaler::Downscaler(Size in, Size out, ScaleFilter filter, bool rows_in_order)
    : in_(in), out_(out), filter_(filter), in_order_(rows_in_order), identity_(in == out) {
  image_.width = out.width;
  image_.height = out.height;
  image_.pixels.assign(std::size_t(out.width) * out.height * 4, 0);
  if (identity_) return;
  if (filter == ScaleFilter::nearest) {
    col_of_ = nearest_map(in.width, out.width);
    row_of_ = nearest_map(in.height, out.height);
    return;
  }
  col_of_ = box_map(in.width, out.width);
  row_of_ = box_map(in.height, out.height);
  cols_per_out_ = counts(col_of_, out.width);
  rows_per_out_ = counts(row_of_, out.height);
  sums_.resize(rows_in_order ? out.width : std::size_t(out.width) * out.height);
}

// Pixel i belongs to column x0 + i * step, so a sparse row can be given as it comes: x0 = 4 with
// step 8 fills columns 4, 12, 20. Rows and columns beyond the input size are dropped.
void Downscaler::add(std::uint32_t y, std::uint32_t x0, std::uint32_t step, const std::uint8_t* rgba,
                     std::uint32_t count) {
  if (y >= in_.height) return;
  const auto pixel_at = [this](std::uint32_t x, std::uint32_t row) {
    return &image_.pixels[(std::size_t(row) * out_.width + x) * 4];
  };
  if (identity_) {
    for (std::uint32_t i = 0, x = x0; i < count && x < in_.width; ++i, x += step) std::memcpy(pixel_at(x, y), rgba + 4 * std::size_t(i), 4);
    return;
  }
  const std::uint32_t out_y = row_of_[y];
  if (filter_ == ScaleFilter::nearest) {
    if (out_y == kSkip) return;
    for (std::uint32_t i = 0, x = x0; i < count && x < in_.width; ++i, x += step) {
      if (col_of_[x] != kSkip) std::memcpy(pixel_at(col_of_[x], out_y), rgba + 4 * std::size_t(i), 4);
    }
    return;
  }
  // A new output row means the previous one is complete, so it is written out and its sums are
  // reused. This needs rows in ascending order; going back would overwrite a finished row with a
  // partial average.
  if (in_order_ && out_y != band_row_) {
    flush_row(band_row_);
    band_row_ = out_y;
  }
  Sums* row = in_order_ ? sums_.data() : &sums_[std::size_t(out_y) * out_.width];
  if (step == 1 && x0 == 0 && count == in_.width) {
    // A whole row: each output column sums a run of neighbouring pixels, in locals.
    const std::uint8_t* p = rgba;
    for (std::uint32_t out_x = 0; out_x < out_.width; ++out_x) {
      std::uint64_t wr = 0, wg = 0, wb = 0, pr = 0, pg = 0, pb = 0, a = 0;
      // The runs add up to the input width, so p crosses the row exactly once without consulting
      // col_of_.
      for (std::uint32_t n = cols_per_out_[out_x]; n > 0; --n, p += 4) {
        const std::uint32_t alpha = p[3];
        wr += p[0] * alpha;
        wg += p[1] * alpha;
        wb += p[2] * alpha;
        pr += p[0];
        pg += p[1];
        pb += p[2];
        a += alpha;
      }
      Sums& s = row[out_x];
      s.weighted[0] += wr;
      s.weighted[1] += wg;
      s.weighted[2] += wb;
      s.plain[0] += pr;
      s.plain[1] += pg;
      s.plain[2] += pb;
      s.alpha += a;
    }
    return;
  }
  for (std::uint32_t i = 0, x = x0; i < count && x < in_.width; ++i, x += step) {
    const std::uint8_t* p = rgba + 4 * std::size_t(i);
    Sums& s = row[col_of_[x]];
    for (int c = 0; c < 3; ++c) {
      s.weighted[c] += std::uint64_t(p[c]) * p[3];
      s.plain[c] += p[c];
    }
    s.alpha += p[3];
  }
}

void Downscaler::flush_row(std::uint32_t out_y) {
  Sums* row = in_order_ ? sums_.data() : &sums_[std::size_t(out_y) * out_.width];
  for (std::uint32_t x = 0; x < out_.width; ++x) {
    Sums& s = row[x];
    // Counts every input pixel of the box, whether or not add() received it, so missing rows make
    // the result more transparent.
    const std::uint64_t n = std::uint64_t(cols_per_out_[x]) * rows_per_out_[out_y];
    std::uint8_t* out = &image_.pixels[(std::size_t(out_y) * out_.width + x) * 4];
    for (int c = 0; c < 3; ++c) {
      // Weighting by alpha keeps hidden colour from bleeding in: opaque red beside transparent
      // black gives 65025 / 255 = 255 red at alpha 128, where a plain mean would darken the red to
      // 128. A fully transparent box has no weights, so it falls back to the plain mean.
      out[c] = s.alpha > 0 ? rounded_quotient(s.weighted[c], s.alpha) : rounded_quotient(s.plain[c], n);
    }
    out[3] = rounded_quotient(s.alpha, n);
    s = Sums{};
  }
}

RgbaImage Downscaler::finish() {
  if (!identity_ && filter_ == ScaleFilter::box) {
    if (in_order_) {
      // No later row arrives to push out the last band, so it is flushed here.
      flush_row(band_row_);
    } else {
      for (std::uint32_t y = 0; y < out_.height; ++y) flush_row(y);
    }
    sums_ = {};
  }
  // The picture is moved out, so finish() is the last call on a scaler.
  return std::move(image_);
}

}  // namespace kavlon::image
