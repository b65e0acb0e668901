#include <gtest/gtest.h>

#include "image/image_decode.h"
#include "app/image_fixtures.h"

namespace kavlon::image {
namespace {

using test::Bytes;

TEST(ImageDecode, PngKeepsSizeAndUnpremultipliedAlpha) {
  const auto img = color_image_from_bytes(test::make_png(3, 2, 10, 200, 30, 128));
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, 3u);
  EXPECT_EQ(img->height, 2u);
  ASSERT_EQ(img->pixels.size(), 3u * 2 * 4);
  EXPECT_EQ((std::vector<std::uint8_t>(img->pixels.begin(), img->pixels.begin() + 4)),
            (std::vector<std::uint8_t>{10, 200, 30, 128}));
}

TEST(ImageDecode, JpegBecomesOpaqueRgba) {
  const auto img = color_image_from_bytes(test::make_jpeg(16, 8, 200, 40, 40));
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, 16u);
  EXPECT_EQ(img->height, 8u);
  EXPECT_NEAR(img->pixels[0], 200, 4);
  EXPECT_NEAR(img->pixels[1], 40, 4);
  EXPECT_EQ(img->pixels[3], 255);
}

TEST(ImageDecode, JpegOnlyReaderTakesJpegAndRefusesEverythingElse) {
  const auto img = jpeg_image_from_bytes(test::make_jpeg(16, 8, 200, 40, 40));
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, 16u);
  EXPECT_EQ(img->height, 8u);
  EXPECT_FALSE(jpeg_image_from_bytes(test::make_png(4, 4, 1, 2, 3)).ok());
  // The smallest thing a stream splitter can cut: start and end markers with nothing between.
  EXPECT_FALSE(jpeg_image_from_bytes(Bytes{0xFF, 0xD8, 0xFF, 0xD9}).ok());
}

TEST(ImageDecode, RefusesOtherFormatsAndGarbage) {
  const Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'/>";
  for (const Bytes& bytes : {test::kGif, webp, Bytes(svg.begin(), svg.end()), Bytes{}}) {
    EXPECT_FALSE(color_image_from_bytes(bytes).ok());
  }
  Bytes truncated = test::make_png(4, 4, 1, 2, 3);
  truncated.resize(30);
  EXPECT_FALSE(color_image_from_bytes(truncated).ok());
}

TEST(ImageDecode, FormatComesFromTheSignature) {
  using namespace std::literals;
  auto bytes = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
  // A bitmap's 14-byte file header, then the size of its 40-byte info header.
  Bytes bmp = bytes("BM\x46\0\0\0\0\0\0\0\x36\0\0\0"sv);
  bmp.insert(bmp.end(), {40, 0, 0, 0, 1, 0, 0, 0});
  const std::pair<Bytes, ImageFormat> cases[] = {
      {test::make_png(2, 2, 1, 2, 3), ImageFormat::Png},
      {test::make_jpeg(8, 8, 1, 2, 3), ImageFormat::Jpeg},
      {test::kGif, ImageFormat::Gif},
      {bytes("GIF87a\x01\0\x01\0"sv), ImageFormat::Gif},
      {bytes("RIFF\x24\0\0\0WEBPVP8 "sv), ImageFormat::Webp},
      {bmp, ImageFormat::Bmp},
      {bytes("RIFF\x24\0\0\0WAVEfmt "sv), ImageFormat::Unknown},  // a sound file
      {bytes("BM is how the notes begin, and more"sv), ImageFormat::Unknown},
      {bytes("GIF8"sv), ImageFormat::Unknown},
      {Bytes{}, ImageFormat::Unknown},
  };
  for (const auto& [data, format] : cases) {
    EXPECT_EQ(compute_image_format(data), format) << std::string(data.begin(), data.end());
  }
}

TEST(ImageDecode, RefusesDeclaredSizesOverTheLimitsBeforeDecoding) {
  // 30000 x 30000 would need 3.6 GB of RGBA; the header alone must be enough to refuse it.
  const auto huge = color_image_from_bytes(test::make_png_header_only(30000, 30000));
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error().find("30000x30000"), std::string::npos) << huge.error();

  DecodeLimits small{.max_side = 64, .max_pixels = 1000};
  EXPECT_FALSE(color_image_from_bytes(test::make_png(65, 1, 0, 0, 0), small).ok());
  EXPECT_FALSE(color_image_from_bytes(test::make_jpeg(40, 40, 0, 0, 0), small).ok());  // 1600 px
  EXPECT_TRUE(color_image_from_bytes(test::make_png(64, 15, 0, 0, 0), small).ok());    // 960 px
}

}  // namespace
}  // namespace kavlon::image
