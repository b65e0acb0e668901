/*
 * Pins how configuration text becomes an AppConfig, and what the error says and where it points
 * when the text is refused. Two helpers carry nearly all the cases: read_ok gives the record that
 * was read, read_err gives the error text, and each records a failure itself when the outcome is
 * the other one. Most tests are tables that pair a text with an expected record or a piece of the
 * expected error, run by a loop at the end of the test. The tests share no state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "config/app_config.h"
#include "config/toml_read.h"

using namespace kavlon::config;

namespace {

// A refusal is recorded as a failure but does not stop the test: the caller gets a default
// AppConfig instead. Some cases expect just that default, the empty text for one, so only the
// EXPECT here tells a proper read from a refusal.
AppConfig read_ok(const std::string& text) {
  auto r = AppConfig::from_toml_str(text);
  EXPECT_TRUE(r.ok()) << text << "\n-> " << (r.ok() ? "" : r.error());
  return r.ok() ? r.value() : AppConfig{};
}

// Gives the empty string, with a failure recorded, when the text reads after all. A check that
// something is absent from the error would hold for that empty string, so the EXPECT here is what
// keeps such a check from passing for nothing.
std::string read_err(const std::string& text) {
  auto r = AppConfig::from_toml_str(text);
  EXPECT_FALSE(r.ok()) << text;
  return r.ok() ? "" : r.error();
}

}  // namespace

// Each case changes only the fields its text gives, so comparing whole records also checks that
// the others keep their defaults. Keys that are unknown or in the wrong case are ignored. A table
// may be written as an array: its elements fill the fields in order, fields beyond the end keep
// their defaults and surplus elements are dropped. An absent list keeps its default, while an
// empty one clears it: `items = []` under [classes] leaves no items, but `classes = []` gives no
// value for items and changes nothing.
TEST(TomlRead, LenientFormsAndPerKeyDefaults) {
  struct Case {
    const char* text;
    std::function<void(AppConfig&)> expect;  // turns the default into the expected record
  } cases[] = {
      {"", [](AppConfig&) {}},
      {"# only comments\n\nunknown = 1\n[unknown_table]\nx = [1, {a = 2}]\n", [](AppConfig&) {}},
      {"Window_Title = \"x\"\n", [](AppConfig&) {}},
      {"\xEF\xBB\xBFwindow_title = \"bom\"\n", [](AppConfig& c) { c.window_title = "bom"; }},
      {"config_revision = 0\n", [](AppConfig& c) { c.config_revision = 0; }},
      {"window_title = \"x\"\r\n[location]\r\nname = \"\"\"\r\ny\"\"\"\r\n",
       [](AppConfig& c) {
         // The line break right after the opening quotes is not part of the value, also when it is
         // written as CR LF, so the name is "y" alone.
         c.window_title = "x";
         c.location.name = "y";
       }},
      {"timezone = \"\"\n", [](AppConfig& c) { c.timezone = ""; }},
      {"[location]\nlatitude = 41.5\n", [](AppConfig& c) { c.location.latitude = 41.5; }},
      {"[location]\nlatitude = 40\nLatitude = 1.0\nextra = \"x\"\n", [](AppConfig& c) { c.location.latitude = 40.0; }},
      {"location.name = \"Dotted\"\n", [](AppConfig& c) { c.location.name = "Dotted"; }},
      {"location = [\"Here\", \"11111\"]\n",
       [](AppConfig& c) {
         c.location.name = "Here";
         c.location.zip_code = "11111";
       }},
      {"location = [\"a\", \"b\", 1.0, 2.0, 3.0, true, \"extra\", 5]\n",
       [](AppConfig& c) { c.location = {"a", "b", 1.0, 2.0, 3.0, true}; }},
      {"location = [\"a\", \"b\", 31.5]\n",
       [](AppConfig& c) {
         // An element is known by its place alone: the third is the latitude. Changing the order
         // in which the reader fills the fields would silently change the meaning of files in this
         // form.
         c.location.name = "a";
         c.location.zip_code = "b";
         c.location.latitude = 31.5;
       }},
      {"[zmanim]\nalos_minutes_before_sunrise = -5\n", [](AppConfig& c) { c.zmanim.alos_minutes_before_sunrise = -5; }},
      {"[ui]\ntheme = \"forest\"\n", [](AppConfig& c) { c.ui.theme = ThemePreset::forest; }},
      {"[ui]\nfont = [\"david_libre\"]\n", [](AppConfig& c) { c.ui.font.preset = FontPreset::david_libre; }},
      {"[ui]\nscroll_speed_multiplier = 1\nlanguage = { english = {} }\n",
       [](AppConfig& c) {
         // An integer is taken where a float is expected, but not the reverse: the error table
         // below refuses 72.0 for an i64. A choice may be a table whose single key is the
         // variant's name and whose value is empty; the next case shows that an empty array serves
         // as well as an empty table.
         c.ui.scroll_speed_multiplier = 1.0f;
         c.ui.language = DisplayLanguage::english;
       }},
      {"ui = { language = { english = [] } }\n", [](AppConfig& c) { c.ui.language = DisplayLanguage::english; }},
      {"[services]\nshacharis = [\"06:00\"]\n", [](AppConfig& c) { c.services.shacharis = {"06:00"}; }},
      {"[services]\nmincha = []\n", [](AppConfig& c) { c.services.mincha.clear(); }},
      {"[[services.rules]]\nservice = \"maariv\"\nanchor = \"tzeis\"\nrounding_minutes = 0\n",
       [](AppConfig& c) {
         ServiceRule r;
         r.service = ServiceKind::maariv;
         r.anchor = ScheduleAnchor::tzeis;
         r.rounding_minutes = 0;
         c.services.rules = {r};
       }},
      {"services = { rules = [[false, \"shacharis\"], { days = [\"friday\", \"sunday\"] }] }\n",
       [](AppConfig& c) {
         // One list may mix both forms: the first rule is an array, filled by place as enabled and
         // then service, the second is an inline table that sets only its days.
         ServiceRule r1;
         r1.enabled = false;
         r1.service = ServiceKind::shacharis;
         ServiceRule r2;
         r2.days = {ScheduleDay::friday, ScheduleDay::sunday};
         c.services.rules = {r1, r2};
       }},
      {"[classes]\nitem = [{time = \"01:00\", label_he = \"x\"}]\n", [](AppConfig&) {}},
      {"[classes]\nitems = []\n", [](AppConfig& c) { c.classes.items.clear(); }},
      {"classes = []\n", [](AppConfig&) {}},
      {"[classes]\nitems = [[\"08:00\", \"a\", \"dropped\"], {label_he = \"b\", time = \"09:00\", x = 1}]\n",
       [](AppConfig& c) { c.classes.items = {{"08:00", "a"}, {"09:00", "b"}}; }},
      {"[alerts]\nsof_zman_ksh_flash_hz = 3\n", [](AppConfig& c) { c.alerts.sof_zman_ksh_flash_hz = 3.0f; }},
      {"alerts = [false, 60]\n",
       [](AppConfig& c) {
         c.alerts.sof_zman_ksh_enabled = false;
         c.alerts.sof_zman_ksh_lead_seconds = 60;
       }},
      {"weather = []\n[overrides]\nenabled = false\n", [](AppConfig& c) { c.overrides.enabled = false; }},
      {"[datasets]\nday_raw_enabled = true\n", [](AppConfig& c) { c.datasets.day_raw_enabled = true; }},
      {"[branding]\nbackground_image = \"\"\nbackground_opacity = 1.5\n",
       [](AppConfig& c) {
         // The reader checks type and width, not whether a value makes sense, so 1.5 is kept as
         // the opacity. In the same way alos_minutes_before_sunrise = -5 reads above, although
         // AppConfig::load_or_default refuses a file with a negative number there in its
         // validation.
         c.branding.background_image = "";
         c.branding.background_opacity = 1.5f;
       }},
      {"[payments]\nenabled = true\n", [](AppConfig& c) { c.payments.enabled = true; }},
      {"[payments.venmo]\npayment_url = \"https://venmo.example/u\"\n",
       [](AppConfig& c) { c.payments.venmo = {true, "", "https://venmo.example/u", "", std::nullopt}; }},
      {"[payments.zelle]\npayment_url = \"z\"\n", [](AppConfig& c) { c.payments.zelle = {true, "", "z", "", std::nullopt}; }},
      {"[payments]\ncash_app = {}\nreplace = \"tehillim\"\n",
       [](AppConfig& c) {
         // A table given for an account starts from a fresh PaymentAccountConfig, not from the
         // account that a default AppConfig holds, so the expected record replaces the whole
         // account. The venmo and zelle cases above do the same by listing each field.
         c.payments.cash_app = PaymentAccountConfig{};
         c.payments.replace = PaymentReplacePanel::tehillim;
       }},
      {"[payments]\ntrack_impression = false\n", [](AppConfig&) {}},
      {"[remote_management]\nenabled = true\nboard_id = \"b\"\nboard_token = \"t\"\nprotocol_version = 3\n",
       [](AppConfig& c) {
         c.remote_management.enabled = true;
         c.remote_management.board_id = "b";
         c.remote_management.board_token = "t";
         c.remote_management.protocol_version = 3;
       }},
      {"[experimental]\nweb_embed_preset = \"kotel\"\n",
       [](AppConfig& c) { c.experimental.web_embed_preset = WebEmbedPreset::kotel; }},
      {"[experimental]\nweb_embed_preset = \"770\"\nweb_embed_kind = \"i_frame\"\nnative_inline_repaint_ms = 0\n",
       [](AppConfig& c) {
         // The preset "770" in the text is already the default, so only the other two fields are
         // set here. The text "i_frame" gives the enumerator iframe; the error table below lists
         // both spellings as accepted.
         c.experimental.web_embed_kind = WebEmbedKind::iframe;
         c.experimental.native_inline_repaint_ms = 0;
       }},
      {"content = [\"y\", \"h\"]\n",
       [](AppConfig& c) {
         c.content.yom_chabad_he = "y";
         c.content.hayom_yom_he = "h";
       }},
      {"[content]\nmispalelim_he = []\nbottom_status_he = \"\"\"\n  two\nlines \"\"\"\n",
       [](AppConfig& c) { c.content.bottom_status_he = "  two\nlines "; }},
      {"config_revision = 18446744073709551615\n",
       [](AppConfig& c) { c.config_revision = std::numeric_limits<std::uint64_t>::max(); }},
      {"\xEF\xBB\xBF" "config_revision = 9223372036854775808\n",
       [](AppConfig& c) { c.config_revision = 9223372036854775808u; }},
      {"ticker_text = \"18446744073709551615\"\n18446744073709551615 = 18446744073709551615\n",
       [](AppConfig& c) { c.ticker_text = "18446744073709551615"; }},
      {"remote_management = { applied_revision = +18_446_744_073_709_551_615, poll_seconds = 9223372036854775808 }\n",
       [](AppConfig& c) {
         // This is 2^64 - 1, written in the text with a plus sign and underscores, which must not
         // hinder the reading. Both numbers lie above 9223372036854775807, the largest integer
         // toml++ holds; poll_seconds is the first one past it.
         c.remote_management.applied_revision = std::numeric_limits<std::uint64_t>::max();
         c.remote_management.poll_seconds = 9223372036854775808u;
       }},
      {"remote_management = { display_name = \"שלום\", applied_revision = 18446744073709551614 }\n",
       [](AppConfig& c) {
         // The four Hebrew letters before the number take eight bytes in UTF-8, so a place counted
         // in characters and one counted in bytes differ on this line. The number must still reach
         // its own field.
         c.remote_management.display_name = "שלום";
         c.remote_management.applied_revision = 18446744073709551614u;
       }},
      {"[alerts]\nsof_zman_ksh_flash_hz = 0.000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001\n"
       "[location]\nlatitude = 10000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000.0\n",
       [](AppConfig& c) {
         // The fraction has far too many leading zeros for a float and becomes 0 instead of an
         // error. The long whole number still fits a double, which reaches about 1.8e308.
         c.alerts.sof_zman_ksh_flash_hz = 0.0f;
         c.location.latitude = 1e187;
       }},
  };
  for (const auto& c : cases) {
    AppConfig expected;
    c.expect(expected);
    // NaN never equals itself and -0.0 equals 0.0, so those values do not belong in this table;
    // FloatsKeepTheirWidthAndSign checks them field by field.
    EXPECT_EQ(read_ok(c.text), expected) << c.text;
  }
}

TEST(TomlRead, ManyBigNumbersEachReadAtItsPlace) {
  // Thousands of numbers toml++ cannot hold, in unknown keys and arrays; the fields among them
  // still get their own values.
  const std::string long_float = "1" + std::string(150, '0') + ".5";
  // This is 2^64 - 2, one less than the number that fills the arrays below, so a value taken from
  // the wrong place would show.
  std::string text = "config_revision = 18446744073709551614\n";
  // Each pass adds two such numbers, 4000 in all. The lines stand before the first header, so they
  // are unknown keys of the root table.
  for (int i = 0; i < 2000; ++i) text += "n" + std::to_string(i) + " = [18446744073709551615, " + long_float + "]\n";
  // Here applied_revision is 2^63 + 1, which toml++ cannot hold, and poll_seconds is 2^63 - 1, the
  // largest it can. Both kinds of number thus stand side by side in one section and must not be
  // mixed up.
  text += "[remote_management]\napplied_revision = 9_223_372_036_854_775_809\npoll_seconds = 9223372036854775807\n"
          "[location]\nlatitude = " + long_float + "\nlongitude = 12345678901234567890\n";
  const AppConfig c = read_ok(text);
  EXPECT_EQ(c.config_revision, 18446744073709551614u);
  EXPECT_EQ(c.remote_management.applied_revision, 9223372036854775809u);
  EXPECT_EQ(c.remote_management.poll_seconds, 9223372036854775807u);
  // Exact equality is right here: doubles near 1e150 lie about 1e134 apart, so the ".5" at the end
  // of the literal makes no difference.
  EXPECT_EQ(c.location.latitude, 1e150);
  // A whole number beyond the signed 64-bit range is still accepted for a field that holds a
  // double.
  EXPECT_EQ(c.location.longitude, 12345678901234567890.0);
}

// The wording separates two faults. A value of the wrong kind is an "invalid type", as 2.5 or "30"
// for a u64; one of the right kind that does not fit is an "invalid value", as -1 for a u64 or 256
// for a u8. Key paths count array places from 0, so services.rules[0].days[0] is the first day of
// the first rule.
TEST(TomlRead, ErrorsNameTheFaultAndTheKey) {
  struct Case {
    const char* text;
    const char* contains;
  } cases[] = {
      {"config_revision = -1\n", "key `config_revision`: invalid value: integer `-1`, expected u64"},
      {"config_revision = 2.5\n", "key `config_revision`: invalid type: floating point `2.5`, expected u64"},
      {"config_revision = 2.0\n", "expected u64"},
      {"config_revision = 18446744073709551616\n", "line 1"},
      {"ticker_text = 18446744073709551615\n", "invalid type: integer `18446744073709551615`, expected a string"},
      {"location = \"x\"\n", "key `location`: invalid type: string \"x\", expected struct LocationConfig"},
      {"location = 1979-05-27\n", "expected struct LocationConfig"},
      {"[location]\nisrael = \"true\"\n", "key `location.israel`: invalid type: string \"true\", expected a boolean"},
      {"[zmanim]\nalos_minutes_before_sunrise = 72.0\n", "expected i64"},
      {"[zmanim]\nalos_minutes_before_sunrise = 9223372036854775808\n", "invalid value: integer `9223372036854775808`, expected i64"},
      {"[services]\nmincha = \"17:00\"\n", "key `services.mincha`: invalid type: string \"17:00\", expected a sequence"},
      {"[services]\nshacharis = [\"06:00\", 7]\n", "key `services.shacharis[1]`: invalid type: integer `7`, expected a string"},
      {"[[services.rules]]\ndays = [\"Friday\"]\n",
       "key `services.rules[0].days[0]`: unknown variant `Friday`, expected one of `sunday`, `monday`, `tuesday`, "
       "`wednesday`, `thursday`, `friday`, `saturday`"},
      {"[[services.rules]]\ndays = [5]\n", "invalid type: integer `5`, expected string or map"},
      {"[[services.rules]]\nservice = \"Mincha\"\n", "unknown variant `Mincha`, expected one of `shacharis`, `mincha`, `maariv`"},
      {"[[services.rules]]\nrounding_minutes = -1\n", "invalid value: integer `-1`, expected u32"},
      {"[[services.rules]]\nrounding_minutes = 4294967296\n", "invalid value: integer `4294967296`, expected u32"},
      {"[[services.rules]]\noffset_minutes = 30.5\n", "invalid type: floating point `30.5`, expected i64"},
      {"[classes]\nitems = [[\"06:00\"]]\n", "key `classes.items[0]`: invalid length 1, expected struct ClassItem with 2 elements"},
      {"[[classes.items]]\nlabel_he = \"x\"\n", "line 1, column 1, key `classes.items[0]`: missing field `time`"},
      {"[[classes.items]]\ntime = \"06:00\"\n", "missing field `label_he`"},
      {"[[classes.items]]\nother = 1\n", "missing field `time`"},
      {"classes = [\"x\"]\n", "key `classes[0]`: invalid type: string \"x\", expected a sequence"},
      {"classes = 5\n", "expected struct ClassesConfig"},
      {"[classes]\nitems = [true]\n", "invalid type: boolean `true`, expected struct ClassItem"},
      {"[ui]\nlanguage = \"Hebrew\"\n", "unknown variant `Hebrew`, expected `hebrew` or `english`"},
      {"[ui]\nlanguage = \"he\"\n", "expected `hebrew` or `english`"},
      {"[ui]\ntheme = \"Forest\"\n",
       "expected one of `heritage`, `classic_dark`, `steel_blue`, `forest`, `high_contrast`, `paper_light`"},
      {"[ui]\nlanguage = {}\n", "invalid value: map, expected map with a single key"},
      {"[ui]\nlanguage = { english = {}, hebrew = {} }\n", "expected map with a single key"},
      {"[ui]\nlanguage = { english = 1 }\n", "invalid type: integer `1`, expected unit"},
      {"[ui]\nlanguage = { English = {} }\n", "unknown variant `English`"},
      {"[ui]\nfont = \"david_libre\"\n", "expected struct FontConfig"},
      {"[branding]\nlogo_image = 5\n", "key `branding.logo_image`: invalid type: integer `5`, expected a string"},
      {"[alerts]\nsof_zman_ksh_lead_seconds = -1\n", "invalid value"},
      {"[alerts]\nsof_zman_ksh_lead_seconds = 30.0\n", "invalid type"},
      {"[alerts]\nsof_zman_ksh_enabled = \"true\"\n", "expected a boolean"},
      {"[content]\nshow_daily_thought_panel = 1\n", "expected a boolean"},
      {"[content]\nmispalelim_he = [\"a\", 1]\n", "key `content.mispalelim_he[1]`"},
      {"[content]\nmispalelim_he = \"a\"\n", "expected a sequence"},
      {"[weather]\nrefresh_minutes = -1\n", "invalid value"},
      {"[weather]\nmax_periods = 2.5\n", "invalid type"},
      {"[payments]\nrotation_seconds = 1.5\n", "key `payments.rotation_seconds`"},
      {"[payments]\nreplace = 3\n", "expected string or map"},
      {"[payments]\nreplace = \"Tehillim\"\n",
       "expected one of `jewish_history`, `hayom_yom_hebrew`, `hayom_yom_english`, `tehillim`, `daily_study`, "
       "`mispalelim`"},
      {"[payments]\nzelle = \"x\"\n", "expected struct PaymentAccountConfig"},
      {"payments = true\n", "expected struct PaymentsConfig"},
      // Nothing under the credential's section is shown, the number included.
      {"[remote_management]\nprotocol_version = 300\n", "invalid value: integer, expected u8"},
      {"[remote_management]\npoll_seconds = \"30\"\n", "expected u64"},
      {"remote_management = 1\n", "expected struct RemoteManagementConfig"},
      {"[experimental]\nweb_embed_preset = 770\n", "invalid type: integer `770`, expected string or map"},
      {"[experimental]\nweb_embed_preset = \"Kotel\"\n",
       "unknown variant `Kotel`, expected one of `770`, `live_770`, `kotel`, `custom`"},
      {"[experimental]\nweb_embed_kind = \"IFrame\"\n",
       "expected one of `i_frame`, `iframe`, `stream_vu_direct_hls`, `streamvu_direct_hls`"},
      {"[experimental]\nweb_embed_replace = \"tehillim\"\n",
       "expected one of `jewish_history`, `hayom_yom_hebrew`, `hayom_yom_english`"},
      {"[experimental]\nnative_inline_jpeg_quality = 256\n", "invalid value: integer `256`, expected u8"},
      {"[experimental]\nnative_inline_jpeg_quality = -1\n", "invalid value"},
      {"[experimental]\nnative_inline_fps = 7.5\n", "invalid type: floating point `7.5`, expected u32"},
      {"[location]\nname = \"a\"\nname = \"b\"\n", "line 3"},
      {"window_title = \"unterminated\n", "line 1"},
  };
  for (const auto& c : cases) {
    const std::string err = read_err(c.text);
    EXPECT_NE(err.find(c.contains), std::string::npos) << c.text << "\n-> " << err;
  }
}

// The whole message is compared, so its layout is fixed too. `latitude = ` takes 11 characters,
// which puts the opening quote of the value in column 12. The caret line has a blank in place of
// the line number and then the same bar, so the caret comes to stand right under that quote.
TEST(TomlRead, ErrorQuotesTheLineWithACaret) {
  EXPECT_EQ(read_err("[location]\nlatitude = \"north\"\n"),
            "line 2, column 12, key `location.latitude`: invalid type: string \"north\", expected f64\n"
            "2 | latitude = \"north\"\n"
            "  |            ^");
}

// `alerts = [` takes 10 characters, so the first element is in column 11. It has no name of its
// own in the array form, and the key is given by place, as alerts[0].
TEST(TomlRead, ErrorQuotesTheLineAsWritten) {
  // The reader swaps numbers toml++ cannot hold for placeholders; the quoted line must not.
  EXPECT_EQ(read_err("alerts = [18446744073709551615, 5]\n"),
            "line 1, column 11, key `alerts[0]`: invalid type: integer `18446744073709551615`, expected a boolean\n"
            "1 | alerts = [18446744073709551615, 5]\n"
            "  |           ^");
}

TEST(TomlRead, FirstErrorInFileOrder) {
  // toml++ keeps keys sorted; the reader must still meet them as the file gives them.
  EXPECT_NE(read_err("[zmanim]\nalos_minutes_before_sunrise = \"a\"\n[location]\nlatitude = \"b\"\n")
                .find("key `zmanim.alos_minutes_before_sunrise`"),
            std::string::npos);
  // The same holds inside one table. In sorted order israel would come before name, as location
  // would come before zmanim above, and the wrong fault would be reported.
  EXPECT_NE(read_err("[location]\nname = 1\nisrael = 2\n").find("key `location.name`"), std::string::npos);
}

TEST(TomlRead, CredentialNeverQuoted) {
  // The texts below spell this string out again. The two must stay equal, or the search in the
  // loop looks for something that is in none of them and passes for nothing.
  const char* secret = "s3cr3tT0k3n";
  const std::string cases[] = {
      "[remote_management]\nboard_token = 1234567\n",
      "[remote_management]\nboard_token = \"s3cr3tT0k3n\n",
      "[remote_management]\nboard_token = \"s3cr3tT0k3n\" x\n",
      "[remote_management]\nboard_t\x7Foken = \"s3cr3tT0k3n\"\n",
      "[remote_management]\nboard_token = \"\"\"abc\ns3cr3tT0k3n\\q\"\"\"\n",
      "remote_management = { board_token = \"s3cr3tT0k3n\", poll_seconds = \"x\" }\n",
      "remote_management = [true, \"https://a.example\", \"n\", \"id\", \"s3cr3tT0k3n\", -1]\n",
      "remote_management = [true, \"https://a.example\", \"n\", \"id\", \"s3cr3tT0k3n\" -1]\n",
      // A line without "=" under a header not spelled exactly [remote_management], or none.
      "['remote_management']\nboard_token \"s3cr3tT0k3n\"\n",
      "\"remote_management\".board_token \"s3cr3tT0k3n\"\n",
      "[remote_managment]\nboard_token \"s3cr3tT0k3n\"\n",
      "[Remote_Management]\nboard_token \"s3cr3tT0k3n\"\n",
      // However the key is written, whatever stands around it.
      "[x]\n\"board_token\" \"s3cr3tT0k3n\"\n",
      " \t board_token\t\"s3cr3tT0k3n\"\n",
      "\"board\\u005Ftoken\" = \"s3cr3tT0k3n\" x\n",
      "'Board-Token' = \"s3cr3tT0k3n\" x\n",
      "s3cr3tT0k3n board_token = 1\n",
      "board_token\"s3cr3tT0k3n=\" x\n",
      // A multi-line value opened on the key's line and broken where it closes.
      "[remote_managment]\nboard_token = \"\"\"\nabc\ns3cr3tT0k3n\"\"\" x\n",
      "board_token = '''\ns3cr3tT0k3n''' x\n",
      // Damage the reader finds after parsing, on a line that names the credential.
      "ticker_text = 5 # board_token = \"s3cr3tT0k3n\"\n",
      // Nested too deep.
      [] {
        // The key has 201 segments, beyond the bound of 100 levels, so the refusal comes from the
        // nesting check and not from the parser. That error must hide the value as well.
        std::string key = "board_token";
        for (int i = 0; i < 200; ++i) key += ".a";
        return key + " = \"s3cr3tT0k3n\"\n";
      }(),
  };
  for (const auto& text : cases) {
    const std::string err = read_err(text);
    EXPECT_EQ(err.find(secret), std::string::npos) << err;
    // The first case gives the token as a number, which the search for the secret would miss.
    EXPECT_EQ(err.find("1234567"), std::string::npos) << err;
    // The marker must be present: the error still shows that something stood there, with the
    // content replaced. This also fails on the empty string that read_err returns when a text is
    // read after all.
    EXPECT_NE(err.find("<redacted>"), std::string::npos) << err;
  }
  // Lines of other sections are still quoted; those of the credential's section show only their key.
  const std::string err = read_err("[remote_management]\nboard_token = \"ok\"\npoll_seconds = \"x\"\n");
  // The message itself holds back the value too: it says "string" alone, where a fault in another
  // section would read `string "x"`.
  EXPECT_NE(err.find("key `remote_management.poll_seconds`: invalid type: string, expected u64\n3 | poll_seconds = <redacted>"),
            std::string::npos) << err;
  EXPECT_NE(read_err("[remote_management]\nboard_token = \"ok\"\n[location]\nname = 5\n").find("4 | name = 5"),
            std::string::npos);
}

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(TomlRead, RefusesNestingBeyondTheBoundWhereItBegins) {
  // One level per key or header segment, array-of-tables header, array and inline table: a
  // hundred read, the 101st is refused before the parser (which recurses per level) sees it.
  struct Case {
    std::string text;
    // The place is where level 101 begins. In x.a.a... segment n stands in column 2n - 1, so
    // segment 101 is in column 201; a "[" before it moves that to 202. A "[[" header counts as one
    // level more, so segment 100 is already too deep, in column 2 + 199 = 201. In `x = [[[` the
    // key is level 1 and bracket 100 is level 101, in column 4 + 100 = 104.
    const char* place;
  } cases[] = {
      {"x" + repeated(".a", 29999) + " = 1\n", "line 1, column 201: "},
      {"[x" + repeated(".a", 29999) + "]\n", "line 1, column 202: "},
      {"[[x" + repeated(".a", 29999) + "]]\n", "line 1, column 201: "},
      {"ok = 1\nx = " + repeated("[", 30000) + repeated("]", 30000) + "\n", "line 2, column 104: "},
      {"x = " + repeated("{a=", 30000) + "1" + repeated("}", 30000) + "\n", "line 1, column 153: "},
      {"x = {a" + repeated(".a", 200000) + " = 1}\n", "line 1, column 202: "},
      {"[a" + repeated(".a", 59) + "]\nb" + repeated(".b", 40) + " = 1\n", "line 2, column 81: "},
  };
  // In the mixed cases the levels add up. Each `{a=` is two levels, the table and its key, so
  // after x the key in the 50th group is level 101: 4 + 49 * 3 + 2 = column 153. In `x = {a.a` the
  // key and the brace take two levels, so segment 99 is too deep, in column 202. The header of 60
  // segments counts for the keys below it: segment 41 of the next line is level 101, in column 81.
  for (const auto& c : cases) {
    const std::string err = read_err(c.text);
    // A search by rfind from position 0 can match only at the very start, so the message must
    // begin with the place. A failure prints just 300 characters, as the texts run to 400,000 and
    // more.
    EXPECT_EQ(err.rfind(std::string(c.place) + "keys, tables and arrays nest more than 100 levels deep\n", 0), 0u)
        << err.substr(0, 300);
  }
  // A hundred levels, and brackets that only look like nesting, read.
  const std::string deep_but_allowed[] = {
      "x" + repeated(".a", 99) + " = 1\n",
      "x = " + repeated("[", 99) + repeated("]", 99) + "\n",
      "[a" + repeated(".a", 49) + "]\nb" + repeated(".b", 48) + " = [1]\n",
      "ticker_text = \"" + repeated("[{", 300) + "\" # " + repeated("[", 300) + "\n",
      "window_title = '''\nx" + repeated(".a", 300) + " = 1\n'''\n" + "[location]\nname = \"\"\"\\\"\"\"" +
          repeated("[", 300) + "\"\"\"\"\n",
  };
  // The first three texts reach exactly 100 levels, the third as 50 in the header, 49 in the key
  // and one array. In the others the brackets and dots stand inside strings or a comment and must
  // not count. The last string holds an escaped quote followed by two plain ones: a scan that took
  // these three for the closing quotes would count the 300 brackets after them. Only the reading
  // is checked, so the record is dropped.
  for (const auto& text : deep_but_allowed) read_ok(text);
}

TEST(TomlRead, RefusesTextThatIsNotUtf8) {
  struct Case {
    std::string bytes;
    // Lines and columns count from 1, the byte from 0: `window_title = "` takes 16 characters, so
    // the bad byte is in column 17 and is byte 16. In the second case the lead byte 0xC3 is
    // followed by a quote where a continuation byte belongs, and the place named is that of the
    // lead byte.
    const char* contains;
  } cases[] = {
      {"window_title = \"\xFF\"\n", "invalid byte 0xFF at line 1, column 17 (byte 16)"},
      {"a = 1\nb = \"\xC3\"\n", "at line 2, column 6"},
      {"t = \"\xC0\xAF\"\n", "invalid byte 0xC0"},           // overlong "/"
      {"t = \"\xED\xA0\x80\"\n", "invalid byte 0xED"},       // surrogate
      {"t = \"\xF4\x90\x80\x80\"\n", "invalid byte 0xF4"},   // above U+10FFFF
  };
  for (const auto& c : cases) {
    auto r = AppConfig::from_toml_bytes(c.bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("not valid UTF-8"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(c.contains), std::string::npos) << r.error();
  }
  // Text handed over as a string is checked as well, not only text that comes in through
  // from_toml_bytes.
  EXPECT_FALSE(AppConfig::from_toml_str("x = \"\xFF\"").ok());
  // A false result means the text is valid, here with two-byte letters and a four-byte character.
  EXPECT_FALSE(utf8_error("ok \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80"));
}

TEST(TomlRead, FloatsKeepTheirWidthAndSign) {
  const AppConfig c = read_ok(
      "[branding]\nbackground_opacity = 0.86\nlogo_opacity = -nan\nlogo_height = -inf\n"
      "[location]\nlatitude = nan\nlongitude = +inf\nelevation_meters = -0.0\n");
  // The field is a float, so it must equal the float nearest to 0.86; compared with the double
  // 0.86 it would differ.
  EXPECT_EQ(c.branding.background_opacity, 0.86f);
  // No comparison with == can find a NaN, and its sign shows only through signbit. The plain nan
  // given for the latitude must have that sign clear.
  EXPECT_TRUE(std::isnan(c.branding.logo_opacity) && std::signbit(c.branding.logo_opacity));
  EXPECT_EQ(c.branding.logo_height, -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(c.location.latitude) && !std::signbit(c.location.latitude));
  EXPECT_EQ(c.location.longitude, std::numeric_limits<double>::infinity());
  // As -0.0 == 0.0 holds, the first half alone would pass with the sign lost.
  EXPECT_TRUE(c.location.elevation_meters == 0.0 && std::signbit(c.location.elevation_meters));
  // A value beyond the 32-bit range becomes infinity, not undefined behaviour.
  EXPECT_EQ(read_ok("[ui]\nscroll_speed_multiplier = 1e300\n").ui.scroll_speed_multiplier,
            std::numeric_limits<float>::infinity());
}
