/*
 * Checks the PNG encoder on its own and then the whole screenshot upload. Encoder results are
 * compared as error text, or decoded again to compare pixels. An upload is started as a job
 * against the fixture's fake service, and the test waits for its message before it looks at the
 * requests the service recorded. Error texts are matched word for word, so rewording one in the
 * encoder or the uploader needs a change here too.
 */
#include "remote/screenshot_upload.h"

#include <gtest/gtest.h>

#include <array>

#include "image/image_decode.h"
#include "remote/companion_fixture.h"

namespace kavlon::remote {
namespace {

using config::RemoteManagementConfig;

static_assert(kMaxScreenshotPngBytes == 8'388'608);

ScreenImage filled(std::uint64_t width, std::uint64_t height, std::array<std::uint8_t, 4> rgba) {
  ScreenImage image{width, height, {}};
  for (std::uint64_t i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), rgba.begin(), rgba.end());
  return image;
}

std::string error_of(const Result<std::vector<std::uint8_t>>& r) { return r ? "(encoded)" : r.error(); }

TEST(ScreenshotPng, RefusesPicturesOutsideItsLimits) {
  // Narrowed to 32 bits this becomes 0, which would give the range error instead of the one
  // expected, so a side has to be checked before it is narrowed. With both sides this large the
  // width is reported first.
  constexpr std::uint64_t k2To32 = std::uint64_t{1} << 32;
  struct Case {
    ScreenImage image;
    std::string error;
  };
  // 3 x 2 pixels need 24 bytes, and one is taken off to leave 23. The 8193 cases have buffers of
  // the right length, so it is their size that refuses them.
  ScreenImage short_rows = filled(3, 2, {1, 2, 3, 255});
  short_rows.rgba.pop_back();
  const Case cases[] = {
      {{k2To32, 1, {}}, "screenshot width is invalid"},
      {{k2To32, k2To32, {}}, "screenshot width is invalid"},
      {{1, k2To32, {}}, "screenshot height is invalid"},
      {{0, 5, {}}, "screenshot dimensions are outside the supported range"},
      {{5, 0, {}}, "screenshot dimensions are outside the supported range"},
      {{8193, 1, std::vector<std::uint8_t>(8193 * 4)}, "screenshot dimensions are outside the supported range"},
      {{1, 8193, std::vector<std::uint8_t>(8193 * 4)}, "screenshot dimensions are outside the supported range"},
      {short_rows, "screenshot pixel data is invalid"},
      {filled(8192, 1, {0, 0, 0, 255}), "(encoded)"},
      {filled(1, 8192, {0, 0, 0, 255}), "(encoded)"},
      {filled(1, 1, {0, 0, 0, 255}), "(encoded)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(encode_screenshot_png(c.image)), c.error) << c.image.width << " x " << c.image.height;
  }
}

TEST(ScreenshotPng, ComesOutWithStraightAlpha) {
  // Premultiplied in, straight out: an opaque colour unchanged, half-covered ones divided by
  // their alpha, a transparent one black.
  ScreenImage image{4, 1, {10, 200, 30, 255, 64, 32, 0, 128, 100, 100, 100, 200, 7, 9, 11, 0}};
  auto png = encode_screenshot_png(image);
  ASSERT_TRUE(png) << png.error();
  auto decoded = image::color_image_from_bytes(*png);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, 4u);
  EXPECT_EQ(decoded->height, 1u);
  // 64 x 255 / 128 is 127.5 and rounds up to 128, 32 gives 63.75 and so 64, and 100 x 255 / 200 is
  // 127.5 again. Alpha 0 cannot be divided by, so 7, 9, 11 become 0.
  EXPECT_EQ(decoded->pixels, (std::vector<std::uint8_t>{10, 200, 30, 255, 128, 64, 0, 128, 128, 128, 128, 200, 0, 0, 0, 0}));
}

TEST(ScreenshotPng, KeepsToTheUploadLimitByTheByte) {
  ScreenImage noise{48, 40, std::vector<std::uint8_t>(48 * 40 * 4)};
  std::uint32_t state = 99;
  for (std::size_t i = 0; i < noise.rgba.size(); ++i) {
    // The top byte is taken because the low bits of such a generator repeat quickly. The unsigned
    // product wraps, and the fixed start gives the same noise on each run.
    noise.rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  }
  auto whole = encode_screenshot_png(noise);
  ASSERT_TRUE(whole) << whole.error();
  // The limit is inclusive. The check relies on the encoder giving the same number of bytes for
  // the same picture.
  EXPECT_TRUE(encode_screenshot_png(noise, whole->size()));
  EXPECT_EQ(error_of(encode_screenshot_png(noise, whole->size() - 1)), "encoded screenshot exceeds the 8 MB upload limit");
}

class ScreenshotUpload : public CompanionTest {
 protected:
  RemoteManagementConfig block() {
    RemoteManagementConfig b;
    b.service_url = fake_.origin() + "/";
    b.board_token = kToken;
    b.protocol_version = 1;  // uploads use their own path whatever the protocol
    return b;
  }

  // The "ok: " prefix keeps a success from being mistaken for an error text, and a wait that ends
  // without a message has a text of its own.
  std::string upload(const RemoteManagementConfig& b, std::string_view id, ScreenImage image) {
    auto rx = start_screenshot_upload(jobs_, b, id, std::make_shared<const ScreenImage>(std::move(image)));
    auto message = wait_for_message(rx);
    if (!message) return "(no message)";
    return *message ? "ok: " + message->value() : message->error();
  }
};

TEST_F(ScreenshotUpload, PostsThePngAndReportsTheServicesId) {
  ScreenImage image{5, 3, {}};
  for (std::uint8_t i = 0; i < 15; ++i) image.rgba.insert(image.rgba.end(), {i, static_cast<std::uint8_t>(i * 9), 200, 255});
  // Copied before the picture is moved away. Opaque pixels need no division by alpha, so the
  // decoded ones must match byte for byte.
  const auto pixels = image.rgba;
  EXPECT_EQ(upload(block(), "cap 1", std::move(image)), "ok: Screenshot uploaded: shot-1");

  const auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/api/v2/device/screenshots?command_id=cap%201");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kToken);
  EXPECT_EQ(requests[0].header("Content-Type"), "image/png");
  const std::string& body = requests[0].body;
  auto decoded = image::color_image_from_bytes(std::vector<std::uint8_t>(body.begin(), body.end()));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, 5u);
  EXPECT_EQ(decoded->height, 3u);
  EXPECT_EQ(decoded->pixels, pixels);
}

TEST_F(ScreenshotUpload, FailureTexts) {
  const std::string url = fake_.origin() + "/api/v2/device/screenshots?command_id=c";
  // Status 200 alone is not a success: the reply must also carry an id.
  fake_.script("/api/v2/device/screenshots", {200, R"({"name":"x"})"});
  EXPECT_EQ(upload(block(), "c", filled(2, 2, {1, 1, 1, 255})),
            "invalid screenshot upload response: Failed to read JSON: missing field `id` in struct "
            "ScreenshotUploadResponse");
  RemoteManagementConfig stranger = block();
  stranger.board_token = "not-registered";
  EXPECT_EQ(upload(stranger, "c", filled(2, 2, {1, 1, 1, 255})), "screenshot upload failed: " + url + ": status code 401");
  // A picture that cannot be encoded is never sent.
  const std::size_t sent = fake_.requests().size();
  EXPECT_EQ(upload(block(), "c", ScreenImage{0, 0, {}}), "screenshot dimensions are outside the supported range");
  EXPECT_EQ(fake_.requests().size(), sent);
}

}  // namespace
}  // namespace kavlon::remote
