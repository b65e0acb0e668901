/*
 * Checks the home page from its text to its cards. The first two tests call the functions that
 * turn a configuration into the tefillah counts and the summary rows. The last one draws the page,
 * edits the working copy and expects the cards to follow without a save, then clicks cards to see
 * which page each opens.
 */
#include <gtest/gtest.h>

#include "app/owner_center/pages/home_summary.h"
#include "support/temp_folder.h"
#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;

TEST(HomePage, TefillahCountsHaveTwoBlanksAroundEachBar) {
  config::AppConfig c;
  c.services.shacharis = {"06:30", "07:00", "08:00"};
  c.services.mincha = {"13:30"};
  c.services.maariv = {"20:00", "21:00", "22:00"};
  EXPECT_EQ(compute_tefillah_counts(c), "3 Shacharis  |  1 Mincha  |  3 Maariv");
  // An empty list is still shown, as a zero, so the three parts keep their places.
  c.services.shacharis.clear();
  EXPECT_EQ(compute_tefillah_counts(c), "0 Shacharis  |  1 Mincha  |  3 Maariv");
}

TEST(HomePage, SummaryNamesThePanelAPaymentReplaces) {
  using P = config::PaymentReplacePanel;
  // The shown name can differ from the enum's: mispalelim appears as "Yahrzeits".
  const std::pair<P, const char*> cases[] = {
      {P::jewish_history, "Jewish History"}, {P::hayom_yom_hebrew, "Hayom Yom (Hebrew)"},
      {P::hayom_yom_english, "Hayom Yom (English)"}, {P::tehillim, "Tehillim"},
      {P::daily_study, "Daily Study"}, {P::mispalelim, "Yahrzeits"}};
  for (const auto& [panel, name] : cases) {
    config::AppConfig c;
    c.payments.enabled = true;
    c.payments.replace = panel;
    // back() relies on the payment row being the last one in the summary.
    EXPECT_EQ(compute_home_summary(c).back(), (SummaryRow{"Payment panel", std::string("Enabled, replacing ") + name}));
  }
  config::AppConfig off;
  off.payments.enabled = false;
  // An empty location name still gives a row, with an empty value.
  off.location.name = "";
  off.ui.language = config::DisplayLanguage::english;
  off.weather.enabled = true;
  off.experimental.web_embed_enabled = false;
  const std::vector<SummaryRow> expected = {{"Location", ""},
                                            {"Language", "English"},
                                            {"Weather", "Enabled"},
                                            {"Live panel", "Disabled"},
                                            {"Payment panel", "Disabled"}};
  EXPECT_EQ(compute_home_summary(off), expected);
}

TEST(HomePage, CardsShowUnsavedEditsAndOpenTheirPages) {
  kavlon::test::TempFolder dir;
  ConfigUi s = open_owner_center(applied_config(), dir / "config.toml");
  // Emptied so that the card's count is zero whatever the applied configuration holds.
  s.working_config.classes.items.clear();
  OwnerHarness h(s);
  EXPECT_TRUE(h.owner().find_if_any("Shiurim\n0 scheduled shiurim"));
  EXPECT_TRUE(h.owner().find_if_any("Remote management\nPair an owner's phone or computer"));
  EXPECT_TRUE(h.owner().find_if_any("Location & weather\nCrown Heights"));
  // A pairing fills the token in the working copy: the card follows before anything is saved.
  s.working_config.remote_management.board_token = "token";
  // Only the switch is set; the replaced panel named below is the one the configuration already
  // had.
  s.working_config.payments.enabled = true;
  h.owner().step(2);
  EXPECT_TRUE(h.owner().find_if_any("Remote management\nPaired - manage connection and device name"));
  EXPECT_TRUE(h.owner().find_if_any("Donation QR codes\nEnabled - manage payment links and QR codes"));
  EXPECT_TRUE(h.shows("Enabled, replacing Jewish History"));

  const std::pair<const char*, OwnerPageId> cards[] = {
      {"Tefillah times", OwnerPageId::tefillos},      {"Shiurim", OwnerPageId::shiurim},
      {"Weekly names & notices", OwnerPageId::weekly_content}, {"Donation QR codes", OwnerPageId::donations},
      {"Look of the board", OwnerPageId::appearance}, {"Location & weather", OwnerPageId::location},
      {"Remote management", OwnerPageId::remote},     {"System setup", OwnerPageId::advanced}};
  for (const auto& [title, page] : cards) {
    // The previous click left another page open, so each round returns to page 0 and draws it
    // before looking for the card.
    s.page = 0;
    h.owner().step(2);
    const gui::WidgetItem* card = nullptr;
    for (const gui::WidgetItem& w : h.record().widgets) {
      // A card's label is its title, a line break and a detail that depends on the configuration,
      // so only the title is matched.
      if (w.label.starts_with(std::string(title) + "\n")) card = &w;
    }
    ASSERT_NE(card, nullptr) << title;
    // The label is copied because card points into the record of drawn widgets, and clicking draws
    // further frames.
    h.owner().click(std::string(card->label));
    EXPECT_EQ(s.page, static_cast<int>(page)) << title;
  }
}

}  // namespace
}  // namespace kavlon::owner
