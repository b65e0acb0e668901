/*
 * Cuts Jewish-history entries out of a saved web page as HTML, and separately cleans a plain-text
 * version. The page route isolates one block by regular expression, pairs titles with bodies by
 * position and rebuilds simple HTML from the pairs. The plain route first refuses text that looks
 * like site navigation, then drops link lines. Both end in the same rewording of a reference
 * phrase. The patterns are function-local statics, compiled on first use and kept for later calls.
 */
#include "data/history_extract.h"

#include <array>
#include <vector>

#include "base/ascii.h"
#include "base/log.h"
#include "base/white_space.h"
#include "data/dataset_log_once.h"
#include "data/dataset_text.h"
#include "data/regex_engine.h"

namespace kavlon::data {

namespace {
// The page patterns run on saved web pages, once per date: their work is bounded.
constexpr Regex::Work kPage = Regex::Work::Bounded;
}  // namespace

std::string html_strip_tags_and_decode(std::string_view html) {
  static const Regex tag = Regex::fixed(R"((?is)<[^>]+>)", kPage);
  // Tags go before entities are decoded; in the other order an escaped "&lt;b&gt;" would turn into
  // a tag and be deleted instead of staying as visible text.
  std::string s = tag.replace(html, "");
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kEntities = {{
      {"&nbsp;", " "},
      {"&amp;", "&"},
      {"&quot;", "\""},
      {"&#39;", "'"},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&ndash;", "\u2013"},
      {"&mdash;", "\u2014"},
  }};
  for (const auto& [from, to] : kEntities) s = replace_all(s, from, to);
  return s;
}

std::string sanitize_history_reference_phrases(std::string_view text) {
  static const Regex phrase = Regex::fixed(R"((?i)text\s+and\s+links\s+for)");
  return phrase.replace(text, "entries for");
}

std::optional<std::string> extract_jewish_history_html(std::string_view page) {
  // The lazy group must be followed by the break_floats div, so the closing tags of inner divs do
  // not end the block early.
  static const Regex block =
      Regex::fixed(R"((?is)<div\s+id="jewish_history"[^>]*>(.*?)</div>\s*<div\s+class="break_floats)", kPage);
  static const Regex title = Regex::fixed(R"((?is)<div\s+class="link\s+header"[^>]*>\s*<a[^>]*>(.*?)</a>\s*</div>)", kPage);
  static const Regex body = Regex::fixed(R"((?is)<div\s+id="JewishHistoryBody\d+"\s+class="details">\s*(.*?)\s*</div>)", kPage);
  static const Regex links_paragraph =
      Regex::fixed(R"((?is)<p>\s*<b>\s*(?:Link|Links|קישור|קישורים)\s*:\s*</b>.*?</p>)", kPage);
  static const Regex biography_paragraph = Regex::fixed(R"((?is)<p[^>]*>\s*Read\s+(?:a\s+)?biography\s*:.*?</p>)", kPage);

  auto m = block.find(page);
  if (!m) return std::nullopt;
  std::string_view inner = *m->group(page, 1);

  std::vector<std::string> titles;
  for (const auto& t : title.find_all(inner)) {
    std::string plain(trim_white_space(html_strip_tags_and_decode(*t.group(inner, 1))));
    if (!plain.empty()) titles.push_back(std::move(plain));
  }
  // Bodies stay views into the page and are copied only when the HTML is built, while titles are
  // owned strings because decoding changes them.
  std::vector<std::string_view> bodies;
  for (const auto& b : body.find_all(inner)) bodies.push_back(*b.group(inner, 1));
  if (titles.empty() && bodies.empty()) return std::nullopt;

  std::string html;
  // The shorter list sets the number of pairs: 3 titles and 2 bodies give 2 entries. Without
  // titles, the bodies are put out with no headings.
  std::size_t n = std::min(titles.size(), bodies.size());
  if (n == 0) {
    for (auto b : bodies) {
      html += b;
      html += "<br><br>";
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      // Titles were decoded to plain text above and need escaping again. "&" has to go first, or
      // the "&" of a new "&lt;" would itself be escaped to "&amp;lt;".
      std::string t = replace_all(titles[i], "&", "&amp;");
      t = replace_all(t, "<", "&lt;");
      t = replace_all(t, ">", "&gt;");
      html += "<b>" + t + "</b><br>";
      html += bodies[i];
      html += "<br><br>";
    }
  }
  html = links_paragraph.replace(html, "");
  html = biography_paragraph.replace(html, "");
  return sanitize_history_reference_phrases(trim_white_space(html));
}

std::string strip_link_footer_lines(std::string_view text, LogOnce* once) {
  std::string lower = ascii_lower(text);
  int hits = 0;
  for (std::string_view nav : {"jewish quizzes", "specialty sites:", "chabad locator", "ask the rabbi"}) {
    if (lower.find(nav) != std::string::npos) ++hits;
  }
  // One phrase may occur in ordinary text, so two different ones are needed; the same phrase
  // repeated counts once.
  if (hits >= 2) {
    if (!once || once->should_log(text)) {
      log::warn("kavlon::data", "discarding Chabad page navigation found in Jewish History content");
    }
    return {};
  }
  if (once) once->clear();

  std::vector<std::string_view> kept;
  for (auto line : split_lines(text)) {
    // The trimmed copy is only for testing. The line is kept as it was, so indentation inside the
    // text survives, and only the outer ends are trimmed at the return.
    std::string_view t = trim_white_space(line);
    bool drop = false;
    for (std::string_view p : {"Link:", "Links:", "קישור:", "קישורים:"}) drop = drop || t.starts_with(p);
    std::string tl = ascii_lower(t);
    drop = drop || tl.starts_with("read a biography:") || tl.starts_with("read more:");
    if (!drop) kept.push_back(line);
  }
  return std::string(trim_white_space(join_lines(kept)));
}

// The filter judges the source before any rewording, and a refused text stays empty.
std::string compute_plain_jewish_history(std::string_view source, LogOnce* once) {
  return sanitize_history_reference_phrases(strip_link_footer_lines(source, once));
}

}  // namespace kavlon::data
