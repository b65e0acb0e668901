/*
 * Checks the PNG encoder by reading its header bytes at their fixed offsets and by decoding the
 * file again with the project's own decoder. Further tests pin down the size limit to the byte and
 * the views that must be refused.
 */
#include "image/png_encode.h"

#include <gtest/gtest.h>

#include "image/image_decode.h"

namespace kavlon::image {
namespace {

// Widens each byte before shifting, so a top byte of 0x80 or more does not run into the sign bit
// of an int. The caller must make sure that at + 3 is inside the vector.
std::uint32_t big_endian_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

// Every pixel different, alpha included, so a swapped channel or a row out of place shows.
std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // At 37 x 5 no channel wraps: x * 7 ends at 252 and alpha runs from 255 down to 143.
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                               static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * 3 - y)});
    }
  }
  return rgba;
}

TEST(PngEncode, WritesAn8BitRgbaFileThatDecodesToTheSamePixels) {
  const auto pixels = gradient(37, 5);
  auto png = encode_png({37, 5, pixels});
  ASSERT_TRUE(png) << png.error();
  const auto& bytes = png->bytes;
  // 8 bytes of signature and 25 of IHDR (length 4, type 4, data 13, CRC 4) make 33, which covers
  // the fixed offsets read below.
  ASSERT_GT(bytes.size(), 33u);
  // Signature, then IHDR: width, height, bit depth 8, colour type 6 (RGBA).
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ(big_endian_at(bytes, 16), 37u);
  EXPECT_EQ(big_endian_at(bytes, 20), 5u);
  EXPECT_EQ(bytes[24], 8);
  EXPECT_EQ(bytes[25], 6);

  auto decoded = color_image_from_bytes(bytes);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, 37u);
  EXPECT_EQ(decoded->height, 5u);
  EXPECT_EQ(decoded->pixels, pixels);
}

TEST(PngEncode, KeepsToItsLimit) {
  // Noise does not compress, so the file is larger than a first guess from a small picture.
  std::vector<std::uint8_t> noise(64 * 64 * 4);
  std::uint32_t state = 12345;
  // A fixed seed gives the same noise on every run. The top byte is taken because the low bits of
  // such a generator repeat after short periods.
  for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  auto whole = encode_png({64, 64, noise});
  ASSERT_TRUE(whole) << whole.error();
  const std::size_t size = whole->bytes.size();

  // The limit is inclusive: a file of exactly that size is returned whole. One byte less still
  // gives a successful result, but with over_limit set and no bytes, so callers have to look at
  // the flag as well.
  auto exact = encode_png({64, 64, noise}, size);
  ASSERT_TRUE(exact) << exact.error();
  EXPECT_FALSE(exact->over_limit);
  EXPECT_EQ(exact->bytes, whole->bytes);

  auto under = encode_png({64, 64, noise}, size - 1);
  ASSERT_TRUE(under) << under.error();
  EXPECT_TRUE(under->over_limit);
  EXPECT_TRUE(under->bytes.empty());
}

TEST(PngEncode, RefusesWhatNoFileCanHold) {
  const std::vector<std::uint8_t> pixels(4 * 4 * 4, 9);
  // The buffer holds 64 bytes, enough for 4 x 4; 4 x 5 would need 80. 0x80000000 is one more than
  // the largest side PNG allows.
  const RgbaView cases[] = {
      {0, 4, pixels},
      {4, 0, pixels},
      {4, 5, pixels},  // one row short
      {0x80000000u, 1, pixels},
  };
  for (const auto& c : cases) {
    auto png = encode_png(c);
    EXPECT_FALSE(png) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace kavlon::image
