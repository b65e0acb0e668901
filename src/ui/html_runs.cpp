/*
 * Scans the HTML once from left to right, gathering plain text until an understood tag or the end
 * of the input turns it into a styled run. Open bold, italic and link tags are kept as nesting
 * counts, and a run takes its font and colour from the counts at the moment it is closed. Line
 * breaks become runs of their own in the default text format. Entities are decoded last, per run,
 * so a decoded "<" is never taken for a tag.
 */
#include "ui/html_runs.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/white_space.h"
#include "gui/fonts.h"

namespace kavlon::ui {

namespace {

// Searching resumes after the inserted text, so one call does not rescan its own output. `from`
// must not be empty.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Unicode white space at the start of `s`, in bytes.
std::size_t leading_space(std::string_view s) { return s.size() - trim_white_space_start(s).size(); }

struct Walker {
  gui::Color text_color;
  gui::Color link_color;
  float size;
  std::vector<gui::TextRun> runs;
  std::string pending;
  int bold = 0;
  int italic = 0;
  int link = 0;

  // Reads the counts as they stand, so it has to run before a tag changes them.
  void end_run() {
    if (pending.empty()) return;
    gui::TextRun r;
    r.text = decode_simple_html_entities(pending);
    r.family = std::string(bold > 0 || italic > 0 ? gui::kBold : gui::kProportional);
    r.size = size;
    r.color = link > 0 ? link_color : text_color;
    runs.push_back(std::move(r));
    pending.clear();
  }

  void line_feeds(std::string_view lf) {
    runs.push_back({std::string(lf), std::string(gui::kProportional), kHtmlBreakSize, kHtmlBreakColor});
  }

  // Held at 0 so that a stray closing tag does not cancel a later opening one.
  static void count(int& c, bool closing) { c = closing ? std::max(c - 1, 0) : c + 1; }

  void tag(std::string_view raw) {
    std::string_view t = trim_white_space(raw);
    bool closing = false;
    if (!t.empty() && t.front() == '/') {
      closing = true;
      t.remove_prefix(1);
    }
    t.remove_prefix(std::min(leading_space(t), t.size()));
    // The name is the first run of non-white-space characters; attributes are ignored.
    std::size_t end = 0;
    while (end < t.size()) {
      const std::string_view rest = t.substr(end);
      if (leading_space(rest) > 0) break;
      ++end;
    }
    // Trailing slashes go, so "<br/>" is read as br.
    std::string name = ascii_lower(t.substr(0, end));
    while (!name.empty() && name.back() == '/') name.pop_back();
    static constexpr std::string_view known[] = {"a", "b", "i", "p", "u", "br", "em", "div", "span", "strong"};
    if (std::find(std::begin(known), std::end(known), name) == std::end(known)) return;
    end_run();
    if (name == "b" || name == "strong") count(bold, closing);
    else if (name == "i" || name == "em") count(italic, closing);
    else if (name == "a") count(link, closing);
    else if (name == "p") {
      if (closing) line_feeds("\n\n");
    } else if (name == "br") {
      line_feeds("\n");
    } else if (name == "div") {
      if (closing) line_feeds("\n");
    }
  }
};

}  // namespace

// The order matters: "&amp;lt;" first becomes "&lt;" and then "<".
std::string decode_simple_html_entities(std::string_view run) {
  std::string s(run);
  replace_all(s, "&nbsp;", " ");
  replace_all(s, "&amp;", "&");
  replace_all(s, "&quot;", "\"");
  replace_all(s, "&#39;", "'");
  replace_all(s, "&lt;", "<");
  replace_all(s, "&gt;", ">");
  replace_all(s, "&ndash;", "\u2013");
  replace_all(s, "&mdash;", "\u2014");
  return s;
}

std::vector<gui::TextRun> compute_simple_html_runs(std::string_view html, gui::Color text_color,
                                                   gui::Color link_color, float size) {
  Walker w{text_color, link_color, size, {}, {}, 0, 0, 0};
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      w.pending += html[i++];
      continue;
    }
    const std::size_t close = html.find('>', i + 1);
    // Without a closing '>' the whole rest counts as one tag and its text is not shown.
    if (close == std::string_view::npos) {
      w.tag(html.substr(i + 1));
      break;
    }
    w.tag(html.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  w.end_run();
  return w.runs;
}

}  // namespace kavlon::ui
