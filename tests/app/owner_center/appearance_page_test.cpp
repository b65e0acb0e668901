/*
 * Checks the Owner Center's Appearance page: the colour scheme, scroll speed, language, and the
 * logo and background pictures. Each test opens the page through one helper, acts on the controls
 * through an OwnerHarness, and compares the working copy with what the page shows. The picture
 * tests go further, one saving the configuration to read the written file, the other walking
 * through the file picker with a reader that answers at once.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;

// Opens the Owner Center directly on this page. The default path is a mere placeholder for tests
// that do not save; a test that saves or picks files supplies a temporary folder instead.
ConfigUi appearance_page(const config::AppConfig& applied, const std::filesystem::path& path = "/x/config.toml") {
  ConfigUi s = open_owner_center(applied, path);
  s.page = static_cast<int>(OwnerPageId::appearance);
  return s;
}

TEST(AppearancePage, SchemeButtonsSetTheThemeAndTheSelectedOneSaysSo) {
  config::AppConfig applied = applied_config();
  applied.ui.theme = config::ThemePreset::heritage;
  ConfigUi s = appearance_page(applied);
  OwnerHarness h(s);
  // The two arrays run in parallel: ids[i] finds the button and labels[i] is its text when not
  // selected. The id has to be separate because the selected button's label gains "  selected", so
  // the text alone would not identify it.
  const char* ids[] = {"heritage", "classic_dark", "steel_blue", "forest", "high_contrast", "paper_light"};
  const char* labels[] = {"Heritage", "Classic dark", "Steel blue", "Forest", "High contrast", "Paper light"};
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    EXPECT_EQ(h.owner().find(ids[i]).label, i == 0 ? "Heritage  selected" : labels[i]);
  }
  h.owner().click("Paper light");
  EXPECT_EQ(s.working_config.ui.theme, config::ThemePreset::paper_light);
  // Choosing a new scheme must also take the mark off the old one, so both buttons are read after
  // the click.
  EXPECT_EQ(h.owner().find("heritage").label, "Heritage");
  EXPECT_EQ(h.owner().find("paper_light").label, "Paper light  selected");
  EXPECT_EQ(h.owner().find("paper_light").value, "on");
  h.owner().click("High contrast");
  EXPECT_EQ(s.working_config.ui.theme, config::ThemePreset::high_contrast);
}

TEST(AppearancePage, ScrollSpeedIsKeptWithinThisPagesRangeAndTheBadgeSeesIt) {
  struct Case {
    float stored;
    float drawn;
    const char* shown;
    const char* badge;  // a value pulled in is an unsaved change
  };
  // The page's range is 0.1 to 2.0, both ends included. 2.5 is drawn as 2.0 and 0.05 as 0.1, and
  // each then counts as an edit. NaN needs its own row because it compares false with both ends,
  // so a plain pair of less-than and greater-than tests would let it through.
  const Case cases[] = {
      {0.5f, 0.5f, "0.5x", "SAVED"},
      {2.0f, 2.0f, "2.0x", "SAVED"},
      {0.1f, 0.1f, "0.1x", "SAVED"},
      {2.5f, 2.0f, "2.0x", "UNSAVED"},  // allowed up to 3.0 by the configuration, not on this page
      {0.05f, 0.1f, "0.1x", "UNSAVED"},
      {std::numeric_limits<float>::quiet_NaN(), 0.1f, "0.1x", "UNSAVED"},
  };
  for (const Case& c : cases) {
    config::AppConfig applied = applied_config();
    applied.ui.scroll_speed_multiplier = c.stored;
    ConfigUi s = appearance_page(applied);
    OwnerHarness h(s);
    h.owner().step(2);
    EXPECT_EQ(s.working_config.ui.scroll_speed_multiplier, c.drawn) << c.stored;
    EXPECT_EQ(h.owner().find("scroll_speed").value, c.shown) << c.stored;
    EXPECT_TRUE(h.shows(c.badge)) << c.stored;
  }
  ConfigUi s = appearance_page(applied_config());
  OwnerHarness h(s);
  // A tap at either end of the slider gives that end.
  const gui::Rect slider = h.owner().find("scroll_speed").rect;
  // Two units inside the edge, so the tap surely lands on the slider, yet the result must be
  // exactly the end of the range and not a value close to it.
  h.owner().click_at({slider.max.x - 2, slider.center().y});
  EXPECT_EQ(s.working_config.ui.scroll_speed_multiplier, 2.0f);
  h.owner().click_at({slider.min.x + 2, slider.center().y});
  EXPECT_EQ(s.working_config.ui.scroll_speed_multiplier, 0.1f);
}

TEST(AppearancePage, LanguageChoiceSetsTheDisplayLanguage) {
  ConfigUi s = appearance_page(applied_config());
  OwnerHarness h(s);
  EXPECT_EQ(h.owner().find("language").value, "Hebrew");
  h.owner().choose("language", "English");
  EXPECT_EQ(s.working_config.ui.language, config::DisplayLanguage::english);
  EXPECT_EQ(h.owner().find("language").value, "English");
  h.owner().choose("language", "Hebrew");
  EXPECT_EQ(s.working_config.ui.language, config::DisplayLanguage::hebrew);
}

TEST(AppearancePage, AnEmptiedOrClearedImageIsNoImage) {
  config::AppConfig applied = applied_config();
  applied.branding.logo_image = std::nullopt;
  // The logo starts with no value and the background with an empty string. Both must end as
  // nullopt, so that "no image" has a single form in the working copy.
  applied.branding.background_image = "";
  ConfigUi s = appearance_page(applied);
  OwnerHarness h(s);
  // A reference into the working copy, so the checks below see each edit without fetching it
  // again.
  auto& branding = s.working_config.branding;
  EXPECT_EQ(branding.logo_image, std::nullopt);
  EXPECT_EQ(branding.background_image, std::nullopt);  // a stored empty text is dropped once drawn

  h.owner().click("##source", {"owner_logo"});
  h.owner().type("logo.png");
  EXPECT_EQ(branding.logo_image, "logo.png");  // as typed, relative
  // Eight presses, one for each character of "logo.png". The last one empties the field, and that
  // must give nullopt and not "".
  for (int i = 0; i < 8; ++i) h.owner().press(gui::Key::backspace);
  EXPECT_EQ(branding.logo_image, std::nullopt);

  branding.background_image = "https://example.org/bg.jpg";
  // The path was set directly in the state, so a frame is drawn with it before Clear is clicked.
  h.owner().step();
  h.owner().click("Clear", {"owner_background"});
  EXPECT_EQ(branding.background_image, std::nullopt);
  EXPECT_EQ(h.owner().find("source", {"owner_background"}).value, "");

  kavlon::test::TempFolder dir;
  // Moves the save target from the placeholder path into the temporary folder. This has to happen
  // before SAVE & APPLY, which writes to config_path.
  s.config_path = dir / "config.toml";
  h.owner().click("SAVE & APPLY");
  ASSERT_TRUE(h.saved);
  const std::string file = kavlon::test::read_file(dir / "config.toml");
  // A cleared picture leaves no key in the file, not a key with an empty value. The file's text is
  // printed if the check fails.
  EXPECT_EQ(file.find("logo_image"), std::string::npos) << file;
  EXPECT_EQ(file.find("background_image"), std::string::npos) << file;
}

// Lists a folder at once on the calling thread, so a pick completes in the driver's frames.
FilePicker picker_listing_at_once(const std::filesystem::path& assets) {
  FilePicker picker([](std::filesystem::path path, FileFilter filter) {
    auto [tx, rx] = make_channel<Result<ListingOutcome>>();
    // The listing is sent before the receiver is handed back, so the picker finds the answer
    // already waiting when it looks.
    tx.try_send(list_for_picker(path, filter));
    // The move is spelled out because a structured binding is not moved implicitly on return.
    return std::move(rx);
  });
  picker.set_assets_folder(assets);
  return picker;
}

TEST(AppearancePage, ChooseImageOpensThePickerInTheAssetsFolderWithImagesOfAnyCase) {
  kavlon::test::TempFolder dir;
  // The extensions mix upper and lower case on purpose: PNG, Jpg and jpeg must be listed, TXT and
  // gif must not, and the subfolder must appear as "logos/".
  for (const char* f : {"assets/Logo.PNG", "assets/banner.Jpg", "assets/photo.jpeg", "assets/readme.TXT",
                        "assets/logo.gif", "assets/logos/small.png"}) {
    kavlon::test::write_file(dir / f, "x");
  }
  config::AppConfig applied = applied_config();
  applied.branding.background_image = "assets/backgrounds/old.jpg";
  ConfigUi s = appearance_page(applied, dir / "config.toml");
  s.file_picker = picker_listing_at_once(dir / "assets");
  OwnerHarness h(s);

  h.owner().click("Choose image", {"owner_logo"});
  EXPECT_EQ(s.file_picker.folder(), dir / "assets");
  for (const char* shown : {"Logo.PNG", "banner.Jpg", "photo.jpeg", "logos/"}) {
    EXPECT_TRUE(h.owner().find_if_any(shown)) << shown;
  }
  for (const char* hidden : {"readme.TXT", "logo.gif"}) EXPECT_FALSE(h.owner().find_if_any(hidden)) << hidden;
  // Clicking a name only selects it; "Open" completes the pick. The full path is then stored for
  // the logo, and the background keeps its own value.
  h.owner().click("Logo.PNG");
  h.owner().click("Open");
  EXPECT_EQ(s.working_config.branding.logo_image, (dir / "assets/Logo.PNG").string());
  EXPECT_EQ(h.owner().find("source", {"owner_logo"}).value, (dir / "assets/Logo.PNG").string());
  EXPECT_EQ(s.working_config.branding.background_image, "assets/backgrounds/old.jpg");

  // A cancelled pick for the background changes nothing.
  h.owner().click("Choose image", {"owner_background"});
  h.owner().click("Cancel");
  EXPECT_FALSE(s.file_picker.is_open());
  EXPECT_EQ(s.working_config.branding.background_image, "assets/backgrounds/old.jpg");
  EXPECT_EQ(s.working_config.branding.logo_image, (dir / "assets/Logo.PNG").string());
}

}  // namespace
}  // namespace kavlon::owner
