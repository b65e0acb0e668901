#include <gtest/gtest.h>

#include <string>

#include "app/qr_image.h"

namespace kavlon::app {
namespace {

bool dark(const image::RgbaImage& img, int mx, int my) {
  const std::size_t px = static_cast<std::size_t>((my + kQrQuietModules) * kQrModulePixels) * img.width +
                         (mx + kQrQuietModules) * kQrModulePixels;
  return img.pixels[px * 4] == 0;
}

// The error-correction level as written in the symbol's first format-information copy
// (ISO/IEC 18004 7.9): 15 bits masked with 101010000010010, level in the top two bits.
int ecc_bits(const image::RgbaImage& img) {
  int bits = 0;
  auto put = [&](int i, bool v) { bits |= int(v) << i; };
  for (int i = 0; i <= 5; ++i) put(i, dark(img, 8, i));
  put(6, dark(img, 8, 7));
  put(7, dark(img, 8, 8));
  put(8, dark(img, 7, 8));
  for (int i = 9; i < 15; ++i) put(i, dark(img, 14 - i, 8));
  return ((bits ^ 0x5412) >> 13) & 3;
}

TEST(QrImage, SizeQuietZoneAndColours) {
  // "HELLO WORLD" fits version 1 (21 modules) at level M.
  const auto img = compute_qr_image("HELLO WORLD");
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, (21u + 8) * 8);
  EXPECT_EQ(img->height, img->width);
  for (std::size_t i = 0; i < img->pixels.size(); i += 4) {
    const bool black = img->pixels[i] == 0 && img->pixels[i + 1] == 0 && img->pixels[i + 2] == 0;
    const bool white = img->pixels[i] == 255 && img->pixels[i + 1] == 255 && img->pixels[i + 2] == 255;
    ASSERT_TRUE(black || white);
    ASSERT_EQ(img->pixels[i + 3], 255);
  }
  for (std::uint32_t x = 0; x < img->width; ++x) EXPECT_EQ(img->pixels[(31 * img->width + x) * 4], 255);
  EXPECT_TRUE(dark(*img, 0, 0));  // finder pattern corner
  EXPECT_FALSE(dark(*img, 1, 1));
}

TEST(QrImage, StaysAtLevelMEvenWhenRoomIsLeft) {
  // "hi" fits version 1 even at level H; the level must still read M (00).
  for (const char* text : {"hi", "https://example.org/pay?to=board&amount=18"}) {
    const auto img = compute_qr_image(text);
    ASSERT_TRUE(img.ok());
    EXPECT_EQ(ecc_bits(*img), 0) << text;
  }
}

TEST(QrImage, SmallestVersionAtLevelM) {
  // Byte mode capacity at M: version 2 holds 26 bytes, version 3 holds 42.
  const auto v2 = compute_qr_image(std::string(26, 'a'));
  const auto v3 = compute_qr_image(std::string(27, 'a'));
  ASSERT_TRUE(v2.ok() && v3.ok());
  EXPECT_EQ(v2->width, (25u + 8) * 8);  // 264 x 264
  EXPECT_EQ(v3->width, (29u + 8) * 8);
}

TEST(QrImage, TooLongTextFails) {
  const auto img = compute_qr_image("https://example.org/" + std::string(4000, 'x'));
  ASSERT_FALSE(img.ok());
  EXPECT_FALSE(img.error().empty());
}

}  // namespace
}  // namespace kavlon::app
