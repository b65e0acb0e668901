/*
 * Drives the donations page through a headless window and checks both sides of each action: what
 * is drawn and what ends up in the working config. Each test builds a config, turns it into a
 * `ConfigUi` already on the donations page, and hands that to an `OwnerHarness`. The harness works
 * on the test's own state object, so clicks and typing show up in `s.working_config`, and a field
 * set on `s` shows up after the next frames. Widgets are found by label or id, with an optional
 * scope such as "Venmo" where several methods have the same field.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "app/owner_center/pages/donation_methods.h"
#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::open_owner_center;
using test::OwnerHarness;

// Matched word for word against the painted text, through `shows_wrapped` because the sentence may
// break over several lines.
constexpr const char* kSameCard = "The live stream uses this same card. Donations will take precedence.";

// The page is chosen before a harness exists, so no other page needs to be left first. Keep the
// returned state in a local that outlives its harness.
ConfigUi donations_page(const config::AppConfig& applied) {
  ConfigUi s = open_owner_center(applied, "/x/config.toml");
  s.page = static_cast<int>(OwnerPageId::donations);
  return s;
}

// Donations on with one Venmo link, as an owner would have them.
config::AppConfig with_donations() {
  // The tests also lean on what `applied_config` leaves alone: PayPal off, the campaign "general"
  // and Jewish History as the replaced card. Changing those there breaks expectations here.
  config::AppConfig c = applied_config();
  c.payments.enabled = true;
  c.payments.venmo.enabled = true;
  c.payments.venmo.payment_url = "https://venmo.com/u/shul";
  return c;
}

// The two settings have separate enum types, so equal cards are matched by meaning. Each row
// without a warning breaks just one condition: the cards differ, donations are off, or the live
// stream is off.
TEST(DonationsPage, TheSameCardWarningShowsOnlyWhenBothTakeTheSameCard) {
  using Panel = config::PaymentReplacePanel;
  using Live = config::WebEmbedReplacePanel;
  struct Case {
    const char* name;
    bool donations;
    bool live;
    Panel payments_replace;
    Live live_replace;
    bool warned;
  };
  const Case cases[] = {
      {"both on the English Hayom Yom", true, true, Panel::hayom_yom_english, Live::hayom_yom_english, true},
      {"both on Jewish History", true, true, Panel::jewish_history, Live::jewish_history, true},
      {"different cards", true, true, Panel::hayom_yom_hebrew, Live::hayom_yom_english, false},
      {"donations on Tehillim", true, true, Panel::tehillim, Live::hayom_yom_english, false},
      {"donations off", false, true, Panel::hayom_yom_english, Live::hayom_yom_english, false},
      {"live stream off", true, false, Panel::hayom_yom_english, Live::hayom_yom_english, false},
  };
  for (const Case& c : cases) {
    config::AppConfig applied = with_donations();
    applied.payments.enabled = c.donations;
    applied.payments.replace = c.payments_replace;
    applied.experimental.web_embed_enabled = c.live;
    applied.experimental.web_embed_url = "https://example.org/live";
    applied.experimental.web_embed_replace = c.live_replace;
    ConfigUi s = donations_page(applied);
    // State and harness are new for every row, so no row sees what an earlier one left on screen.
    OwnerHarness h(s);
    EXPECT_EQ(h.shows_wrapped(kSameCard), c.warned) << c.name;
  }
}

// The list's wording and the stored value differ: choosing "Yahrzeits" stores `mispalelim`.
TEST(DonationsPage, TheReplacedCardIsChosenFromTheList) {
  ConfigUi s = donations_page(with_donations());
  OwnerHarness h(s);
  EXPECT_EQ(h.owner().find("payments_replace").value, "Jewish History");
  h.owner().choose("payments_replace", "Yahrzeits");
  EXPECT_EQ(s.working_config.payments.replace, config::PaymentReplacePanel::mispalelim);
}

TEST(DonationsPage, GatewayFieldsShowOnlyWhileTheGatewayIsOnAndKeepTheirValues) {
  config::AppConfig applied = with_donations();
  // A value set by the test shows that the field, once it appears, displays the stored id.
  applied.payments.board_id = "shul-1";
  ConfigUi s = donations_page(applied);
  OwnerHarness h(s);
  for (const char* row : {"Gateway URL:", "Board ID:", "Campaign ID:"}) {
    EXPECT_EQ(h.owner().find_if_any("value", {row}), nullptr) << row;
  }
  EXPECT_EQ(h.owner().find_if_any("Count each payment card appearance"), nullptr);

  h.owner().click("Use campaign links and anonymous scan tracking");
  EXPECT_TRUE(s.working_config.payments.gateway_enabled);
  EXPECT_EQ(h.owner().find("value", {"Board ID:"}).value, "shul-1");
  EXPECT_EQ(h.owner().find("value", {"Campaign ID:"}).value, "general");
  // Typing after the click adds to the text already there: "general" becomes "general-pesach".
  h.owner().click("value", {"Campaign ID:"});
  h.owner().type("-pesach");
  EXPECT_EQ(s.working_config.payments.campaign_id, "general-pesach");
  h.owner().click("Count each payment card appearance");
  EXPECT_FALSE(s.working_config.payments.track_impressions);

  // The second click on the same box turns the gateway off. The fields disappear, but the edited
  // campaign and the cleared counting choice must survive, so hiding a field may not reset it.
  h.owner().click("Use campaign links and anonymous scan tracking");
  EXPECT_EQ(h.owner().find_if_any("value", {"Campaign ID:"}), nullptr);
  EXPECT_EQ(s.working_config.payments.campaign_id, "general-pesach");
  EXPECT_FALSE(s.working_config.payments.track_impressions);
}

// Drawing the page is enough to bring a stored value into range, with no input from the owner: 0
// becomes 1, 600 becomes 300, and 10 stays as it is. The corrected number is written to the
// working config as well as shown.
TEST(DonationsPage, RotationStaysWithinOneToThreeHundredSeconds) {
  struct Case {
    std::uint64_t stored;
    std::uint64_t drawn;
    const char* shown;
  };
  const Case cases[] = {{10, 10, "10 seconds"}, {1, 1, "1 seconds"}, {300, 300, "300 seconds"}, {0, 1, "1 seconds"},
                        {600, 300, "300 seconds"}};
  for (const Case& c : cases) {
    config::AppConfig applied = with_donations();
    applied.payments.rotation_seconds = c.stored;
    ConfigUi s = donations_page(applied);
    OwnerHarness h(s);
    h.owner().step(2);
    EXPECT_EQ(s.working_config.payments.rotation_seconds, c.drawn) << c.stored;
    EXPECT_EQ(h.owner().find("rotation_seconds").value, c.shown) << c.stored;
  }
  ConfigUi s = donations_page(with_donations());
  OwnerHarness h(s);
  // Typed past either end, it stops there, and the step beyond that end is off.
  test::type_into(h.owner(), "rotation_seconds", "5000");
  EXPECT_EQ(s.working_config.payments.rotation_seconds, 300u);
  EXPECT_FALSE(h.owner().find("step_up", {"rotation_seconds"}).enabled);
  test::type_into(h.owner(), "rotation_seconds", "0");
  EXPECT_EQ(s.working_config.payments.rotation_seconds, 1u);
  EXPECT_FALSE(h.owner().find("step_down", {"rotation_seconds"}).enabled);
  // From the lower end, one step up gives 2, so the control still moves away from its limit.
  h.owner().click("step_up", {"rotation_seconds"});
  EXPECT_EQ(s.working_config.payments.rotation_seconds, 2u);
}

TEST(DonationsPage, AMethodsEditorShowsWhileItIsOnAndItsLinkSaysWhereTheQrLeads) {
  ConfigUi s = donations_page(with_donations());
  s.working_config.payments.paypal.payment_url = "https://paypal.me/shul";
  OwnerHarness h(s);
  EXPECT_TRUE(h.shows("QR will open: https://venmo.com/u/shul"));
  // PayPal is off: no editor, but its link is kept.
  EXPECT_EQ(h.owner().find_if_any("payment_url", {"PayPal"}), nullptr);
  h.owner().click("Use PayPal");
  EXPECT_EQ(h.owner().find("payment_url", {"PayPal"}).value, "https://paypal.me/shul");
  EXPECT_TRUE(h.shows("QR will open: https://paypal.me/shul"));

  // A link the provider would not take is named in the editor.
  h.owner().click("payment_url", {"Venmo"});
  // Selects the whole old link, so that the typed one replaces it and is not joined to it.
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type("https://pay.example/shul");
  EXPECT_EQ(s.working_config.payments.venmo.payment_url, "https://pay.example/shul");
  // The refused link is already in the working config; these frames let the page draw its
  // complaint. Refusing a link does not undo the typing.
  h.owner().step(2);
  EXPECT_TRUE(h.shows_wrapped("Venmo payment URL must use venmo.com."));

  h.owner().click("Use PayPal");
  EXPECT_FALSE(s.working_config.payments.paypal.enabled);
  EXPECT_EQ(s.working_config.payments.paypal.payment_url, "https://paypal.me/shul");
}

TEST(DonationsPage, ZelleOffersItsOwnPictureAndAnExampleLabelOnlyAsAHint) {
  // The example number is never a value: the board would show it as the shul's own.
  EXPECT_EQ(config::AppConfig{}.payments.zelle.account_label, "");
  // Points into the range returned by `donation_methods()` and is read after the loop, so those
  // entries must outlive the loop.
  const MethodLook* zelle = nullptr;
  for (const MethodLook& m : donation_methods()) {
    if (m.method == config::PaymentMethod::Zelle) zelle = &m;
  }
  ASSERT_NE(zelle, nullptr);
  EXPECT_EQ(zelle->recipient_hint, "Enrolled phone number or email, e.g. (718) 555-0170");
  EXPECT_TRUE(zelle->image_first);

  config::AppConfig applied = with_donations();
  applied.payments.zelle.enabled = true;
  applied.payments.zelle.qr_image = "";
  ConfigUi s = donations_page(applied);
  OwnerHarness h(s);
  EXPECT_EQ(h.owner().find("account_label", {"Zelle"}).value, "");
  EXPECT_TRUE(h.shows_wrapped("Zelle: import the official 'My Code' QR image from your banking app."));
  // Without a link the import is the way in, so its section starts open.
  EXPECT_EQ(h.owner().find("Import official QR image").value, "on");
  // Venmo has a link, so its picture section starts closed, and under a different title than
  // Zelle's.
  EXPECT_EQ(h.owner().find("Use a QR image instead of a payment URL", {"Venmo"}).value, "off");
}

TEST(DonationsPage, AnImportedPictureIsShownWithItsSizeAndCanBeRemoved) {
  config::AppConfig applied = with_donations();
  // The size shown is that of the decoded picture, at three bytes for four characters: 1,000,000
  // characters give 750,000 bytes, and 750,000 / 1024 is about 732 KiB.
  applied.payments.venmo.qr_image_data = std::string(1'000'000, 'A');
  ConfigUi s = donations_page(applied);
  OwnerHarness h(s);
  EXPECT_TRUE(h.shows_wrapped("Imported QR image will be displayed instead of the payment link."));
  h.owner().click("Use a QR image instead of a payment URL", {"Venmo"});
  EXPECT_TRUE(h.shows("Imported image ready (732 KiB)"));
  h.owner().click("Remove imported image", {"Venmo"});
  // The data must be unset, not just emptied. The payment link was kept underneath and takes over
  // again at once.
  EXPECT_FALSE(s.working_config.payments.venmo.qr_image_data);
  EXPECT_TRUE(h.shows("QR will open: https://venmo.com/u/shul"));
  EXPECT_NE(h.owner().find_if_any("qr_image", {"Venmo"}), nullptr);
}

// A problem on this page is named at its field and counted on the page's button.
TEST(DonationsPage, AProblemIsMarkedAtItsFieldAndOnThePageButton) {
  config::AppConfig applied = with_donations();
  applied.payments.venmo.payment_url = "https://pay.example/shul";
  ConfigUi s = donations_page(applied);
  OwnerHarness h(s);
  // Enabled with a refused link: no payload, and the link's own reason.
  EXPECT_EQ(h.owner().find("Donations").label, "Donations (2)");
  EXPECT_EQ(h.owner().find("Location").label, "Location");
  EXPECT_TRUE(h.shows_wrapped("Venmo needs a payment URL or an official QR image."));
  EXPECT_TRUE(h.shows_wrapped("Venmo payment URL must use venmo.com."));
  EXPECT_FALSE(h.owner().find("SAVE & APPLY").enabled);

  // The save bar's problem line, on a row of its own under the buttons, and a failed save's
  // line above the bar stay inside the window: the page area leaves them room.
  s.error_message = "Failed to save: read-only file system";
  h.owner().step(3);
  // Looked up after the steps, so its rectangle belongs to the layout that includes the
  // failed-save line.
  const gui::WidgetItem& fix = h.owner().find("fix_issues");
  EXPECT_GT(fix.rect.min.y, h.owner().find("SAVE & APPLY").rect.max.y);
  // The visible bottom equals the full bottom only when nothing cuts the row off.
  EXPECT_EQ(fix.visible.max.y, fix.rect.max.y);
  ImGuiWindow* window = ImGui::FindWindowByName(fix.window.c_str());
  ASSERT_NE(window, nullptr);
  // A scroll range of zero means that everything fits in the window's height.
  EXPECT_EQ(window->ScrollMax.y, 0) << "the window scrolls to show its save bar";
}

// A refused link is named once, under its field as every problem is, readable on the page.
TEST(DonationsPage, ARefusedLinkIsNamedOnce) {
  config::AppConfig applied = with_donations();
  applied.payments.cash_app.enabled = true;
  applied.payments.cash_app.payment_url = "$12";
  ConfigUi s = donations_page(applied);
  OwnerHarness h(s);
  h.owner().step(2);
  int named = 0;
  for (const gui::PaintItem& item : h.record().items) {
    // Adds one for each painted text containing the fragment. A plain "is it shown" check would
    // also pass if the message appeared twice.
    named += item.kind == gui::PaintItem::Kind::text && item.text.find("Cashtag must contain") != std::string::npos;
  }
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(h.shows_wrapped("Cash App Cashtag must contain 1-20 letters, numbers, or underscores and include a letter."));
}

// An example in the empty label field is shown whole, not cut at the field's edge: Zelle's
// takes about 400 points at the fields' text size, more than the 300 most labels need.
TEST(DonationsPage, TheLabelFieldIsAsWideAsItsExample) {
  config::AppConfig applied = with_donations();
  applied.payments.zelle.enabled = true;
  ConfigUi s = donations_page(applied);
  OwnerHarness h(s);
  const gui::WidgetItem& field = h.owner().find("account_label", {"Zelle"});
  // Measures the field itself, since its empty value leaves the example as the text that needs the
  // room.
  EXPECT_GE(field.rect.width(), 400);
}

}  // namespace
}  // namespace kavlon::owner
