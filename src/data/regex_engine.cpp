/*
 * Runs PCRE2 searches with a cap on their effort; find, find_all and replace are all built on one
 * step, Impl::match. compile puts the code and its limits into an Impl that stays unchanged
 * afterwards, while the things a search alters (match data, step counter, stop reason) are local
 * or per thread, so threads can share a Regex. The public searches treat "no match" and "gave up"
 * alike as the end, and leave the difference in t_last_stop until the thread's next search resets
 * it.
 */
#include "data/regex_engine.h"

// Must come before pcre2.h: it makes the unsuffixed names work on 8-bit units, so the offsets here
// count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "base/log.h"

namespace kavlon::data {

namespace {

thread_local Regex::Stop t_last_stop = Regex::Stop::None;
// Refilled by each match() call, so find_all and replace have the full budget for each match they
// look for, not one budget for the whole text.
thread_local unsigned long t_work_left = 0;

// Called before every item of a Bounded pattern; a negative answer abandons the search.
int count_work(pcre2_callout_block*, void*) {
  // The negative code ends pcre2_match, and match() then records Stop::Limit.
  if (t_work_left == 0) return PCRE2_ERROR_CALLOUT;
  --t_work_left;
  return 0;
}

std::string pcre2_message(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (n < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

struct CodeDeleter {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct ContextDeleter {
  void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
struct DataDeleter {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

}  // namespace

// The view points into `subject`, which must be the text that was searched, since the spans are
// bare offsets.
std::optional<std::string_view> RegexMatch::group(std::string_view subject, std::size_t i) const {
  if (i >= groups.size() || !groups[i]) return std::nullopt;
  return subject.substr(groups[i]->begin, groups[i]->end - groups[i]->begin);
}

struct Regex::Impl {
  std::unique_ptr<pcre2_code, CodeDeleter> code;
  // The match context is only read during a match, so one per pattern can be shared.
  std::unique_ptr<pcre2_match_context, ContextDeleter> context;
  std::uint32_t capture_count = 0;

  // One search; -1 with t_last_stop set when it gave up, 0 for no match, 1 for a match.
  int match(std::string_view subject, std::size_t start, RegexMatch& out) const {
    // The Regex that fixed() returns after a failed compile has no code: it finds nothing and
    // t_last_stop stays None.
    if (!code) return 0;
    std::unique_ptr<pcre2_match_data, DataDeleter> data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!data) {
      t_last_stop = Stop::Limit;
      return -1;
    }
    t_work_left = Regex::kWorkBudget;
    int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, 0,
                         data.get(), context.get());
    if (rc == PCRE2_ERROR_NOMATCH) return 0;
    if (rc < 0) {
      // PCRE2's error codes are negative and the UTF-8 ones run downwards from ERR1 to ERR21,
      // hence the bounds that look reversed.
      t_last_stop = (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) || rc == PCRE2_ERROR_BADUTFOFFSET
                        ? Stop::BadSubject
                        : Stop::Limit;
      return -1;
    }
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    out.groups.assign(capture_count + 1, std::nullopt);
    // rc is one more than the highest group that took part. If only group 1 of three matched, rc
    // is 2: entries 0 and 1 are filled, 2 and 3 stay nullopt. An unused group below the highest
    // one shows as PCRE2_UNSET.
    for (std::uint32_t i = 0; i <= capture_count && i < static_cast<std::uint32_t>(rc); ++i) {
      if (ov[2 * i] == PCRE2_UNSET) continue;
      out.groups[i] = RegexMatch::Span{ov[2 * i], ov[2 * i + 1]};
    }
    return 1;
  }
};

Result<Regex> Regex::compile(std::string_view pattern, Work work) {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  // DOLLAR_ENDONLY keeps $ from matching before a final line break. AUTO_CALLOUT plants the calls
  // that count_work answers, so it and pcre2_set_callout below belong together; either alone would
  // count nothing.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | (work == Work::Bounded ? PCRE2_AUTO_CALLOUT : 0u), &error_code, &error_offset, nullptr);
  if (!code) {
    return make_error("invalid pattern at offset " + std::to_string(error_offset) + ": " + pcre2_message(error_code));
  }
  auto impl = std::make_shared<Impl>();
  impl->code.reset(code);
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &impl->capture_count);
  impl->context.reset(pcre2_match_context_create(nullptr));
  if (!impl->context) return make_error("out of memory creating a match context");
  pcre2_set_match_limit(impl->context.get(), kMatchLimit);
  pcre2_set_depth_limit(impl->context.get(), kDepthLimit);
  pcre2_set_heap_limit(impl->context.get(), kHeapLimitKiB);
  if (work == Work::Bounded) pcre2_set_callout(impl->context.get(), count_work, nullptr);
  return Regex(std::move(impl));
}

Regex Regex::fixed(std::string_view pattern, Work work) {
  auto compiled = compile(pattern, work);
  if (compiled) return std::move(compiled).value();
  log::error("kavlon::data", "built-in pattern does not compile",
             {{"pattern", pattern}, {"error", compiled.error()}});
  return Regex(std::make_shared<const Impl>());
}

Regex::Stop Regex::last_stop() { return t_last_stop; }

std::optional<RegexMatch> Regex::find(std::string_view subject, std::size_t start) const {
  t_last_stop = Stop::None;
  if (start > subject.size()) return std::nullopt;
  RegexMatch m;
  if (impl_->match(subject, start, m) == 1) return m;
  return std::nullopt;
}

namespace {

// Next search start after match m: past an empty match by one whole character, so the
// search neither loops nor lands inside a UTF-8 sequence.
std::size_t next_start(std::string_view subject, const RegexMatch& m) {
  if (m.end() > m.begin()) return m.end();
  // An empty match at 3 in front of a two-byte character gives 4, and the loop moves on to 5. At
  // the end of the text the result is size + 1, which ends the callers' loops.
  std::size_t i = m.end() + 1;
  while (i < subject.size() && (static_cast<unsigned char>(subject[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// With "ab" as group 1, "$1x" gives "abx" and "${1}0" gives "ab0", while "$10" asks for group 10.
// "$x" and a dollar at the very end stay as they are.
void append_expansion(std::string& out, std::string_view subject, const RegexMatch& m, std::string_view repl) {
  for (std::size_t i = 0; i < repl.size(); ++i) {
    char c = repl[i];
    if (c != '$' || i + 1 >= repl.size()) {
      out += c;
      continue;
    }
    char n = repl[i + 1];
    if (n == '$') {
      out += '$';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool braced = n == '{';
    if (braced) ++j;
    std::size_t digits_begin = j;
    std::size_t index = 0;
    while (j < repl.size() && repl[j] >= '0' && repl[j] <= '9' && j - digits_begin < 4) {
      index = index * 10 + static_cast<std::size_t>(repl[j] - '0');
      ++j;
    }
    if (j == digits_begin || (braced && (j >= repl.size() || repl[j] != '}'))) {
      out += c;  // not a group reference: keep the dollar literally
      continue;
    }
    if (braced) ++j;
    if (auto g = m.group(subject, index)) out += *g;
    // The loop's own ++i then lands on j, the first character after the reference.
    i = j - 1;
  }
}

}  // namespace

std::vector<RegexMatch> Regex::find_all(std::string_view subject) const {
  t_last_stop = Stop::None;
  std::vector<RegexMatch> all;
  std::size_t start = 0;
  while (start <= subject.size()) {
    RegexMatch m;
    if (impl_->match(subject, start, m) != 1) break;
    // Worked out before the move below, which takes the groups out of m.
    start = next_start(subject, m);
    all.push_back(std::move(m));
  }
  return all;
}

std::string Regex::replace(std::string_view subject, std::string_view replacement, std::size_t limit) const {
  t_last_stop = Stop::None;
  std::string out;
  // Kept apart from `start`, which runs ahead of it after an empty match, so the character stepped
  // over is still copied. Replacing "x*" with "-" in "ab" matches at 0, 1 and 2 and gives "-a-b-".
  std::size_t copied = 0;  // subject bytes already in out
  std::size_t start = 0;
  std::size_t done = 0;
  while (start <= subject.size() && (limit == 0 || done < limit)) {
    RegexMatch m;
    if (impl_->match(subject, start, m) != 1) break;
    out.append(subject.substr(copied, m.begin() - copied));
    append_expansion(out, subject, m, replacement);
    copied = m.end();
    start = next_start(subject, m);
    ++done;
  }
  out.append(subject.substr(copied));
  return out;
}

}  // namespace kavlon::data
