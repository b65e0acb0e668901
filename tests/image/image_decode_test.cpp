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

// Pictures whose headers declare 8192 x 8192 (their data is small), each sized for a 1080p
// board's background. Expected memory from the formats' own arithmetic: RGBA is 4 bytes a
// pixel; a JPEG component keeps 64 two-byte coefficients per 8 x 8 block when the picture
// comes in several scans, so 1024 x 1024 blocks of 128 bytes for full-size colour, a quarter
// of that for each halved colour component; the box filter's sums are 56 bytes a pixel.
TEST(DecodeMemory, IsKnownFromTheHeaderAlone) {
  const ScaleTarget background{1912, 1072, false};
  const auto declared = [](int subsampling, int flags) {
    return test::with_declared_size(test::make_jpeg_with(64, 64, subsampling, flags), 8192, 8192);
  };
  constexpr double MiB = 1024 * 1024;
  const double scaled = 2048.0 * 2048 * 4 / MiB;  // the decoder's 1/4 scaling, before the box filter
  const double out = 1912.0 * 1072 * 4 / MiB;
  struct Case {
    const char* name;
    Bytes bytes;
    double expected_mib;
  };
  const std::vector<Case> cases = {
      {"baseline JPEG", declared(TJSAMP_420, 0), scaled + out},
      {"progressive JPEG, halved colour", declared(TJSAMP_420, TJFLAG_PROGRESSIVE), scaled + out + 192},
      {"progressive JPEG, grey", declared(TJSAMP_GRAY, TJFLAG_PROGRESSIVE), scaled + out + 128},
      {"PNG", test::make_png_header_only(8192, 8192), out},
      {"interlaced PNG", test::make_png_header_only(8192, 8192, true), out + 1912.0 * 1072 * 56 / MiB},
  };
  for (const Case& c : cases) {
    const auto work = compute_decode_work_bytes(c.bytes, {}, background);
    ASSERT_TRUE(work.ok()) << c.name << ": " << work.error();
    // Rows, maps and other small buffers come on top.
    EXPECT_GE(double(*work) / MiB, c.expected_mib) << c.name;
    EXPECT_LT(double(*work) / MiB, c.expected_mib + 0.5) << c.name;
  }
}

TEST(DecodeMemory, APictureNeedingMoreThanTheLimitIsRefusedBeforeDecoding) {
  // Full-size colour in a progressive 8192 x 8192 JPEG: 384 MiB of coefficients, whatever size
  // it is decoded at, and 4 MiB for the decoder's 1/8 scaling (1024 x 1024 RGBA).
  const Bytes jpeg = test::with_declared_size(test::make_jpeg_with(64, 64, TJSAMP_444, TJFLAG_PROGRESSIVE), 8192, 8192);
  const ScaleTarget logo{400, 34, true};
  const auto work = compute_decode_work_bytes(jpeg, {}, logo);
  ASSERT_FALSE(work.ok());
  EXPECT_EQ(work.error(), "image of 8192x8192 needs 389 MB to decode, more than the limit of 256 MB");
  const auto decoded = color_image_from_bytes(jpeg, {}, logo);
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error(), work.error());

  // The same picture within a larger limit is tried (its data, a 64 x 64 picture, then fails
  // as the broken file it is); a small real one decodes.
  DecodeLimits roomy;
  roomy.max_work_bytes = 512ull << 20;
  EXPECT_TRUE(compute_decode_work_bytes(jpeg, roomy, logo).ok());
  const auto small = color_image_from_bytes(test::make_jpeg_with(64, 64, TJSAMP_444, TJFLAG_PROGRESSIVE), {}, logo);
  ASSERT_TRUE(small.ok()) << small.error();
  EXPECT_EQ(small->width, 34u);
}

// The end of the scan that starts at `sos`: the next marker that is neither a stuffed 0xFF nor
// a restart marker.
std::size_t end_of_scan(const Bytes& jpeg, std::size_t sos) {
  std::size_t i = sos + 2 + (std::size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
  while (i + 1 < jpeg.size() && !(jpeg[i] == 0xFF && jpeg[i + 1] != 0 && (jpeg[i + 1] < 0xD0 || jpeg[i + 1] > 0xD7))) ++i;
  return i;
}

TEST(ImageDecode, AProgressiveJpegOfHundredsOfScansIsRefused) {
  // Each scan is another pass over every coefficient: a small file of thousands of scans could
  // keep a decode (and the board's exit, which waits for it) busy for minutes.
  Bytes jpeg = test::make_jpeg_with(64, 64, TJSAMP_420, TJFLAG_PROGRESSIVE);
  const std::size_t first = test::find_jpeg_marker(jpeg, 0xDA);
  const std::size_t second = test::find_jpeg_marker(jpeg, 0xDA, end_of_scan(jpeg, first));
  ASSERT_LT(second, jpeg.size());
  const Bytes scan(jpeg.begin() + std::ptrdiff_t(second), jpeg.begin() + std::ptrdiff_t(end_of_scan(jpeg, second)));
  ASSERT_TRUE(color_image_from_bytes(jpeg).ok());
  for (int i = 0; i < 600; ++i) jpeg.insert(jpeg.begin() + std::ptrdiff_t(second), scan.begin(), scan.end());
  const auto decoded = color_image_from_bytes(jpeg);
  ASSERT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error().find("500 scans"), std::string::npos) << decoded.error();
}

}  // namespace
}  // namespace kavlon::image
