#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/image_fixtures.h"
#include "app/owner_center/qr_import.h"
#include "base/base64.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

namespace fs = std::filesystem;
using kavlon::test::TempFolder;
using kavlon::test::write_file;
using test::applied_config;
using test::open_owner_center;
using test::OwnerHarness;

std::string text_of(const kavlon::test::Bytes& b) { return std::string(b.begin(), b.end()); }

// The data URI's picture, read back.
std::string payload_of(std::string_view uri) {
  const auto comma = uri.find(',');
  auto bytes = base64_decode(uri.substr(comma + 1));
  return bytes ? *bytes : std::string("(not Base64)");
}

TEST(QrImport, ChecksInOrderAndKeepsTheFilesOwnBytes) {
  const std::string png = text_of(kavlon::test::make_png(3, 3, 10, 20, 30));
  const std::string jpeg = text_of(kavlon::test::make_jpeg(16, 16, 200, 40, 40));
  const std::string truncated_png = png.substr(0, 40);
  struct Case {
    const char* name;
    std::string bytes;
    std::string outcome;  // the message, or the data URI's start
  };
  const Case cases[] = {
      {"png", png, "data:image/png;base64,"},
      {"jpeg", jpeg, "data:image/jpeg;base64,"},
      {"gif", text_of(kavlon::test::kGif), "QR image must be a PNG or JPEG."},
      {"webp", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), "QR image must be a PNG or JPEG."},
      {"tiff", std::string("II*\0\x08\0\0\0", 8), "QR image must be a PNG or JPEG."},
      {"icon", std::string("\0\0\1\0\1\0\x10\x10", 8), "QR image must be a PNG or JPEG."},
      {"heic", std::string("\0\0\0\x18" "ftypheic\0\0\0\0", 16), "QR image must be a PNG or JPEG."},
      {"empty", "", "QR image must be a PNG or JPEG."},
      {"text", "https://example.org/pay", "QR image must be a PNG or JPEG."},
      {"truncated png", truncated_png, "Unable to decode QR image: "},
      // A progressive picture keeps every coefficient while it decodes, whatever size it is
      // decoded at: 384 MiB for full-size colour at 8192 x 8192, refused from the header.
      {"huge progressive jpeg",
       text_of(kavlon::test::with_declared_size(kavlon::test::make_jpeg_with(64, 64, TJSAMP_444, TJFLAG_PROGRESSIVE), 8192, 8192)),
       "Unable to decode QR image: image of 8192x8192 needs 389 MB to decode, more than the limit of 256 MB"},
      // Too large is the first check: even a picture's signature does not matter then.
      {"over the limit", png + std::string(config::max_imported_qr_image_bytes, 'x'), "QR image exceeds the 8 MB limit."},
  };
  for (const Case& c : cases) {
    const QrImportMessage got = embedded_image_data_uri(c.bytes);
    const std::string shown = got ? got.value() : got.error();
    EXPECT_TRUE(shown.starts_with(c.outcome)) << c.name << ": " << shown.substr(0, 120);
    if (got) {
      EXPECT_EQ(payload_of(*got), c.bytes) << c.name << ": the file's own bytes, not the pixels";
    }
  }
  // The decoder's own reason follows the decode message.
  const auto truncated = embedded_image_data_uri(truncated_png);
  ASSERT_FALSE(truncated.ok());
  EXPECT_GT(truncated.error().size(), std::string("Unable to decode QR image: ").size());
}

TEST(QrImport, TheSizeIsCheckedWithoutReadingAHugeFileWhole) {
  TempFolder dir;
  const std::string jpeg = text_of(kavlon::test::make_jpeg(16, 16, 200, 40, 40));
  // Exactly the limit passes the size check (and then fails as no picture); one byte more is refused.
  write_file(dir / "limit.png", std::string(config::max_imported_qr_image_bytes, '\0'));
  write_file(dir / "over.png", jpeg + std::string(config::max_imported_qr_image_bytes, '\0'));
  EXPECT_EQ(load_qr_image_data_uri(dir / "limit.png").error(), "QR image must be a PNG or JPEG.");
  EXPECT_EQ(load_qr_image_data_uri(dir / "over.png").error(), "QR image exceeds the 8 MB limit.");
  // An endless file: reading it whole would never end, so it is not read at all.
  EXPECT_EQ(load_qr_image_data_uri("/dev/zero").error(), "Unable to read /dev/zero: not a regular file");
  EXPECT_EQ(load_qr_image_data_uri(dir / "gone.png").error(),
            "Unable to read " + (dir / "gone.png").string() + ": No such file or directory");
}

// The donations page, its picker listing at once.
class ImportFromThePage : public ::testing::Test {
 protected:
  void SetUp() override {
    state = open_owner_center(applied_config(), dir / "config.toml");
    state.file_picker = test::picker_listing_at_once();
    state.file_picker.set_assets_folder(dir / "assets");
    state.page = static_cast<int>(OwnerPageId::donations);
  }

  // Polls the Owner Center's jobs, as the frame loop does, until the import is over.
  void finish_import(OwnerHarness& h) {
    for (int i = 0; i < 2000 && (state.qr_import_pick_rx || state.qr_import_rx); ++i) {
      poll_owner_jobs(state);
      h.owner().step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(state.qr_import_rx) << "the import did not end";
  }

  // "Choose QR image..." of `method`, then the file typed into the picker.
  void import(OwnerHarness& h, std::string_view method, const fs::path& file) {
    h.owner().click("Choose QR image...", {"payment_account", method});
    test::choose_in_picker(h.owner(), file);
    finish_import(h);
  }

  TempFolder dir;
  ConfigUi state;
};

TEST_F(ImportFromThePage, TheResultGoesToTheAccountThatAskedAndNamesWhatWentWrong) {
  const auto jpeg = kavlon::test::make_jpeg(16, 16, 200, 40, 40);
  write_file(dir / "bank/photo.png", text_of(jpeg));  // a JPEG named .png
  write_file(dir / "bank/anim.png", text_of(kavlon::test::kGif));
  write_file(dir / "bank/empty.png", "");
  OwnerHarness h(state);

  // Zelle's picture section starts open: its link is blank.
  h.owner().click("Choose QR image...", {"payment_account", "Zelle"});
  EXPECT_EQ(state.qr_import_status, "Waiting for Zelle QR image...");
  EXPECT_TRUE(state.file_picker.is_open());
  h.owner().click("Cancel");
  finish_import(h);
  EXPECT_EQ(state.qr_import_status, "QR image selection cancelled.");
  EXPECT_FALSE(state.qr_import_target);
  EXPECT_FALSE(state.working_config.payments.zelle.qr_image_data);

  import(h, "Zelle", dir / "bank/photo.png");
  EXPECT_EQ(state.qr_import_status, "QR image imported. Select Save & Apply to show it on the board.");
  const auto& zelle = state.working_config.payments.zelle;
  ASSERT_TRUE(zelle.qr_image_data);
  EXPECT_TRUE(zelle.qr_image_data->str().starts_with("data:image/jpeg;base64,"));  // the content names the type
  EXPECT_EQ(payload_of(*zelle.qr_image_data), text_of(jpeg));
  EXPECT_EQ(zelle.qr_image, applied_config().payments.zelle.qr_image);  // left as it was
  h.owner().step(2);
  EXPECT_TRUE(h.shows("Imported QR image will be displayed instead of the payment link."));

  const std::pair<const char*, const char*> refused[] = {
      {"bank/anim.png", "QR image must be a PNG or JPEG."},
      {"bank/empty.png", "QR image must be a PNG or JPEG."},
  };
  for (const auto& [file, status] : refused) {
    import(h, "Zelle", dir / file);
    EXPECT_EQ(state.qr_import_status, status) << file;
    EXPECT_EQ(payload_of(*state.working_config.payments.zelle.qr_image_data), text_of(jpeg)) << file;
  }
  h.owner().step(2);
  EXPECT_TRUE(h.shows("QR image must be a PNG or JPEG."));  // the status by Zelle's button
}

// The import's message stands by the button that started it, not screens away under the last
// method.
TEST_F(ImportFromThePage, TheMessageStandsByTheButtonThatAsked) {
  write_file(dir / "bank/anim.png", text_of(kavlon::test::kGif));
  auto& p = state.working_config.payments;
  p.cash_app.enabled = p.venmo.enabled = p.paypal.enabled = p.custom.enabled = true;
  OwnerHarness h(state);
  h.owner().click("Use a QR image instead of a payment URL", {"payment_account", "Venmo"});
  import(h, "Venmo", dir / "bank/anim.png");
  h.owner().step(2);
  const auto shown = h.record().find_text("QR image must be a PNG or JPEG.");
  ASSERT_EQ(shown.size(), 1u);
  const gui::WidgetItem& button = h.owner().find("Choose QR image...", {"payment_account", "Venmo"});
  const gui::WidgetItem& next = h.owner().find("qr_image", {"payment_account", "Venmo"});
  EXPECT_GE(shown.front()->rect.min.y, button.rect.min.y - 1);
  EXPECT_LE(shown.front()->rect.max.y, next.rect.min.y);
}

TEST_F(ImportFromThePage, AnImportedPictureShowsItsSizeAndCanBeRemovedOrReplacedByAPackagedOne) {
  write_file(dir / "assets/payments/zelle.png", "x");
  write_file(dir / "assets/payments/venmo code.jpg", "x");
  kavlon::test::ScopedWorkingFolder cwd(dir.path());  // packaged pictures are listed beside the configuration
  state.working_config.payments.zelle.qr_image_data = std::string(1'000'000, 'A');
  state.asset_listings = test::asset_listings_at_once();
  OwnerHarness h(state);
  EXPECT_TRUE(h.shows("Imported image ready (732 KiB)"));
  EXPECT_FALSE(h.owner().find_if_any("##qr_image", {"payment_account", "Zelle"}));

  h.owner().click("Remove imported image", {"payment_account", "Zelle"});
  EXPECT_FALSE(state.working_config.payments.zelle.qr_image_data);
  EXPECT_TRUE(h.owner().find_if_any("##qr_image", {"payment_account", "Zelle"}));

  state.working_config.payments.zelle.qr_image_data = "data:image/png;base64,AAAA";
  h.owner().step(2);
  h.owner().choose("##packaged", "venmo code.jpg", {"payment_account", "Zelle"});
  EXPECT_EQ(state.working_config.payments.zelle.qr_image, "assets/payments/venmo code.jpg");
  EXPECT_FALSE(state.working_config.payments.zelle.qr_image_data);
}

// "QR image imported..." goes with the picture: whatever drops it from the working copy takes
// the message along, while a picture kept keeps it.
TEST_F(ImportFromThePage, TheImportedMessageGoesWithThePicture) {
  write_file(dir / "bank/code.png", text_of(kavlon::test::make_jpeg(16, 16, 200, 40, 40)));
  write_file(dir / "assets/payments/zelle.png", "x");
  kavlon::test::ScopedWorkingFolder cwd(dir.path());
  state.asset_listings = test::asset_listings_at_once();
  constexpr std::string_view kImported = "QR image imported. Select Save & Apply to show it on the board.";
  struct Case {
    const char* drop;
    std::function<void(gui::Driver&)> act;
    bool picture_kept;
  };
  const Case cases[] = {
      {"RESET CHANGES", [](gui::Driver& d) { d.click("RESET CHANGES"); d.click("RESET CHANGES"); }, false},
      {"Remove imported image",
       [](gui::Driver& d) { d.click("Remove imported image", {"payment_account", "Zelle"}); }, false},
      {"a packaged picture",
       [](gui::Driver& d) { d.choose("##packaged", "zelle.png", {"payment_account", "Zelle"}); }, false},
      {"a pasted setup", [this](gui::Driver&) { state.replace_working_copy(applied_config()); }, false},
      {"another page and back",
       [](gui::Driver& d) { d.click("Location"); d.click("Donations"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    OwnerHarness h(state);
    import(h, "Zelle", dir / "bank/code.png");
    ASSERT_EQ(state.qr_import_status, kImported);
    h.owner().step(2);
    ASSERT_TRUE(h.shows(kImported));
    c.act(h.owner());
    poll_owner_jobs(state);  // once a frame, as the frame loop does
    h.owner().step(2);
    EXPECT_EQ(state.working_config.payments.zelle.qr_image_data.has_value(), c.picture_kept);
    EXPECT_EQ(state.qr_import_status.has_value(), c.picture_kept);
    EXPECT_EQ(h.shows(kImported), c.picture_kept);
    state.reset_changes();
  }
}

}  // namespace
}  // namespace kavlon::owner
