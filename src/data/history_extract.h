#pragma once
// Jewish history for the day: the HTML cut out of a saved raw day page, and the plain text
// from the override or configured content with the source site's navigation removed.

#include <optional>
#include <string>
#include <string_view>

namespace kavlon::data {

class LogOnce;

// Steps of the raw-page extraction: the jewish_history block, its titles and bodies paired as
// "<b>{title}</b><br>{body}<br><br>", link and biography paragraphs removed, reference phrases
// reworded. std::nullopt when the page holds no block or the block no entries. Never logs.
std::optional<std::string> extract_jewish_history_html(std::string_view page);

// Removes tags and decodes &nbsp; &amp; &quot; &#39; &lt; &gt; &ndash; &mdash; (in that order).
std::string html_strip_tags_and_decode(std::string_view html);

// The navigation filter of the plain text. A text holding two or more of the site's
// navigation entries is refused whole (empty result) with the WARN "discarding Chabad page
// navigation found in Jewish History content"; when `once` is given, that warning is logged
// only when the refused text differs from the one refused last. Otherwise link, "read more"
// and "read a biography" lines are dropped.
std::string strip_link_footer_lines(std::string_view text, LogOnce* once = nullptr);

// "text and links for" (any case, any white space) becomes "entries for".
std::string sanitize_history_reference_phrases(std::string_view text);

// The plain Jewish-history text: the source (override key, else configured) through
// strip_link_footer_lines and sanitize_history_reference_phrases.
std::string compute_plain_jewish_history(std::string_view source, LogOnce* once = nullptr);

}  // namespace kavlon::data
