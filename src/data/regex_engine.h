#pragma once
// A thin PCRE2 wrapper for the dataset and cleaning code. Patterns are compiled with UTF and
// UCP, so \s, \d, \w and case-insensitive matching follow Unicode, and inline flags such as
// (?is) work. Every match runs under match, depth and heap limits: a hostile or huge page can
// make a search give up, never hang or exhaust memory. A search that gives up counts as "no
// match", and a replacement that gives up keeps the rest of the text unchanged; both are
// remembered in last_stop() only, because the callers are pure text functions.
// A compiled Regex is immutable and may be shared between threads.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kavlon::data {

struct RegexMatch {
  // Byte offsets into the subject; group 0 is the whole match. A group that did not take part
  // in the match is std::nullopt.
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  std::vector<std::optional<Span>> groups;

  std::size_t begin() const { return groups[0]->begin; }
  std::size_t end() const { return groups[0]->end; }
  // The text of group i, or std::nullopt when the group is absent or did not take part.
  std::optional<std::string_view> group(std::string_view subject, std::size_t i) const;
};

class Regex {
 public:
  // Outcome of the last search that stopped early (for tests and diagnostics).
  enum class Stop { None, Limit, BadSubject };

  // How much work one search may do. The match limits bound backtracking, but not a lazy scan
  // that is restarted from each of many openings ("<a>" without "</a>" thousands of times):
  // that costs the square of the page's length. Bounded patterns count every step of the
  // matcher and give up past kWorkBudget steps; they are slower, so only patterns that run on
  // outside pages use them.
  enum class Work { Unbounded, Bounded };

  // Compiles a pattern; the error names the offset and PCRE2's reason.
  static Result<Regex> compile(std::string_view pattern, Work work = Work::Unbounded);

  // For the program's own constant patterns: a pattern that does not compile is our bug; it is
  // logged at ERROR and the Regex then never matches, so the board still runs.
  static Regex fixed(std::string_view pattern, Work work = Work::Unbounded);

  // First match at or after byte offset `start`.
  std::optional<RegexMatch> find(std::string_view subject, std::size_t start = 0) const;
  // Every non-overlapping match, left to right.
  std::vector<RegexMatch> find_all(std::string_view subject) const;
  // Replaces the first `limit` matches (0 = all) with `replacement`, in which $N and ${N}
  // stand for group N (an absent group gives the empty text) and $$ for a dollar sign.
  std::string replace(std::string_view subject, std::string_view replacement, std::size_t limit = 0) const;
  bool is_match(std::string_view subject) const { return find(subject).has_value(); }

  // How the calling thread's most recent search ended early, if it did.
  static Stop last_stop();

  // Limits applied to every search (exposed for tests).
  static constexpr unsigned kMatchLimit = 5'000'000;
  static constexpr unsigned kDepthLimit = 50'000;
  static constexpr unsigned kHeapLimitKiB = 32 * 1024;
  static constexpr unsigned long kWorkBudget = 20'000'000;

 private:
  struct Impl;
  explicit Regex(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace kavlon::data
