/*
 * Checks that PNGs of many kinds decode exactly as libpng's own reader decodes them, and that
 * pictures shrunk to a target come out with the right size and colours. The decoding tests build
 * their pictures in memory from a pattern, pass them through decode and compare the pixels with
 * the same pattern or with the reference reader. The size arithmetic and the alpha weighting are
 * also tested without any file format around them, so a failure there points at the scaling and
 * not at the decoding.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "app/image_fixtures.h"
#include "image/image_decode.h"
#include "image/image_scale.h"

namespace kavlon::image {
namespace {

using test::Bytes;

// libpng's simplified reader: the reference for what every PNG must decode to.
RgbaImage reference_png(const Bytes& bytes) {
  // libpng wants the struct zeroed and its version set before the first call.
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) << img.message;
  // The format must be set after the header is read and before PNG_IMAGE_SIZE, which works out the
  // buffer size from it. RGBA makes libpng expand palettes, grey and 16-bit samples to 8-bit RGBA.
  img.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = img.width;
  out.height = img.height;
  out.pixels.resize(PNG_IMAGE_SIZE(img));
  // A row stride of 0 means tightly packed rows. No background colour is needed because the alpha
  // channel is kept.
  EXPECT_TRUE(png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) << img.message;
  return out;
}

// Buffers of different sizes give 256, one more than two bytes can differ, so a size mismatch can
// never pass as a small difference.
int largest_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

// Pixels lie row by row, 4 bytes each; x and y must be inside the picture, as nothing here checks
// them.
std::array<std::uint8_t, 4> at(const RgbaImage& img, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t(y) * img.width + x) * 4;
  return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]};
}

// Puts the target before the limits, since most calls here set only a target. The default target
// leaves the picture at its own size.
Result<RgbaImage> decode(const Bytes& bytes, const ScaleTarget& target = {}, const DecodeLimits& limits = {}) {
  return color_image_from_bytes(bytes, limits, target);
}

TEST(PngRows, EveryKindDecodesAsLibpngsOwnReaderDoes) {
  // An odd size, so that every interlace pass has a ragged edge.
  const std::uint32_t w = 37, h = 23;
  // Samples are 16 bits wide. Red and green stay in range without wrapping (36 * 1700 = 61200, 22
  // * 2800 = 61600); blue and alpha pass 65535 and wrap by the remainder, which gives them abrupt
  // jumps between neighbours.
  const test::PixelFn pattern = [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint16_t, 4>{std::uint16_t(x * 1700), std::uint16_t(y * 2800),
                                        std::uint16_t((x * y * 977) % 65536), std::uint16_t(((x + 2 * y) * 1300) % 65536)};
  };
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<std::uint8_t> few_colours;
  for (std::uint32_t i = 0; i < w * h; ++i) {
    const std::uint8_t k = std::uint8_t(i % 5);
    // Five colours in turn, one of them (k = 2) fully transparent and the others with alpha 255,
    // 235, 195 and 175, so the palette's transparency entries have to be applied one by one.
    few_colours.insert(few_colours.end(), {std::uint8_t(k * 50), std::uint8_t(255 - k * 40), 30, std::uint8_t(k == 2 ? 0 : 255 - k * 20)});
  }
  const std::vector<Case> cases = {
      {"RGBA, 8 bits", test::make_png_rows(w, h, PNG_COLOR_TYPE_RGBA, 8, false, pattern)},
      {"RGB, 8 bits", test::make_png_rows(w, h, PNG_COLOR_TYPE_RGB, 8, false, pattern)},
      {"grey, 8 bits", test::make_png_rows(w, h, PNG_COLOR_TYPE_GRAY, 8, false, pattern)},
      {"grey and alpha, 8 bits", test::make_png_rows(w, h, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, pattern)},
      {"RGBA, 16 bits", test::make_png_rows(w, h, PNG_COLOR_TYPE_RGBA, 16, false, pattern)},
      {"RGB, 16 bits", test::make_png_rows(w, h, PNG_COLOR_TYPE_RGB, 16, false, pattern)},
      {"RGBA, interlaced", test::make_png_rows(w, h, PNG_COLOR_TYPE_RGBA, 8, true, pattern)},
      {"grey, 16 bits, interlaced", test::make_png_rows(w, h, PNG_COLOR_TYPE_GRAY, 16, true, pattern)},
      {"palette with transparency", test::make_palette_png(w, h, few_colours)},
  };
  for (const Case& c : cases) {
    const auto ours = decode(c.bytes);
    ASSERT_TRUE(ours.ok()) << c.name << ": " << ours.error();
    const RgbaImage expected = reference_png(c.bytes);
    EXPECT_EQ(ours->width, w) << c.name;
    EXPECT_EQ(ours->height, h) << c.name;
    EXPECT_EQ(largest_difference(ours->pixels, expected.pixels), 0) << c.name;
  }
}

// With the target's third field true, one factor serves both sides, the smaller of the two ratios:
// 3000 x 1000 into 600 x 600 has 0.2 and 0.6, so 0.2 gives 600 x 200. A side is never less than 1,
// even for a target of 0 x 0.
TEST(ImageScale, SizesWithinTheTarget) {
  struct Case {
    Size picture;
    ScaleTarget target;
    Size expected;
  };
  const std::vector<Case> cases = {
      {{8192, 8192}, {1920, 1080, true}, {1080, 1080}},
      {{8192, 8192}, {1920, 1080, false}, {1920, 1080}},  // stretched: each side on its own
      {{100, 50}, {1920, 1080, true}, {100, 50}},         // never enlarged
      {{100, 50}, {1920, 20, false}, {100, 20}},
      {{3000, 1000}, {600, 600, true}, {600, 200}},
      {{1000, 333}, {500, 500, true}, {500, 167}},  // 166.5 rounds up
      {{10000, 10}, {100, 100, true}, {100, 1}},    // never 0
      {{50, 50}, {0, 0, true}, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compute_scaled_size(c.picture, c.target), c.expected)
        << c.picture.width << "x" << c.picture.height << " into " << c.target.max_width << "x" << c.target.max_height;
  }
}

TEST(ImageScale, BoxFilterAveragesEachBlockInOrderAndInterlaced) {
  // 4 x 4 blocks of 3 x 2 pixels, each block one opaque colour: shrunk to 4 x 4 every output
  // pixel is its block's colour, whichever order the rows arrive in.
  const auto block_colour = [](std::uint32_t bx, std::uint32_t by) {
    // The low byte of each sample is zero, so its high byte is the exact 8-bit value: bx = 2 gives
    // 0x6000, expected as 0x60.
    return std::array<std::uint16_t, 4>{std::uint16_t(bx * 0x3000), std::uint16_t(by * 0x2100), 0x8000, 0xFFFF};
  };
  const test::PixelFn pattern = [&](std::uint32_t x, std::uint32_t y) { return block_colour(x / 3, y / 2); };
  // Interlacing delivers the picture in seven passes, so the six pixels of one block do not arrive
  // together. The average is right only if a block's sums are kept until the last pass.
  for (const bool interlaced : {false, true}) {
    const auto img = decode(test::make_png_rows(12, 8, PNG_COLOR_TYPE_RGBA, 8, interlaced, pattern), {4, 4, false});
    ASSERT_TRUE(img.ok()) << img.error();
    ASSERT_EQ(img->width, 4u);
    ASSERT_EQ(img->height, 4u);
    for (std::uint32_t y = 0; y < 4; ++y) {
      for (std::uint32_t x = 0; x < 4; ++x) {
        const auto c = block_colour(x, y);
        EXPECT_EQ(at(*img, x, y), (std::array<std::uint8_t, 4>{std::uint8_t(c[0] >> 8), std::uint8_t(c[1] >> 8), 0x80, 255}))
            << x << "," << y << (interlaced ? " interlaced" : "");
      }
    }
  }
}

TEST(ImageScale, BoxFilterWeighsColourByAlpha) {
  struct Case {
    std::array<std::uint8_t, 8> two_pixels;
    std::array<std::uint8_t, 4> expected;
  };
  // Alpha is the plain average, while each colour is the sum of colour times alpha divided by the
  // sum of alphas. In the first case red is 255 * 255 / 255 = 255 and alpha is 127.5, rounded to
  // 128. When all alphas are 0 that divisor is 0, hence the separate rule for the third case.
  const std::vector<Case> cases = {
      {{255, 0, 0, 255, 0, 0, 255, 0}, {255, 0, 0, 128}},       // a transparent pixel lends no colour
      {{200, 100, 0, 255, 0, 100, 200, 255}, {100, 100, 100, 255}},
      {{10, 20, 30, 0, 30, 40, 50, 0}, {20, 30, 40, 0}},        // all transparent: the plain average
      {{255, 255, 255, 60, 0, 0, 0, 180}, {64, 64, 64, 120}},   // 255 x 60 / 240 = 63.75
  };
  for (const Case& c : cases) {
    // The scaler is driven directly here: all pixels go in through add before finish gives the
    // picture.
    Downscaler scaler({2, 1}, {1, 1}, ScaleFilter::box, true);
    scaler.add(0, 0, 1, c.two_pixels.data(), 2);
    const RgbaImage out = scaler.finish();
    EXPECT_EQ(at(out, 0, 0), c.expected);
  }
}

TEST(ImageScale, NearestKeepsModulesBlackAndWhite) {
  // A QR-like grid of 2-pixel modules.
  const test::PixelFn modules = [](std::uint32_t x, std::uint32_t y) {
    const std::uint16_t v = ((x / 2 + y / 2) % 2) ? 0 : 0xFFFF;
    return std::array<std::uint16_t, 4>{v, v, v, 0xFFFF};
  };
  const Bytes png = test::make_png_rows(40, 40, PNG_COLOR_TYPE_RGB, 8, false, modules);
  const auto half = decode(png, {20, 20, true, ScaleFilter::nearest});
  ASSERT_TRUE(half.ok()) << half.error();
  // At exactly half size each output pixel falls within one 2 x 2 module, so the modules become a
  // checkerboard of single pixels.
  for (std::uint32_t y = 0; y < 20; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) {
      const std::uint8_t v = ((x + y) % 2) ? 0 : 255;
      EXPECT_EQ(at(*half, x, y), (std::array<std::uint8_t, 4>{v, v, v, 255})) << x << "," << y;
    }
  }
  // At a ratio that is no whole number, modules get uneven but no grey appears.
  const auto odd = decode(png, {29, 29, true, ScaleFilter::nearest});
  ASSERT_TRUE(odd.ok()) << odd.error();
  ASSERT_EQ(odd->width, 29u);
  for (std::size_t i = 0; i < odd->pixels.size(); ++i) {
    EXPECT_TRUE(odd->pixels[i] == 0 || odd->pixels[i] == 255) << i;
  }
}

TEST(JpegScale, ShrinksThroughTheDecodersOwnFactors) {
  // Left half red, right half blue.
  std::vector<std::uint8_t> px;
  const int w = 1024, h = 512;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px.insert(px.end(), {std::uint8_t(x < w / 2 ? 220 : 0), 0, std::uint8_t(x < w / 2 ? 0 : 220)});
  }
  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  // With a null buffer and a length of 0 the library allocates the output itself, so it has to be
  // released with tjFree, after the bytes are copied. TJSAMP_444 keeps colour at full resolution,
  // so red and blue do not bleed into each other through halved colour components.
  ASSERT_EQ(tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &buf, &len, TJSAMP_444, 95, 0), 0);
  const Bytes jpeg(buf, buf + len);
  tjFree(buf);
  tjDestroy(tj);

  // The decoder's 1/8 scaling turns 1024 x 512 into 128 x 64, still no smaller than the 100 x 50
  // wanted.
  const auto img = decode(jpeg, {100, 100});
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, 100u);
  EXPECT_EQ(img->height, 50u);
  // Both samples are far from the seam at x = 50, where the colours mix. The tolerance of 6 allows
  // for JPEG's losses.
  const auto left = at(*img, 10, 25), right = at(*img, 90, 25);
  EXPECT_NEAR(left[0], 220, 6);
  EXPECT_NEAR(left[2], 0, 6);
  EXPECT_NEAR(right[0], 0, 6);
  EXPECT_NEAR(right[2], 220, 6);
  EXPECT_EQ(left[3], 255);
}

TEST(ImageScale, APictureOverTheGpuSideFitsWhenShrunkToATarget) {
  // max_side holds for the picture that comes out: 200 x 100 is refused at its own size, but
  // shrunk by 0.32 to 64 x 32 it fits.
  const DecodeLimits gpu{.max_side = 64, .max_pixels = kMaxImagePixels};
  const Bytes wide = test::make_png(200, 100, 1, 2, 3);
  EXPECT_FALSE(decode(wide, {}, gpu).ok());
  const auto fitted = decode(wide, {64, 64}, gpu);
  ASSERT_TRUE(fitted.ok()) << fitted.error();
  EXPECT_EQ(fitted->width, 64u);
  EXPECT_EQ(fitted->height, 32u);
  // The last pixel of a one-colour picture must keep that colour exactly, so a last row or column
  // left unfilled would show.
  EXPECT_EQ(at(*fitted, 63, 31), (std::array<std::uint8_t, 4>{1, 2, 3, 255}));
}

}  // namespace
}  // namespace kavlon::image
