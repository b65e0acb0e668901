/*
 * Reads enum values from JSON in two shapes, a plain name or an object whose single key is the
 * name, and pins the exact message for each refusal. Most checks go through outcome, which folds a
 * read into one string, so a table row can hold either a name or an error. One test looks at the
 * lower-level step that splits the tag from its member value, and the last writes names and reads
 * them back.
 */
#include "config/json_enums.h"

#include <gtest/gtest.h>

namespace kavlon::config {
namespace {

using nlohmann::json;

// The value read is turned back into its written name, so an accepted alias shows as that name:
// reading "770" gives "live_770".
template <typename E>
std::string outcome(const json& value) {
  auto r = json_read_enum<E>(value);
  return r ? std::string(enum_name(*r)) : "error: " + r.error();
}

TEST(JsonEnums, ReadsNamesAndSingleMemberObjects) {
  // A variant holds no data, so the member value must be null: 1, [] and "x" fail even though the
  // name is known. An object with no key or with two is refused as a map, even when both keys are
  // valid names. Names are case-sensitive.
  const std::pair<json, std::string> cases[] = {
      {"english", "english"},
      {json::parse(R"({"english":null})"), "english"},
      {json::parse(R"({"english":1})"), "error: invalid type: integer `1`, expected unit"},
      {json::parse(R"({"english":[]})"), "error: invalid type: sequence, expected unit"},
      {json::parse(R"({"english":"x"})"), "error: invalid type: string \"x\", expected unit"},
      {json::object(), "error: invalid value: map, expected map with a single key"},
      {json::parse(R"({"hebrew":null,"english":null})"), "error: invalid value: map, expected map with a single key"},
      {json::parse(R"({"English":null})"), "error: unknown variant `English`, expected `hebrew` or `english`"},
      {"English", "error: unknown variant `English`, expected `hebrew` or `english`"},
      {5, "error: invalid type: integer `5`, expected string or map"},
      {-5, "error: invalid type: integer `-5`, expected string or map"},
      {1.5, "error: invalid type: floating point `1.5`, expected string or map"},
      {true, "error: invalid type: boolean `true`, expected string or map"},
      {nullptr, "error: invalid type: null, expected string or map"},
      {json::array({"english"}), "error: invalid type: sequence, expected string or map"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(outcome<DisplayLanguage>(value), expected);
  }
}

TEST(JsonEnums, AliasesAndErrorListsFollowTheAcceptedOrder) {
  EXPECT_EQ(outcome<WebEmbedPreset>("770"), "live_770");
  EXPECT_EQ(outcome<WebEmbedPreset>(json::parse(R"({"770":null})")), "live_770");
  EXPECT_EQ(outcome<WebEmbedKind>("i_frame"), "iframe");
  EXPECT_EQ(outcome<WebEmbedKind>("stream_vu_direct_hls"), "streamvu_direct_hls");
  EXPECT_EQ(outcome<WebEmbedPreset>("Kotel"),
            "error: unknown variant `Kotel`, expected one of `770`, `live_770`, `kotel`, `custom`");
  // The message lists aliases beside the written names, here each alias first. Two accepted names
  // are joined by "or"; longer lists start with "expected one of".
  EXPECT_EQ(outcome<WebEmbedKind>("hls"),
            "error: unknown variant `hls`, expected one of `i_frame`, `iframe`, `stream_vu_direct_hls`, "
            "`streamvu_direct_hls`");
  EXPECT_EQ(outcome<ScheduleDay>("Sunday"),
            "error: unknown variant `Sunday`, expected one of `sunday`, `monday`, `tuesday`, `wednesday`, "
            "`thursday`, `friday`, `saturday`");
  EXPECT_EQ(outcome<PaymentReplacePanel>("mispalelim"), "mispalelim");
  EXPECT_EQ(outcome<ScheduleRounding>("none"), "none");
}

TEST(JsonEnums, TagKeepsTheMemberValueForTheCaller) {
  // The member value is handed over unjudged: 42 passes here, while json_read_enum would refuse a
  // non-null value. An absent value stays absent.
  auto tag = json_enum_tag<ThemePreset>("forest", json(42));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->first, ThemePreset::forest);
  ASSERT_TRUE(tag->second);
  EXPECT_EQ(*tag->second, 42);
  auto none = json_enum_tag<ThemePreset>("forest", std::nullopt);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->second);
}

TEST(JsonEnums, EveryWrittenNameReadsBack) {
  const auto check = [](auto tag) {
    using E = decltype(tag);
    // Casting the index works only while the enumerators run from 0 without gaps, in the order of
    // EnumMeta's names.
    for (std::size_t i = 0; i < EnumMeta<E>::names.size(); ++i) {
      const E value = static_cast<E>(i);
      auto read = json_read_enum<E>(json(std::string(enum_name(value))));
      ASSERT_TRUE(read) << enum_name(value);
      EXPECT_EQ(*read, value);
    }
  };
  // The arguments only carry their types. A new enum is covered only once it is added to these
  // calls.
  check(ScheduleDay{}); check(ServiceKind{}); check(ScheduleAnchor{}); check(ScheduleRounding{});
  check(ThemePreset{}); check(FontPreset{}); check(LogoPosition{}); check(DisplayLanguage{});
  check(ExternalDisplayMode{}); check(PaymentReplacePanel{}); check(WebEmbedReplacePanel{});
  check(WebEmbedKind{}); check(WebEmbedPreset{});
}

}  // namespace
}  // namespace kavlon::config
