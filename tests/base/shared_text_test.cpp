#include "base/shared_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kavlon {
namespace {

TEST(SharedText, CopiesShareOneTextAndANewValueLeavesThemAlone) {
  std::string big(1 << 20, 'x');
  const char* buffer = big.data();
  SharedText a(std::move(big));
  EXPECT_EQ(a.data(), buffer);  // taken over, not copied
  const SharedText b = a;
  EXPECT_TRUE(b.shares_with(a));
  EXPECT_EQ(b.data(), buffer);

  SharedText c = a;
  c = "new";
  EXPECT_EQ(c, "new");
  EXPECT_EQ(a.size(), std::size_t{1} << 20);
  EXPECT_TRUE(b.shares_with(a));
}

TEST(SharedText, ValuesAreEqualWhenTheirTextsAre) {
  const SharedText a("data:image/png;base64,AAAA");
  const SharedText same_text(std::string("data:image/png;base64,AAAA"));
  EXPECT_FALSE(a.shares_with(same_text));
  EXPECT_EQ(a, same_text);
  EXPECT_NE(a, SharedText("data:image/png;base64,AAAB"));
  EXPECT_EQ(SharedText(), SharedText(""));
  EXPECT_TRUE(SharedText().empty());
  EXPECT_EQ(std::optional<SharedText>(a), std::optional<SharedText>(same_text));
  EXPECT_NE(std::optional<SharedText>(a), std::optional<SharedText>());
  const std::string& text = a;
  EXPECT_EQ(text, "data:image/png;base64,AAAA");
}

// A value moved from (into a vector growing, out of a configuration taken over) is read again
// by whoever keeps the old place: it is empty, not a crash.
TEST(SharedText, AMovedFromValueIsEmpty) {
  SharedText a("data:image/png;base64,AAAA");
  SharedText b(std::move(a));
  SharedText c("other");
  c = std::move(b);
  EXPECT_EQ(c, "data:image/png;base64,AAAA");
  for (const SharedText* moved : {&a, &b}) {
    EXPECT_TRUE(moved->empty());
    EXPECT_EQ(moved->size(), 0u);
    EXPECT_EQ(moved->str(), "");
    EXPECT_EQ(std::string_view(*moved), "");
    EXPECT_STREQ(moved->data(), "");
    EXPECT_EQ(*moved, SharedText());
    EXPECT_EQ(*moved, "");
  }
  a = "again";
  EXPECT_EQ(a, "again");
}

}  // namespace
}  // namespace kavlon
