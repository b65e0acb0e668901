#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "app/textures.h"
#include "base/base64.h"
#include "image_fixtures.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

std::string as_text(const test::Bytes& b) { return std::string(b.begin(), b.end()); }

// A downloader whose answers the test gives one address at a time; until then the worker
// asking waits, as it would on a stalled server, unless its load is stopped. Waiting workers
// are let go at the end.
class HeldDownloads {
 public:
  HeldDownloads() : state_(std::make_shared<State>()) {}
  ~HeldDownloads() {
    std::lock_guard lock(state_->mutex);
    state_->closing = true;
    state_->changed.notify_all();
  }
  void answer(const std::string& url, const test::Bytes& body) {
    std::lock_guard lock(state_->mutex);
    state_->bodies[url] = as_text(body);
    state_->changed.notify_all();
  }
  // Downloads asked for so far, stopped ones included.
  std::size_t asked() const {
    std::lock_guard lock(state_->mutex);
    return state_->asked;
  }
  ImageDownloader downloader() const {
    return [state = state_](const std::string& url, std::stop_token stop) -> Result<std::string> {
      std::unique_lock lock(state->mutex);
      ++state->asked;
      state->changed.wait(lock, stop, [&] { return state->closing || state->bodies.count(url) > 0; });
      if (state->closing || stop.stop_requested()) return make_error("test over");
      return state->bodies[url];
    };
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::map<std::string, std::string> bodies;
    std::size_t asked = 0;
    bool closing = false;
  };
  std::shared_ptr<State> state_;
};

// Stands in for the GPU: a texture of the picture's size, and the pictures kept for a look.
struct FakeGpu {
  std::vector<std::pair<image::RgbaImage, gui::TextureFilter>> uploads;
  TextureUploader uploader() {
    return [this](const image::RgbaImage& picture, gui::TextureFilter filter) {
      uploads.emplace_back(picture, filter);
      return std::optional(gui::Texture(picture.width, picture.height));
    };
  }
};

// Polls as the frame loop does until `done` holds (or `at_most` passes).
void poll_until(BoardImages& images, const std::function<bool()>& done, milliseconds at_most = seconds(30)) {
  for (auto until = steady_clock::now() + at_most; !done() && steady_clock::now() < until;) {
    images.poll();
    std::this_thread::sleep_for(milliseconds(1));
  }
  ASSERT_TRUE(done());
}

std::pair<std::uint32_t, std::uint32_t> size_of(const std::optional<gui::Texture>& t) {
  return t ? std::pair{t->width(), t->height()} : std::pair{0u, 0u};
}

std::string png_uri(std::uint32_t w, std::uint32_t h) {
  return "data:image/png;base64," + base64_encode(as_text(test::make_png(w, h, 9, 9, 9)));
}

TEST(BoardImages, ARebuildKeepsEachPictureUntilItsReplacementArrives) {
  HeldDownloads server;
  FakeGpu gpu;
  BoardImages::Options options;
  options.load.download = server.downloader();
  options.upload = gpu.uploader();
  BoardImages images(options);

  config::AppConfig first;
  first.branding.background_image = "https://pictures.test/a.png";
  first.branding.logo_image = png_uri(4, 2);
  images.start(first, "/nonexistent/config.toml");
  // The logo needs no server; the board goes on without the background meanwhile.
  poll_until(images, [&] { return images.textures().logo.has_value(); });
  EXPECT_FALSE(images.textures().background);
  EXPECT_EQ(images.loading(), 1u);
  server.answer("https://pictures.test/a.png", test::make_png(4, 3, 1, 1, 1));
  poll_until(images, [&] { return images.textures().background.has_value(); });
  EXPECT_EQ(size_of(images.textures().background), (std::pair{4u, 3u}));

  // The background's new source is slow: the old picture stays; the removed logo goes at once.
  config::AppConfig second;
  second.branding.background_image = "https://pictures.test/b.png";
  images.start(second, "/nonexistent/config.toml");
  EXPECT_FALSE(images.textures().logo);
  EXPECT_EQ(size_of(images.textures().background), (std::pair{4u, 3u}));

  // Another rebuild while that download still hangs: its answer, when it comes, is too old.
  config::AppConfig third;
  third.branding.background_image = png_uri(6, 5);
  images.start(third, "/nonexistent/config.toml");
  poll_until(images, [&] { return images.loading() == 0; });
  EXPECT_EQ(size_of(images.textures().background), (std::pair{6u, 5u}));
  server.answer("https://pictures.test/b.png", test::make_png(8, 8, 1, 1, 1));
  for (int i = 0; i < 50; ++i) {
    images.poll();
    std::this_thread::sleep_for(milliseconds(2));
  }
  EXPECT_EQ(size_of(images.textures().background), (std::pair{6u, 5u}));
  EXPECT_EQ(gpu.uploads.size(), 3u);  // logo, a.png, the third background; never b.png
}

TEST(BoardImages, AFailedReplacementEmptiesItsSlotWithItsWarning) {
  FakeGpu gpu;
  BoardImages::Options options;
  options.upload = gpu.uploader();
  BoardImages images(options);
  config::AppConfig good;
  good.branding.logo_image = png_uri(3, 3);
  images.start(good, "/nonexistent/config.toml");
  poll_until(images, [&] { return images.loading() == 0; });
  ASSERT_TRUE(images.textures().logo);

  config::AppConfig broken;
  broken.branding.logo_image = "data:image/png;base64,@@";
  test::LogCapture log;
  images.start(broken, "/nonexistent/config.toml");
  EXPECT_TRUE(images.textures().logo);  // until the worker has spoken
  poll_until(images, [&] { return images.loading() == 0; });
  EXPECT_FALSE(images.textures().logo);
  EXPECT_NE(log.text().find("WARN failed decoding embedded image logo: invalid base64 image: "), std::string::npos)
      << log.text();
}

TEST(BoardImages, WithoutAGpuNothingIsLoaded) {
  BoardImages images{BoardImages::Options{}};
  config::AppConfig c;
  c.branding.background_image = png_uri(2, 2);
  images.start(c, "/nonexistent/config.toml");
  EXPECT_EQ(images.loading(), 0u);
  EXPECT_FALSE(images.poll());
}

// An 8192 x 8192 picture (a 200 KB file) in the background and in a payment slot arrives at
// the size the board draws it at on a 1920 x 1080 screen: the background the board itself,
// the window less 4 points all round; the QR picture square within the card's picture area,
// sampled nearest so its modules stay black and white.
TEST(BoardImages, HugePicturesArriveAtTheSizeTheyAreDrawnAt) {
  test::TempFolder dir;
  const test::PixelFn halves = [](std::uint32_t x, std::uint32_t) {
    return x < 4096 ? std::array<std::uint16_t, 4>{0xFFFF, 0, 0, 0xFFFF} : std::array<std::uint16_t, 4>{0, 0, 0, 0xFFFF};
  };
  test::write_file(dir / "huge.png", as_text(test::make_png_rows(8192, 8192, PNG_COLOR_TYPE_RGB, 8, false, halves, true)));
  FakeGpu gpu;
  BoardImages::Options options;
  options.screen = {1920, 1080};
  options.upload = gpu.uploader();
  BoardImages images(options);
  config::AppConfig c;
  c.branding.background_image = "huge.png";
  c.payments.enabled = true;
  c.payments.cash_app.enabled = false;
  c.payments.zelle.qr_image = "huge.png";
  images.start(c, dir / "config.toml");
  poll_until(images, [&] { return images.loading() == 0; });

  ASSERT_EQ(gpu.uploads.size(), 2u);
  const auto targets = compute_image_targets({1920, 1080}, image::DecodeLimits{}.max_side, {true, false, true});
  for (const auto& [picture, filter] : gpu.uploads) {
    if (filter == gui::TextureFilter::linear) {
      EXPECT_EQ(picture.width, 1912u);
      EXPECT_EQ(picture.height, 1072u);
      // Left half red, right half black, a soft seam between.
      EXPECT_EQ(picture.pixels[0], 255);
      EXPECT_EQ(picture.pixels[(std::size_t(1071) * 1912 + 1911) * 4], 0);
    } else {
      const auto& qr = targets[static_cast<std::size_t>(ImageSlot::payment_zelle)];
      EXPECT_EQ(picture.width, std::min(qr.max_width, qr.max_height));
      EXPECT_EQ(picture.height, picture.width);
      for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        ASSERT_TRUE(picture.pixels[i] == 0 || picture.pixels[i] == 255) << i;
      }
    }
  }
  EXPECT_EQ(size_of(images.textures().background), (std::pair{1912u, 1072u}));
}

TEST(BoardImages, ARebuildKeepsALoadStillOnItsWayForTheSameSource) {
  HeldDownloads server;
  FakeGpu gpu;
  BoardImages::Options options;
  options.load.download = server.downloader();
  options.upload = gpu.uploader();
  BoardImages images(options);
  config::AppConfig c;
  c.branding.background_image = "https://pictures.test/slow.png";
  images.start(c, "/nonexistent/config.toml");
  poll_until(images, [&] { return server.asked() == 1; });
  // A hot reload of an unrelated edit: the download goes on rather than starting again.
  c.ticker_text = "edited";
  images.start(c, "/nonexistent/config.toml");
  server.answer("https://pictures.test/slow.png", test::make_png(4, 3, 1, 1, 1));
  poll_until(images, [&] { return images.loading() == 0; });
  EXPECT_EQ(server.asked(), 1u);
  EXPECT_EQ(size_of(images.textures().background), (std::pair{4u, 3u}));
}

TEST(BoardImages, APictureIsReadAgainOnlyWhenItsSourceChangedOrEveryPictureIsReread) {
  HeldDownloads server;
  server.answer("https://pictures.test/a.png", test::make_png(4, 3, 1, 1, 1));
  FakeGpu gpu;
  BoardImages::Options options;
  options.load.download = server.downloader();
  options.upload = gpu.uploader();
  BoardImages images(options);
  config::AppConfig c;
  c.branding.background_image = "https://pictures.test/a.png";
  c.payments.enabled = true;
  for (const auto method : config::all_payment_methods) config::payment_account(c.payments, method).enabled = false;
  c.payments.zelle.enabled = true;
  c.payments.zelle.qr_image_data = png_uri(5, 5);
  images.start(c, "/nonexistent/config.toml");
  poll_until(images, [&] { return images.loading() == 0; });
  ASSERT_EQ(gpu.uploads.size(), 2u);

  // Edits elsewhere, and a copy of the configuration (its imported picture shared): nothing is
  // read, downloaded or decoded again.
  config::AppConfig edited = c;
  edited.ticker_text = "edited";
  edited.location.israel = true;
  images.start(edited, "/nonexistent/config.toml");
  EXPECT_EQ(images.loading(), 0u);
  EXPECT_EQ(images.running_jobs(), 0u);
  // The same picture imported anew (an equal text, not shared) is the same source too.
  edited.payments.zelle.qr_image_data = png_uri(5, 5);
  images.start(edited, "/nonexistent/config.toml");
  EXPECT_EQ(images.loading(), 0u);
  EXPECT_EQ(server.asked(), 1u);
  EXPECT_EQ(gpu.uploads.size(), 2u);

  // A changed source is read; "Refresh data sources" reads every picture again.
  edited.payments.zelle.qr_image_data = png_uri(6, 6);
  images.start(edited, "/nonexistent/config.toml");
  EXPECT_EQ(images.loading(), 1u);
  poll_until(images, [&] { return images.loading() == 0; });
  EXPECT_EQ(size_of(images.textures().payment(config::PaymentMethod::Zelle)), (std::pair{6u, 6u}));
  images.start(edited, "/nonexistent/config.toml", true);
  EXPECT_EQ(images.loading(), 2u);
  poll_until(images, [&] { return images.loading() == 0; });
  EXPECT_EQ(server.asked(), 2u);
  EXPECT_EQ(gpu.uploads.size(), 5u);
}

TEST(BoardImages, APictureThatCouldNotBeHadIsTriedAgainAtTheNextChange) {
  test::TempFolder dir;
  FakeGpu gpu;
  BoardImages::Options options;
  options.upload = gpu.uploader();
  BoardImages images(options);
  config::AppConfig c;
  c.branding.logo_image = "logo.png";
  {
    test::LogCapture log;  // the missing file's warning
    images.start(c, dir / "config.toml");
    poll_until(images, [&] { return images.loading() == 0; });
  }
  EXPECT_FALSE(images.textures().logo);
  // The owner copies the file in and changes something else.
  test::write_file(dir / "logo.png", as_text(test::make_png(3, 2, 1, 1, 1)));
  c.ticker_text = "edited";
  images.start(c, dir / "config.toml");
  poll_until(images, [&] { return images.loading() == 0; });
  EXPECT_EQ(size_of(images.textures().logo), (std::pair{3u, 2u}));
}

TEST(BoardImages, AReplacedOrAbandonedDownloadEndsAtOnce) {
  std::atomic<int> stalled{0};
  test::LoopbackServer server;
  server.routes().Get("/stall.png", [&](const httplib::Request&, httplib::Response& res) {
    ++stalled;
    server.hold(minutes(2));
    res.set_content("late", "image/png");
  });
  server.start();
  FakeGpu gpu;
  BoardImages::Options options;
  options.upload = gpu.uploader();
  auto images = std::make_unique<BoardImages>(options);

  config::AppConfig c;
  c.branding.background_image = server.url("/stall.png");
  images->start(c, "/nonexistent/config.toml");
  poll_until(*images, [&] { return stalled == 1; });
  // The owner picks another picture: the stalled download is no longer wanted and ends, long
  // before any time-out of its own (30 s) or the server's (2 min).
  c.branding.background_image = png_uri(5, 5);
  images->start(c, "/nonexistent/config.toml");
  poll_until(*images, [&] { return images->loading() == 0 && images->running_jobs() == 0; }, seconds(10));
  EXPECT_EQ(size_of(images->textures().background), (std::pair{5u, 5u}));

  // The board closes while a download stalls: closing stops and joins it.
  c.branding.background_image = server.url("/stall.png?again");
  images->start(c, "/nonexistent/config.toml");
  poll_until(*images, [&] { return stalled == 2; });
  auto closed = std::async(std::launch::async, [&] { images.reset(); });
  EXPECT_EQ(closed.wait_for(seconds(10)), std::future_status::ready);
}

TEST(BoardImages, AFifoAsThePictureLeavesNoThreadBehind) {
  test::TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  FakeGpu gpu;
  BoardImages::Options options;
  options.upload = gpu.uploader();
  BoardImages images(options);
  config::AppConfig c;
  c.branding.background_image = "pipe";
  test::LogCapture log;
  for (int reload = 0; reload < 10; ++reload) {
    images.start(c, dir / "config.toml");
    poll_until(images, [&] { return images.loading() == 0 && images.running_jobs() == 0; });
  }
  EXPECT_FALSE(images.textures().background);
  EXPECT_NE(log.text().find("Image file is not a regular file: " + (dir / "pipe").string()), std::string::npos)
      << log.text();
}

TEST(BoardImages, DecodesTakeTurnsWithinTheMemoryBudget) {
  // Seven pictures, each needing more than the budget: decoded one after another, and all
  // arrive. (With the real budget, seven 8192 x 8192 progressive JPEGs needed 3 GB together.)
  FakeGpu gpu;
  BoardImages::Options options;
  options.upload = gpu.uploader();
  options.decode_budget_bytes = 1;
  BoardImages images(options);
  config::AppConfig c;
  c.branding.background_image = png_uri(6, 6);
  c.branding.logo_image = png_uri(6, 6);
  c.payments.enabled = true;
  for (const auto method : config::all_payment_methods) {
    config::payment_account(c.payments, method) = {true, "", "", "", png_uri(6, 6)};
  }
  images.start(c, "/nonexistent/config.toml");
  std::size_t most = 0;
  poll_until(images, [&] {
    most = std::max(most, images.decoding());
    return images.loading() == 0;
  });
  EXPECT_EQ(most, 1u);
  EXPECT_EQ(gpu.uploads.size(), kImageSlotCount);
}

std::uint64_t area(const image::ScaleTarget& t) { return std::uint64_t(t.max_width) * t.max_height; }

TEST(ImageTargets, TheSlotsShareOnePixelBudget) {
  const std::array<bool, kImageSlotCount> all{true, true, true, true, true, true, true};
  // A 1080p board fits every picture at its drawn size well within the budget.
  const auto hd = compute_image_targets({1920, 1080}, 16384, all);
  EXPECT_EQ(hd[0].max_width, 1912u);
  EXPECT_EQ(hd[0].max_height, 1072u);
  EXPECT_FALSE(hd[0].keep_aspect);
  EXPECT_EQ(hd[1].max_height, 34u);  // the ticker band of 26 s at s = 1.45, less 4: 33.7
  EXPECT_EQ(hd[2].filter, image::ScaleFilter::nearest);

  // An 8K board would want more than the budget: every slot shrinks alike.
  const auto eight_k = compute_image_targets({7680, 4320}, 16384, all);
  std::uint64_t total = 0;
  for (const auto& t : eight_k) total += area(t);
  EXPECT_LE(total, kImagePixelBudget);
  EXPECT_GT(total, kImagePixelBudget * 9 / 10);
  EXPECT_NEAR(double(eight_k[0].max_width) / eight_k[0].max_height, 7672.0 / 4312.0, 0.01);

  // Only the slots being loaded count; the GPU's side limits each target.
  const auto background_only = compute_image_targets({7680, 4320}, 16384, {true}, 4'000'000);
  EXPECT_LE(area(background_only[0]), 4'000'000u);
  EXPECT_GT(area(background_only[0]), 3'900'000u);
  const auto small_gpu = compute_image_targets({1920, 1080}, 1024, all);
  EXPECT_EQ(small_gpu[0].max_width, 1024u);
  EXPECT_EQ(small_gpu[0].max_height, 1024u);
}

}  // namespace
}  // namespace kavlon::app
