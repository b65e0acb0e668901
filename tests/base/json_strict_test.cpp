/*
 * Tests strict JSON reading at two levels: records decoded through a field table, and the parsed
 * document with its notes on repeated keys. Most record cases go through read_pair, which returns
 * either a Pair or an error text, and they compare that text in full. Parsing a document directly
 * throws JsonReadError instead, as the nesting test shows.
 */
#include "base/json_strict.h"

#include <gtest/gtest.h>

#include <string>

namespace kavlon::json {
namespace {

// The order matters: a field's index here is both its position in the array form and the number
// passed to required and optional. The first name of an entry is the one errors mention, and the
// others are accepted as aliases.
constexpr JsonField kPair[] = {{"name", "alias"}, {"size"}};

struct Pair {
  std::string name;
  std::optional<std::uint64_t> size;
};

Result<Pair> read_pair(std::string_view text) {
  return decode_json<Pair>(text, [](const JsonNode& root) {
    JsonRecord r(root, "Pair", kPair);
    Pair out{read_json_string(r.required(0)), std::nullopt};
    if (auto size = r.optional(1)) out.size = read_json_u64(*size);
    return out;
  });
}

TEST(JsonStrict, RecordsByKeyOrPosition) {
  struct Case {
    const char* text;
    const char* outcome;  // "name/size" or the error
  };
  // The two forms differ in what they tolerate: an object may carry unknown keys, but an array
  // with a third element is refused. A name and its alias count as one field, so giving both is a
  // duplicate.
  const Case cases[] = {
      {R"({"name":"a","size":3,"other":[1,{}]})", "a/3"},
      {R"({"alias":"a"})", "a/-"},
      {R"(["a",3])", "a/3"},
      {R"(["a"])", "a/-"},
      {R"([])", "invalid length 0, expected struct Pair with 2 elements"},
      {R"(["a",3,4])", "invalid length 3, expected fewer elements in array"},
      {R"({"size":3})", "missing field `name` in struct Pair"},
      {R"({"name":"a","size":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"name":"a","size":2.5})", "invalid type: floating point `2.5`, expected u64"},
      {R"("x\"y")", "invalid type: string \"x\\\"y\", expected struct Pair"},
      {R"({"name":"a","name":"b"})", "duplicate field `name`"},
      {R"({"name":"a","alias":"b"})", "duplicate field `name`"},
      {R"({"alias":"a","alias":"b"})", "duplicate field `name`"},
      // A repeated key that is no field is ignored like the key itself.
      {R"({"name":"a","other":1,"other":2})", "a/-"},
  };
  for (const auto& c : cases) {
    auto r = read_pair(c.text);
    const std::string got = r ? r->name + "/" + (r->size ? std::to_string(*r->size) : "-") : r.error();
    EXPECT_EQ(got, c.outcome) << c.text;
  }
}

TEST(JsonStrict, RepeatedKeysAreNotedByPlace) {
  // Only the objects that repeated a key are noted; a value read as a whole keeps the last member.
  auto document = parse_json_document(R"({"a":{"k":1,"k":2},"b":[{"k":1},{"x/y":{"q":1,"q":2}}],"c":{"k":1}})");
  JsonNode root(document, document.root, "");
  EXPECT_TRUE(root.repeated_keys().empty());
  EXPECT_EQ(root.member("a").repeated_keys(), std::vector<std::string>{"k"});
  EXPECT_EQ(root.member("a").take(), nlohmann::json::parse(R"({"k":2})"));
  EXPECT_TRUE(root.member("b").element(0).repeated_keys().empty());
  // The slash belongs to the key itself, so the note must still be found under this one member and
  // not be taken for a step from x to y.
  EXPECT_EQ(root.member("b").element(1).member("x/y").repeated_keys(), std::vector<std::string>{"q"});
  EXPECT_TRUE(root.member("c").repeated_keys().empty());
}

TEST(JsonStrict, NestingIsBoundedBeforeTheValueIsBuilt) {
  // Builds balanced brackets, so that depth is the only possible fault: nested(2) is "[[]]".
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(parse_json_document(nested(kMaxJsonNesting)));
  try {
    parse_json_document(nested(kMaxJsonNesting + 1));
    ADD_FAILURE() << "accepted";
  } catch (const JsonReadError& e) {
    EXPECT_EQ(e.message, "JSON nested deeper than 128 levels");
  }
  // Far deeper text, such as a hostile reply would send, fails the same way.
  EXPECT_THROW(parse_json_document(std::string(1'000'000, '[')), JsonReadError);
}

TEST(JsonStrict, SyntaxErrorsNameThePlaceButQuoteNoText) {
  const char* secret = "s3cret-token-value";
  // The three faults are a raw control character inside the string, a stray x after it, and a
  // missing closing brace. The JSON library's own messages can quote the last text read, which
  // here would reveal the token.
  for (const std::string& text : {std::string(R"({"board_token":"s3cret-token-value)") + "\x01" + "\"}",
                                 std::string(R"({"board_token":"s3cret-token-value"x})"),
                                 std::string(R"({"board_token":"s3cret-token-value)")}) {
    auto r = read_pair(text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().find(secret), std::string::npos) << r.error();
    EXPECT_TRUE(r.error().starts_with("parse error at line 1, column ")) << r.error();
  }
  auto empty = read_pair("");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(),
            "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
            "'[', '{', or a literal");
  // A complete object followed by a second value is refused as a whole, not read up to the first
  // closing brace.
  EXPECT_FALSE(read_pair(R"({"name":"a"} {})"));
}

}  // namespace
}  // namespace kavlon::json
