#include "data/regex_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace kavlon::data {
namespace {

TEST(RegexEngine, CompileErrorNamesOffset) {
  auto r = Regex::compile("(abc");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("offset"), std::string::npos);
}

TEST(RegexEngine, FixedBadPatternNeverMatches) {
  Regex r = Regex::fixed("(unclosed");
  EXPECT_FALSE(r.is_match("(unclosed"));
  EXPECT_EQ(r.replace("abc", "x"), "abc");
}

TEST(RegexEngine, UnicodeClassesAndCaseless) {
  // \s covers the no-break space and the em space; (?i) folds Hebrew-free non-ASCII letters.
  EXPECT_TRUE(Regex::fixed("^a\\sb$").is_match("a\u00A0b"));
  EXPECT_TRUE(Regex::fixed("^a\\s+b$").is_match("a\u2003 b"));
  EXPECT_TRUE(Regex::fixed("(?i)^ÉCOLE$").is_match("école"));
  // A class holding curly quotes matches them as whole characters, not bytes.
  auto m = Regex::fixed("x([”“’])").find("x’");
  ASSERT_TRUE(m);
  EXPECT_EQ(*m->group("x’", 1), "’");
  EXPECT_FALSE(Regex::fixed("^x[”“]$").is_match("x\xE2\x80"));
}

TEST(RegexEngine, DotAllAndLazy) {
  std::string s = "<b>one\ntwo</b><b>three</b>";
  auto all = Regex::fixed("(?is)<b>(.*?)</b>").find_all(s);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(*all[0].group(s, 1), "one\ntwo");
  EXPECT_EQ(*all[1].group(s, 1), "three");
}

TEST(RegexEngine, ReplaceWithGroupReferences) {
  struct Case {
    const char* pattern;
    const char* subject;
    const char* replacement;
    std::size_t limit;
    const char* expected;
  };
  const Case cases[] = {
      {"([a-z])(\\d)(\\.|$)", "word1. end2", "$1$3", 0, "word. end"},
      {"a", "aaaa", "b", 2, "bbaa"},
      {"(x)|(y)", "xy", "[$2]", 0, "[][y]"},
      {"(a)", "a", "${1}1$$", 0, "a1$"},
      {"(a)", "a", "$z", 0, "$z"},
      {"", "ab", "-", 0, "-a-b-"},
      {"\u05D0?", "\u05D1\u05D1", "-", 0, "-\u05D1-\u05D1-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Regex::fixed(c.pattern).replace(c.subject, c.replacement, c.limit), c.expected) << c.pattern;
  }
}

TEST(RegexEngine, CatastrophicPatternGivesUpInsteadOfHanging) {
  // Nested quantifiers on a long non-matching subject backtrack exponentially without a limit.
  std::string subject(5000, 'a');
  subject += '!';
  Regex r = Regex::fixed("^(a+)+$");
  EXPECT_FALSE(r.find(subject));
  EXPECT_EQ(Regex::last_stop(), Regex::Stop::Limit);
  EXPECT_EQ(r.replace(subject, "x"), subject);
}

TEST(RegexEngine, DeepRecursionOnLongPageStaysBounded) {
  // A lazy dot-all scan over a multi-megabyte page must not overflow the stack.
  std::string page = "<div id=\"a\">" + std::string(4'000'000, 'x');
  auto m = Regex::fixed("(?is)<div\\s+id=\"a\"[^>]*>(.*?)</div>").find(page);
  EXPECT_FALSE(m);
}

TEST(RegexEngine, BoundedWorkStopsRestartedLazyScans) {
  // Each of the openings starts a scan to the end of the subject: quadratic without a budget.
  std::string subject;
  for (int i = 0; i < 5000; ++i) subject += "<a>xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
  Regex bounded = Regex::fixed("(?s)<a>(.*?)</a>", Regex::Work::Bounded);
  EXPECT_FALSE(bounded.find(subject));
  EXPECT_EQ(Regex::last_stop(), Regex::Stop::Limit);
  // Ordinary subjects match as before.
  std::string ok = "<a>one</a>";
  auto m = bounded.find(ok);
  ASSERT_TRUE(m);
  EXPECT_EQ(*m->group(ok, 1), "one");
}

TEST(RegexEngine, InvalidUtf8SubjectIsNoMatch) {
  EXPECT_FALSE(Regex::fixed("a").find("a\xFF"));
  EXPECT_EQ(Regex::last_stop(), Regex::Stop::BadSubject);
}

}  // namespace
}  // namespace kavlon::data
