#include "config/toml_parse.h"

#include <algorithm>
#include <optional>

#include "base/shown_value.h"

namespace kavlon::config {
namespace {

bool is_bare_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool ends_bare_value(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ']' || c == '}' || c == '#';
}

// Follows the structure of a TOML text closely enough to count its nesting and to find its
// unquoted values; it checks nothing else. On valid TOML it sees what toml++ sees. Past a syntax
// error it resynchronises at the next line, but toml++ stops at that error anyway, so nothing it
// would build goes unchecked. Recursion follows the nesting and ends at the bound.
class Scanner {
 public:
  Scanner(std::string_view text, const TomlBareValueHook& stand_in, std::vector<TomlStatement>* statements = nullptr)
      : text_(text), stand_in_(stand_in), statements_(statements) {
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;  // toml++ skips the mark without counting it
  }

  // Walks the whole text, or up to the first level beyond the bound.
  void run() {
    while (!at_end() && !too_deep_) {
      skip_blank();
      if (at_end()) break;
      const char c = peek();
      if (c == '\n' || c == '\r') {
        advance();
        continue;
      }
      if (c == '#') {
        skip_to_line_end();
        continue;
      }
      if (c == '[') {
        scan_header();
      } else {
        const std::size_t key_begin = at_;
        const std::uint32_t first_line = line_;
        std::uint32_t depth = table_depth_;
        const bool has_key = scan_key(depth);
        const std::string_view key = text_.substr(key_begin, at_ - key_begin);
        bool has_value = false;
        if (has_key && !too_deep_) {
          skip_blank();
          if (peek() == '=') {
            has_value = true;
            advance();
            skip_blank();
            scan_value(depth);
          }
        }
        if (statements_) {
          // Stopped by the bound, or by the text's end inside a value: the rest may belong to it.
          const bool unfinished = too_deep_ || at_end();
          statements_->push_back({table_, has_key ? key : std::string_view(), has_value, first_line,
                                  unfinished ? std::max(line_, last_line()) : line_});
        }
      }
      skip_to_line_end();  // a comment, or what toml++ will refuse; the next line starts afresh
    }
  }

  const std::optional<TomlPosition>& too_deep() const { return too_deep_; }
  // The text with the stand-ins in place; empty when there were none.
  std::string& replaced() { return replaced_; }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  TomlPosition here() const { return {line_, column_}; }

  void advance() {
    const char c = text_[at_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++column_;
    }
  }

  void skip_blank() {
    while (!at_end() && (peek() == ' ' || peek() == '\t')) advance();
  }
  void skip_to_line_end() {
    while (!at_end() && peek() != '\n') advance();
  }
  void skip_blank_lines_and_comments() {
    for (;;) {
      skip_blank();
      if (at_end()) return;
      if (peek() == '#') skip_to_line_end();
      else if (peek() == '\n' || peek() == '\r') advance();
      else return;
    }
  }

  // One more level at `at`; false (and the place noted) past the bound.
  bool deeper(std::uint32_t& depth, TomlPosition at) {
    if (++depth <= max_toml_nesting) return true;
    if (!too_deep_) too_deep_ = at;
    return false;
  }

  // At a quote: any of the four string forms, through its closing delimiter (or the line's end
  // for an unterminated one-line string).
  void skip_string() {
    const char quote = peek();
    const bool escapes = quote == '"';
    if (peek(1) == quote && peek(2) == quote) {
      for (int i = 0; i < 3; ++i) advance();
      while (!at_end()) {
        if (escapes && peek() == '\\') {
          advance();
          if (!at_end()) advance();
        } else if (peek() == quote && peek(1) == quote && peek(2) == quote) {
          for (int i = 0; i < 3; ++i) advance();
          // Up to two more quotes belong to the content: """a""""" holds a"".
          for (int i = 0; i < 2 && !at_end() && peek() == quote; ++i) advance();
          return;
        } else {
          advance();
        }
      }
      return;
    }
    advance();
    while (!at_end() && peek() != '\n') {
      const char c = peek();
      advance();
      if (escapes && c == '\\') {
        if (!at_end() && peek() != '\n') advance();
      } else if (c == quote) {
        return;
      }
    }
  }

  // A key of one or more dotted segments, each a level deeper than `depth`. False when no key
  // starts here (nothing consumed).
  bool scan_key(std::uint32_t& depth) {
    bool any = false;
    for (;;) {
      skip_blank();
      const TomlPosition at = here();
      if (peek() == '"' || peek() == '\'') {
        skip_string();
      } else if (!at_end() && is_bare_key_char(peek())) {
        while (!at_end() && is_bare_key_char(peek())) advance();
      } else {
        return any;
      }
      any = true;
      if (!deeper(depth, at)) return true;
      skip_blank();
      if (peek() != '.') return true;
      advance();
    }
  }

  // [a.b] or [[a.b]]: sets the depth of the keys that follow, and the table they stand in.
  void scan_header() {
    const std::size_t begin = at_;
    advance();
    std::uint32_t depth = 0;
    if (peek() == '[') {
      const TomlPosition at = here();
      advance();
      if (!deeper(depth, at)) return;
    }
    scan_key(depth);
    table_depth_ = depth;
    table_ = text_.substr(begin, at_ - begin);
  }

  // The number of the text's last line.
  std::uint32_t last_line() const {
    return line_ + static_cast<std::uint32_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(at_), text_.end(), '\n'));
  }

  void scan_value(std::uint32_t depth) {
    if (at_end()) return;
    const char c = peek();
    if (c == '"' || c == '\'') skip_string();
    else if (c == '[') scan_array(depth);
    else if (c == '{') scan_inline_table(depth);
    else scan_bare_value();
  }

  void scan_array(std::uint32_t depth) {
    if (!deeper(depth, here())) return;
    advance();
    for (;;) {
      skip_blank_lines_and_comments();
      if (at_end() || too_deep_) return;
      if (peek() == ']') {
        advance();
        return;
      }
      const std::size_t before = at_;
      if (peek() != ',') scan_value(depth);
      if (at_ == before) advance();  // a comma, or a stray character toml++ will refuse
    }
  }

  // toml++ refuses a line break inside an inline table, so the table ends there at the latest.
  void scan_inline_table(std::uint32_t depth) {
    if (!deeper(depth, here())) return;
    advance();
    for (;;) {
      skip_blank();
      if (at_end() || too_deep_) return;
      const char c = peek();
      if (c == '}') {
        advance();
        return;
      }
      if (c == '\n' || c == '\r' || c == '#') return;
      const std::size_t before = at_;
      if (c != ',') {
        std::uint32_t key_depth = depth;
        if (scan_key(key_depth)) {
          if (too_deep_) return;
          skip_blank();
          if (peek() == '=') {
            advance();
            skip_blank();
            scan_value(key_depth);
          }
        } else {
          scan_value(depth);
        }
      }
      if (at_ == before) advance();
    }
  }

  void scan_bare_value() {
    const std::size_t begin = at_;
    const TomlPosition at = here();
    while (!at_end() && !ends_bare_value(peek())) advance();
    const std::size_t length = at_ - begin;
    if (length < 2 || !stand_in_) return;
    if (!stand_in_(text_.substr(begin, length), at)) return;
    if (replaced_.empty()) replaced_ = std::string(text_);
    replaced_[begin] = '"';
    replaced_.replace(begin + 1, length - 2, length - 2, '0');
    replaced_[begin + length - 1] = '"';
  }

  std::string_view text_;
  const TomlBareValueHook& stand_in_;
  std::vector<TomlStatement>* statements_;
  std::string_view table_;
  std::size_t at_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
  std::uint32_t table_depth_ = 0;
  std::optional<TomlPosition> too_deep_;
  std::string replaced_;
};

// toml++ quotes the text at fault between single quotes, its control characters escaped, and
// cuts its whole description to about 500 bytes, the closing quote included when the text is
// long. The quoted text is cut as messages cut values.
std::string capped_description(std::string_view description) {
  const std::size_t open = description.find('\'');
  if (open == std::string_view::npos) return std::string(description);
  std::size_t close = description.rfind('\'');
  if (close == open) close = description.size();
  return std::string(description.substr(0, open + 1)) + shown_value(description.substr(open + 1, close - open - 1)) +
         "'" + std::string(description.substr(std::min(close + 1, description.size())));
}

}  // namespace

std::vector<TomlStatement> scan_toml_statements(std::string_view text) {
  std::vector<TomlStatement> statements;
  const TomlBareValueHook none;
  Scanner scanner(text, none, &statements);
  scanner.run();
  return statements;
}

std::variant<toml::table, TomlParseFailure> parse_toml(std::string_view text, const TomlBareValueHook& stand_in) {
  Scanner scanner(text, stand_in);
  scanner.run();
  if (const auto& at = scanner.too_deep()) {
    return TomlParseFailure{
        "keys, tables and arrays nest more than " + std::to_string(max_toml_nesting) + " levels deep", *at};
  }
  const std::string& replaced = scanner.replaced();
  try {
    return toml::parse(replaced.empty() ? text : std::string_view(replaced));
  } catch (const toml::parse_error& e) {
    return TomlParseFailure{capped_description(e.description()), {e.source().begin.line, e.source().begin.column}};
  } catch (const std::exception& e) {
    return TomlParseFailure{e.what(), {}};
  }
}

}  // namespace kavlon::config
